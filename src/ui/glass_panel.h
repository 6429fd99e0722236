#pragma once

#include "engine/gui/container.h"
#include "engine/signal.h"

#include <array>
#include <memory>

namespace quenlark::engine {
class Material;
}

namespace quenlark::ui {

/// The panel of every screen and of the overlay: a container painted as frosted glass over what lies
/// behind it (a blurred copy of the screen), or as flat glass on weak quality settings, with a lit
/// edge and a drop shadow. Its children overlap in the padded inner rectangle.
class GlassPanel : public engine::Container {
public:
    static constexpr const char* BLURRED = "shaders/ui_glass";
    static constexpr const char* FLAT = "shaders/ui_glass_flat";
    static constexpr float BLUR_LOD = 3.4f;
    static constexpr float FLAT_TINT_MIN = 0.9f;  ///< flat glass hides more of what is behind it

    /// pad of 0 or more sets all four paddings; r of 0 or more sets the radius, with a 2 px edge up to
    /// R_MD and 3 px above.
    explicit GlassPanel(float pad = -1, float r = -1);
    ~GlassPanel() override;

    std::array<float, 4> padding;  ///< left, top, right, bottom
    float radius;
    float tint_alpha = 0.85f;
    float edge_alpha = 0.8f;
    float frame = 3.0f;

    /// Takes the fields, the theme and the quality setting into the shader, and lays out again.
    void refresh();
    bool is_blurred() const { return blurred_; }
    const std::shared_ptr<engine::Material>& glass() const { return material; }

protected:
    /// Whether the glass blurs: the theme's rule for the quality setting.
    virtual bool wants_blur() const;
    engine::Vec2 minimum_size() const override;
    void sort_children() override;
    void draw(engine::Canvas& canvas) override;
    void size_changed() override;
    void tree_entered() override;
    void tree_exiting() override;

private:
    bool blurred_ = false;
    engine::Connection theme_changed_;
};

}  // namespace quenlark::ui
