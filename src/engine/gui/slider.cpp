/*
 * Turns presses, pointer moves and the ui_left and ui_right actions into a value within a stepped
 * range, and draws the result. Values pass through snapped() before they are stored. value_at()
 * maps a pointer position to a value, and draw() does the reverse for the grabber, so the two must
 * agree on the travel. A drag starts with a press and finishes in end_drag(), reached by the
 * release or by pointer_cancelled().
 */
#include "engine/gui/slider.h"

#include "engine/gfx/texture.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

HSlider::HSlider(std::string name) : Control(std::move(name)) {
    focus_mode = FocusMode::ALL;
    track.bg_color = {1, 1, 1, 0.14f};
    track.set_corner_radius_all(4);
    fill.bg_color = {1, 1, 1, 0.6f};
    fill.set_corner_radius_all(4);
}

void HSlider::set_range(double min, double max, double step) {
    min_ = min;
    max_ = std::max(min, max);
    step_ = step;
    // Fits the current value to the new range and step, which emits value_changed if that moves
    // it.
    set_value(value_);
    queue_redraw();
}

double HSlider::snapped(double v) const {
    // NaN would pass through the clamp below, so it becomes the minimum. Infinities skip the
    // rounding and are clamped to an end of the range.
    if (std::isnan(v)) v = min_;
    // Steps count from min_, not from 0: in 1..10 with a step of 4, 6.5 becomes 5. Rounding can
    // overshoot, so the clamp comes last: in 0..10 with that step, 10 rounds to 12 and returns to
    // 10.
    if (step_ > 0 && std::isfinite(v)) v = min_ + std::round((v - min_) / step_) * step_;
    return std::clamp(v, min_, max_);
}

double HSlider::ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

void HSlider::set_value(double v) {
    v = snapped(v);
    if (v == value_) return;
    value_ = v;
    queue_redraw();
    value_changed.emit(value_);
}

void HSlider::set_value_no_signal(double v) {
    value_ = snapped(v);
    queue_redraw();
}

double HSlider::value_at(float x) const {
    const float travel = size().x - grabber_size.x;
    if (travel <= 0) return min_;
    // With a width of 224 and a grabber of 24 the travel is 200, so x = 62 gives (62 - 12) / 200 =
    // 0.25. Points beyond either end stay at 0 or 1.
    const double r = std::clamp(double(x - grabber_size.x * 0.5f) / double(travel), 0.0, 1.0);
    return min_ + r * (max_ - min_);
}

void HSlider::end_drag() {
    if (!dragging_) return;
    // Cleared before the signal, so handlers see the drag as over and a release after a cancel
    // emits nothing more.
    dragging_ = false;
    queue_redraw();
    drag_ended.emit(value_ != value_at_press_);
}

void HSlider::pointer_cancelled() { end_drag(); }

Vec2 HSlider::minimum_size() const { return {grabber_size.x, std::max(grabber_size.y, track_height)}; }

bool HSlider::gui_input(const InputEvent& e) {
    if (e.type == InputType::MOUSE_BUTTON && e.button == MouseButton::LEFT) {
        if (e.pressed) {
            // A further press during a drag is consumed without replacing value_at_press_, which
            // drag_ended compares against.
            if (dragging_) return true;
            value_at_press_ = value_;
            dragging_ = true;
            // The drag is known before the first change, so owners can tell drag writes from others.
            drag_started.emit();
            set_value(value_at(e.position.x));
        } else {
            end_drag();
        }
        return true;
    }
    if (e.type == InputType::MOUSE_MOTION && dragging_) {
        set_value(value_at(e.position.x));
        return true;
    }
    if ((e.type == InputType::KEY || e.type == InputType::JOY_BUTTON) && e.pressed) {
        const ActionMap& a = actions();
        // Without a step, a key press moves the value by a hundredth of the range.
        const double by = step_ > 0 ? step_ : (max_ - min_) / 100;
        if (a.is_action_pressed(e, "ui_left", true)) {
            set_value(value_ - by);
            return true;
        }
        if (a.is_action_pressed(e, "ui_right", true)) {
            set_value(value_ + by);
            return true;
        }
    }
    return false;
}

void HSlider::draw(Canvas& canvas) {
    const float h = size().y;
    const float ty = std::floor((h - track_height) * 0.5f);
    canvas.draw_style_box(track, {0, ty, size().x, track_height});
    // The inverse of value_at(): a ratio of 0.25 over a travel of 200 puts the centre at 12 + 50 =
    // 62. The fill ends there, under the middle of the grabber.
    const float cx = grabber_size.x * 0.5f + float(ratio()) * std::max(0.0f, size().x - grabber_size.x);
    if (cx > 0) canvas.draw_style_box(fill, {0, ty, cx, track_height});
    const bool hot = dragging_ || is_hovered();
    const std::shared_ptr<Texture>& pic = hot && grabber_hover ? grabber_hover : grabber;
    const Rect2 g{cx - grabber_size.x * 0.5f, std::floor((h - grabber_size.y) * 0.5f), grabber_size.x, grabber_size.y};
    if (pic)
        canvas.draw_texture_rect(pic, g);
    else
        canvas.draw_circle(g.center(), grabber_size.x * 0.5f, {1, 1, 1, 1}, true, 1, true, 32);
    if (focus_frame && has_focus()) canvas.draw_style_box(*focus_frame, {{0, 0}, size()});
}

}  // namespace quenlark::engine
