// The former edition's second level: cube patterns, orbs and one ship section, faster from bar 25.
// No tier, sections, coins, triggers, world or decor.

#include "chart_registry.h"
#include "level/chart_builder.h"

namespace quenlark::levels {
namespace {

using level::BarPath;
using sim::Orb;
using sim::Speed;

class L2CyberPulse : public level::ChartBuilder {
public:
    void build_chart() override {
        use_track("l2_cyber_pulse", "l2_cyber_pulse");
        title_key = "LVL_L2";
        difficulty = 4;

        // Phase 0: a spike and a small one, a two-step stair, six hold jumps, a pink orb.
        spike1(3, 1);
        spikes(3, 3, 1, true);
        step_up(4, 1, 1, 5);
        step_up(4, 2, 1, 5);
        checkpoint(5);
        hold_jumps(5, 3, 6);
        spike1(7, 3);
        orb_jump(8, 3, Orb::PINK);

        // Phase 1: spikes, orbs, stairs, a pad, a jump over two orbs, hold jumps and the ship.
        phase(9, 1);
        checkpoint(9);
        spike1(9, 1);
        spikes(9, 2, 1, true);
        spike1(9, 3);
        orb_jump(10, 1, Orb::YELLOW, false);
        spike2(10, 3);
        step_up(11, 1, 1, 4);
        orb_jump(11, 3, Orb::YELLOW, false);
        step_up(12, 1, 1, 5);
        step_up(12, 2, 1, 5);
        checkpoint(13);
        spike1(13, 1);
        spike1(13, 2);
        pad_at(13, 3);
        jump(14, 3);
        orb_at(14, 3.5);
        orb_at(14, 4.5);
        pit_to_landing(14, 3);
        hold_jumps(15, 3, 5);
        checkpoint(17);
        ship_section(17, 21,
                     BarPath{{17, 1, 220}, {18, 1, 300}, {18, 3, 380}, {19, 3, 260}, {20, 2, 340}, {20, 4, 300}},
                     2.0, 5.0);
        checkpoint(21);
        spike1(22, 1);
        spike2(22, 3);

        // Phase 2.
        phase(23, 2);
        spike1(23, 1);
        spike1(23, 3);
        orb_jump(24, 1);

        // Phase 3, at double speed.
        phase(25, 3);
        speed(25, 1, Speed::X2);
        checkpoint(25);
        spike1(26, 1);
        spike2(26, 3);
        step_up(27, 1, 1, 6);
        spike1(27, 3);
        pad_at(28, 1);
        spike2(28, 3);
        checkpoint(29);
        orb_jump(29, 1);
        spike2(30, 1);
        spike1(30, 3);
        hold_jumps(31, 1, 4);
        checkpoint(33);
        spike3(33, 1);
        spike1(33, 3);
        spike3(34, 1);
        step_up(34, 3, 1, 6);
        jump(35, 1);
        orb_at(35, 1.5);
        orb_at(35, 2.5, Orb::PINK);
        pit_to_landing(35, 1);
        spike2(36, 1);
        spike2(36, 3);
        checkpoint(37);
        orb_jump(37, 1);
        spike1(38, 1);
        spike1(38, 3);
        finish_at(39);
    }

private:
    /// A jump, an orb half a beat later and, unless left out, a pit to the landing.
    void orb_jump(double bar, double beat, Orb orb = Orb::YELLOW, bool with_pit = true) {
        jump(bar, beat);
        orb_at(bar, beat + 0.5, orb);
        if (with_pit) pit_to_landing(bar, beat);
    }
};

}  // namespace

QL_REGISTER_CHART("l2_cyber_pulse", L2CyberPulse);

}  // namespace quenlark::levels
