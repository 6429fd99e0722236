#pragma once

// The tenth main level's chart, declared here so that tests can build its pieces on a fixture level.

#include "main_chart.h"

#include <cstdint>
#include <vector>

namespace quenlark::levels {

/// A storm in six modes: a cube with green, spider and black orbs, three wave sections (the last two
/// small), two long swings, a ship, a robot stretch of steps, saws and a pad-and-slam and a spider
/// run, at speeds rising to `X4`, ending in a lightning strike that opens a two-lane swing finale.
class L10StormFront : public MainChart {
public:
    void build_chart() override;

    /// A yellow pad under the figure, a black orb 3/8 beat later, and a slab `clear` px above the
    /// surface where the pad's arc alone would still be high: only the slammed figure passes under it.
    void _black_slam(double bar, double beat, double clear = 224.0);
    /// Coin slot 0 at 14:1: a spider orb at the top of a jump takes the figure up under a ledge, through
    /// the coin, and a spider pad on its underside brings it back.
    void _coin_one();

private:
    void _intro();
    void _drop1();
    void _break1();
    void _drop2();
    void _break2();
    void _drop3();
    void _final();
    void _palette();
    void _decor();
    void _strike();

    double _jump_w(double bar, double beat, double w_ms, int64_t robot_hold = -1);
    /// The chart's own route played from tick 0, the steps from `from` to `end_tick`.
    std::vector<TracePoint> _trace(int64_t from, int64_t end_tick) { return _trace_from(from, end_tick); }

    /// Coin 1's swing path: the break's path with a lane over the slab of 28:1.5–29:1.
    BarPath _coin2_alt;
};

}  // namespace quenlark::levels
