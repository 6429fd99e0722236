#pragma once

#include "level/chart_builder.h"
#include "sim/tune.h"

#include <cmath>

namespace quenlark::level {

/// A cube chart on the fixture song (128 bpm) that uses every ground pattern in song order: spikes of
/// every count and size, a step-up, platforms, jumps, held jumps, a pad onto a roof, an orb hop over a
/// pit to its landing, a pit between two beats, a plain pit, pads on the floor and hanging from a
/// ceiling, an optional orb, a speed change, gravity portals under a ceiling, phases, checkpoints and
/// the finish. It builds without errors and its route finishes.
class GroundFixtureChart : public ChartBuilder {
public:
    void build_chart() override {
        use_track("fixture", "w1");
        set_tier("easy");
        meta["world"] = "w1";
        section("intro", "intro", 1, 5);
        section("drop1", "drop", 5, 17);

        spike1(2, 1);
        spike2(2, 3);
        spike3(3, 1);
        step_up(3, 3, 1, 3);
        spikes(4, 3, 2, true);

        // The orb hop: the jump's probe sees the ground, the orb's the air, and the pit needs both.
        platform(5, 1, 7, 8);  // overhead, out of reach of the orb's launch
        jump(5, 1);
        orb_at(5, 1.5);
        pit_to_landing(5, 1);
        hold_jumps(6, 3, 3);
        pad_roof(8, 1, 3, 5);
        pit(9, 1, 2);
        jump(9, 3);
        pit_between(9, 3, 9, 4);
        pad_at(10, 1);
        orb_optional(10, 3, 150.0);

        speed(11, 1, sim::Speed::X2);
        spike1(11, 3);
        // A ceiling over the flipped-gravity stretch: row 4, from 11:3 to 14:3.
        const double x0 = x_at(11, 3);
        platform(11, 3, 4, static_cast<int>(std::ceil((x_at(14, 3) - x0) / sim::Tune::BLOCK)));
        jump(12, 1);
        gravity_portal(12, 1.5, true);
        spike1(13, 1);                  // hanging from the ceiling
        pad_at(13, 3, sim::Pad::PINK);  // hanging too: it pushes the player down and back up
        gravity_portal(14, 1, false);
        spike1(15, 1);

        phase(5, 1);
        phase(11, 2);
        finish_at(16, 1);
        checkpoint(5);
        checkpoint(11);
    }
};

}  // namespace quenlark::level
