#pragma once

#include "base/rng.h"
#include "sim/route.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::sim {
class LevelData;
}

namespace quenlark::level {

/// How one simulated human run ended. `finished` means the finish was reached alive: a run that dies
/// in the tick it finishes counts as dead only.
struct HumanRunResult {
    bool finished = false;
    bool dead = false;
    int64_t tick = 0;   ///< the last simulated tick
    double pct = 0.0;   ///< progress 0..100 of the simulation
    bool operator==(const HumanRunResult&) const = default;
};

/// Plays a level the way a player with imperfect timing would, for the validator's flight robustness
/// trials: outside flight sections a fixed route is replayed; inside each one a closed-loop pilot
/// decides when to hold and release, and each of its decisions reaches the game only after a random
/// reaction delay. Timing noise is in ticks: a Gaussian draw of mean `bias` and deviation `sigma`,
/// taken to the nearest whole tick (halves away from zero). Keeps no state between calls: the caller's
/// generator makes a series of runs reproducible.
struct HumanRun {
    HumanRun() = delete;

    /// A run stops here (500 s), alive or not.
    static constexpr int64_t MAX_TICKS = 120000;

    /// The route without the presses that start inside a flight section; with `noise` each kept press
    /// starts a draw later and ends a second draw later than written, holding at least one tick (two
    /// draws per kept press, start first). Keeps the route's order; does not sort.
    static sim::InputRoute noisy_route(const sim::InputRoute& route, const std::vector<sim::ShipPath>& paths,
                                       double sigma, double bias, Rng& rng, bool noise = true);
    /// The kind name of the first path (in list order) with t0 <= tick < t1; "" when none holds it.
    static std::string flight_kind(const std::vector<sim::ShipPath>& paths, int64_t tick);
    /// One run: the robot plays `route` on the ground, one pilot per path flies from t0 + 2 to t1, and
    /// every change of the pilot's wanted hold is delivered after its own delay, in order, at most one
    /// per tick. One draw per change. `route` should hold no press inside a flight section. `trace`, when
    /// given, receives the input stepped in each tick (tick t at index t - 1).
    static HumanRunResult run(const sim::LevelData& level, const sim::InputRoute& route,
                              const std::vector<sim::ShipPath>& paths, double sigma, double bias, Rng& rng,
                              std::vector<sim::TickInput>* trace = nullptr);

    /// A draw of the reaction noise taken to the nearest whole tick, within +-MAX_TICKS.
    static int64_t draw_ticks(Rng& rng, double sigma, double bias);
};

}  // namespace quenlark::level
