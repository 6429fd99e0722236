/*
 * Turns pointer and ui_accept input into presses, keeps toggle and group state, and draws the
 * result. gui_input starts a press with begin_press, completes it with act and closes it with
 * end_press; down_, by_key_ and inside_ describe the press in progress, while pressed_ is the
 * lasting toggle state. draw_mode condenses these into one value that selects the style box and
 * the colour in draw. Signal handlers may destroy the button, so the input paths hold a Weak to it
 * and test that before touching members again.
 */
#include "engine/gui/button.h"

#include "engine/canvas/canvas_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/text/font.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

// ---- ButtonGroup -------------------------------------------------------------------------------

Button* ButtonGroup::pressed_button() const {
    for (const Weak<Button>& b : members_)
        if (b && b->is_pressed()) return b.get();
    return nullptr;
}

// The vector is separate from members_, so a button joining or leaving during a walk over it does
// not disturb the walk. Its pointers do not keep the buttons alive.
std::vector<Button*> ButtonGroup::buttons() const {
    std::vector<Button*> out;
    for (const Weak<Button>& b : members_)
        if (b) out.push_back(b.get());
    return out;
}

// ---- Button ------------------------------------------------------------------------------------

Button::Button(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    focus_mode = FocusMode::ALL;
}

Button::~Button() { set_button_group(nullptr); }

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    update_minimum_size();
    queue_redraw();
}

void Button::set_font(const Font* font) {
    font_ = font;
    update_minimum_size();
    queue_redraw();
}

void Button::set_font_size(int size) {
    font_size_ = std::max(1, size);
    update_minimum_size();
    queue_redraw();
}

void Button::set_icon(std::shared_ptr<Texture> icon, Vec2 icon_size) {
    icon_ = std::move(icon);
    icon_size_ = icon_size;
    // A zero size means the texture's own size, taken once here; a later change of the texture's
    // picture does not alter it.
    if (icon_ && icon_size_ == Vec2{}) icon_size_ = {float(icon_->width()), float(icon_->height())};
    update_minimum_size();
    queue_redraw();
}

void Button::set_style(ButtonDrawMode mode, const StyleBox& box) {
    styles_[size_t(mode)] = box;
    update_minimum_size();
    queue_redraw();
}

void Button::set_font_color(ButtonDrawMode mode, const Color& c) {
    colors_[size_t(mode)] = c;
    queue_redraw();
}

void Button::set_toggle_mode(bool on) {
    toggle_mode_ = on;
    // set_pressed would refuse now that toggle_mode_ is off, so the state is cleared by the silent
    // route.
    if (!on && pressed_) set_pressed_no_signal(false);
}

void Button::set_disabled(bool on) {
    if (on == disabled_) return;
    disabled_ = on;
    // A press in progress ends with button_up but without pressed. disabled_ is already set, so a
    // button_up handler sees the button disabled.
    if (on) end_press();
    queue_redraw();
}

void Button::set_button_group(std::shared_ptr<ButtonGroup> group) {
    // Leaving the old group also sweeps out members that have died. Joining the same group again
    // moves the button to the end of its order.
    if (group_) std::erase_if(group_->members_, [this](const Weak<Button>& b) { return !b || b.get() == this; });
    group_ = std::move(group);
    if (group_) group_->members_.push_back(this);
}

void Button::set_pressed_no_signal(bool on) {
    if (on == pressed_) return;
    pressed_ = on;
    pressed_changed();
    queue_redraw();
}

// Own state changes first, so handlers of the others' toggled(false) already see this button
// pressed. With A pressed, pressing B emits A.toggled(false), B.toggled(true), then the group's
// pressed(B).
void Button::set_pressed(bool on) {
    if (!toggle_mode_ || on == pressed_) return;
    pressed_ = on;
    if (on && group_) {
        for (Button* other : group_->buttons()) {
            if (other == this || !other->pressed_) continue;
            other->pressed_ = false;
            other->pressed_changed();
            other->queue_redraw();
            other->toggled.emit(false);
        }
    }
    pressed_changed();
    queue_redraw();
    toggled.emit(on);
    if (on && group_) group_->pressed.emit(this);
}

ButtonDrawMode Button::draw_mode() const {
    if (disabled_) return ButtonDrawMode::DISABLED;
    // A mouse press dragged off the button stops looking held although down_ stays set; a key
    // press has no pointer to leave with.
    const bool held = down_ && (by_key_ || inside_);
    const bool hovered = is_hovered();
    if (held || (toggle_mode_ && pressed_)) return hovered ? ButtonDrawMode::HOVER_PRESSED : ButtonDrawMode::PRESSED;
    return hovered ? ButtonDrawMode::HOVER : ButtonDrawMode::NORMAL;
}

// Callers set by_key_ or inside_ first, because a button_down handler may already ask for
// draw_mode.
void Button::begin_press() {
    down_ = true;
    queue_redraw();
    button_down.emit();
}

void Button::end_press() {
    // Makes the call harmless when no press is running, so callers need not check. The flags are
    // cleared before button_up is emitted, so a nested call returns here.
    if (!down_) return;
    down_ = false;
    by_key_ = false;
    inside_ = false;
    queue_redraw();
    button_up.emit();
}

void Button::act() {
    Weak<Button> self(this);
    // The pressed member of a group without allow_unpress keeps its state, yet pressed is still
    // emitted below.
    if (toggle_mode_ && !(group_ && pressed_ && !group_->allow_unpress)) set_pressed(!pressed_);
    if (self) pressed.emit();
}

void Button::focus_exit() {
    if (by_key_) end_press();  // a key press cannot finish on a button that lost the focus
    queue_redraw();
}

// Returns true when the event is consumed. Motion is never consumed, even while it updates the
// look of a held button.
bool Button::gui_input(const InputEvent& e) {
    if (e.type == InputType::MOUSE_BUTTON && e.button == MouseButton::LEFT) {
        if (disabled_) return false;
        if (e.pressed) {
            if (down_) return true;
            inside_ = true;
            begin_press();
            return true;
        }
        if (!down_ || by_key_) return true;  // the release of a press that was not ours
        Weak<Button> self(this);
        // The release position decides, not inside_, which only follows motion events. act runs
        // before end_press, so pressed comes before button_up and its handlers still see
        // is_down().
        if (has_point(e.position)) act();
        if (self) end_press();
        return true;
    }
    if (e.type == InputType::MOUSE_MOTION && down_ && !by_key_) {
        const bool over = has_point(e.position);
        if (over != inside_) {
            inside_ = over;
            queue_redraw();
        }
        return false;
    }
    if ((e.type == InputType::KEY || e.type == InputType::JOY_BUTTON) && actions().is_action(e, "ui_accept")) {
        if (disabled_) return false;
        if (e.pressed) {
            // Key repeats, and a key press while the mouse holds the button, are consumed without
            // starting a second press.
            if (!e.echo && !down_) {
                by_key_ = true;
                begin_press();
            }
            return true;
        }
        if (down_ && by_key_) {
            Weak<Button> self(this);
            act();
            if (self) end_press();
        }
        return true;
    }
    return false;
}

// HOVER_PRESSED falls back to PRESSED, and every mode finally to NORMAL; null when that is unset
// too. The pointer refers into styles_, so it must not be kept across set_style.
const StyleBox* Button::style_for(ButtonDrawMode mode) const {
    if (const auto& s = styles_[size_t(mode)]) return &*s;
    if (mode == ButtonDrawMode::HOVER_PRESSED)
        if (const auto& s = styles_[size_t(ButtonDrawMode::PRESSED)]) return &*s;
    if (const auto& s = styles_[size_t(ButtonDrawMode::NORMAL)]) return &*s;
    return nullptr;
}

Vec2 Button::minimum_size() const {
    // Measured with the NORMAL box whatever the current mode, so hovering or pressing does not
    // change the layout. A caption 50.3 wide with a 16 wide icon and separation 8 needs 51 + 24 =
    // 75, plus the box.
    const StyleBox* box = flat ? nullptr : style_for(ButtonDrawMode::NORMAL);
    Vec2 content;
    if (font_ && !text_.empty())
        content = {std::ceil(font_->string_width(text_, font_size_)), font_->height(font_size_)};
    if (icon_) {
        content.x += icon_size_.x + (text_.empty() ? 0 : icon_separation);
        content.y = std::max(content.y, icon_size_.y);
    }
    return content + (box ? box->content_size() : Vec2{});
}

void Button::draw(Canvas& canvas) {
    drawing_.clear();
    const ButtonDrawMode mode = draw_mode();
    const Rect2 all{{0, 0}, size()};
    const StyleBox* box = flat ? nullptr : style_for(mode);
    if (box) canvas.draw_style_box(*box, all);
    const float* m = box ? box->content_margin : nullptr;
    // Margins run left, top, right, bottom: a 100 x 40 button with margins 10, 5, 10, 5 leaves an
    // inner area of 80 x 30 at (10, 5).
    const Rect2 inner = m ? Rect2{m[0], m[1], size().x - m[0] - m[2], size().y - m[1] - m[3]} : all;

    Color color = colors_[size_t(mode)].value_or(colors_[0].value_or(Color{1, 1, 1, 1}));
    const float text_w = font_ && !text_.empty() ? font_->string_width(text_, font_size_) : 0;
    const float content_w = text_w + (icon_ ? icon_size_.x + (text_.empty() ? 0 : icon_separation) : 0);
    float x = inner.position.x;
    // With 80 of room and 51 of content this shifts by floor(14.5) = 14. Content wider than the
    // room gives a negative shift and spills over both sides.
    if (alignment == TextAlign::CENTER) x += std::floor((inner.size.x - content_w) * 0.5f);
    if (alignment == TextAlign::RIGHT) x += inner.size.x - content_w;
    if (icon_) {
        const float y = inner.position.y + std::floor((inner.size.y - icon_size_.y) * 0.5f);
        canvas.draw_texture_rect(icon_, {x, y, icon_size_.x, icon_size_.y}, color);
        x += icon_size_.x + icon_separation;
    }
    // A positive width also proves that font_ is set, which the dereference below relies on.
    if (text_w > 0) {
        TextLayoutOptions o;
        o.size = font_size_;
        const TextLayout l = layout_text(*font_, text_, o);
        const float y = inner.position.y + std::floor((inner.size.y - l.height) * 0.5f);
        drawing_.record(canvas, l, {std::round(x), y}, color);
    }
    if (focus_style_ && has_focus()) canvas.draw_style_box(*focus_style_, all);
}

void Button::render(RenderContext& ctx) const {
    if (drawing_.stale()) const_cast<Button*>(this)->queue_redraw();
    const Canvas& recorded = canvas();
    drawing_.refresh_textures();
    ctx.draw_canvas(recorded);
}

}  // namespace quenlark::engine
