// The former edition's third level: gravity play at double speed under ceiling platforms, two ship
// sections and a ball section, triple speed for the last bars. No tier, sections, coins, triggers,
// world or decor.

#include "chart_registry.h"
#include "level/chart_builder.h"

namespace quenlark::levels {
namespace {

using level::BarPath;
using sim::Orb;
using sim::Pad;
using sim::Speed;

class L3DigitalVoid : public level::ChartBuilder {
public:
    void build_chart() override {
        use_track("l3_digital_void", "l3_digital_void");
        title_key = "LVL_L3";
        difficulty = 6;
        start_speed = Speed::X2;

        // Phase 0.
        spike2(3, 1);
        spike1(3, 3);
        spike3(4, 1);
        checkpoint(5);
        pad_at(5, 1);
        spike2(5, 3);
        step_up(6, 1, 1, 6);
        spike1(6, 3);
        pit(7, 1);
        spike2(7, 3);
        orb_jump(8, 1);

        // Phase 1: under the ceiling and back, twice.
        phase(9, 1);
        checkpoint(9);
        ceiling(9, 1, 44);
        gravity_portal(9, 1, true, 160.0);
        spike1(10, 1);
        spike2(10, 3);
        gravity_portal(11, 3, false, 160.0);
        spike2(12, 1);
        ceiling(12, 3, 30);
        pad_at(12, 3, Pad::GRAVITY);
        checkpoint(13);
        spike1(13, 3);
        gravity_portal(14, 1, false, 200.0);
        spike2(14, 3);
        spike3(15, 1);
        step_up(15, 3, 1, 6);
        orb_jump(16, 1);

        // Phase 1: four gravity-orb jumps between floor and ceiling, then the ground.
        checkpoint(17);
        ceiling(17, 1, 84);
        gravity_jump(17, 1);
        spike1(18, 1);
        gravity_jump(18, 3);
        spike2(19, 1);
        gravity_jump(19, 3);
        spike1(20, 1);
        gravity_jump(20, 3);
        checkpoint(21);
        spike2(21, 1);
        spike1(21, 3);
        spike3(22, 1);
        pad_at(23, 1);
        spike2(23, 4);
        spike3(24, 3);

        // Phase 2: the ship and the ball.
        phase(25, 2);
        checkpoint(25);
        ship_section(25, 29, BarPath{{25, 1, 240}, {26, 1, 320}, {27, 1, 260}, {28, 1, 320}, {28, 4, 280}}, 2.0,
                     5.5);
        checkpoint(29);
        ball_section(30, 1, 32, 3, {{30, 3}, {31, 1}, {31, 3}, {32, 1}});

        // Phase 1 again: the ground and a narrower ship.
        phase(33, 1);
        checkpoint(33);
        spike2(33, 1);
        step_up(33, 3, 1, 6);
        spike1(34, 1);
        pit(34, 3);
        ship_section(35, 39, BarPath{{35, 1, 260}, {36, 1, 340}, {37, 1, 280}, {38, 1, 320}, {38, 4, 300}}, 2.0,
                     4.5);
        checkpoint(37);
        spike2(39, 3);
        orb_jump(40, 1);

        // Phase 3, at triple speed.
        phase(41, 3);
        speed(41, 1, Speed::X3);
        checkpoint(41);
        spike2(41, 3);
        spike3(42, 1);
        spike1(42, 3);
        pad_at(43, 1);
        spike3(43, 4);
        spike2(44, 2);
        spike2(44, 4);
        finish_at(45);
    }

private:
    /// A jump, a yellow orb half a beat later and a pit to the landing.
    void orb_jump(double bar, double beat) {
        jump(bar, beat);
        orb_at(bar, beat + 0.5);
        pit_to_landing(bar, beat);
    }
    /// A jump and a gravity orb half a beat later, which turns the figure to the other surface.
    void gravity_jump(double bar, double beat) {
        jump(bar, beat);
        orb_at(bar, beat + 0.5, Orb::GRAVITY);
    }
    /// A row-5 ceiling from one block before the beat, so that a gravity change at the beat lifts the
    /// figure under a ceiling that is already there.
    void ceiling(double bar, double beat, int cols) { platform(bar, beat, 5, cols, 1, -sim::Tune::BLOCK); }
};

}  // namespace

QL_REGISTER_CHART("l3_digital_void", L3DigitalVoid);

}  // namespace quenlark::levels
