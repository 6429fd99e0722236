#pragma once

#include "base/color.h"
#include "engine/gui/control.h"
#include "engine/node.h"

#include <memory>
#include <string>
#include <string_view>

namespace quenlark::engine {
class Material;
class Texture;
class TextureRect;
}  // namespace quenlark::engine

namespace quenlark::ui {

/// The picture behind every menu screen: the menu painting covering the screen, a vignette veil over
/// it that lets panels read, and a dimmer. A screen makes its own, sets the options and adds it as a
/// child; it fills the parent, draws behind the parent's own drawing and never takes the pointer.
class MenuBackdrop : public engine::Control {
public:
    static constexpr const char* ART_PATH = "art/bg/menu_v4.webp";
    static constexpr const char* SHADER = "shaders/ui_vignette";
    /// How far a dim of 1 darkens the painting: its tint is 1 - DIM_DEPTH * dim.
    static constexpr float DIM_DEPTH = 0.55f;

    MenuBackdrop();
    ~MenuBackdrop() override;

    // Read when the backdrop enters the tree and on every resize.
    float veil = 0;
    // Options of the screens for a three-dimensional stage; nothing here draws differently for them.
    std::string pose = "menu";
    bool show_runner = true;
    bool beat_pulse = true;
    /// The three-dimensional menu stage, when one is made; nothing makes one yet, so it stays empty.
    engine::Weak<engine::Node> stage;

    /// Darkens the painting at once (kept to 0..1 when applied); again when it enters the tree.
    void set_dim(float d);
    float dim() const { return dim_; }
    /// Accepted and ignored: the painting is the same for every level.
    void set_level(std::string_view id);

    /// The veil's colour: the interface's base darkened by 60 %.
    static Color shade();
    /// The grey the painting is tinted to for a dim.
    static float tint_of(float dim);
    /// The painting, loaded once for every backdrop; null when the file is missing.
    static const std::shared_ptr<engine::Texture>& art();

    engine::TextureRect* painting() const { return painting_; }
    engine::Control* veil_rect() const { return veil_rect_; }
    const std::shared_ptr<engine::Material>& veil_material() const { return material_; }

protected:
    void tree_entered() override;
    void size_changed() override;

private:
    void apply_veil();
    void apply_dim();

    float dim_ = 0;
    engine::TextureRect* painting_ = nullptr;
    engine::Control* veil_rect_ = nullptr;
    std::shared_ptr<engine::Material> material_;
};

}  // namespace quenlark::ui
