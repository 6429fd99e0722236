#pragma once

#include "sim/route.h"
#include "sim/tune.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::sim {

class Sim;

/// Flies a flight section (ship, wave, UFO or swing) along a path of key points by closed-loop control:
/// before each tick it reads the simulation's state and decides that tick's input. Its decisions
/// depend only on that state and its own counters, so a path and a level always give the same presses;
/// the chart builder records them into the level's route.
class ShipPilot {
public:
    /// Ticks a UFO or swing tap stays down.
    static constexpr int32_t TAP = 6;
    /// A swing pilot this many ticks or less before the section's end only steers back to gravity down,
    /// so the section ends the right way up.
    static constexpr int32_t SWING_EXIT_TICKS = 72;
    /// px, the height aimed at when the path has no points.
    static constexpr double NO_PATH_Y = 320.0;

    /// A ship pilot over the points, deciding on every `every`-th tick (at least 1).
    explicit ShipPilot(std::vector<PathPoint> points = {}, int32_t every = 1);
    /// A pilot for a flight section, with the tuning of its kind ("ship", "wave", "ufo", "swing"; any
    /// other kind flies as a ship). A swing pilot's `t_end` is the section's end.
    static ShipPilot for_path(const ShipPath& path, int32_t every = 1);

    /// The path's height (px) at level time tau (s): smoothstep easing between points, linear for the
    /// wave; the end heights outside the path.
    double target(double tau) const;
    /// Nothing held, and a new press allowed at once.
    void reset();
    /// The input of the simulation's next tick. Call once per tick, before that tick's step.
    TickInput decide(const Sim& sim);

    std::vector<PathPoint> points;
    int32_t every = 1;          ///< decide only on ticks that are a multiple of this
    int32_t min_hold = 8;       ///< ticks the input stays down before a release (ship, wave)
    int32_t min_release = 8;    ///< ticks since the last change before a new press
    double lookahead = 0.08;    ///< s ahead on the path the target is taken
    double dead_band = 18.0;    ///< px of error below which nothing changes
    bool wave = false;          ///< linear path easing and no speed damping
    std::string kind = "ship";  ///< "ufo" and "swing" tap; every other kind holds
    double lead = 0.12;         ///< s ahead the UFO and swing pilots predict their own height
    int64_t t_end = -1;         ///< the section's end tick (swing only); -1 none
    bool held = false;          ///< the input currently down

private:
    TickInput decide_hold(const Sim& sim, bool decides);
    TickInput decide_tap(const Sim& sim, bool decides, Mode own);

    static constexpr int32_t SINCE_START = 1000;  // high, so the first press is allowed at once
    int32_t since_change_ = SINCE_START;          // ticks since the last press or release
};

}  // namespace quenlark::sim
