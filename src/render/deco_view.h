#pragma once

#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {
class Texture;
}

namespace quenlark::render {

/// A procedural background for the former edition's four themes (skyline, circuits, cubes, streaks)
/// that reacts to the camera, the song's loudness, the beat and the bar. Fed and redrawn by the play
/// scene on a layer that stays hidden. Strokes are white: the node's tint colours them.
class DecoView : public engine::CanvasItem {
public:
    struct Building {
        double x = 0, w = 0, h = 0;
        uint32_t seed = 0;  ///< seeds its windows
        bool operator==(const Building&) const = default;
    };
    struct Trace {
        std::array<engine::Vec2, 5> points;
        bool operator==(const Trace&) const = default;
    };
    struct Cube {
        double x = 0, y = 0, side = 0, depth = 0, angle = 0;
        bool operator==(const Cube&) const = default;
    };
    struct Streak {
        double x = 0, y = 0, length = 0, depth = 0;
        bool rises = false;
        bool operator==(const Streak&) const = default;
    };

    DecoView() : CanvasItem("DecoView") {}

    /// Keeps the theme, loads its far picture and lays its elements out from a generator seeded by
    /// the FNV-1a hash of the theme id, so one theme always gets the same layout.
    void setup(std::string_view theme_id);

    /// The far picture's key of a theme ("l0" for "l01_neon_city"), or empty when it has none.
    static std::string far_key(std::string_view theme_id);

    std::string theme_id = "lab";
    double cam_left = 0.0;
    engine::Vec2 view{1280, 720};
    double env = 0.0;
    double beat_pulse = 0.0;
    int64_t bar_index = 0;
    double t = 0.0;
    std::shared_ptr<engine::Texture> far_tex;

    std::vector<Building> far_buildings;
    std::vector<Building> near_buildings;
    std::vector<Trace> traces;
    std::vector<Cube> cubes;
    std::vector<Streak> streaks;

protected:
    void draw(engine::Canvas& canvas) override;

private:
    void draw_far(engine::Canvas& c) const;
    void draw_skyline(engine::Canvas& c, const std::vector<Building>& list, double parallax, double period,
                      double alpha, bool lit) const;
    void draw_circuits(engine::Canvas& c, bool anim, double fx) const;
    void draw_cubes(engine::Canvas& c, bool anim) const;
    void draw_streaks(engine::Canvas& c, bool anim, double fx) const;
};

}  // namespace quenlark::render
