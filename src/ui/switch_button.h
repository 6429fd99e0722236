#pragma once

#include "engine/gui/button.h"
#include "engine/tween.h"

namespace quenlark::ui {

/// An on/off switch: a track with a knob that slides when the switch is toggled. Set without a
/// signal, the knob stands at its end at once (screens build their rows that way, silently).
class SwitchButton : public engine::Button {
public:
    static constexpr double SLIDE = 0.14;  ///< s; deliberately not shortened by reduced motion
    static constexpr float TRACK_W = 84, TRACK_H = 46, KNOB_R = 19;

    explicit SwitchButton(bool on = false);

    /// 0 off .. 1 on.
    float knob_t() const { return knob_t_; }
    bool pointer_flag() const { return pointer_flag_; }
    /// The focus ring shows: focus reached without the pointer.
    virtual bool ring_shown() const { return has_focus() && !pointer_flag_; }
    engine::Rect2 track() const;
    engine::Vec2 knob_centre() const;

protected:
    bool gui_input(const engine::InputEvent& event) override;
    void draw(engine::Canvas& canvas) override;
    void pressed_changed() override;
    void focus_enter() override;
    void focus_exit() override;

private:
    void on_toggled(bool on);

    float knob_t_ = 0;
    float knob_before_ = 0;  // where the knob stood before the last change
    bool pointer_flag_ = false;
    engine::TweenRef slide_;
};

}  // namespace quenlark::ui
