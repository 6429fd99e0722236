// The former edition's fourth level: wave play at double and triple speed, three wave sections that
// narrow, a ceiling passage and a ball section. No tier, sections, coins, triggers, world or decor.

#include "chart_registry.h"
#include "level/chart_builder.h"

namespace quenlark::levels {
namespace {

// Centres of the gravity portals between the floor and the row-5 ceiling (px). A portal's hit box is
// 192 px high: centred at 160 it would only touch a figure standing on the floor (0..64) or hanging
// from the ceiling (256..320) edge to edge and never turn it, so each sits half a block nearer the
// surface the figure leaves.
constexpr double UP_PORTAL_Y = 128.0;
constexpr double DOWN_PORTAL_Y = 192.0;

using level::BarPath;
using sim::Orb;
using sim::Speed;

class L4HyperWave : public level::ChartBuilder {
public:
    void build_chart() override {
        use_track("l4_hyper_wave", "l4_hyper_wave");
        title_key = "LVL_L4";
        difficulty = 8;
        start_speed = Speed::X2;

        // Phase 0.
        spike2(3, 1);
        spike3(3, 3);
        spike1(4, 1);
        step_up(4, 3, 1, 5);
        checkpoint(5);
        pit(5, 3);
        spike3(6, 1);
        pad_at(6, 3);
        spike2(7, 2);
        orb_jump(7, 4);
        spike3(8, 3);

        // Phase 1: a wave stepping every beat, then under the ceiling and back.
        phase(9, 1);
        checkpoint(9);
        wave_section(9, 13,
                     BarPath{{9, 1, 64},
                             {9, 3, 180},
                             {9, 4, 400},
                             {10, 1, 180},
                             {10, 2, 400},
                             {10, 3, 180},
                             {10, 4, 400},
                             {11, 1, 260},
                             {11, 2, 440},
                             {11, 3, 220},
                             {11, 4, 440},
                             {12, 1, 220},
                             {12, 3, 120},
                             {13, 1, 64}},
                     1.0, 3.5);
        checkpoint(13);
        spike2(13, 3);
        platform(14, 1, 5, 40, 1, -sim::Tune::BLOCK);
        gravity_portal(14, 1, true, UP_PORTAL_Y);
        spike1(14, 3);
        spike2(15, 1);
        gravity_portal(15, 3, false, DOWN_PORTAL_Y);
        spike2(16, 1);
        orb_jump(16, 3);

        // Phase 1 at triple speed: dense ground patterns.
        phase(17, 1);
        speed(17, 1, Speed::X3);
        checkpoint(17);
        spike3(17, 3);
        spike2(18, 1);
        spike3(18, 3);
        step_up(19, 1, 1, 6);
        spike1(19, 3);
        pit(20, 1);
        spike3(20, 3);
        checkpoint(21);
        pad_at(21, 1);
        spike3(21, 3.5);
        orb_jump(22, 1, Orb::PINK);
        spike2(22, 4);
        spike3(23, 2);
        spike2(23, 4);
        spike3(24, 2);

        // Phase 2: a wave stepping every half beat, then the ball.
        phase(25, 2);
        checkpoint(25);
        wave_section(25, 29,
                     BarPath{{25, 1, 64},
                             {25, 3, 160},
                             {25, 4, 440},
                             {26, 1, 160},
                             {26, 2, 440},
                             {26, 3, 160},
                             {26, 4, 440},
                             {27, 1, 200},
                             {27, 2, 480},
                             {27, 3, 200},
                             {27, 4, 480},
                             {28, 1, 240},
                             {28, 3, 120},
                             {29, 1, 64}},
                     0.5, 3.0);
        checkpoint(29);
        ball_section(30, 1, 32, 3, {{30, 3}, {31, 1}, {31, 3}, {32, 1}});

        // Phase 1 again: the narrowest wave.
        phase(33, 1);
        checkpoint(33);
        spike3(33, 1);
        spike2(33, 3);
        pit(34, 1);
        wave_section(35, 39,
                     BarPath{{35, 1, 64},
                             {35, 3, 180},
                             {35, 4, 460},
                             {36, 1, 180},
                             {36, 2, 460},
                             {36, 3, 260},
                             {36, 4, 500},
                             {37, 1, 260},
                             {37, 2, 500},
                             {37, 3, 220},
                             {37, 4, 460},
                             {38, 1, 200},
                             {38, 3, 120},
                             {39, 1, 64}},
                     0.5, 2.75);
        checkpoint(37);
        spike2(39, 3);
        orb_jump(40, 1);

        // Phase 3.
        phase(41, 3);
        checkpoint(41);
        spike3(41, 1);
        spike3(41, 3);
        spike2(42, 1);
        spike3(42, 3);
        pad_at(43, 1);
        spike3(43, 3.5);
        spike2(44, 2);
        spike3(44, 4);
        checkpoint(45);
        spike3(45, 2);
        spike2(45, 4);
        finish_at(47);
    }

private:
    /// A jump, an orb half a beat later and a pit to the landing.
    void orb_jump(double bar, double beat, Orb orb = Orb::YELLOW) {
        jump(bar, beat);
        orb_at(bar, beat + 0.5, orb);
        pit_to_landing(bar, beat);
    }
};

}  // namespace

QL_REGISTER_CHART("l4_hyper_wave", L4HyperWave);

}  // namespace quenlark::levels
