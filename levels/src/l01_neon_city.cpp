// The first main level: a cube level at one speed with steps, pads, orbs, pits and hold jumps, and one
// ship section in the break.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"

namespace quenlark::levels {
namespace {

using level::BarPath;
using sim::Orb;

class L01NeonCity : public MainChart {
public:
    void build_chart() override {
        use_track("l01_neon_city", "w1");
        title_key = "LVL_L1";  // the former edition's first level's key
        difficulty = 2;
        set_tier("easy");
        meta["world"] = "w1";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break", "break", 25, 33);
        section("final", "drop", 33, 45);
        _palette();

        // Intro: single and double spikes, a step and a pad onto a ledge.
        spike1(3, 1);
        spike1(3, 3);
        spike2(4, 1);
        step_up(4, 3, 1, 5);
        spike1(5, 3);
        spike1(6, 1);
        spike2(6, 3);
        pad_roof(7, 1, 3, 5);
        spike1(8, 1);
        spike2(8, 3);

        // Drop 1: stairs, the first orb, then a ledge, orbs over pits and three jumps on one hold.
        step_up(9, 1, 1, 2);
        step_up(9, 3, 1, 2);
        step_up(10, 1, 1, 4);
        spike1(10, 3);
        jump(11, 1);
        spike2(11, 3);
        step_up(12, 1, 1, 2);
        step_up(12, 3, 1, 4);
        orb_hop(13, 1, Orb::PINK, false);
        spike1(14, 1);
        spike2(14, 3);
        step_up(15, 1, 1, 2);
        step_up(15, 3, 1, 2);
        step_up(16, 1, 1, 4);
        spike1(16, 3);

        pad_roof(17, 1, 3, 6);
        orb_hop(18, 1, Orb::YELLOW);
        spike2(19, 1);
        step_up(19, 3, 1, 5);
        spike1(20, 3);
        hold_jumps(21, 1, 3);
        orb_hop(22, 3, Orb::PINK);
        spike2(23, 3);
        spike1(24, 1);
        spike2(24, 3);

        // Break: the ship, pillars every 2 beats with a 4.5-block gap, then back on the ground.
        const BarPath ship = {{25, 1, 200}, {26, 1, 280}, {27, 1, 240}, {28, 1, 320},
                              {29, 1, 260}, {30, 1, 300}, {30, 4, 160}};
        ship_section(25, 31, ship, 2.0, 4.5);
        spike1(31, 3);
        step_up(32, 1, 1, 4);

        // Final: as drop 1, with double-spike hold jumps.
        step_up(33, 3, 1, 4);
        spike1(34, 1);
        orb_hop(34, 3, Orb::YELLOW);
        spike2(35, 3);
        pad_roof(36, 1, 3, 5);
        hold_jumps(37, 3, 2, 2);
        orb_hop(38, 1, Orb::PINK);
        spike2(39, 1);
        step_up(39, 3, 1, 2);
        step_up(40, 1, 1, 4);
        spike1(40, 3);
        spike2(41, 3);
        step_up(42, 1, 1, 4);
        spike1(43, 1);
        spike1(43, 3);

        // Each coin over the top of a jump that only its own route makes.
        coin_jump(5, 1, 0, 24.0);
        coin_jump(32, 3, 1, 40.0);
        coin_jump(43, 2, 2, 8.0);

        finish_at(44, 4);
        checkpoint_grid();
        level::AutoDecor::apply(*this, "art/game/worlds/w1");
        _decor();
    }

private:
    void _palette() {
        initial_colors({{"BG", "#0B0620"},
                        {"C2", "#3A1240"},
                        {"LINE", "#29E6FF"},
                        {"OBJ", "#0A1838"},
                        {"C1", "#FF3DB5"},
                        {"C4", "#FFB060"},
                        {"C3", "#B8B4D8"}});
        phase_table({"BG", "C2", "LINE", "C1"}, {{9, {"#120830", "#5A1660", "#29E6FF", "#FF3DB5"}},
                                                 {25, {"#07041A", "#24103A", "#1FB8D0", "#B03A90"}},
                                                 {33, {"#1A0A38", "#7A1E70", "#5CF0FF", "#FF5CC8"}}});
        const BeatPulses pulses{.line_hex = "#BFF6FF", .beat_hex = "#FFB3E6"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 44, pulses);
        zoom(25, 1, 0.9);
        zoom(33, 1, 1.0);
        shockwave(9, 0.6);
        shockwave(33, 0.8);
    }

    void _decor() {
        // Three signs that the final's first bar brings into view, flashing on every bar of the final.
        const level::DecoOpts sign{.sx = 1.45, .sy = 1.45, .ch = "C1", .blend = "add", .groups = {20}, .alpha = 1.0};
        for (int k = 0; k < 3; ++k) deco_in_view("B2", "sign_rect", 33, 1, 820.0 + 470.0 * k, 2.6 * 64.0, sign);
        for (int bar = 33; bar <= 44; ++bar) pulse(bar, 1, 20, "#FFFFFF", 0.0, 0.5, 1.5);
    }
};

}  // namespace

QL_REGISTER_CHART("l01_neon_city", L01NeonCity);

}  // namespace quenlark::levels
