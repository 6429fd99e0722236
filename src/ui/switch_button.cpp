/*
 * Draws an on/off switch and animates its knob on top of the toggle state that Button keeps. The
 * knob's place is a fraction from 0 to 1 that feeds both its centre and the track's colour, so one
 * tween moves and tints together. A state change first puts the knob at its end; the toggled
 * handler, which must run after that, takes it back to where it stood and slides it. Pointer input
 * sets a flag that hides the focus ring until focus leaves.
 */
#include "ui/switch_button.h"

#include "engine/gui/gui.h"
#include "engine/scene_tree.h"
#include "ui/ui_sound.h"
#include "ui/ui_theme.h"

namespace quenlark::ui {

SwitchButton::SwitchButton(bool on) : Button({}, "SwitchButton") {
    flat = true;
    focus_mode = engine::FocusMode::ALL;
    set_toggle_mode(true);
    set_custom_minimum_size({120, 56});
    set_pressed_no_signal(on);
    knob_t_ = on ? 1.0f : 0.0f;
    toggled.connect(this, [this](bool v) { on_toggled(v); });
}

engine::Rect2 SwitchButton::track() const {
    return {{(size().x - TRACK_W) * 0.5f, (size().y - TRACK_H) * 0.5f}, {TRACK_W, TRACK_H}};
}

engine::Vec2 SwitchButton::knob_centre() const {
    const engine::Rect2 t = track();
    const float r = TRACK_H * 0.5f;
    const float x0 = t.position.x + r, x1 = t.end().x - r;
    // The centre stays half a track height from either end, so it travels 84 - 46 = 38 px.
    return {x0 + (x1 - x0) * knob_t_, t.position.y + r};
}

void SwitchButton::pressed_changed() {
    // Every change puts the knob at its end; a toggle then slides it from where it stood.
    knob_before_ = knob_t_;
    // A slide still running would go on writing knob_t_ over the end position. Its midway place
    // was saved just above, so a quick second toggle starts from there.
    slide_.kill();
    knob_t_ = is_pressed() ? 1.0f : 0.0f;
    queue_redraw();
}

void SwitchButton::on_toggled(bool on) {
    ui_sound("toggle");
    knob_t_ = knob_before_;
    const float to = on ? 1.0f : 0.0f;
    // Without a tree there is nothing to run a tween, so the knob jumps.
    if (!tree()) {
        knob_t_ = to;
        return;
    }
    slide_ = tree()->create_tween(this);
    slide_.method<float>(
        [this](float v) {
            knob_t_ = v;
            queue_redraw();
        },
        knob_t_, to, SLIDE);
}

bool SwitchButton::gui_input(const engine::InputEvent& event) {
    if (event.type == engine::InputType::MOUSE_BUTTON || event.type == engine::InputType::TOUCH) {
        pointer_flag_ = true;
        queue_redraw();
    }
    return Button::gui_input(event);
}

void SwitchButton::focus_enter() {
    // A press can give focus before gui_input sees it, so the event being routed decides whether
    // the ring shows.
    if (const engine::InputEvent* e = gui() ? gui()->routing_event() : nullptr;
        e && (e->type == engine::InputType::MOUSE_BUTTON || e->type == engine::InputType::TOUCH))
        pointer_flag_ = true;
    Button::focus_enter();
    queue_redraw();
}

void SwitchButton::focus_exit() {
    Button::focus_exit();
    pointer_flag_ = false;
    queue_redraw();
}

void SwitchButton::draw(engine::Canvas& canvas) {
    const engine::Rect2 t = track();
    const float r = TRACK_H * 0.5f;
    engine::StyleBox box = UiTheme::box(Color{1, 1, 1, 0.14f}.lerp(UiTheme::accent, knob_t_), r);
    box.corner_detail = 12;
    canvas.draw_style_box(box, t);
    const engine::Vec2 c = knob_centre();
    canvas.draw_circle(c + engine::Vec2{0, 2}, KNOB_R + 0.5f, {0, 0, 0, 0.22f}, true, 1, true);
    canvas.draw_circle(c, KNOB_R, {1, 1, 1, 1}, true, 1, true);
    if (ring_shown()) {
        engine::StyleBox ring = UiTheme::box({0, 0, 0, 0}, 29, {1, 1, 1, 0.9f}, 2);
        ring.draw_center = false;
        // Five pixels beyond the track on each side makes the ring 94 x 56, exactly the minimum
        // height.
        canvas.draw_style_box(ring, {t.position - engine::Vec2{5, 5}, t.size + engine::Vec2{10, 10}});
    }
}

}  // namespace quenlark::ui
