#pragma once

#include "level/chart_builder.h"
#include "sim/tune.h"

namespace quenlark::level {

/// A chart on the fixture song (128 bpm) through the surface modes and special objects in song order:
/// a ball section and a spider section, robot step-up and spikes between mode portals, a small cube
/// between size portals, a mirrored stretch, teleports onto and off a platform, a dash hop over a pit,
/// saw jumps of every size, and dual spikes between the dual portals. It builds without errors and its
/// route finishes.
class SurfaceFixtureChart : public ChartBuilder {
public:
    void build_chart() override {
        use_track("fixture", "w4");
        meta["world"] = "w4";

        ball_section(2, 1, 5, 1, {{2, 3}, {3, 1}, {3, 3}, {4, 1}});
        spider_section(6, 1, 9, 1, {{6, 3}, {7, 1}, {7, 3}, {8, 1}});
        mode_portal(9, 3, sim::Mode::ROBOT);
        robot_step_up(10, 1, 1, 4);
        robot_spikes(11, 1, 2, 30);
        mode_portal(12, 1, sim::Mode::CUBE);
        size_portal(12, 3, true);
        spike1(13, 1);
        size_portal(13, 3, false);
        mirror_portal(14, 1, true);
        spike1(14, 3);
        mirror_portal(15, 1, false);

        platform(15, 2, 2, 28, 1, sim::Tune::BLOCK);  // row 2, reached only by the teleport
        teleport(15, 3, 192.0);
        teleport(16, 3, -192.0);

        jump(17, 1);
        dash_orb_at(17, 1.5, 0.0, 1.0);
        pit_to_landing(17, 1);
        saw_jump(18, 3, sim::Saw::SMALL);
        saw_jump(19, 1, sim::Saw::MEDIUM);
        saw_jump(19, 3, sim::Saw::LARGE, 0.5);

        dual_on(20, 1);
        dual_spikes(21, 1);
        dual_spikes(21, 3, 2);
        dual_off(22, 1);
        finish_at(23, 1);
    }
};

}  // namespace quenlark::level
