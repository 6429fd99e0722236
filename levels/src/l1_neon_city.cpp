// The former edition's first level: cube patterns at one speed and one ship section, coloured by its
// theme's four phases. No tier, sections, coins, triggers, world or decor.

#include "chart_registry.h"
#include "level/chart_builder.h"

namespace quenlark::levels {
namespace {

using level::BarPath;

class L1NeonCity : public level::ChartBuilder {
public:
    void build_chart() override {
        use_track("l1_neon_city", "l1_neon_city");
        title_key = "LVL_L1";
        difficulty = 2;

        // Phase 0: spikes, steps, a pit, three hold jumps and a pad onto a roof.
        spike1(3, 1);
        spike1(3, 3);
        spike1(4, 1);
        step_up(5, 1, 1, 6);
        spike1(6, 1);
        spike1(6, 3);
        spike2(7, 1);
        step_up(8, 1, 1, 9);
        step_up(8, 3, 1, 6);
        checkpoint(9);
        pit(9, 3);
        spike1(10, 1);
        spike1(10, 2);
        spike1(10, 3);
        hold_jumps(11, 1, 3);
        spike1(12, 3);
        pad_roof(13, 1, 4, 6);
        spike1(14, 1);
        spike1(14, 2);
        spike1(14, 3);
        spike2(15, 1);
        step_up(15, 3, 1, 5);
        spike1(16, 3);

        // Phase 1: orb jumps, a pad and a longer roof.
        phase(17, 1);
        checkpoint(17);
        orb_jump(17, 1, false);
        spike1(17, 3);
        spike1(18, 1);
        pad_at(18, 3);
        orb_jump(19, 1);
        spike2(20, 1);
        step_up(20, 3, 1, 6);
        pad_roof(21, 1, 4, 8);
        spike1(21, 3);
        spike1(23, 1);
        spike2(23, 3);
        spike1(24, 1);

        // Phase 2: the ship, then back on the ground.
        phase(25, 2);
        checkpoint(25);
        ship_section(25, 29, BarPath{{25, 1, 140}, {26, 1, 360}, {27, 1, 200}, {28, 1, 400}, {28, 4, 160}}, 2.0,
                     5.0);
        checkpoint(29, 2);
        spike1(30, 1);
        step_up(30, 3, 1, 5);
        spike1(31, 3);
        pit(32, 1);

        // Phase 3: a jump over two orbs, two hold jumps and a last roof.
        phase(33, 3);
        checkpoint(33);
        spike2(33, 1);
        step_up(33, 3, 1, 5);
        jump(34, 1);
        orb_at(34, 2);
        orb_at(34, 3);
        pit_to_landing(34, 1);
        hold_jumps(35, 1, 2);
        pad_roof(36, 1, 4, 6);
        finish_at(37);
    }

private:
    /// A jump, a yellow orb half a beat later and, unless left out, a pit to the landing.
    void orb_jump(double bar, double beat, bool with_pit = true) {
        jump(bar, beat);
        orb_at(bar, beat + 0.5);
        if (with_pit) pit_to_landing(bar, beat);
    }
};

}  // namespace

QL_REGISTER_CHART("l1_neon_city", L1NeonCity);

}  // namespace quenlark::levels
