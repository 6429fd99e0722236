/*
 * Builds a scene of interface controls in a hidden window and returns one rendered frame of it as
 * an image. build() fills a root control at fixed positions, using subclasses that pin states
 * normally reached through input or settings. render_ui_gallery() then drives the app by hand on a
 * clock it advances itself, so that layout and motion settle before the capture. Order matters:
 * the clock override precedes the app, the panels are fitted after the first step, and the
 * renderer is detached before it is destroyed.
 */
#include "ui_gallery.h"

#include "engine/app.h"
#include "engine/canvas/canvas_frame_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/clock.h"
#include "engine/gfx/material.h"
#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/gui/line_edit.h"
#include "engine/gui/slider.h"
#include "ui/glass_panel.h"
#include "ui/switch_button.h"
#include "ui/tier_emblem.h"
#include "ui/ui_bar.h"
#include "ui/ui_button.h"
#include "ui/ui_icons.h"
#include "ui/ui_tabs.h"
#include "ui/ui_theme.h"
#include "ui/ui_transition.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace quenlark::demo {
namespace {

using engine::Vec2;
using ui::UiButton;
using ui::UiTheme;
using Kind = UiButton::Kind;

enum class Pose { NORMAL, HOVER, FOCUS, PRESSED, DISABLED };
constexpr std::array<Pose, 5> POSES{Pose::NORMAL, Pose::HOVER, Pose::FOCUS, Pose::PRESSED, Pose::DISABLED};
// Captions for POSES by index: build() uses one column number for both arrays, so a pose added or
// moved in one has to be added or moved in the other.
constexpr std::array<const char*, 5> POSE_NAMES{"normal", "hovered", "focused", "pressed", "disabled"};

/// A button held in one state for the picture: only one control can really have the focus or the
/// pointer, so the states are put on through the button's own hooks.
class PosedButton final : public UiButton {
public:
    explicit PosedButton(Kind k) : UiButton(k) {}
    // Nothing here undoes an earlier pose: NORMAL after HOVER sends no mouse exit. build()
    // therefore calls this once on each fresh button, after adding it to the tree.
    void pose(Pose p) {
        pose_ = p;
        switch (p) {
            case Pose::NORMAL: break;
            case Pose::HOVER: mouse_enter(); break;
            case Pose::FOCUS: focus_enter(); break;
            case Pose::PRESSED:
                // The pointer enters first, as it would before a real press. No button_up follows,
                // so the button stays down.
                mouse_enter();
                button_down.emit();
                break;
            case Pose::DISABLED: set_disabled(true); break;
        }
        queue_redraw();
    }
    bool ring_shown() const override { return pose_ == Pose::FOCUS; }

private:
    Pose pose_ = Pose::NORMAL;
};

class PosedSwitch final : public ui::SwitchButton {
public:
    PosedSwitch(bool on, bool ring) : SwitchButton(on), ring_(ring) {}
    bool ring_shown() const override { return ring_; }

private:
    bool ring_;
};

/// Glass that keeps the look it is given, whatever the quality setting says.
class FixedGlass final : public ui::GlassPanel {
public:
    FixedGlass(bool blur, float pad, float r) : GlassPanel(pad, r), blur_(blur) {}

protected:
    bool wants_blur() const override { return blur_; }

private:
    bool blur_;
};

/// The picture behind everything: a dusk sky over dark hills, with a low sun, so that glass has
/// something to blur.
class Backdrop final : public engine::Control {
public:
    Backdrop() : Control("Backdrop") { mouse_filter = engine::MouseFilter::IGNORE; }

protected:
    void draw(engine::Canvas& c) override {
        const float w = size().x, h = size().y;
        const Color stops[4] = {UiTheme::VIOLET, UiTheme::SUN_LOW.lerp(UiTheme::VIOLET, 0.35f), UiTheme::SUN_MID,
                                UiTheme::SUN_TOP};
        // Heights of the colour stops as fractions of h, one for each entry of stops. At h = 720
        // they fall at 0, 324, 518.4 and 619.2; the rect after the loop fills the rest in the last
        // colour.
        const float at[4] = {0.0f, 0.45f, 0.72f, 0.86f};
        for (int i = 0; i < 3; ++i) {
            const Vec2 q[4] = {{0, h * at[i]}, {w, h * at[i]}, {w, h * at[i + 1]}, {0, h * at[i + 1]}};
            const Color k[4] = {stops[i], stops[i], stops[i + 1], stops[i + 1]};
            c.draw_quad_colors(q, k);
        }
        c.draw_rect({0, h * at[3], w, h * (1 - at[3])}, UiTheme::SUN_TOP);
        c.draw_circle({w * 0.62f, h * 0.74f}, h * 0.16f, {1.0f, 0.93f, 0.62f, 1}, true, 1, true, 96);
        // Two ranges of hills, the nearer darker.
        for (int layer = 0; layer < 2; ++layer) {
            std::vector<Vec2> hill;
            const float base = h * (layer == 0 ? 0.86f : 0.93f);
            // The outline runs from the bottom left corner over 33 crest points to the bottom
            // right, 35 points in all, and cols needs one colour for each.
            hill.push_back({0, h});
            for (int i = 0; i <= 32; ++i) {
                const float x = w * float(i) / 32;
                // The bracket lies between 1.2 - 1.5 = -0.3 and 1.2 + 1.5 = 2.7. At h = 720, where
                // h * 0.05 is 36, a crest stays within 97.2 above and 10.8 below its base.
                const float y = base - h * 0.05f * (1.2f + std::sin(x * 0.011f + layer * 2.1f) +
                                                      0.5f * std::sin(x * 0.027f + layer));
                hill.push_back({x, y});
            }
            hill.push_back({w, h});
            const Color col = layer == 0 ? Color{0.16f, 0.06f, 0.20f, 1} : Color{0.06f, 0.03f, 0.09f, 1};
            const std::vector<Color> cols(hill.size(), col);
            c.draw_polygon(hill, cols);
        }
        // A few stars high up.
        for (int i = 0; i < 40; ++i) {
            // fmod wraps fixed strides into the area, which scatters the stars the same way in
            // every run. With w = 1280 and h = 720, star 5 lands at x = 1585 - 1280 = 305 and y =
            // 565 - 288 = 277.
            const float x = std::fmod(float(i) * 317.0f, w), y = std::fmod(float(i) * 113.0f, h * 0.4f);
            c.draw_circle({x, y}, 1.2f, {1, 1, 1, 0.55f}, true, 1, true, 8);
        }
    }
};

/// Glowing icons, as the level select draws them.
class NeonRow final : public engine::Control {
public:
    NeonRow() : Control("NeonRow") { mouse_filter = engine::MouseFilter::IGNORE; }

protected:
    void draw(engine::Canvas& c) override {
        const char* names[8] = {"star", "coin", "trophy", "lock", "skull", "practice", "clock", "gift"};
        for (int i = 0; i < 8; ++i)
            ui::UiIcons::draw_neon(c, this, names[i], {23.0f + (i % 4) * 48.0f, 24.0f + (i / 4) * 48.0f}, 34,
                                   UiTheme::text(), i == 4 ? UiTheme::DANGER : Color{0, 0, 0, 0});
    }
};

// Hands the control to parent, which then owns it, and returns a plain pointer for further setup.
// A size whose x is not above 0 is not applied, so leaving it out keeps the control's own size;
// {456, 0} does apply and sets the height to 0.
template <class T>
T* place(engine::Node* parent, std::unique_ptr<T> c, Vec2 at, Vec2 size = {}) {
    T* p = parent->add_child(std::move(c));
    p->set_position(at);
    if (size.x > 0) p->set_size(size);
    return p;
}

// Coordinates are base units and don't depend on the scale. The backdrop is added first, so that
// what follows lies over it and the glass has a picture behind it.
void build(engine::Control* root) {
    place(root, std::make_unique<Backdrop>(), {0, 0}, {float(GALLERY_W), float(GALLERY_H)});

    // The button kinds in their states, one column per state.
    struct Row {
        Kind kind;
        const char* caption;
        const char* icon;
    };
    const Row rows[5] = {{Kind::PRIMARY, "Play", "play"},
                         {Kind::SECONDARY, "Garage", "garage"},
                         {Kind::GHOST, "Skip", ""},
                         {Kind::TAB, "Audio", "sound"},
                         {Kind::ICON, "", "gear"}};
    constexpr float X0 = 24, PITCH = 152, CELL_W = 136;
    for (size_t c = 0; c < POSES.size(); ++c) {
        auto l = UiTheme::caps(POSE_NAMES[c]);
        place(root, std::move(l), {X0 + c * PITCH + 6, 24});
    }
    float y = 52;
    for (const Row& r : rows) {
        float h = 0;
        for (size_t c = 0; c < POSES.size(); ++c) {
            auto b = std::make_unique<PosedButton>(r.kind);
            b->caption = r.caption;
            b->icon_name = r.icon;
            b->font_size = r.kind == Kind::PRIMARY ? 24 : r.kind == Kind::TAB ? 18 : 22;
            if (r.kind != Kind::ICON) b->set_custom_minimum_size({CELL_W, 0});
            // Refits once the caption, icon and font size are set, since the minimum size read
            // below decides both the button's size and its place in the cell.
            b->_refit();
            if (r.kind == Kind::PRIMARY && c == 0) b->badge = "Z";
            const Vec2 min = b->combined_minimum_size();
            // Centres a button narrower than its cell: one 56 wide would start (136 - 56) / 2 = 40
            // to the right of the column's edge.
            const float x = X0 + c * PITCH + (CELL_W - min.x) * 0.5f;
            PosedButton* pb = place(root, std::move(b), {x, y}, min);
            pb->pose(POSES[c]);
            h = min.y;
        }
        y += h + 12;
    }
    // The round button in the same states.
    for (size_t c = 0; c < POSES.size(); ++c) {
        auto b = std::make_unique<PosedButton>(Kind::ROUND);
        b->icon_name = "play";
        b->_refit();
        PosedButton* pb = place(root, std::move(b), {24.0f + c * 190.0f, 500}, {184, 184});
        pb->pose(POSES[c]);
    }

    // Frosted glass with the small widgets.
    auto panel = std::make_unique<FixedGlass>(true, -1, -1);
    // Height 0 is only a start: render_ui_gallery() sets the panel to its combined minimum size
    // after the first frame.
    FixedGlass* glass = place(root, std::move(panel), {800, 24}, {456, 0});
    auto box = std::make_unique<engine::VBoxContainer>();
    box->set_separation(10);
    engine::VBoxContainer* col = glass->add_child(std::move(box));
    auto tabs = std::make_unique<ui::UiTabs>();
    ui::UiTabs* strip = col->add_child(std::move(tabs));
    strip->add_tab("Audio", "sound");
    strip->add_tab("Video", "video");
    strip->add_tab("Input", "pad");
    strip->select(1);
    auto bar = std::make_unique<ui::UiBar>("Best", 57.9, 392);
    bar->marker = 80;
    col->add_child(std::move(bar));
    auto bar2 = std::make_unique<ui::UiBar>("Practice", 100, 392);
    bar2->color = UiTheme::OK;
    col->add_child(std::move(bar2));
    auto switches = std::make_unique<engine::HBoxContainer>();
    switches->set_separation(12);
    engine::HBoxContainer* row = col->add_child(std::move(switches));
    row->add_child(std::make_unique<PosedSwitch>(false, false));
    row->add_child(std::make_unique<PosedSwitch>(true, false));
    row->add_child(std::make_unique<PosedSwitch>(true, true));
    auto slider = std::make_unique<engine::HSlider>();
    slider->set_range(0, 100, 1);
    slider->set_value_no_signal(65);
    slider->track = UiTheme::box({1, 1, 1, 0.12f}, 4);
    slider->fill = UiTheme::box(UiTheme::accent, 4);
    slider->grabber_size = {26, 26};
    slider->set_custom_minimum_size({0, 32});
    col->add_child(std::move(slider));
    auto edit = std::make_unique<engine::LineEdit>();
    edit->set_font(UiTheme::font("text", 500));
    edit->set_font_size(UiTheme::FS_BODY);
    edit->normal = UiTheme::box({0, 0, 0, 0.35f}, UiTheme::R_SM, {1, 1, 1, 0.18f}, 1);
    edit->normal.content_margin[0] = edit->normal.content_margin[2] = 14;
    edit->normal.content_margin[1] = edit->normal.content_margin[3] = 10;
    edit->focused = UiTheme::box({0, 0, 0, 0.45f}, UiTheme::R_SM, UiTheme::accent, 2);
    edit->focused->content_margin[0] = edit->focused->content_margin[2] = 14;
    edit->focused->content_margin[1] = edit->focused->content_margin[3] = 10;
    edit->font_color = UiTheme::text();
    edit->caret_color = UiTheme::accent;
    edit->selection_color = Color{UiTheme::accent2.r, UiTheme::accent2.g, UiTheme::accent2.b, 0.35f};
    edit->set_text("QX7P-4KD2");
    // render_ui_gallery() finds the field again by this name and casts it to LineEdit unchecked,
    // so no other kind of control may take the name.
    edit->set_name("Code");
    col->add_child(std::move(edit));

    // The tier emblems on flat glass, from the tutorial to the hard demon, that one also locked.
    auto flat = std::make_unique<FixedGlass>(false, 12, UiTheme::R_MD);
    FixedGlass* f = place(root, std::move(flat), {1000, 512});
    auto grid = std::make_unique<engine::GridContainer>(4);
    grid->set_separation(8, 8);
    engine::GridContainer* g = f->add_child(std::move(grid));
    // Ten emblems in four columns, so the last row holds two. t = 0 to 8 pass their own tier and
    // false; t = 9 passes tier 8 again with true.
    for (int t = 0; t <= 9; ++t) {
        auto e = std::make_unique<ui::TierEmblem>(t == 9 ? 8 : t, t == 9);
        g->add_child(std::move(e));
    }

    place(root, std::make_unique<NeonRow>(), {800, 392}, {190, 96});

    // The curtain half closed, on a tile of its own.
    auto curtain = std::make_unique<engine::MaterialRect>();
    curtain->material = engine::Material::load(ui::UiTransition::SHADER);
    curtain->material->set("base", UiTheme::base);
    curtain->material->set("accent", UiTheme::accent);
    curtain->material->set("accent2", UiTheme::accent2);
    curtain->material->set("sun_mid", UiTheme::SUN_MID);
    curtain->material->set("edge_energy", UiTheme::EDGE_ENERGY);
    curtain->material->set("progress", 0.5f);
    curtain->material->set("reveal", 0.0f);
    // The shader is told the size apart from the control, so this has to match the set_size() call
    // below.
    curtain->material->set("rect_size", Vec2{256, 112});
    curtain->position = {1000, 388};
    curtain->set_size({256, 112});
    root->add_child(std::move(curtain));
}

}  // namespace

Result<engine::Image> render_ui_gallery(int scale) {
    // Frames of exactly 1/60 s on a clock of our own, so that every run draws the same picture
    // however long the drawing takes.
    int64_t clock_us = engine::now_us();
    // The lambda reads clock_us by reference, so each change to it is the new time at once.
    // Declared before app, the override is still in force while the app is destroyed.
    engine::ClockOverride clock([&clock_us] { return clock_us; });
    engine::AppConfig config;
    config.window.title = "Quenlark interface gallery";
    config.window.size = {GALLERY_W * scale, GALLERY_H * scale};
    config.window.hidden = true;
    config.window.vsync = false;
    config.window.resizable = false;
    Result<std::unique_ptr<engine::App>> app = engine::App::create(config);
    if (!app.ok) return Result<engine::Image>::failure(app.error);
    engine::CanvasFrameRenderer renderer(app.value->window());
    if (!renderer.has_gpu()) return Result<engine::Image>::failure("no_gpu");
    renderer.viewport().clear_color = UiTheme::UI_BASE;
    app.value->set_renderer(&renderer);
    engine::SceneTree& tree = app.value->tree();
    tree.set_viewport(&renderer.viewport());

    auto made = std::make_unique<engine::Control>("Gallery");
    engine::Control* root = tree.root()->add_child(std::move(made));
    root->set_size({float(GALLERY_W), float(GALLERY_H)});
    build(root);
    auto step = [&] {
        // Integer division gives 16666 us a step, so the 36 settling steps below cover 599976 us,
        // about 0.6 s. The clock moves first, so that the frame already runs at the new time.
        clock_us += 1000000 / 60;
        app.value->step();
    };
    // Flow containers know their height only once they have a width: fit the panels after a frame.
    step();
    for (int i = 0; i < root->child_count(); ++i)
        if (auto* glass = dynamic_cast<ui::GlassPanel*>(root->child(i))) glass->set_size(glass->combined_minimum_size());

    // Let every motion end, then hold the line edit's caret on at its selection.
    for (int i = 0; i < 36; ++i) step();
    auto* edit = static_cast<engine::LineEdit*>(root->find_child("Code", true));
    if (edit) {
        edit->grab_focus();
        // Index 5 is the first character after the dash and 9 the length of the text, so the
        // selection reaches the end.
        edit->select(5, 9);
    }
    step();
    step();
    engine::Image shot = renderer.capture();
    // renderer is declared after app and so is destroyed first. Both pointers are cleared once the
    // picture is taken, so that the app doesn't go down holding a renderer and a viewport that are
    // gone.
    tree.set_viewport(nullptr);
    app.value->set_renderer(nullptr);
    return Result<engine::Image>::success(std::move(shot));
}

}  // namespace quenlark::demo
