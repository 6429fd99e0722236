// The window families of the chart kit: the timing-window spike row, the ball and spider flips and
// l05's fixed-count row; their geometry, the windows the validator measures on them, and their faults.

#include "kit_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::Tune;

TEST(TimingWindowRow, SpreadsItsSpikesOverTheFreeLengthTheJumpLeaves) {
    KitChart c;
    const ProbeResult p = c.probe(3, 1);
    const double first = c.jump_w(3, 1, 90.0);
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
    const auto spikes = placed(c, 0, K::HAZARD);
    // At X1 the jump is above 44.8 px from dx 27.7 to 257.6: a free length of 153.1 px, of which 80 ms
    // of run (53.2 px) stays the press's, so the row spans 99.9 px in three spikes.
    ASSERT_EQ(spikes.size(), 3u);
    EXPECT_NEAR(centre_x(spikes[0]) - p.x, 92.7, 0.1);
    EXPECT_DOUBLE_EQ(centre_x(spikes[0]), first);
    EXPECT_NEAR(centre_x(spikes[1]) - centre_x(spikes[0]), 49.95, 0.1);
    EXPECT_NEAR(centre_x(spikes[2]) - centre_x(spikes[0]), 99.9, 0.1);
    EXPECT_EQ(c.route, (InputRoute{{c.tick_of(3, 1), ChartBuilder::TAP_HOLD}}));
    EXPECT_EQ(c.hints.at(0).kind, "tap");
}

TEST(TimingWindowRow, AWindowWiderThanTheJumpLeavesOneSpikeMidWay) {
    KitChart c;
    const ProbeResult p = c.probe(3, 1);
    c.jump_w(3, 1, 300.0);
    const auto spikes = placed(c, 0, K::HAZARD);
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_NEAR(centre_x(spikes[0]) - p.x, 27.7 + 38.4 + 153.1 / 2, 0.1);
}

TEST(TimingWindowRow, ARobotRowHoldsItsJump) {
    KitChart c;
    c.start_mode = sim::Mode::ROBOT;
    c.jump_w(3, 1, 120.0, WindowRow::l12(30));
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
    EXPECT_EQ(c.route, (InputRoute{{c.tick_of(3, 1), 30}}));
    ASSERT_EQ(c.hints.size(), 1u);
    EXPECT_EQ(c.hints[0].kind, "robot");
    c.finish_at(5);
    EXPECT_TRUE(sim::Robot::run(c.build(), c.route).finished);
}

/// The shifted copies (b1 by ticks, b3 by ms) place the plain row moved by that much run, with the same
/// press; b3's robot row keeps its hold.
TEST(TimingWindowRow, ShiftedRowsMoveByTheirTravel) {
    struct Case {
        const char* name;
        WindowRow o;
        double shift_s;
        sim::Mode mode;
        int64_t hold;
    };
    const Case cases[] = {
        {"b1, 2.5 ticks early", WindowRow::b1(-2.5), -2.5 * Tune::DT, sim::Mode::CUBE, ChartBuilder::TAP_HOLD},
        {"b3, 4 ms late", WindowRow::b3(), 0.004, sim::Mode::CUBE, ChartBuilder::TAP_HOLD},
        {"b3 robot, 4 ms late", WindowRow::b3(30), 0.004, sim::Mode::ROBOT, 30},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c, plain;
        c.start_mode = plain.start_mode = k.mode;
        const double first = c.jump_w(3, 1, 70.0, k.o);
        plain.jump_w(3, 1, 70.0, WindowRow::l12(k.o.robot_hold));
        ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
        const auto moved = placed(c, 0, K::HAZARD), at_beat = placed(plain, 0, K::HAZARD);
        ASSERT_EQ(moved.size(), at_beat.size());
        ASSERT_FALSE(moved.empty());
        EXPECT_DOUBLE_EQ(first, centre_x(moved[0]));
        for (size_t i = 0; i < moved.size(); ++i) {
            EXPECT_NEAR(centre_x(moved[i]) - centre_x(at_beat[i]), k.shift_s * Tune::vx(sim::Speed::X1), 1e-9);
        }
        EXPECT_EQ(c.route, (InputRoute{{c.tick_of(3, 1), k.hold}}));
    }
}

/// Rows of the dual copies: which rows get spikes and how many slabs, in and out of a dual corridor.
TEST(TimingWindowRow, DualRowsNeedADualCorridor) {
    struct Case {
        const char* name;
        bool dual;
        WindowRow o;
        std::vector<int> rows;  // spike rows, sorted
        size_t slabs;
        std::string error;
    };
    const Case cases[] = {
        {"both with roof", true, WindowRow::l07(RowFigure::BOTH, true), {0, 0, 9, 9}, 2, ""},
        {"twin", true, WindowRow::l07(RowFigure::TWIN), {9, 9}, 0, ""},
        {"main with roof", true, WindowRow::l07(RowFigure::MAIN, true), {0, 0}, 1, ""},
        {"l12 dual", true, WindowRow::l12(-1, true), {0, 0, 9, 9}, 0, ""},
        {"both, no corridor", false, WindowRow::l07(RowFigure::BOTH, true), {0, 0}, 1, "4.0:1.0: _jw needs a dual corridor"},
        {"twin, no corridor", false, WindowRow::l07(RowFigure::TWIN), {}, 0, "4.0:1.0: _jw needs a dual corridor"},
        {"l12 dual, no corridor", false, WindowRow::l12(-1, true), {0, 0}, 0, "4.0:1.0: _jump_w needs a dual corridor"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c;
        if (k.dual) c.dual_on(3, 1);
        const size_t from = c._objs.size();
        c.jump_w(4, 1, 160.0, k.o);
        std::vector<int> rows;
        for (const auto& s : placed(c, from, K::HAZARD)) rows.push_back(row_of(s));
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, k.rows);
        EXPECT_EQ(placed(c, from, K::SOLID).size(), k.slabs);
        EXPECT_EQ(c.errors, k.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.error});
        EXPECT_EQ(c.route.size(), 1u) << "the press stays";
        if (!k.dual) continue;
        c.finish_at(6);
        const sim::RouteRunResult run = sim::Robot::run(c.build(), c.route);
        EXPECT_TRUE(run.finished) << "dead at x " << run.x << " cause " << static_cast<int>(run.cause);
    }
}

/// The plate over a row: 7 columns on its row above the surface from half a beat of run before the
/// take-off, the row under it as `jump_w` places it alone, and the jump still clears both.
TEST(PlateOverARow, StandsItsRowsUpFromHalfABeatBeforeTheTakeOff) {
    struct Case {
        const char* name;
        sim::Mode mode;
        bool small;
        PlateSpikes o;
        int64_t hold;
    };
    const Case cases[] = {
        {"b2: a small cube, 2 rows up", sim::Mode::CUBE, true, PlateSpikes::b2(), ChartBuilder::TAP_HOLD},
        {"l12: a small robot, 3 rows up", sim::Mode::ROBOT, true, PlateSpikes::l12(17), 17},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c, alone;
        for (KitChart* x : {&c, &alone}) {
            x->start_mode = k.mode;
            if (k.small) x->size_portal(2, 1, true);
        }
        const ProbeResult p = c.probe(3, 1);
        const double first = c.plate_spikes(3, 1, 75.0, k.o);
        ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
        EXPECT_DOUBLE_EQ(first, alone.jump_w(3, 1, 75.0, WindowRow::l09(k.o.robot_hold)));

        const auto plates = placed(c, 0, K::SOLID);
        ASSERT_EQ(plates.size(), 1u);
        EXPECT_NEAR(plates[0].x0, p.x - 0.5 * Tune::vx(p.spd) * c.beat_sec, 1e-9);
        EXPECT_NEAR(plates[0].x1 - plates[0].x0, 7 * Tune::BLOCK, 1e-9);
        EXPECT_DOUBLE_EQ(plates[0].y0, k.o.rows_up * Tune::BLOCK);
        EXPECT_DOUBLE_EQ(plates[0].y1, (k.o.rows_up + 1) * Tune::BLOCK);
        EXPECT_EQ(hazards(c, 0, false).size(), hazards(alone, 0, false).size());
        EXPECT_EQ(c.route, (InputRoute{{c.tick_of(3, 1), k.hold}}));
        c.finish_at(5);
        const sim::RouteRunResult run = sim::Robot::run(c.build(), c.route);
        EXPECT_TRUE(run.finished) << "dead at x " << run.x << " cause " << static_cast<int>(run.cause);
    }
}

/// A guarded press's window as the validator measures it: what the family leaves, and at most three ticks
/// more, since the guards stand where the jump crosses their height at a tick, up to a tick of run
/// inside the crossing on each side, and the count of whole tick shifts includes both end shifts. One
/// tick beyond either end the run dies on the guard.
TEST(WindowFamilies, TheValidatorMeasuresTheWindowTheyLeave) {
    const double late_extra_ms = 4.0 / Tune::vx(sim::Speed::X1) * 1000.0;  // the ball's departure side
    struct Case {
        const char* name;
        std::function<void(KitChart&)> place;
        double bar, beat;  // the guarded press
        double expect_ms;
        double finish_bar;
    };
    const Case cases[] = {
        {"timing-window row", [](KitChart& c) { c.jump_w(3, 1, 120.0); }, 3, 1, 110.0, 5},
        {"ball flip", [](KitChart& c) { c.ball_flips(3, 1, {{4, 1, 140.0}, {5, 1, 140.0}}); }, 4, 1,
         130.0 + late_extra_ms, 7},
        {"spider flip",
         [](KitChart& c) { c.spider_flips(3, 1, {SpiderFlip::window(4, 1, 120.0), SpiderFlip::window(5, 1, 120.0)}); },
         4, 1, 120.0, 7},
        {"l05 row", [](KitChart& c) { c.spike_row(3, 1, 2, SpikeRow::l05(100.0)); }, 3, 1, 100.0, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c;
        k.place(c);
        c.finish_at(k.finish_bar);
        ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
        const PressProbe press(c, c.tick_of(k.bar, k.beat));
        EXPECT_TRUE(sim::Robot::run(press.level, press.route).finished);
        const MeasuredWindow w = press.window();
        EXPECT_GE(w.ms, k.expect_ms - 0.5) << w.early << " early, " << w.late << " late";
        EXPECT_LE(w.ms, k.expect_ms + 3 * Tune::DT * 1000.0) << w.early << " early, " << w.late << " late";
        for (const int64_t shift : {-(w.early + 1), w.late + 1}) {
            const ShiftedRun run = press.shifted(c, shift, 0);
            EXPECT_TRUE(run.result.dead && run.killed_by_guard) << "shift " << shift << ": " << run;
        }
    }
}

/// b3's spider flips move the window late: a side asked w / 2 + bias late and w / 2 - bias early, and
/// measured so within a tick or two.
TEST(WindowFamilies, B3SpiderFlipsLeaveTheLateSideTheBias) {
    constexpr double w = 120.0, bias = 8.0;
    KitChart c;
    c.spider_flips(3, 1, {SpiderFlip::window(4, 1, w), SpiderFlip::window(5, 1, w)}, SpiderFlips::b3(bias));
    c.finish_at(7);
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
    const PressProbe press(c, c.tick_of(4, 1));
    const MeasuredWindow m = press.window();
    const double tick_ms = Tune::DT * 1000.0;
    EXPECT_NEAR(m.late * tick_ms, w / 2 + bias, 2 * tick_ms) << m.early << " early, " << m.late << " late";
    EXPECT_NEAR(m.early * tick_ms, w / 2 - bias, 2 * tick_ms) << m.early << " early, " << m.late << " late";
}

/// Faults of the window families: the text, and what each still places.
TEST(WindowFamilies, FaultsReportAndPlaceWhatTheySay) {
    struct Case {
        const char* name;
        std::function<void(KitChart&)> place;
        std::vector<std::string> errors;
        size_t presses;
        size_t hazards;
    };
    const Case cases[] = {
        {"ball flip without a landing keeps its press",
         [](KitChart& c) {
             c.block(c.x_at(3, 2), 2, 40);  // a low roof: the flipped ball rests under it, far from the top
             c.ball_flips(3, 1, {{4, 1, 140.0}});
         },
         {"4.0:1.0: ball flip probe found no landing"}, 1, 0},
        {"spider pad adds no press",
         [](KitChart& c) { c.spider_flips(3, 1, {SpiderFlip::window(4, 1, 120.0, SpiderMove::PAD)}); }, {}, 0, 0},
        {"l05 row that cannot leave its window places nothing",
         [](KitChart& c) { c.spike_row(3, 1, 2, SpikeRow::l05(300.0)); },
         {"3.0:1.0: _row of 2 spikes cannot leave 300 ms"}, 0, 0},
        {"l05 row of one spike places nothing", [](KitChart& c) { c.spike_row(3, 1, 1, SpikeRow::l05(60.0)); },
         {"3.0:1.0: _row of 1 spikes cannot leave 60 ms"}, 0, 0},
        {"timing-window row in the air places nothing",
         [](KitChart& c) {
             c.jump(3, 1);
             c.jump_w(3, 1.5, 100.0);
         },
         {"3.0:1.5: _jump_w needs the player on the ground"}, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c;
        k.place(c);
        EXPECT_EQ(c.errors, k.errors);
        EXPECT_EQ(c.route.size(), k.presses);
        EXPECT_EQ(placed(c, 0, K::HAZARD).size(), k.hazards);
    }
}

TEST(WindowFamilies, ASpiderPadFlipsBySpiderPadAlone) {
    KitChart c;
    c.spider_flips(3, 1, {SpiderFlip::window(4, 1, 120.0, SpiderMove::PAD)});
    const auto pads = placed(c, 0, K::PAD);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].sub, static_cast<int32_t>(sim::Pad::SPIDER));
}

TEST(DualAxis, WithoutATwinIsTheCorridorMiddleAndNamesTheTick) {
    KitChart c;
    EXPECT_EQ(c._dual_axis(500), 320.0);
    EXPECT_EQ(c.errors, std::vector<std::string>{"dual axis probe: no twin at tick 500"});

    KitChart d;
    d.dual_on(2, 1);
    const double axis = d._dual_axis(d.tick_of(3, 1));
    EXPECT_TRUE(d.errors.empty()) << joined(d.errors);
    EXPECT_DOUBLE_EQ(axis, 320.0);  // the twin runs on the ceiling of the 640 px corridor
}

}  // namespace
}  // namespace quenlark::levels
