#pragma once

#include "base/color.h"
#include "core/garage.h"
#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"
#include "sim/tune.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {
class Polyline;
}

namespace quenlark::render {

/// The player's figure: the picture of the current mode in the player's colours, a halo, squash and
/// stretch on jumps and landings, a flash on a change of mode or size, the touch ring that confirms
/// a press, and a trail line. It holds no game state; its owner places, turns and tells it.
class PlayerView : public engine::CanvasItem {
public:
    static constexpr const char* ICON_DIR = "art/game/common/player/";
    /// Default model and drawn width in px, by Mode.
    static constexpr std::array<const char*, 8> ICONS{"cube", "ship",  "ball",   "wave",
                                                      "ufo",  "robot", "spider", "swing"};
    static constexpr std::array<float, 8> SIZES{64, 80, 64, 56, 76, 76, 76, 72};
    static constexpr Color PRIMARY{0x2F / 255.0f, 0xD0 / 255.0f, 0x70 / 255.0f};  ///< #2FD070
    static constexpr Color SECONDARY{0x29 / 255.0f, 0xE6 / 255.0f, 1.0f};         ///< #29E6FF
    /// The squash of a jump, and of a landing of impact 1.
    static constexpr double SQUASH = 0.05;
    /// s a jump's stretch is held before the spring takes over.
    static constexpr double STRETCH_HOLD = 0.05;
    /// s of the flash after a change of mode or size.
    static constexpr double MORPH_S = 0.1;

    PlayerView();
    ~PlayerView() override;

    /// Garage kind -> item id: the pictures of the modes whose kind is given.
    void set_models(const std::map<std::string, std::string, std::less<>>& items);
    /// Puts on the player's garage choice: models, colours and trail style.
    void wear_garage();
    /// Appends a point (in the coordinates of the trail's parent), keeping at most `trail_len`.
    void push_trail(engine::Vec2 p);
    void clear_trail();
    /// Restarts the touch ring with the verdict on the press.
    void touch_ring(bool accepted);
    void on_jump();
    void on_land(double impact = 1.0);
    double squash() const { return s_; }

    /// The trail line, made by the view; the owner adds it to its scene with take_trail.
    engine::Polyline* trail() const { return trail_; }
    std::unique_ptr<engine::Polyline> take_trail();
    const std::vector<engine::Vec2>& trail_points() const { return points_; }

    sim::Mode mode = sim::Mode::CUBE;
    int gs = 1;
    bool small = false;
    Color primary = PRIMARY;
    Color secondary = SECONDARY;
    Color glow{0, 0, 0, 0};
    core::TrailStyle trail_style;
    double beat = 0.0;
    std::string skin = "signal";
    int trail_len = 16;
    double ring_t = 1.0;
    bool ring_ok = true;

private:
    std::unique_ptr<engine::Polyline> trail_owned_;
    engine::Polyline* trail_ = nullptr;
    std::vector<engine::Vec2> points_;
    double s_ = 0.0;
    double v_ = 0.0;
    double hold_ = 0.0;
};

}  // namespace quenlark::render
