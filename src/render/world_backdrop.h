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
class Material;
class MaterialRect;
class RepeatedPicture;
class ScreenCopy;
}  // namespace quenlark::engine

namespace quenlark::render {

/// The distant scenery behind a level on its own canvas layer: up to three panorama pictures of the
/// world that stand on the floor line, repeat and scroll slower than the level, a haze over them, and
/// a sky where the world has no far picture.
class WorldBackdrop : public engine::CanvasLayer {
public:
    static constexpr std::array<std::string_view, 3> LAYERS{"BG_FAR", "BG_MID1", "BG_MID2"};
    static constexpr std::array<std::string_view, 3> FILES{"bg_far", "bg_mid_1", "bg_mid_2"};
    static constexpr std::array<std::string_view, 3> EXTENSIONS{".webp", ".png", ".jpg"};
    static constexpr std::array<double, 3> SCROLL{0.05, 0.12, 0.2};
    static constexpr std::array<double, 3> HEIGHT{1.0, 0.62, 0.45};
    static constexpr std::array<double, 3> UNDER{0.2, 0.0, 0.0};
    static constexpr std::array<Color, 3> DIM{{{0.74f, 0.72f, 0.8f}, {0.6f, 0.57f, 0.68f}, {0.5f, 0.47f, 0.6f}}};
    /// The panorama band is floor line / (1 − UNDER_GROUND) high.
    static constexpr double UNDER_GROUND = 0.2;

    WorldBackdrop();
    ~WorldBackdrop() override;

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

    /// The picture file a layer takes in a world folder: the first of EXTENSIONS that exists; empty
    /// for none.
    static std::optional<std::string> picture_file(std::string_view world_dir, std::string_view base);

    engine::MaterialRect* sky() const { return sky_; }
    engine::MaterialRect* haze() const { return haze_; }
    /// The panorama of a LAYERS index; null when the world has none (or it was not loaded).
    engine::RepeatedPicture* panorama(size_t layer) const { return pictures_[layer]; }
    const std::shared_ptr<engine::Material>& material() const { return material_; }

private:
    /// The far picture's transform to the screen (its pixels through its offset, scale and the
    /// layer's transform).
    engine::Transform2D far_transform() const;

    engine::MaterialRect* sky_ = nullptr;
    engine::MaterialRect* haze_ = nullptr;
    std::array<engine::RepeatedPicture*, 3> pictures_{};
    std::shared_ptr<engine::Material> material_;
    engine::Vec2 view_{1280, 720};
};

/// Bends what is drawn behind the level around the black holes of the far panorama while the level's
/// lens triggers run. Its children work in the view's canvas units: it undoes its parent's transform.
class BlackHoleLens : public engine::CanvasItem {
public:
    struct Hole {
        double u, v, r;
    };
    static constexpr Hole FALLBACK{0.58, 0.36, 0.14};
    static constexpr int MAX_HOLES = 4;
    static constexpr double CALM = 0.07;
    /// Strengths at or under this hide the lens.
    static constexpr double MIN_STRENGTH = 0.001;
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

    /// The copied rectangle after rounding: its corner down to whole pixels, its size up plus 1 px,
    /// cut to the view again.
    static engine::Rect2 copy_rect(const engine::Rect2& area, engine::Vec2 view);

    /// The floor reflects, so the floor copy matters.
    bool floor_reflect = false;
    /// What the last update was given.
    double strength = 0.0;
    double pulse = 1.0;

    const std::vector<Hole>& holes() const { return holes_; }
    /// The four slots of the last update (x, y, strength, reach); unused ones all 0.
    const std::array<std::array<float, 4>, MAX_HOLES>& slots() const { return slots_; }
    engine::ScreenCopy* copy() const { return copy_; }
    engine::MaterialRect* rect() const { return rect_; }
    const std::shared_ptr<engine::Material>& material() const { return material_; }

private:
    struct Candidate {
        engine::Vec2 point;
        double radius;
        double distance;
    };
    void hide();

    std::unique_ptr<engine::ScreenCopy> floor_copy_owned_;
    engine::ScreenCopy* floor_copy_ = nullptr;
    engine::ScreenCopy* copy_ = nullptr;
    engine::MaterialRect* rect_ = nullptr;
    std::shared_ptr<engine::Material> material_;
    std::vector<Hole> holes_;
    std::vector<Candidate> candidates_;  // reused every frame
    std::array<std::array<float, 4>, MAX_HOLES> slots_{};
};

}  // namespace quenlark::render
