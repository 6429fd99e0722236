/*
 * Stacks two children over the full rect: the painting, then a veil drawn over it through the
 * vignette material. Two paths feed them. apply_veil hands the material the aspect, the veil value
 * and the shade on entry and on each resize, while apply_dim turns the stored dim into a grey tint
 * for the painting, from set_dim and again on entry. Both use pointers that the constructor fills.
 */
#include "ui/menu_backdrop.h"

#include "engine/canvas/canvas.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "engine/gui/texture_rect.h"
#include "ui/ui_theme.h"

#include <algorithm>

namespace quenlark::ui {
namespace {

/// A white rectangle over the whole backdrop, UV 0..1 across it, that the vignette shader colours.
class VeilRect final : public engine::Control {
public:
    VeilRect() : Control("Veil") {
        mouse_filter = engine::MouseFilter::IGNORE;
        set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    }

protected:
    void draw(engine::Canvas& canvas) override { canvas.draw_texture_rect(engine::Texture::white(), {{0, 0}, size()}); }
    void size_changed() override { queue_redraw(); }
};

}  // namespace

MenuBackdrop::MenuBackdrop() : Control("MenuBackdrop") {
    mouse_filter = engine::MouseFilter::IGNORE;
    show_behind_parent = true;
    auto picture = std::make_unique<engine::TextureRect>("Painting");
    picture->mouse_filter = engine::MouseFilter::IGNORE;
    picture->set_expand(true);
    picture->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_COVERED);
    picture->set_texture(art());
    painting_ = add_child(std::move(picture));
    painting_->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    material_ = engine::Material::load(SHADER);
    veil_rect_ = add_child(std::make_unique<VeilRect>());
    veil_rect_->material = material_;
}

MenuBackdrop::~MenuBackdrop() = default;

const std::shared_ptr<engine::Texture>& MenuBackdrop::art() {
    // The initialiser runs once, on the first call. A failed load is kept as null too, so later
    // calls do not try the file again.
    static const std::shared_ptr<engine::Texture> painting = [] {
        Result<std::shared_ptr<engine::Texture>> t = engine::Texture::load(ART_PATH);
        return t.ok ? t.value : nullptr;
    }();
    return painting;
}

Color MenuBackdrop::shade() {
    const Color b = UiTheme::base;
    return {b.r * 0.4f, b.g * 0.4f, b.b * 0.4f, 1};
}

// With DIM_DEPTH at 0.55, a dim of 0.5 gives 1 - 0.275 = 0.725; a dim of 3 counts as 1 and gives
// 0.45.
float MenuBackdrop::tint_of(float d) { return std::clamp(1.0f - DIM_DEPTH * std::clamp(d, 0.0f, 1.0f), 0.0f, 1.0f); }

void MenuBackdrop::set_dim(float d) {
    dim_ = d;
    apply_dim();
}

void MenuBackdrop::set_level(std::string_view id) { (void)id; }

void MenuBackdrop::tree_entered() {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    apply_veil();
    apply_dim();
}

void MenuBackdrop::size_changed() { apply_veil(); }

void MenuBackdrop::apply_veil() {
    const engine::Vec2 s = size();
    // A height below 1 is taken as 1, so an overlay of no height does not divide by zero.
    material_->set("aspect", s.x / std::max(s.y, 1.0f));
    material_->set("veil", veil);
    material_->set("shade", shade());
}

void MenuBackdrop::apply_dim() {
    const float k = tint_of(dim_);
    painting_->self_modulate = {k, k, k, 1};
    painting_->queue_redraw();
}

}  // namespace quenlark::ui
