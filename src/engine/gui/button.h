#pragma once

#include "engine/canvas/canvas.h"
#include "engine/canvas/text_run.h"
#include "engine/gui/control.h"
#include "engine/text/text_layout.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::engine {

class Button;
class Font;
class Texture;

/// Toggle buttons of which at most one is pressed. Pressing one lets go of the others; the pressed
/// one stays pressed when pressed again unless `allow_unpress`. A group may have no pressed member
/// (none at the start, or after set_pressed(false)).
class ButtonGroup {
public:
    bool allow_unpress = false;
    /// The pressed member; null when none is.
    Button* pressed_button() const;
    /// The members still alive, in the order they joined.
    std::vector<Button*> buttons() const;
    /// A member became pressed.
    Signal<Button*> pressed;

private:
    friend class Button;
    std::vector<Weak<Button>> members_;
};

/// How a button looks at the moment.
enum class ButtonDrawMode : uint8_t { NORMAL, HOVER, PRESSED, HOVER_PRESSED, DISABLED };

/// A push button, or in toggle mode a button that stays pressed, alone or in a ButtonGroup. A mouse
/// press on it begins a press (`button_down`); the release over it completes it (`toggled` in toggle
/// mode, then `pressed`), anywhere else it only ends it (`button_up`). ui_accept (Enter, Space, pad
/// A) does the same while it has the focus. A raw touch never acts: the mouse press the platform makes
/// of a tap does. Disabled, it takes no press and no navigation focus.
///
/// It draws a style box for its mode (none when `flat`), an icon and a caption; derived buttons that
/// draw themselves override draw().
class Button : public Control {
public:
    explicit Button(std::string text = {}, std::string name = "Button");
    ~Button() override;

    // ---- State -------------------------------------------------------------------------------
    bool is_pressed() const { return pressed_; }
    /// In toggle mode: changes the state and emits `toggled`; a press lets go of the group's others.
    void set_pressed(bool on);
    /// Changes the state without signals and without touching the group.
    void set_pressed_no_signal(bool on);
    bool toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool on);
    void set_disabled(bool on);
    bool is_disabled() const override { return disabled_; }
    void set_button_group(std::shared_ptr<ButtonGroup> group);
    const std::shared_ptr<ButtonGroup>& button_group() const { return group_; }
    /// Held down by the pointer or by ui_accept (the press has begun and not ended).
    bool is_down() const { return down_; }
    ButtonDrawMode draw_mode() const;

    // ---- Look --------------------------------------------------------------------------------
    const std::string& text() const { return text_; }
    void set_text(std::string text);
    void set_font(const Font* font);
    const Font* font() const { return font_; }
    void set_font_size(int size);
    int font_size() const { return font_size_; }
    void set_icon(std::shared_ptr<Texture> icon, Vec2 icon_size = {});
    /// A style box per draw mode, and one drawn over them while focused.
    void set_style(ButtonDrawMode mode, const StyleBox& box);
    void set_focus_style(std::optional<StyleBox> box) { focus_style_ = std::move(box); }
    void set_font_color(ButtonDrawMode mode, const Color& c);
    bool flat = false;
    TextAlign alignment = TextAlign::CENTER;
    float icon_separation = 8;

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

protected:
    Vec2 minimum_size() const override;
    bool gui_input(const InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void render(RenderContext& ctx) const override;
    void mouse_enter() override { queue_redraw(); }
    void mouse_exit() override { queue_redraw(); }
    void focus_enter() override { queue_redraw(); }
    void focus_exit() override;
    void pointer_cancelled() override { end_press(); }
    /// The pressed state changed (by the pointer, keys, the group or set_pressed_no_signal).
    virtual void pressed_changed() {}

private:
    void begin_press();
    void end_press();
    void act();
    const StyleBox* style_for(ButtonDrawMode mode) const;

    std::string text_;
    const Font* font_ = nullptr;
    int font_size_ = 22;
    std::shared_ptr<Texture> icon_;
    Vec2 icon_size_;
    std::array<std::optional<StyleBox>, 5> styles_;
    std::optional<StyleBox> focus_style_;
    std::array<std::optional<Color>, 5> colors_;

    bool pressed_ = false;
    bool toggle_mode_ = false;
    bool disabled_ = false;
    bool down_ = false;    // a press has begun and not ended
    bool by_key_ = false;  // ... begun with ui_accept
    bool inside_ = false;  // the pointer holding it is over it
    std::shared_ptr<ButtonGroup> group_;
    TextDrawing drawing_;
};

}  // namespace quenlark::engine
