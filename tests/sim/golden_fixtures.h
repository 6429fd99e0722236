#pragma once

#include "base/json.h"
#include "level_fixture.h"
#include "sim/route.h"
#include "sim/sim.h"

#include <string>
#include <vector>

namespace quenlark::sim::golden {

/// One input the recording run gives when the figure reaches an x: a tap held for `hold` ticks, or a
/// flight pilot of `kind` flying a path of (x, y) key points from `x` to `x_end`.
struct Action {
    double x = 0.0;
    int64_t hold = 1;
    bool fly = false;
    std::string kind = "ship";
    double x_end = 0.0;
    std::vector<PathPoint> path_xy;  ///< t holds an x here; the recording converts it to level time
};

inline Action tap(double x, int64_t hold = 1) { return Action{x, hold, false, "ship", 0.0, {}}; }
inline Action fly(std::string kind, double x, double x_end, std::vector<PathPoint> path_xy) {
    return Action{x, 0, true, std::move(kind), x_end, std::move(path_xy)};
}

/// A small fixture level, written in code so that its route can be recorded by the same drivers the
/// game uses; the committed level file and golden hashes come from it.
struct Fixture {
    std::string name;
    std::vector<test::Obj> objects;  ///< sorted by x0
    Json extra;                      ///< start block, speeds, gaps, finish
    std::vector<Action> actions;     ///< sorted by x, never overlapping
    Sim::DC end = Sim::DC::NONE;     ///< how the run must end: NONE for the finish, else the death
};

/// The fixtures: together they use every mode, portal code, pad, orb, saw size, teleports and the
/// dual twin.
const std::vector<Fixture>& fixtures();

/// The level document of a fixture without its route.
Json level_doc(const Fixture& f);

/// Plays the fixture's actions through a fresh simulation and records what they did as a route.
InputRoute record_route(const Fixture& f);

}  // namespace quenlark::sim::golden
