#include "level/chart_builder.h"

#include "chart_support.h"
#include "ground_fixture.h"
#include "pattern_support.h"
#include "sim/level_data.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Sim;
using sim::Speed;
using sim::Tune;
using K = LevelData::K;

/// Centres of the hazards placed from object row `from` on.
std::vector<double> hazard_centres(const ChartBuilder& c, size_t from = 0) {
    std::vector<double> out;
    for (size_t i = from; i < c._objs.size(); ++i) {
        if (c._objs[i].kind == K::HAZARD) out.push_back((c._objs[i].x0 + c._objs[i].x1) / 2.0);
    }
    return out;
}

using GroundFixture = ChartResources;

TEST_F(GroundFixture, BuildsWithoutErrorsAndItsRouteFinishes) {
    GroundFixtureChart c;
    const PatternRun run = build_and_play(c);
    EXPECT_TRUE(run.result.finished) << run;

    EXPECT_EQ(hint_kinds(c), (std::vector<std::string>{"tap", "orb", "hold", "pad"}));
    EXPECT_EQ(c.phase_marks, (std::vector<PhaseMark>{{0.0, 0}, {c.tau(5), 1}, {c.tau(11), 2}}));
    EXPECT_EQ(c.checkpoints, (std::vector<double>{c.x_at(5), c.x_at(11)}));
    EXPECT_EQ(c.finish_x, c.x_at(16));
    EXPECT_EQ(c._speeds.size(), 1u);
}

TEST(GroundPatterns, SpikesStandCentredUnderTheJumpTop) {
    struct Case {
        int n;
        Speed speed;
        bool small;
        std::vector<double> offsets;  // from the probed x
    };
    const double top1 = 141.24875;  // 51 ticks of X1
    const double top2 = 182.51875;  // 53 ticks of X2
    const Case cases[] = {
        {1, Speed::X1, false, {top1}},
        {1, Speed::X2, false, {top2}},
        {2, Speed::X1, false, {top1 - 32, top1 + 32}},
        {3, Speed::X1, true, {top1 - 64, top1, top1 + 64}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        ChartBuilder c = chart_at_128();
        c.start_speed = k.speed;
        const double x = c.probe(2, 1).x;
        c.spikes(2, 1, k.n, k.small);
        const std::vector<double> centres = hazard_centres(c);
        ASSERT_EQ(centres.size(), k.offsets.size());
        for (size_t i = 0; i < centres.size(); ++i) EXPECT_NEAR(centres[i] - x, k.offsets[i], 1e-6);
        for (const LevelBuilder::VisualRow& v : c._vis) {
            EXPECT_EQ(v.type, static_cast<int32_t>(k.small ? VT::SPIKE_SMALL : VT::SPIKE));
            EXPECT_EQ(v.rot, 0);
            EXPECT_EQ(v.y, 0.0);
        }
        EXPECT_EQ(c.route, (InputRoute{{c.tick_of(2, 1), ChartBuilder::TAP_HOLD}}));
        EXPECT_EQ(c.labels, (std::vector<RouteLabel>{{c.tick_of(2, 1), "2.0:1.0"}}));
    }
}

TEST(GroundPatterns, UnderAFlippedGravityCeilingSpikesAndPadsHang) {
    ChartBuilder c = chart_at_128();
    c.start_grav = -1;
    c.block(-64, 4, 60);  // the ceiling: row 4, its underside at 256
    const ProbeResult p = c.probe(2, 1);
    ASSERT_TRUE(p.on_ground);
    ASSERT_EQ(c.surface_row(p), 3);
    const size_t first = c._objs.size();
    c.spike1(2, 1);
    c.pad_at(3, 1, sim::Pad::GRAVITY);

    const LevelBuilder::ObjectRow& spike = c._objs[first];
    EXPECT_EQ(spike.y0, 3 * 64 + 19.2);
    EXPECT_EQ(c._vis[static_cast<size_t>(spike.vis)].rot, 180);
    const LevelBuilder::ObjectRow& pad = c._objs[first + 1];
    EXPECT_EQ(pad.kind, K::PAD);
    EXPECT_EQ(pad.sub, static_cast<int32_t>(sim::Pad::GRAVITY));
    EXPECT_EQ(pad.y1, 256.0);
    EXPECT_EQ(pad.y0, 256.0 - Tune::PAD_HIT_H);
    EXPECT_EQ(c._vis[static_cast<size_t>(pad.vis)].rot, 180);
    EXPECT_EQ(c.hints.back().kind, "gravity");
}

TEST(GroundPatterns, AStepUpsFaceStandsJustPastThePlayerWhereTheJumpClearsItsTop) {
    ChartBuilder c = chart_at_128();
    const double x = c.probe(2, 1).x;
    c.step_up(2, 1, 2, 4);
    ASSERT_EQ(c._objs.size(), 1u);
    const LevelBuilder::ObjectRow& step = c._objs[0];
    EXPECT_EQ(step.x0, x + c._rise_dx(Speed::X1, 2 * 64 + 8) + 32 + 2);
    EXPECT_EQ(step.x1 - step.x0, 4 * 64);
    EXPECT_EQ(step.y1, 128.0);
    EXPECT_TRUE(c.hints.empty());
}

TEST(GroundPatterns, HoldJumpsHoldOnePressThroughEveryJumpWithSpikesUnderEachTop) {
    ChartBuilder c = chart_at_128();
    const ProbeResult p = c.probe(2, 1);
    c.hold_jumps(2, 1, 3, 2);
    EXPECT_EQ(c.route, (InputRoute{{c.tick_of(2, 1), 226}}));
    ASSERT_EQ(c.hints.size(), 1u);
    EXPECT_EQ(c.hints[0].kind, "hold");
    const double top = p.x + c._jump_profile(Speed::X1).apex_x;
    const double period = Tune::VX[1] * 103 * Tune::DT;
    const std::vector<double> centres = hazard_centres(c);
    ASSERT_EQ(centres.size(), 6u);
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(centres[2 * j], top + j * period - 32, 1e-9);
        EXPECT_NEAR(centres[2 * j + 1], top + j * period + 32, 1e-9);
    }
}

TEST(GroundPatterns, APadRoofLiesWhereThePadsLaunchFirstClearsItsTop) {
    ChartBuilder c = chart_at_128();
    const double x = c.probe(2, 1).x;
    c.pad_roof(2, 1, 3, 6);
    ASSERT_EQ(c._objs.size(), 2u);
    EXPECT_EQ(c._objs[0].kind, K::PAD);
    EXPECT_EQ(c._objs[0].y0, 0.0);
    const LevelBuilder::ObjectRow& roof = c._objs[1];
    EXPECT_EQ(roof.y0, 128.0);
    EXPECT_EQ(roof.y1, 192.0);
    EXPECT_EQ(roof.x1 - roof.x0, 6 * 64);
    // The launch is 200 px up (8 px over the roof) after this much run.
    double vy = Tune::PAD_V[0], y = 0.0, dx = 0.0;
    while (y < 200.0) {
        vy -= Tune::G[1] * Tune::DT;
        y += vy * Tune::DT;
        dx += Tune::VX[1] * Tune::DT;
    }
    EXPECT_EQ(roof.x0, x + dx + 34);
    EXPECT_TRUE(c.route.empty());

    c.finish_at(5);
    const PatternRun run = play(c);
    EXPECT_TRUE(run.result.finished) << run;
}

TEST(GroundPatterns, APitToLandingRunsFromAfterTheTakeOffToShortOfTheLanding) {
    ChartBuilder c = chart_at_128();
    c.jump(2, 1);
    c.orb_at(2, 1.5, sim::Orb::PINK);
    const std::optional<double> landing = floor_landing_x(c, c.route, c.tick_of(2, 1));
    ASSERT_TRUE(landing.has_value());
    c.pit_to_landing(2, 1, 96.0, 72.0);
    EXPECT_TRUE(c.errors.empty()) << joined(c.errors);
    ASSERT_EQ(c._gaps.size(), 1u);
    EXPECT_EQ(c._gaps[0].x0, c.x_at(2, 1) + 96.0);
    EXPECT_EQ(c._gaps[0].x1, *landing - 72.0);
    // The pit does not move the landing: the run clears it on the same arc.
    EXPECT_EQ(floor_landing_x(c, c.route, c.tick_of(2, 1)), landing);
}

TEST(GroundPatterns, APitIsCentredUnderTheJumpTop) {
    ChartBuilder c = chart_at_128();
    const double top = c.probe(2, 1).x + c._jump_profile(Speed::X1).apex_x;
    c.pit(2, 1, 3);
    ASSERT_EQ(c._gaps.size(), 1u);
    EXPECT_EQ(c._gaps[0].x0, top - 96.0);
    EXPECT_EQ(c._gaps[0].x1, top + 96.0);
    EXPECT_EQ(c.route.size(), 1u);
}

TEST(GroundPatterns, OrbsAndPadsNameTheirHintByType) {
    struct Case {
        std::function<void(ChartBuilder&)> place;
        const char* hint;
    };
    const Case cases[] = {
        {[](ChartBuilder& c) { c.orb_at(2, 1, sim::Orb::SPIDER); }, "spider_orb"},
        {[](ChartBuilder& c) { c.orb_at(2, 1, sim::Orb::GRAVITY); }, "gravity_orb"},
        {[](ChartBuilder& c) { c.orb_at(2, 1, sim::Orb::RED); }, "orb"},
        {[](ChartBuilder& c) { c.pad_at(2, 1, sim::Pad::GRAVITY); }, "gravity"},
        {[](ChartBuilder& c) { c.pad_at(2, 1, sim::Pad::RED); }, "pad"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hint);
        ChartBuilder c = chart_at_128();
        k.place(c);
        ASSERT_EQ(c.hints.size(), 1u);
        EXPECT_EQ(c.hints[0].kind, k.hint);
    }
}

TEST(GroundPatterns, AnOrbSitsOnThePlayerAndAnOptionalOneAboveItWithoutAPress) {
    ChartBuilder c = chart_at_128();
    c.jump(2, 1);
    const ProbeResult p = c.probe(2, 1.5);
    c.orb_at(2, 1.5, sim::Orb::PINK);
    c.orb_optional(3, 1, 150.0, sim::Orb::RED);
    const ProbeResult q = c.probe(3, 1);
    ASSERT_EQ(c._objs.size(), 2u);
    EXPECT_EQ(c._objs[0].x0 + Tune::ORB_HIT / 2, p.x);
    EXPECT_EQ(c._objs[0].y0 + Tune::ORB_HIT / 2, p.y);
    EXPECT_EQ(c._objs[1].sub, static_cast<int32_t>(sim::Orb::RED));
    EXPECT_EQ(c._objs[1].y0 + Tune::ORB_HIT / 2, q.y + 150.0);
    EXPECT_EQ(c.route.size(), 2u);
}

TEST(GroundPatterns, AfterADeadProbeThePatternStillPlacesAtThePlaceOfDeath) {
    ChartBuilder c = chart_at_128();
    c.spike(c.x_at(2, 1), 0);  // nothing jumps it
    const ProbeResult p = c.probe_tick(c.tick_of(3, 1));
    ASSERT_TRUE(p.dead);
    c.spike1(3, 1);
    char probe_error[160];
    std::snprintf(probe_error, sizeof probe_error,
                  "3.0:1.0: probe died at tick %lld x=%.0f (cause 1) — the route so far fails",
                  static_cast<long long>(p.tick), p.x);
    EXPECT_EQ(c.errors, std::vector<std::string>{probe_error});
    EXPECT_EQ(hazard_centres(c, 1), std::vector<double>{p.x + c._jump_profile(Speed::X1).apex_x});
    EXPECT_TRUE(c.hints.empty()) << "a dead probe records no hint";
}

TEST(GroundPatterns, EveryObstacleSitsOnItsPress) {
    using DC = Sim::DC;
    const PressCase cases[] = {
        {"spike1", {}, [](ChartBuilder& c) { c.spike1(2, 1); }, 2, 1, DC::SPIKE},
        {"spike2", {}, [](ChartBuilder& c) { c.spike2(2, 1); }, 2, 1, DC::SPIKE},
        {"spike3", {}, [](ChartBuilder& c) { c.spike3(2, 1); }, 2, 1, DC::SPIKE},
        {"small spikes", {}, [](ChartBuilder& c) { c.spikes(2, 1, 2, true); }, 2, 1, DC::SPIKE},
        {"step_up", {}, [](ChartBuilder& c) { c.step_up(2, 1, 2, 5); }, 2, 1, DC::BLOCK},
        {"hold_jumps", {}, [](ChartBuilder& c) { c.hold_jumps(2, 1, 3); }, 2, 1, DC::SPIKE},
        {"pit", {}, [](ChartBuilder& c) { c.pit(2, 1, 2); }, 2, 1, DC::PIT},
        {"pit_between", [](ChartBuilder& c) { c.jump(2, 1); }, [](ChartBuilder& c) { c.pit_between(2, 1, 2, 2); }, 2, 1,
         DC::PIT},
        {"orb hop", [](ChartBuilder& c) { c.jump(2, 1); },
         [](ChartBuilder& c) {
             c.orb_at(2, 1.5);
             c.pit_to_landing(2, 1);
         },
         2, 1.5, DC::PIT},
    };
    for (const PressCase& k : cases) check_press_case(k);
}

TEST(GroundPatterns, EachHeldJumpClearsItsOwnSpikes) {
    // Held for one jump only, the cube lands and runs into the second jump's spikes.
    ChartBuilder c = chart_at_128();
    c.hold_jumps(2, 1, 3);
    const std::vector<double> centres = hazard_centres(c);
    InputRoute one_jump = c.route;
    one_jump[0].hold = ChartBuilder::HOLD_JUMP_TAIL;
    c.finish_at(5);
    const PatternRun run = play(c, one_jump);
    ASSERT_TRUE(run.result.dead) << run;
    EXPECT_EQ(
        (run.level.x0[static_cast<size_t>(run.result.obj)] + run.level.x1[static_cast<size_t>(run.result.obj)]) / 2,
        centres[1]);
}

TEST(GroundPatterns, FaultsAreReportedWithTheirBeatAndSkipOnlyWhatTheyName) {
    const auto at_half = [](ChartBuilder& c) { c.start_speed = Speed::HALF; };
    const auto jump_first = [](ChartBuilder& c) { c.jump(2, 1); };
    const ErrorCase cases[] = {
        {"a step-up of 3 rows",
         {},
         [](ChartBuilder& c) { c.step_up(2, 1, 3); },
         {"2.0:1.0: step_up 3 rows is higher than a jump"},
         0,
         0},
        {"3 rows at X4",
         [](ChartBuilder& c) { c.start_speed = Speed::X4; },
         [](ChartBuilder& c) { c.step_up(2, 1, 3); },
         {"2.0:1.0: step_up 3 rows is higher than a jump"},
         0,
         0},
        {"2 rows at HALF",
         at_half,
         [](ChartBuilder& c) { c.step_up(2, 1, 2); },
         {"2.0:1.0: step_up 2 rows is higher than a jump"},
         0,
         0},
        {"2 rows at X2 fits",
         [](ChartBuilder& c) { c.start_speed = Speed::X2; },
         [](ChartBuilder& c) { c.step_up(2, 1, 2); },
         {},
         1,
         1},
        {"an unreachable pad roof keeps its pad",
         {},
         [](ChartBuilder& c) { c.pad_roof(2, 1, 6); },
         {"2.0:1.0: pad cannot reach roof row 6"},
         0,
         1},
        {"a pit with no landing",
         {},
         [](ChartBuilder& c) { c.pit_to_landing(2, 1); },
         {"2.0:1.0: no landing found for pit"},
         0,
         0},
        {"spikes asked in the air",
         jump_first,
         [](ChartBuilder& c) { c.spikes(2, 1.5); },
         {"2.0:1.5: spikes needs the player on the ground (airborne at the click)"},
         1,
         1},
        {"a step-up asked in the air",
         jump_first,
         [](ChartBuilder& c) { c.step_up(2, 1.5); },
         {"2.0:1.5: step_up needs the player on the ground (airborne at the click)"},
         1,
         1},
        {"a pit asked in the air",
         jump_first,
         [](ChartBuilder& c) { c.pit(2, 1.5); },
         {"2.0:1.5: pit needs the player on the ground (airborne at the click)"},
         1,
         0,
         1},
        {"hold jumps from the air",
         jump_first,
         [](ChartBuilder& c) { c.hold_jumps(2, 1.5, 2); },
         {"2.0:1.5: hold_jumps must start on the ground (player is airborne)"},
         1,
         2},
        {"hold jumps of the small cube",
         [](ChartBuilder& c) { c.start_mini = true; },
         [](ChartBuilder& c) { c.hold_jumps(2, 1, 2); },
         {"2.0:1.0: hold_jumps is for the normal-size cube (the 103-tick hold period)"},
         1,
         2},
        {"hold jumps of the robot",
         [](ChartBuilder& c) { c.start_mode = sim::Mode::ROBOT; },
         [](ChartBuilder& c) { c.hold_jumps(2, 1, 2); },
         {"2.0:1.0: hold_jumps is for the normal-size cube (the 103-tick hold period)"},
         1,
         2},
    };
    for (const ErrorCase& k : cases) check_error_case(k);
}

TEST(GroundPatterns, APitBetweenLandingsThatIsTooShortOrDeadlyIsRefused) {
    {
        ChartBuilder c = chart_at_128();
        c.jump(2, 1);
        const std::optional<double> landing = floor_landing_x(c, c.route, c.tick_of(2, 1));
        ASSERT_TRUE(landing.has_value());
        c.pit_to_landing(2, 1, 96.0, 150.0);
        char want[80];
        std::snprintf(want, sizeof want, "2.0:1.0: pit too short (%.0f px)", *landing - 150.0 - (c.x_at(2, 1) + 96.0));
        EXPECT_EQ(c.errors, std::vector<std::string>{want});
        EXPECT_TRUE(c._gaps.empty());
    }
    {
        ChartBuilder c = chart_at_128();
        c.spike(c.x_at(2, 3), 0);
        const ProbeResult death = c.probe_tick(c.tick_of(4, 1));
        ASSERT_TRUE(death.dead);
        c.pit_to_landing(2, 1);
        char want[80];
        std::snprintf(want, sizeof want, "2.0:1.0: pit_to_landing probe died at x=%.0f", death.x);
        EXPECT_EQ(c.errors, std::vector<std::string>{want});
        EXPECT_TRUE(c._gaps.empty());
    }
}

}  // namespace
}  // namespace quenlark::level
