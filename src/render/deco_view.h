#pragma once

#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quenlark::engine {
class Texture;
}

namespace quenlark::render {

/// A procedural background for the former edition's four themes (skyline, circuits, cubes, streaks)
/// that reacts to the camera, the song's loudness, the beat and the bar. Fed and redrawn by the play
/// scene on a layer that stays hidden.
class DecoView : public engine::CanvasItem {
public:
    DecoView() : CanvasItem("DecoView") {}

    /// Keeps the theme and lays its elements out from a generator seeded by the theme id.
    void setup(std::string_view theme_id);

    std::string theme_id = "lab";
    double cam_left = 0.0;
    engine::Vec2 view{1280, 720};
    double env = 0.0;
    double beat_pulse = 0.0;
    int64_t bar_index = 0;
    double t = 0.0;
    std::shared_ptr<engine::Texture> far_tex;
};

}  // namespace quenlark::render
