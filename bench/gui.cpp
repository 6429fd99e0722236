// One interface screen of 100 controls: a panel holding a scroll list of twenty rows, each a label,
// a slider, a toggle and a button, over a backdrop. The interface's share of a frame:
// - settled: one pointer motion routed through the three input passes, layout settled, and every
//   visible item's draw list asked for (as the renderer does), none recorded again;
// - resized: the window grown or shrunk, so the screen is laid out again and what changed size is
//   recorded again.
// And, for scale, the canvas renderer building the settled screen's frame (its vertex copy, which
// belongs to the renderer and does not depend on the controls).

#include "engine/gui/gui.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/gfx/render_backend.h"
#include "engine/gui/button.h"
#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/gui/scroll_container.h"
#include "engine/gui/slider.h"
#include "engine/gui/texture_rect.h"
#include "engine/scene_tree.h"
#include "engine/text/font.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace quenlark;
using namespace quenlark::engine;

FontLibrary& fonts() {
    static FontLibrary library;
    return library;
}

const Font* font() {
    static const Font* f = [] {
        Result<Font*> r = fonts().make_font({"res://fonts/Exo2.ttf", 600, {}, 0, {}});
        if (!r.ok) {
            std::fprintf(stderr, "gui bench: no font (%s)\n", r.error.c_str());
            std::abort();
        }
        return r.value;
    }();
    return f;
}

struct Screen {
    SceneTree tree;
    Gui gui{tree};
    Viewport viewport;
    CanvasRenderer renderer;
    Control* root = nullptr;
    int controls = 0;

    template <class T>
    T* add(Node& parent, std::unique_ptr<T> c) {
        ++controls;
        return parent.add_child(std::move(c));
    }

    Screen() {
        auto r = std::make_unique<Control>("Screen");
        r->mouse_filter = MouseFilter::IGNORE;
        root = tree.root()->add_child(std::move(r));
        ++controls;
        root->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        add(*root, std::make_unique<ColorRect>(Color{0.05f, 0.07f, 0.1f, 1}))
            ->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        auto* margin = add(*root, std::make_unique<MarginContainer>());
        margin->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        margin->set_margin_all(48);
        auto* panel = add(*margin, std::make_unique<PanelContainer>());
        StyleBox box;
        box.bg_color = {0.1f, 0.12f, 0.16f, 0.9f};
        box.set_corner_radius_all(24);
        box.set_content_margin_all(24);
        panel->set_panel(box);
        auto* area = add(*panel, std::make_unique<ScrollContainer>());
        area->follow_focus = true;
        auto* list = add(*area, std::make_unique<VBoxContainer>());
        list->set_h_size_flags(SizeFlags::EXPAND_FILL);
        list->set_separation(8);
        StyleBox normal;
        normal.bg_color = {0.2f, 0.25f, 0.3f, 1};
        normal.set_corner_radius_all(12);
        normal.set_content_margin_all(10);
        for (int i = 0; i < 20; ++i) {
            auto* row = add(*list, std::make_unique<HBoxContainer>());
            row->set_separation(16);
            auto* label = add(*row, std::make_unique<Label>("Setting number " + std::to_string(i)));
            label->set_font(font());
            label->set_h_size_flags(SizeFlags::EXPAND_FILL);
            label->set_align(TextAlign::LEFT, VAlign::CENTER);
            auto* slider = add(*row, std::make_unique<HSlider>());
            slider->set_custom_minimum_size({260, 36});
            slider->set_value_no_signal(0.05 * i);
            auto* toggle = add(*row, std::make_unique<Button>("On"));
            toggle->set_toggle_mode(true);
            toggle->set_font(font());
            toggle->set_style(ButtonDrawMode::NORMAL, normal);
            auto* button = add(*row, std::make_unique<Button>("Reset"));
            button->set_font(font());
            button->set_style(ButtonDrawMode::NORMAL, normal);
        }
        viewport.window_width = 1280;
        viewport.window_height = 720;
    }

    // What the renderer asks of every visible item: its draw list, recorded anew if it changed.
    static size_t recordings(const Node& n) {
        size_t indices = 0;
        if (const auto* item = dynamic_cast<const CanvasItem*>(&n)) {
            if (!item->visible) return 0;
            indices += item->canvas().indices().size();
        }
        for (int i = 0; i < n.child_count(); ++i) indices += recordings(*n.child(i));
        return indices;
    }
    size_t frame() {
        gui.prepare_draw(viewport);
        return recordings(*tree.root());
    }
};

void BM_SettledFrame(benchmark::State& state) {
    Screen s;
    s.frame();
    s.frame();
    float x = 400;
    for (auto _ : state) {
        x = x > 800 ? 400 : x + 3;
        s.tree.route_input(InputEvent::make_mouse_motion({x, 300}, {3, 0}));
        benchmark::DoNotOptimize(s.frame());
    }
    state.counters["controls"] = s.controls;
}
BENCHMARK(BM_SettledFrame)->Unit(benchmark::kMicrosecond);

void BM_ResizedFrame(benchmark::State& state) {
    Screen s;
    s.frame();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        s.viewport.window_width = wide ? 1600 : 1280;
        benchmark::DoNotOptimize(s.frame());
    }
    state.counters["controls"] = s.controls;
}
BENCHMARK(BM_ResizedFrame)->Unit(benchmark::kMicrosecond);

void BM_CanvasFrameOfTheScreen(benchmark::State& state) {
    Screen s;
    s.frame();
    for (auto _ : state) {
        s.renderer.build(s.viewport, *s.tree.root(), 0);
        benchmark::DoNotOptimize(s.renderer.frame().commands.size());
    }
    state.counters["vertices"] = double(s.renderer.frame().vertices.size());
}
BENCHMARK(BM_CanvasFrameOfTheScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
