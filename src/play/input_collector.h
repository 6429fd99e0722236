#pragma once

#include "engine/geometry.h"
#include "engine/node.h"
#include "sim/route.h"
#include "ui/hud.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quenlark::play {

/// Turns the player's one input (a touch, the left mouse button or the `jump` action) into a queue
/// of presses and releases, each stamped in microseconds with an estimate of when it happened, so the
/// play scene can hand every tick the input that falls in it whatever the frame rate. Carries the
/// held state across restarts and pauses and can refuse presses until every input is lifted.
class InputCollector : public engine::Node, public ui::HudInput {
public:
    /// Runs before every other node, so its poll stamp marks the start of the frame's work.
    static constexpr int PRIORITY = -1000;

    struct Entry {
        int64_t stamp_us = 0;
        bool pressed = false;  ///< a press; false: a release
        bool operator==(const Entry&) const = default;
    };

    InputCollector();

    /// The input of tick t: takes the queued entries whose tick (by tick_of) is at most t, in order;
    /// a press sets pressed and sim_held, a release clears sim_held.
    sim::TickInput take_tick(int64_t t, const std::function<int64_t(int64_t)>& tick_of);
    /// Before level time 0: every queued entry only sets sim_held; the queue empties.
    void drain_to_hold();
    /// A new attempt: the queue empties; an input held through it stays held with
    /// hold_through_restart, else it must be lifted first.
    void restart_hold();
    /// Pause and resume: the queue empties, sim_held clears, and an input still down must be lifted
    /// before the next press counts.
    void require_release();
    /// The overlay's button rectangles replace `exclude`.
    void set_exclude(std::vector<engine::Rect2> rects) override { exclude = std::move(rects); }

    bool held = false;  ///< from an accepted press to the release that ends it
    bool need_release = false;
    bool hold_through_restart = true;
    /// Viewport rectangles of the overlay's buttons: a touch or left click that starts in one is not
    /// a press.
    std::vector<engine::Rect2> exclude;
    /// The stamping clock in microseconds; the engine's monotonic clock unless replaced.
    std::function<int64_t()> now_us;
    std::vector<Entry> queue;
    bool sim_held = false;  ///< as last handed to the simulation

protected:
    void process(double dt) override;
    bool input(const engine::InputEvent& event) override;
    bool unhandled_input(const engine::InputEvent& event) override;

private:
    bool any_down() const { return !touches_.empty() || mouse_down_ || key_down_; }
    bool excluded(engine::Vec2 window_point) const;
    int64_t stamp() const;
    void press();
    void release();

    std::vector<int> touches_;  // indices down
    bool mouse_down_ = false;
    bool key_down_ = false;
    int64_t delivery_us_ = 0;  // 0 until the first event
    int64_t poll_us_ = 0;      // 0 until the first frame
    bool has_delivery_ = false;
    bool has_poll_ = false;
};

}  // namespace quenlark::play
