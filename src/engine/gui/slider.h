#pragma once

#include "engine/canvas/canvas.h"
#include "engine/gui/control.h"

#include <memory>
#include <optional>

namespace quenlark::engine {

class Texture;

/// A horizontal slider over min..max in steps. A press on it starts a drag (`drag_started`), moves
/// the value to the point and follows the pointer; the release ends the drag (`drag_ended`, with
/// whether the value differs from before the press). ui_left and ui_right step it while it has the
/// focus (no drag signals). Values are clamped and snapped to the step; `value_changed` fires for
/// every change, never for a value set again.
///
/// It draws a track, the part before the grabber (`fill`), the grabber (a picture, or a disc) and
/// a focus frame. The grabber's centre runs from half its width to the width less half its width.
class HSlider : public Control {
public:
    explicit HSlider(std::string name = "HSlider");

    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    /// max below min is taken as min; a step of 0 or less allows any value.
    void set_range(double min, double max, double step);
    double value() const { return value_; }
    void set_value(double v);
    void set_value_no_signal(double v);
    /// 0..1 along the range.
    double ratio() const;
    bool is_dragging() const { return dragging_; }

    StyleBox track;
    StyleBox fill;
    std::optional<StyleBox> focus_frame;
    std::shared_ptr<Texture> grabber;        ///< drawn at grabber_size; null draws a white disc
    std::shared_ptr<Texture> grabber_hover;  ///< while hovered or dragged; null keeps `grabber`
    Vec2 grabber_size{24, 24};
    float track_height = 8;

    Signal<double> value_changed;
    Signal<> drag_started;
    Signal<bool> drag_ended;

protected:
    Vec2 minimum_size() const override;
    bool gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void mouse_enter() override { queue_redraw(); }
    void mouse_exit() override { queue_redraw(); }
    void focus_enter() override { queue_redraw(); }
    void focus_exit() override { queue_redraw(); }
    void pointer_cancelled() override;

private:
    double snapped(double v) const;
    double value_at(float x) const;
    void end_drag();

    double min_ = 0, max_ = 1, step_ = 0.01, value_ = 0;
    bool dragging_ = false;
    double value_at_press_ = 0;
};

}  // namespace quenlark::engine
