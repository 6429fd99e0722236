#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/geometry.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenlark::engine {
class ScreenCopy;
}

namespace quenlark::render {

/// The distant scenery behind a level on its own canvas layer: up to three panorama pictures of the
/// world that stand on the floor line, repeat and scroll slower than the level, a haze over them, and
/// a sky where the world has no far picture.
class WorldBackdrop : public engine::CanvasLayer {
public:
    static constexpr std::array<std::string_view, 3> LAYERS{"BG_FAR", "BG_MID1", "BG_MID2"};
    static constexpr std::array<std::string_view, 3> FILES{"bg_far", "bg_mid_1", "bg_mid_2"};
    static constexpr std::array<double, 3> SCROLL{0.05, 0.12, 0.2};
    static constexpr std::array<double, 3> HEIGHT{1.0, 0.62, 0.45};
    static constexpr std::array<double, 3> UNDER{0.2, 0.0, 0.0};
    static constexpr std::array<Color, 3> DIM{{{0.74f, 0.72f, 0.8f}, {0.6f, 0.57f, 0.68f}, {0.5f, 0.47f, 0.6f}}};
    /// The panorama band is floor line / (1 − UNDER_GROUND) high.
    static constexpr double UNDER_GROUND = 0.2;

    WorldBackdrop() : CanvasLayer(-100, "backdrop") {}

    /// Builds the pictures of a world art folder at a quality 0..3.
    void setup(std::string_view world_dir, int quality);
    /// Per frame: world x at the view's left edge, the floor line's screen y, the view size, the top
    /// and horizon colours, the song time and the beat brightening.
    void update(double left, double floor_y, engine::Vec2 view, const Color& top, const Color& horizon, double time,
                double pulse);
    /// [screen point, drawn height] of far-panorama points (u, v fractions); empty without one.
    std::vector<std::pair<engine::Vec2, double>> far_points(double u, double v) const;
    /// [screen point, unit up direction] of the far picture's floor line; none without one.
    std::optional<std::pair<engine::Vec2, engine::Vec2>> far_horizon() const;
};

/// Bends what is drawn behind the level around the black holes of the far panorama while the level's
/// lens triggers run.
class BlackHoleLens : public engine::CanvasItem {
public:
    struct Hole {
        double u, v, r;
    };
    static constexpr Hole FALLBACK{0.58, 0.36, 0.14};
    static constexpr int MAX_HOLES = 4;
    static constexpr double CALM = 0.07;
    /// The world's holes on its far panorama; none for a world it does not list.
    static std::vector<Hole> holes_of(std::string_view world_id);

    BlackHoleLens();
    ~BlackHoleLens() override;

    void setup(std::string_view world_id);
    /// Strength 0..1 (times the effects setting), the bar pulse, the backdrop or null, the view size.
    void update(double strength, double pulse, const WorldBackdrop* backdrop, engine::Vec2 view);
    /// The whole-screen copy that the owner places just before its floor layer.
    std::unique_ptr<engine::ScreenCopy> take_floor_copy();
    engine::ScreenCopy* floor_copy() const { return floor_copy_; }

    /// The floor reflects, so the floor copy matters.
    bool floor_reflect = false;
    /// What the last update was given.
    double strength = 0.0;
    double pulse = 1.0;

private:
    std::unique_ptr<engine::ScreenCopy> floor_copy_owned_;
    engine::ScreenCopy* floor_copy_ = nullptr;
    std::vector<Hole> holes_;
};

}  // namespace quenlark::render
