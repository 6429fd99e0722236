/*
 * Combines Button's input handling with a shader-painted body and the content drawn over it. The
 * body is a child that shares one material with the button, so state reaches the screen by two
 * ways: values set on the material change the body, and a queued redraw changes caption, icon,
 * badge and ring. Hover, focus and press events all end in three tweens, for scale, glow and
 * press, each of which kills its predecessor and starts from the current value. A flag remembers
 * that the pointer was used; it silences the hover sound and hides the ring until focus leaves.
 */
#include "ui/ui_button.h"

#include "engine/canvas/canvas_renderer.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "engine/gui/gui.h"
#include "engine/scene_tree.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "ui/ui_flags.h"
#include "ui/ui_icons.h"
#include "ui/ui_sound.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <cmath>

namespace quenlark::ui {
namespace {

/// The body behind the button: a white rectangle that the chrome shader colours.
class ButtonSkin final : public engine::Control {
public:
    // A child normally paints over its parent, so show_behind_parent is what keeps the caption
    // visible. Ignoring the mouse and refusing focus leaves all input to the button.
    ButtonSkin() : Control("Skin") {
        mouse_filter = engine::MouseFilter::IGNORE;
        focus_mode = engine::FocusMode::NONE;
        show_behind_parent = true;
    }

protected:
    // UV runs 0..1 over the skin.
    void draw(engine::Canvas& canvas) override { canvas.draw_texture_rect(engine::Texture::white(), {{0, 0}, size()}); }
    void size_changed() override { queue_redraw(); }
};

bool is_pointer_button(const engine::InputEvent& e) {
    return e.type == engine::InputType::MOUSE_BUTTON || e.type == engine::InputType::TOUCH;
}

Color alpha_of(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

UiButton::UiButton(Kind k) : Button({}, "UiButton"), kind(k) {
    flat = true;
    material_ = engine::Material::load(SHADER);
    skin_ = add_child(std::make_unique<ButtonSkin>());
    // Button and skin hold the same material, so each set() through material_ changes what the
    // skin paints.
    skin_->material = material_;
    button_down.connect(this, [this] { on_down(); });
    button_up.connect(this, [this] { on_up(); });
    pressed.connect(this, [this] { ui_sound(kind == Kind::TAB ? "tab" : "press"); });
    // Called by hand once skin_ and material_ exist, because it dereferences both.
    size_changed();
}

std::unique_ptr<UiButton> UiButton::make(std::string caption, Kind kind, std::string icon, int font_size) {
    auto b = std::make_unique<UiButton>(kind);
    b->caption = std::move(caption);
    b->icon_name = std::move(icon);
    if (font_size > 0)
        b->font_size = font_size;
    else
        b->font_size = kind == Kind::PRIMARY ? UiTheme::FS_H3 - 4 : kind == Kind::TAB ? UiTheme::FS_SMALL
                                                                                     : UiTheme::FS_BODY;
    // The fields above are assigned directly, so the size is fitted once here, after the font size
    // is known: the caption is measured with it.
    b->_refit();
    b->refresh_skin();
    return b;
}

// ---- Metrics ---------------------------------------------------------------------------------

int UiButton::shader_kind() const {
    // These numbers are an agreement with the shader and don't follow the enum's order: PRIMARY
    // comes first there yet sends 1, and SECONDARY sends 0.
    switch (kind) {
        case Kind::PRIMARY: return 1;
        case Kind::SECONDARY: return 0;
        case Kind::GHOST: return 5;
        case Kind::ROUND: return 2;
        case Kind::TAB: return 4;
        case Kind::ICON: return 3;
    }
    return 0;
}

int UiButton::caption_weight() const { return kind == Kind::PRIMARY || kind == Kind::ROUND ? 700 : 600; }

float UiButton::icon_side() const {
    switch (kind) {
        case Kind::ROUND: return UiTheme::PLAY_ROUND * 0.34f;
        case Kind::TAB: return 22;
        case Kind::ICON: {
            // An icon button made larger than the standard one (the big overlay's) grows its icon too.
            const float side = std::min(size().x, size().y);
            // Anything smaller than the standard button, including a zero size before layout, uses
            // the standard side.
            return (side > UiTheme::ICON_BTN ? side : UiTheme::ICON_BTN) * 0.4f;
        }
        // The icon scales with the caption: font size 22 gives 25.3 px.
        default: return float(font_size) * 1.15f;
    }
}

float UiButton::kind_height() const {
    switch (kind) {
        case Kind::PRIMARY: return UiTheme::BTN_H_LG;
        case Kind::ROUND: return UiTheme::PLAY_ROUND;
        case Kind::TAB: return UiTheme::BTN_H_SM;
        case Kind::ICON: return UiTheme::ICON_BTN;
        default: return UiTheme::BTN_H;
    }
}

bool UiButton::is_solid() const {
    // A TAB changes its answer when toggled, and the caption and icon colours follow it, so a
    // state change needs a redraw as well as new shader values.
    return kind == Kind::PRIMARY || kind == Kind::ROUND || (kind == Kind::TAB && is_selected());
}

Color UiButton::caption_color() const {
    if (is_disabled()) return UiTheme::text_faint();
    if (is_solid()) return UiTheme::on_accent();
    if (kind == Kind::GHOST) return UiTheme::text_dim().lerp(UiTheme::text(), glow_);
    return UiTheme::text();
}

Color UiButton::icon_color() const {
    // ICON is settled first because caption_color() would give it the full text colour, without
    // the fade from dim that follows the glow.
    if (kind == Kind::ICON)
        return is_disabled() ? UiTheme::text_faint() : UiTheme::text_dim().lerp(UiTheme::text(), glow_);
    if (kind == Kind::ROUND || is_solid() || kind == Kind::GHOST) return caption_color();
    // A lead icon beside a caption on a dark body keeps its light, enabled or not.
    return alpha_of(UiTheme::text(), 0.75f + 0.25f * glow_);
}

const engine::Font* UiButton::caption_font() const { return UiTheme::font("text", caption_weight()); }

// Writing the public caption field directly skips both the measurement and the redraw done here.
void UiButton::set_caption(std::string t) {
    caption = std::move(t);
    _refit();
    queue_redraw();
}

void UiButton::_refit() {
    if (kind == Kind::ROUND) {
        set_custom_minimum_size({UiTheme::PLAY_ROUND, UiTheme::PLAY_ROUND});
        return;
    }
    if (kind == Kind::ICON) {
        set_custom_minimum_size({UiTheme::ICON_BTN, UiTheme::ICON_BTN});
        return;
    }
    const engine::Font* f = caption_font();
    const float text_w = caption.empty() || !f ? 0.0f : f->string_width(caption, font_size);
    const float lead = flag.empty() ? icon_side() : icon_side() * 1.5f;
    const bool has_lead = !icon_name.empty() || !flag.empty();
    // A SECONDARY button with a 100 px caption at size 22 and an icon needs 100 + 60 + 25.3 + 12 =
    // 197.3 px.
    const float w = text_w + 2 * inner() + (has_lead ? lead + LEAD_GAP : 0.0f);
    // Starting from the present minimum lets a wider one set by a caller survive a new caption.
    set_custom_minimum_size({std::max(custom_minimum_size().x, w), kind_height()});
}

// ---- Skin ------------------------------------------------------------------------------------

void UiButton::refresh_skin() {
    // The present glow_ and press_ are sent, not their rest values, so a refresh in the middle of
    // an animation causes no jump.
    engine::Material& m = *material_;
    m.set("kind", shader_kind());
    m.set("radius", 999.0f);
    m.set("bezel", kind == Kind::TAB ? 3.0f : 4.0f);
    m.set("accent", UiTheme::accent);
    m.set("accent2", UiTheme::accent2);
    m.set("core_top", UiTheme::base.lerp({1, 1, 1, 1}, 0.14f));
    m.set("core_bottom", UiTheme::base.lerp({0, 0, 0, 1}, 0.45f));
    m.set("edge_energy", UiTheme::EDGE_ENERGY);
    m.set("selected", is_selected());
    m.set("disabled", is_disabled());
    m.set("glow", glow_);
    m.set("press", press_);
    m.set("rect_size", size());
    m.set("margin", MARGIN);
}

void UiButton::size_changed() {
    pivot = size() * 0.5f;
    // The rectangle is in the button's own coordinates: a 200 x 60 button gets a 280 x 140 skin
    // starting at (-40, -40). The shader still receives the button's size as rect_size, with the
    // margin beside it.
    skin_->set_rect({{-MARGIN, -MARGIN}, size() + engine::Vec2{2 * MARGIN, 2 * MARGIN}});
    material_->set("rect_size", size());
    material_->set("margin", MARGIN);
    queue_redraw();
}

void UiButton::pressed_changed() {
    refresh_skin();
    queue_redraw();
}

void UiButton::tree_entered() {
    // The material holds copies of the theme colours, so a redraw alone would leave the body in
    // the old ones.
    theme_changed_ = UiTheme::notifier().changed.connect(this, [this] {
        refresh_skin();
        queue_redraw();
    });
    // Picks up a theme change that happened while the button was outside the tree and had no
    // connection.
    refresh_skin();
}

void UiButton::tree_exiting() { theme_changed_.disconnect(); }

// ---- Pointer, focus and motion ---------------------------------------------------------------

bool UiButton::gui_input(const engine::InputEvent& event) {
    // Only the first pointer event changes the flag, so later ones queue no redraw here.
    if (is_pointer_button(event) && !pointer_flag_) {
        pointer_flag_ = true;
        queue_redraw();
    }
    return Button::gui_input(event);
}

void UiButton::mouse_enter() {
    Button::mouse_enter();
    hover(true);
}

void UiButton::mouse_exit() {
    Button::mouse_exit();
    hover(false);
}

void UiButton::focus_enter() {
    // Focus is taken before the press that brought it arrives here: ask the Gui what it is routing.
    if (const engine::InputEvent* e = gui() ? gui()->routing_event() : nullptr; e && is_pointer_button(*e))
        pointer_flag_ = true;
    Button::focus_enter();
    // The flag must be settled by this point: hover() reads it to choose whether to play the
    // sound.
    hover(true);
    queue_redraw();
}

void UiButton::focus_exit() {
    Button::focus_exit();
    // With the flag cleared, the next focus from the keyboard shows its ring again.
    pointer_flag_ = false;
    hover(false);
    queue_redraw();
}

// Runs for both mouse and focus changes, so focus still counts when `on` is false. If the mouse
// leaves a button focused by keyboard, it stays grown and lit; one focused by a click stays lit
// but returns to normal size. A disabled button is treated as not hovered and makes no sound.
void UiButton::hover(bool on) {
    if (is_disabled()) on = false;
    if (on && !pointer_flag_) ui_sound("hover");
    const bool grown = on || (has_focus() && !pointer_flag_);
    scale_to(grown ? UiTheme::HOVER_SCALE : 1.0f, UiTheme::D_FAST, engine::Curve::CUBIC_OUT);
    glow_to(on || has_focus() ? 1.0f : 0.0f);
}

void UiButton::on_down() {
    scale_to(UiTheme::PRESS_SCALE, UiTheme::D_PRESS, engine::Curve::QUAD_OUT);
    press_to(1.0f, UiTheme::D_PRESS);
}

void UiButton::on_up() {
    // A release away from the button goes back to normal size unless keyboard focus holds it
    // grown.
    const bool grown = is_hovered() || (has_focus() && !pointer_flag_);
    scale_to(grown ? UiTheme::HOVER_SCALE : 1.0f, UiTheme::D_SPRING, engine::Curve::CUBIC_OUT);
    press_to(0.0f, UiTheme::D_SPRING);
}

void UiButton::scale_to(float s, double seconds, engine::Curve curve) {
    // The old tween goes first, or two of them would write the scale at once.
    scale_tween_.kill();
    // Scaling works about the pivot, so it is centred again for the current size.
    pivot = size() * 0.5f;
    const double t = UiTheme::dur(seconds);
    // A duration of zero or less, or no tree to run the tween, sets the target at once, so the end
    // state is the same with or without motion.
    if (t <= 0 || !tree()) {
        scale = {s, s};
        return;
    }
    scale_tween_ = tree()->create_tween(this);
    scale_tween_.property(&scale, engine::Vec2{s, s}, t, curve);
}

void UiButton::glow_to(float g) {
    glow_tween_.kill();
    const double t = UiTheme::dur(UiTheme::D_FAST);
    auto set = [this](float v) {
        glow_ = v;
        material_->set("glow", v);
        // Some caption and icon colours mix in glow_, so the content is redrawn with each step.
        // The press value feeds only the shader, and press_to does without.
        queue_redraw();
    };
    if (t <= 0 || !tree()) {
        set(g);
        return;
    }
    glow_tween_ = tree()->create_tween(this);
    // Starting from the current glow_ lets a hover that reverses midway turn back from there.
    glow_tween_.method<float>(set, glow_, g, t);
}

void UiButton::press_to(float p, double seconds) {
    press_tween_.kill();
    const double t = UiTheme::dur(seconds);
    auto set = [this](float v) {
        press_ = v;
        material_->set("press", v);
    };
    if (t <= 0 || !tree()) {
        set(p);
        return;
    }
    press_tween_ = tree()->create_tween(this);
    press_tween_.method<float>(set, press_, p, t);
}

// ---- Drawing ---------------------------------------------------------------------------------

void UiButton::draw(engine::Canvas& canvas) {
    // Drops the text recorded by the previous draw before caption and badge are recorded again.
    drawing_.clear();
    // Sent at every draw, so a redraw is enough to bring the body in line with these two states.
    material_->set("selected", is_selected());
    material_->set("disabled", is_disabled());
    const engine::Vec2 sz = size();
    const Color colour = caption_color();
    const bool disabled = is_disabled();

    if (kind == Kind::ICON || kind == Kind::ROUND) {
        if (!icon_name.empty()) {
            const float side = icon_side();
            engine::Vec2 c = sz * 0.5f;
            if (icon_name == "play") c.x += side * 0.1f;
            UiIcons::draw(canvas, this, icon_name, c, side, icon_color());
        }
    } else {
        const engine::Font* f = caption_font();
        const float text_w = caption.empty() || !f ? 0.0f : f->string_width(caption, font_size);
        const float side = icon_side();
        const bool has_icon = !icon_name.empty();
        // An icon takes precedence; the flag is drawn only when no icon is named.
        const bool has_flag = !has_icon && !flag.empty();
        const float lead = flag.empty() ? side : side * 1.5f;
        const float total = text_w + (has_icon || has_flag ? lead + LEAD_GAP : 0.0f);
        float x = (sz.x - total) * 0.5f;
        // On a 60 px high button the content starts at 25.2 px. Content so wide that its centred
        // start lies further left keeps that start.
        if (align_left) x = std::min(x, sz.y * 0.42f);
        const float cy = sz.y * 0.5f;
        if (has_icon) {
            UiIcons::draw(canvas, this, icon_name, {x + side * 0.5f, cy}, side, icon_color());
            x += side + LEAD_GAP;
        } else if (has_flag) {
            UiFlags::draw(canvas, this, flag, {x + lead * 0.5f, cy}, lead, disabled ? 0.4f : 1.0f);
            x += lead + LEAD_GAP;
        }
        if (text_w > 0) {
            engine::TextLayoutOptions o;
            o.size = font_size;
            const engine::TextLayout l = engine::layout_text(*f, caption, o);
            // Centres the span from ascent to descent on cy: with ascent 18 and descent 6 the
            // baseline falls 6 px below the middle.
            const float baseline = cy + (f->ascent(font_size) - f->descent(font_size)) * 0.5f;
            const float top = l.lines.empty() ? 0.0f : l.lines[0].baseline;
            drawing_.record(canvas, l, {std::round(x), std::round(baseline - top)}, colour);
        }
        // The chevron's centre is as far from the right edge as left-aligned content starts from
        // the left, and it brightens with the glow.
        if (align_left && !disabled)
            UiIcons::draw(canvas, this, "next", {sz.x - sz.y * 0.42f, cy}, 16,
                          alpha_of(colour, 0.35f + 0.4f * glow_));
    }

    if (!badge.empty()) {
        if (const engine::Font* bf = UiTheme::font("text", 700)) {
            const float bw = bf->string_width(badge, UiTheme::FS_TINY);
            // The box is bw + 10 wide and 20 high, so it ends 4 px from the right edge and 2 px
            // from the bottom.
            const engine::Vec2 at{sz.x - bw - 14, sz.y - 22};
            canvas.draw_style_box(UiTheme::box({0, 0, 0, 0.45f}, 6, {1, 1, 1, 0.25f}, 1), {at, {bw + 10, 20}});
            engine::TextLayoutOptions o;
            o.size = UiTheme::FS_TINY;
            const engine::TextLayout l = engine::layout_text(*bf, badge, o);
            const float top = l.lines.empty() ? 0.0f : l.lines[0].baseline;
            drawing_.record(canvas, l, {std::round(at.x + 5), std::round(at.y + 15 - top)}, UiTheme::text());
        }
    }

    if (ring_shown()) {
        const Color ring{1, 1, 1, 0.9f};
        if (kind == Kind::ICON || kind == Kind::ROUND) {
            canvas.draw_circle(sz * 0.5f, std::min(sz.x, sz.y) * 0.5f + 5, ring, false, 2, true, 72);
        } else {
            // The ring lies 5 px outside the button, and its radius grows by the same 5 to stay
            // parallel to round ends: 35 for a height of 60.
            engine::StyleBox b = UiTheme::box({0, 0, 0, 0}, std::min(sz.y * 0.5f + 5, 999.0f), ring, 2);
            b.draw_center = false;
            canvas.draw_style_box(b, {{-5, -5}, sz + engine::Vec2{10, 10}});
        }
    }
}

void UiButton::render(engine::RenderContext& ctx) const {
    // Stale text has to be recorded by a new draw; the cast is needed because render is const.
    if (drawing_.stale()) const_cast<UiButton*>(this)->queue_redraw();
    const engine::Canvas& recorded = canvas();
    drawing_.refresh_textures();
    ctx.draw_canvas(recorded);
}

}  // namespace quenlark::ui
