// One canvas frame of a busy play screen: 20,000 instanced quads (a lit, textured batch that the
// camera moves) and 500 draw-list items (panels, lines, circles) that move every frame. Reports the
// frame time and the draw calls. Under a display (Xvfb) the OpenGL backend renders and the GPU is
// waited for; without one, only the frame building runs (the null backend).

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_backend.h"
#include "engine/window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace quenlark;
using namespace quenlark::engine;

// The draw-list item of the busy screen, which issues one of four canvas calls chosen by kind
// modulo 4: rectangle, line, circle or bordered style box. Bench numbers its widgets 0 to 499, so
// each shape gets 125 of them.
class Widget : public CanvasItem {
public:
    int kind = 0;

protected:
    void draw(Canvas& c) override {
        switch (kind % 4) {
            case 0: c.draw_rect({0, 0, 24, 16}, {0.3f, 0.6f, 1, 0.8f}); break;
            case 1: c.draw_line({0, 0}, {30, 10}, {1, 1, 1, 1}, 2, true); break;
            case 2: c.draw_circle({0, 0}, 8, {1, 0.5f, 0.2f, 1}, true, 1, true, 24); break;
            default: {
                StyleBox box;
                for (float& r : box.corner_radius) r = 6;
                box.border_width[0] = box.border_width[1] = box.border_width[2] = box.border_width[3] = 2;
                c.draw_style_box(box, {0, 0, 40, 20});
            }
        }
    }
};

// Owns the whole scene. The layer owns the nodes; batch and widgets are plain pointers into it
// that let move() reposition them, so they hold only as long as the layer keeps those children.
struct Bench {
    CanvasLayer layer;
    QuadBatch* batch = nullptr;
    std::vector<Widget*> widgets;
    Viewport viewport;
    CanvasRenderer renderer;

    Bench() {
        auto b = std::make_unique<QuadBatch>();
        CanvasTexture tex;
        Image img = Image::filled(64, 64, {0.5f, 0.6f, 0.9f, 1});
        // In the usual normal map encoding this colour is a flat surface facing the viewer.
        Image nrm = Image::filled(64, 64, {0.5f, 0.5f, 1, 1});
        tex.diffuse = Texture::from_image(std::move(img), {TextureFilter::LINEAR, TextureWrap::CLAMP, true, false});
        tex.normal = Texture::from_image(std::move(nrm));
        b->set_canvas_texture(tex);
        auto& inst = b->edit_instances();
        for (int i = 0; i < 20000; ++i) {
            // A grid of 200 columns and 100 rows at a pitch of 8: instance 399 lands at x = 199 *
            // 8 = 1592, y = 1 * 8 = 8.
            float x = float(i % 200) * 8, y = float(i / 200) * 8;
            const float custom[4] = {float(i % 7) / 7, 0, 0, 0};
            inst.push_back(Instance::of(Transform2D::from_parts({x, y}, 0, {7, 7}), {1, 1, 1, 1}, custom));
        }
        batch = layer.add_child(std::move(b));
        auto light = std::make_unique<PointLight>();
        light->light_texture = Texture::from_image(Image::filled(16, 16, {1, 1, 1, 1}));
        light->texture_scale = 20;
        light->position = {640, 360};
        light->height = 60;
        layer.add_child(std::move(light));
        for (int i = 0; i < 500; ++i) {
            auto w = std::make_unique<Widget>();
            w->kind = i;
            widgets.push_back(layer.add_child(std::move(w)));
        }
    }

    // Positions depend on the frame number alone, so runs repeat exactly. The batch slides left
    // one unit a frame and jumps back at frame 320. Widgets go right by 3 a frame and wrap at
    // 1260: widget 100 at frame 10 has x = 3730 % 1260 = 1210 and y = 5300 % 700 = 400.
    void move(int frame) {
        batch->position = {-float(frame % 320), 0};
        for (size_t i = 0; i < widgets.size(); ++i)
            widgets[i]->position = {float((i * 37 + frame * 3) % 1260), float((i * 53) % 700)};
    }
};

void run(benchmark::State& state, RenderBackend& backend) {
    Bench b;
    CanvasLayer* layers[] = {&b.layer};
    int frame = 0;
    for (auto _ : state) {
        b.move(frame++);
        b.renderer.render(b.viewport, layers, backend, float(frame) / 60.0f);
        // Inside the timed loop, so the backend's outstanding work counts towards this frame and
        // does not pile up over later ones.
        backend.wait_idle();
    }
    // Both counters are read after the loop and describe the last frame, not an average.
    state.counters["draw_calls"] = double(backend.last_draw_calls());
    state.counters["vertices"] = double(b.renderer.frame().vertices.size());
}

void BM_CanvasFrameGl(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static opens the window once, and a failure is remembered as null.
    static std::unique_ptr<Window> window = [] {
        WindowConfig config;
        config.hidden = true;
        config.vsync = false;
        auto opened = open_gl_window(config);
        return opened.ok ? std::move(opened.value) : nullptr;
    }();
    // Declared after the window, so it is destroyed before the window it was made from.
    static std::unique_ptr<RenderBackend> backend = window ? make_gl_backend(*window) : nullptr;
    if (!backend) {
        state.SkipWithError("no OpenGL 3.3 context (run under xvfb-run)");
        return;
    }
    run(state, *backend);
}

void BM_CanvasFrameBuildOnly(benchmark::State& state) {
    NullBackend backend;
    run(state, backend);
}

BENCHMARK(BM_CanvasFrameGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFrameBuildOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
