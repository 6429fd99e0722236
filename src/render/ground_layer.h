#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"
#include "engine/gfx/transform_2d.h"

#include <array>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace quenlark::engine {
class Material;
class MaterialRect;
}  // namespace quenlark::engine
namespace quenlark::sim {
class LevelData;
}

namespace quenlark::render {

/// The floor of the level, cut open at its gaps, with a glowing halo along its edge and posts where
/// it ends; inside a corridor also the raised floor and the ceiling. Every surface is a rectangle
/// drawn by the ground shaders.
class GroundLayer : public engine::CanvasItem {
public:
    /// px: depth of the floor and ceiling bodies.
    static constexpr double DEPTH = 640.0;
    /// px: height of a halo strip.
    static constexpr double HALO = 22.0;

    GroundLayer() : CanvasItem("floor_layer") {}

    /// The pieces of floor between left and right, as (start, end) pairs in ascending order: the span
    /// cut at every gap of the flat (start, end) list; a last unpaired value is ignored.
    static std::vector<std::pair<double, double>> segments(std::span<const double> gaps, double left, double right);

    /// The six materials, in this order.
    enum Mat { FLOOR, RAISED, CEILING, FLOOR_HALO, RAISED_HALO, CEILING_HALO, MATS };

    /// Records the level, takes `reflect` from the profile and makes the six materials and the four
    /// corridor rectangles.
    void setup(const sim::LevelData& level);
    /// The level's floor pieces between left and right.
    std::vector<std::pair<double, double>> segments(double left, double right) const;
    /// Places everything for this frame: the view's world x range, the corridor (floor and ceiling
    /// heights, active or not), the edge and body colours, the beat pulse, the reflection strength,
    /// the world's transform to the screen and the viewport size.
    void update(double left, double right, double floor_y, double ceil_y, bool corridor, const Color& edge,
                const Color& body, double beat, double reflection, const engine::Transform2D& world, engine::Vec2 view);

    /// The floor mirrors the scene: the profile's `reflection` at setup.
    bool reflect = false;

    const std::shared_ptr<engine::Material>& material(Mat m) const { return mats_[m]; }
    /// The pools as they stand: they grow to the most pieces and posts seen at once, never shrink.
    const std::vector<engine::MaterialRect*>& floors() const { return floors_; }
    const std::vector<engine::MaterialRect*>& floor_halos() const { return floor_halos_; }
    const std::vector<engine::MaterialRect*>& posts() const { return posts_; }
    engine::MaterialRect* raised() const { return raised_; }
    engine::MaterialRect* raised_halo() const { return raised_halo_; }
    engine::MaterialRect* ceiling() const { return ceiling_; }
    engine::MaterialRect* ceiling_halo() const { return ceiling_halo_; }

private:
    engine::MaterialRect* rect(engine::CanvasItem* parent, const char* name, Mat m, bool halo);

    const sim::LevelData* level_ = nullptr;
    std::array<std::shared_ptr<engine::Material>, MATS> mats_;
    std::shared_ptr<engine::Material> post_mat_;
    // Each pool under a holder of its own, so that the floor pieces stand together in one draw.
    engine::CanvasItem* floor_root_ = nullptr;
    engine::CanvasItem* halo_root_ = nullptr;
    engine::CanvasItem* post_root_ = nullptr;
    std::vector<engine::MaterialRect*> floors_, floor_halos_, posts_;
    engine::MaterialRect* raised_ = nullptr;
    engine::MaterialRect* raised_halo_ = nullptr;
    engine::MaterialRect* ceiling_ = nullptr;
    engine::MaterialRect* ceiling_halo_ = nullptr;
    std::vector<std::pair<double, double>> pieces_;  // this frame's, kept to spare allocations
};

/// The same floor in plain vector drawing; the play scene feeds it every frame and keeps it hidden.
class GroundView : public engine::CanvasItem {
public:
    GroundView() : CanvasItem("GroundView") {}

    const sim::LevelData* level = nullptr;
    double view_left = 0.0;
    double view_right = 1280.0;
    double floor_y = 0.0;
    double ceil_y = std::numeric_limits<double>::infinity();
    bool corridor = false;

protected:
    void draw(engine::Canvas& canvas) override;
};

}  // namespace quenlark::render
