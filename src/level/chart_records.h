#pragma once

#include "sim/tune.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::level {

// Arguments of the chart builder's flight sections and coin operations, in musical time.

/// A key point of a chart's flight path: the height (px) of the path's centre line at a bar and beat.
struct BarPathPoint {
    double bar = 1.0;
    double beat = 1.0;
    double y = 0.0;
    bool operator==(const BarPathPoint&) const = default;
};
using BarPath = std::vector<BarPathPoint>;

/// A song position.
struct BarBeat {
    double bar = 1.0;
    double beat = 1.0;
};

/// From the first beat of `bar` on, the corridor's gap is `rows` blocks high.
struct GapStep {
    double bar = 1.0;
    double rows = 4.0;
};

/// A stretch of the song, both ends included, in which a flight section places no pillars.
struct SkipRange {
    BarBeat from;
    BarBeat to;
};

/// Options of the general flight section.
struct FlyOptions {
    double floor_y = 0.0;                        ///< the corridor's floor, px
    std::optional<double> ceil{};                ///< how high ceiling pillars reach; default floor + corridor
    double lead = 2.0;                           ///< beats from the section's first beat to the first pillar step
    std::vector<SkipRange> skip{};               ///< steps inside these place nothing (but still count)
    std::vector<std::string> pattern{"F", "C"};  ///< per step: "F" floor pillar, "C" ceiling, both, neither
    /// Mode of the exit portal at the section's end (on the ground); none: the flight goes on.
    std::optional<sim::Mode> end = sim::Mode::CUBE;
};

/// An alternative press of a coin's route: at a bar and beat, held `hold` ticks (a tap when unset).
struct CoinTap {
    double bar = 1.0;
    double beat = 1.0;
    std::optional<int64_t> hold{};
};

}  // namespace quenlark::level
