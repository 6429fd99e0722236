#pragma once

#include "sim/route.h"
#include "sim/sim.h"

#include <cstdint>
#include <map>
#include <vector>

namespace quenlark::sim {

class LevelData;

/// How a route played from the start ended: finished, dead (with cause and object) or cut off at the
/// tick limit, with the position, progress, coins and state digest of the last tick.
struct RouteRunResult {
    bool finished = false;
    bool dead = false;
    int64_t tick = 0;
    double x = 0.0;
    double pct = 0.0;
    Sim::DC cause = Sim::DC::NONE;
    int32_t obj = -1;
    uint32_t coins = 0;  ///< coins_mask of the run
    uint64_t hash = 0;   ///< state_hash of the last tick

    /// The result as a simulation stands now.
    static RouteRunResult of(const Sim& sim);
};

/// Plays an InputRoute through a Sim exactly: turns the recorded presses into the input of each tick.
/// Drives autoplay, benchmark runs, the chart builder's probes and the validator's replays.
class Robot {
public:
    /// A route played from tick 1 stops after this many ticks unless it ends sooner (250 s).
    static constexpr int64_t MAX_TICKS = 60000;

    explicit Robot(InputRoute route = {});

    /// Copies the route, sorts it by start (ties keep their order) and prepares the presses.
    void set_route(InputRoute route);
    /// Replaces all shifts by this one: `ticks` added to the start of press `index` of the sorted route.
    void set_shift(int32_t index, int64_t ticks);
    /// Replaces all shifts. Shifts are applied as given; keeping a shifted press between its
    /// neighbours is the caller's duty.
    void set_shifts(std::map<int32_t, int64_t> shifts);
    /// Back to the first press, nothing held.
    void reset();
    /// Positions playback for a simulation restored at `tick`, exactly as if the route had been played
    /// up to it: presses starting at or before it are past, and a press still held ends where
    /// uninterrupted playback ends it.
    void seek(int64_t tick);
    /// The input of tick t. Ticks must be asked in increasing order; a press whose start was skipped is
    /// dropped, and a new press replaces what remained of the previous hold.
    TickInput input_for(int64_t t);
    /// Steps the simulation with the input of its next tick.
    void step(Sim& sim);

    /// Plays a route in a new simulation of the level until it dies, finishes or has run max_ticks.
    static RouteRunResult run(const LevelData& level, const InputRoute& route, int64_t max_ticks = MAX_TICKS);

    /// The sorted route.
    const InputRoute& route() const { return route_; }
    const std::map<int32_t, int64_t>& shifts() const { return shifts_; }

private:
    void prepare();

    InputRoute route_;
    std::map<int32_t, int64_t> shifts_;
    std::vector<RoutePress> prepared_;  // start with its shift, hold at least 1
    size_t cursor_ = 0;
    int64_t hold_left_ = 0;
};

}  // namespace quenlark::sim
