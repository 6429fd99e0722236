// A service level on the first main level's song: the mechanics beyond the ground patterns one after
// another, eight bars each. No level of the catalogue; nothing in the game asks for its id.

#include "chart_registry.h"
#include "level/chart_builder.h"

namespace quenlark::levels {
namespace {

using level::BarPath;
using sim::Mode;

class LabMechanics : public level::ChartBuilder {
public:
    void build_chart() override {
        use_track("l01_neon_city", "w1");
        id = "lab_mechanics";
        title_key = "LVL_LAB";
        difficulty = 1;
        set_tier("easy");  // the flight gaps are held to it
        meta["world"] = "w1";
        meta["service"] = true;
        const char* names[] = {"ufo",   "mini_cube_ship", "mini_ball_wave", "spider", "spider_objects", "swing",
                               "robot", "teleport_dash",  "saws",           "mirror", "dual"};
        for (int i = 0; i < 11; ++i) section(names[i], "verse", 3 + 8 * i, 11 + 8 * i);

        // The ufo flies its middle part small: its size portals come first, drawn mid-corridor.
        size_portal(7, 1, true, 320.0);
        size_portal(10, 1, false, 320.0);
        ufo_section(3, 11,
                    {{3, 1, 160}, {4, 1, 260}, {5, 1, 340}, {6, 1, 260}, {7, 1, 300}, {8, 1, 380}, {9, 1, 280},
                     {10, 1, 240}, {10, 4, 120}},
                    2.0, 4.5);

        // The small cube's jumps, then a small ship.
        size_portal(11, 3, true);
        spike1(12, 1);
        spike1(12, 3);
        spike1(13, 1);
        ship_section(14, 18, {{14, 1, 180}, {15, 1, 260}, {16, 1, 320}, {17, 1, 240}, {17, 4, 120}}, 2.0, 4.5);
        size_portal(18, 3, false);

        // A small ball, then a small wave, held to the small wave's gap and slope.
        size_portal(19, 1, true);
        ball_section(19, 3, 22, 3, {{20, 1}, {21, 1}});
        wave_section(23, 27,
                     {{23, 1, 64}, {23, 3, 200}, {24, 1, 320}, {24, 3, 200}, {25, 1, 320}, {25, 3, 200},
                      {26, 1, 260}, {26, 4, 96}},
                     1.0, 5.0);
        size_portal(27, 2, false);

        spider_section(27, 3, 34, 3, {{28, 1}, {29, 1}, {30, 1}, {31, 1}, {32, 1}, {33, 1}});

        // Back in the cube under a ceiling: spider pads and orbs move it between floor and ceiling.
        platform(35, 3, 5, 136);
        pad_at(36, 1, sim::Pad::SPIDER);
        spike1(37, 1);
        orb_at(38, 1, sim::Orb::SPIDER);
        spike1(39, 1);
        pad_at(40, 1, sim::Pad::SPIDER);
        orb_at(41, 3, sim::Orb::SPIDER);

        swing_section(43, 51,
                      {{43, 1, 160}, {44, 1, 300}, {45, 1, 220}, {46, 1, 360}, {47, 1, 260}, {48, 1, 340},
                       {49, 1, 240}, {50, 1, 160}, {50, 4, 96}},
                      2.0, 4.5);

        mode_portal(51, 3, Mode::ROBOT);
        robot_spikes(52, 1);
        robot_step_up(53, 1, 3, 8);
        robot_spikes(56, 1, 2, 40);
        mode_portal(58, 1, Mode::CUBE);

        // Teleports onto a ledge and off it, two dash orbs, and a gravity portal where the second dash
        // has carried the player.
        platform(59, 4, 2, 44, 1, sim::Tune::BLOCK);
        teleport(60, 1, 192.0);
        teleport(62, 1, -192.0);
        jump(63, 1);
        dash_orb_at(63, 1.5, 0.0, 2.5);
        pit_between(63, 2, 63, 4);
        jump(65, 1);
        dash_orb_at(65, 1.5, 20.0, 0.75, true);
        gravity_portal(65, 2.5, false, probe(65, 2.5).y);

        saw_jump(68, 1, sim::Saw::SMALL);
        saw_jump(69, 1, sim::Saw::MEDIUM);
        saw_jump(70, 3, sim::Saw::LARGE, 0.5);
        saw_jump(72, 1, sim::Saw::MEDIUM);

        mirror_portal(76, 1, true);
        spike1(77, 1);
        spike2(77, 3);
        step_up(78, 3, 1, 4);
        spike1(80, 1);
        mirror_portal(81, 1, false);

        dual_on(84, 1, 0.0);
        dual_spikes(85, 3);
        dual_spikes(86, 3, 2);
        dual_spikes(87, 3);
        dual_spikes(88, 3);
        dual_off(90, 1);

        finish_at(92, 1);
    }
};

}  // namespace

QL_REGISTER_CHART("lab_mechanics", LabMechanics);

}  // namespace quenlark::levels
