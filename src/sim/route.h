#pragma once

#include "base/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::sim {

/// One press of an input route: the input goes down in tick `start` (a new press) and stays down for
/// `hold` ticks in all, counting that first tick; a hold below 1 counts as 1 when played.
/// Stored in level files as [start, hold].
struct RoutePress {
    int64_t start = 0;
    int64_t hold = 0;

    Json to_json() const;
    /// [start, hold] with whole or real numbers (truncated toward zero); empty for anything else.
    static std::optional<RoutePress> from_json(const Json& v);
    bool operator==(const RoutePress&) const = default;
};

/// A list of presses: a level's reference route, a coin's route, a route being written.
using InputRoute = std::vector<RoutePress>;

Json route_to_json(const InputRoute& route);
/// The entries of a JSON list that are presses, in order; empty for anything that is not a list.
InputRoute route_from_json(const Json& v);
/// Sorts by start tick; presses of equal start keep their order.
void sort_route(InputRoute& route);

/// The input of one tick as `Sim::step` takes it: down at the end of the tick, and whether a new press
/// began in it. A press tick always reports hold too.
struct TickInput {
    bool hold = false;
    bool press = false;
    bool operator==(const TickInput&) const = default;
};

/// A point of a flight path: level time in seconds and height in px. Stored as [t, y].
struct PathPoint {
    double t = 0.0;
    double y = 0.0;
    bool operator==(const PathPoint&) const = default;
};

/// One flight section of a level: a pilot flies `points` from tick `t0` + 2 to tick `t1`.
/// Stored as {"t0", "t1", "points", "kind"}, "kind" absent for a ship.
struct ShipPath {
    int64_t t0 = 0;
    int64_t t1 = 0;
    std::vector<PathPoint> points;
    std::string kind = "ship";  ///< "ship", "wave", "ufo" or "swing"

    Json to_json() const;
    /// Tolerant: missing keys take 0, no points and "ship"; points that are not [t, y] are skipped.
    static ShipPath from_json(const Json& v);
    bool operator==(const ShipPath&) const = default;
};

}  // namespace quenlark::sim
