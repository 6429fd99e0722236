#pragma once

// The sixth main level's chart, declared here so that tests can build its pieces on a fixture level.

#include "main_chart.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::levels {

/// A robot level: a cube intro, a robot drop of steps, saws and dropping press plates, a ship break, a
/// staircase over a pit, an upside-down rim and a ball run, a UFO break and a faster robot finale that
/// ends on a short cube run.
class L06Clockwork : public MainChart {
public:
    void build_chart() override;

    /// A jump at bar:beat onto a one-block-thick platform whose top lies `drow` rows above the current
    /// surface row (below it for a negative `drow`), reaching to to_bar:to_beat plus `tail`. Returns the
    /// platform's left x, or 0 after an error with nothing placed.
    double hop(double bar, double beat, int drow, double to_bar, double to_beat, double lead = 80.0,
               double tail = 40.0);
    /// The staircase of platforms from 33:3 to 37:1 over one long pit.
    void _staircase();
    /// Coin k where a ship flight from bar a to bar b along `path` with `point` in place of the path's
    /// point at the same beat has the player at bar:beat, collected by that flight's presses.
    void coin_flight_alt(double bar_a, double bar_b, const BarPath& path, const level::BarPathPoint& point, double bar,
                         double beat, int k);

private:
    /// A flip of `ball_run`: its press and how far ahead of it its two spikes start (px).
    struct BallRunFlip {
        double bar = 1.0, beat = 1.0;
        double ahead = 120.0;
    };

    void _intro();
    void _drop1();
    void _break1();
    void _drop2();
    void _break2();
    void _final();
    void _palette();
    void _decor();

    void spikes_s(double bar, double beat, int n, double spacing, int64_t hold = TAP_HOLD);
    void press_plate(double bar, double beat, int rows, int cols, double pull = 0.0);
    void ball_run(double bar_a, double beat_a, double bar_b, double beat_b, const std::vector<BallRunFlip>& flips,
                  double floor_y = 0.0);
    void coin_robot_hold(double bar, double beat, int k, bool framed = false);
    void saw_on_stand(double bar, double beat);
    void hanging_saw(double bar, double beat);

    /// The next decor group of a press plate (its flash takes this + 100).
    int32_t _grp = 31;
    /// The ship break's path, which coin 1's variant changes in one point.
    BarPath _ship_path;
};

}  // namespace quenlark::levels
