#pragma once

#include "engine/canvas/text_run.h"
#include "engine/gui/button.h"
#include "engine/signal.h"
#include "engine/tween.h"

#include <memory>
#include <string>

namespace quenlark::engine {
class Font;
class Material;
}  // namespace quenlark::engine

namespace quenlark::ui {

/// The button of every screen and of the in-play overlay: a push (or toggle) button whose body is
/// painted behind it by the chrome shader on a "Skin" child, with its icon or flag, caption, badge and
/// focus ring drawn on top. It grows and lights on hover and keyboard focus, sinks when pressed, and
/// plays the interface sounds. Focus reached by a click or touch shows no ring and makes no sound.
class UiButton : public engine::Button {
public:
    enum class Kind : uint8_t { PRIMARY, SECONDARY, GHOST, ROUND, TAB, ICON };

    static constexpr float MARGIN = 40;      ///< the skin reaches this far beyond the button for glow
    static constexpr float INNER = 30;       ///< space at each side of the content (TAB: 20)
    static constexpr float INNER_TAB = 20;
    static constexpr float LEAD_GAP = 12;    ///< between the icon or flag and the caption
    static constexpr const char* SHADER = "shaders/ui_chrome";

    explicit UiButton(Kind kind = Kind::SECONDARY);

    /// A new button; font_size above 0, else 24 for PRIMARY, 18 for TAB, 22 for the others.
    static std::unique_ptr<UiButton> make(std::string caption, Kind kind = Kind::SECONDARY, std::string icon = {},
                                          int font_size = -1);

    Kind kind = Kind::SECONDARY;
    std::string caption;
    std::string icon_name;
    int font_size = 22;
    std::string badge;
    bool align_left = false;  ///< content from the left, a "next" chevron at the right
    std::string flag;         ///< a language code whose flag leads the caption when there is no icon

    void set_caption(std::string t);
    /// Fits the minimum size to kind, caption and lead; the width only grows, the height is the kind's.
    void _refit();

    /// The shader's kind, the caption's weight and the lead icon's side of this button.
    int shader_kind() const;
    int caption_weight() const;
    float icon_side() const;
    float kind_height() const;
    bool is_selected() const { return toggle_mode() && is_pressed(); }
    /// A solid (accent-filled) body: PRIMARY, ROUND and a selected TAB.
    bool is_solid() const;
    Color caption_color() const;
    /// The icon's colour: alone on ICON and ROUND, before the caption on the others.
    Color icon_color() const;
    const engine::Font* caption_font() const;

    float glow() const { return glow_; }
    float press() const { return press_; }
    bool pointer_flag() const { return pointer_flag_; }
    /// The focus ring shows: focus reached without the pointer.
    virtual bool ring_shown() const { return has_focus() && !pointer_flag_; }
    engine::Control* skin() const { return skin_; }
    const std::shared_ptr<engine::Material>& skin_material() const { return material_; }

    /// Sets every shader parameter from the theme and the state.
    void refresh_skin();

protected:
    bool gui_input(const engine::InputEvent& event) override;
    void draw(engine::Canvas& canvas) override;
    void render(engine::RenderContext& ctx) const override;
    void size_changed() override;
    void mouse_enter() override;
    void mouse_exit() override;
    void focus_enter() override;
    void focus_exit() override;
    void pressed_changed() override;
    void tree_entered() override;
    void tree_exiting() override;

private:
    void hover(bool on);
    void scale_to(float s, double seconds, engine::Curve curve);
    void glow_to(float g);
    void press_to(float p, double seconds);
    void on_down();
    void on_up();
    float inner() const { return kind == Kind::TAB ? INNER_TAB : INNER; }

    engine::Control* skin_ = nullptr;
    std::shared_ptr<engine::Material> material_;
    float glow_ = 0;
    float press_ = 0;
    bool pointer_flag_ = false;
    engine::TweenRef scale_tween_, glow_tween_, press_tween_;
    engine::Connection theme_changed_;
    engine::TextDrawing drawing_;
};

}  // namespace quenlark::ui
