#pragma once

#include <span>

namespace quenlark::core {

/// The outcome of a tap-along test.
struct CalibResult {
    bool ok = false;      ///< steady enough to apply
    int offset_ms = 0;    ///< the player's lateness, -50..400; 0 when too few taps counted
    int used = 0;         ///< the taps that counted
    double mad_ms = 0.0;  ///< median absolute deviation of those taps; 0 when too few
};

/// Turns the taps of a tap-along test into the player's audio latency offset: each tap's distance to
/// its nearest click, with outliers left out, gives the median lateness and its spread.
class CalibMath {
public:
    /// Taps ignored at the start, while the player finds the beat.
    static constexpr int DROP_FIRST = 4;
    /// Offsets this far (seconds) from the median are stray taps.
    static constexpr double OUTLIER_S = 0.15;
    /// The widest spread (seconds) of a usable result.
    static constexpr double MAX_MAD_S = 0.06;
    /// Fewest offsets that make a result.
    static constexpr int MIN_TAPS = 6;
    static constexpr int MIN_OFFSET_MS = -50;
    static constexpr int MAX_OFFSET_MS = 400;

    /// Tap and click times in seconds of song time; non-finite ones are dropped.
    static CalibResult compute(std::span<const double> taps, std::span<const double> clicks);
};

}  // namespace quenlark::core
