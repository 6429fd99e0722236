/*
 * Tests the chart operations for ball, spider and robot play, portals, teleports, dash orbs, saws
 * and dual mode. Most tests probe where the player is at a beat, apply one operation, and compare
 * the object rows, visuals, presses and hints it recorded with positions derived from that probe.
 * Others play the recorded route in the simulation, with or without one press, to show that the
 * obstacles can be passed and depend on their presses. Positions are in pixels with 64 to a row,
 * and the recorded times are simulation ticks.
 */
#include "level/chart_builder.h"

#include "chart_support.h"
#include "pattern_support.h"
#include "sim/level_data.h"
#include "sim/sim.h"
#include "surface_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Mode;
using sim::Sim;
using sim::Speed;
using sim::Tune;
using K = LevelData::K;
using DC = Sim::DC;

using SurfaceFixture = ChartResources;

TEST_F(SurfaceFixture, BuildsWithoutErrorsAndItsRouteFinishes) {
    SurfaceFixtureChart c;
    const PatternRun run = build_and_play(c);
    EXPECT_TRUE(run.result.finished) << run;

    // Kinds appear in the order of their first use and once each: the fixture has two teleports
    // and three saw jumps but gives one "teleport" and one "saw".
    EXPECT_EQ(hint_kinds(c), (std::vector<std::string>{"ball", "spider", "robot", "cube", "mini", "tap", "teleport",
                                                       "dash", "saw", "dual"}));
}

// Steps the simulation by hand rather than through `play`, because the final result cannot show
// states that were entered and left again on the way.
TEST_F(SurfaceFixture, EveryModeAndPortalActsOnTheRun) {
    SurfaceFixtureChart c;
    c.build_chart();
    const LevelData level = c.build();
    Sim s(&level);
    sim::Robot robot(c.route);
    std::vector<Mode> modes;
    bool was_mini = false, was_mirrored = false, had_twin = false, dashed = false;
    int teleports = 0;
    while (!s.dead && !s.finished) {
        robot.step(s);
        // Records a mode only when it changes, so a section that lasts hundreds of ticks gives one
        // entry and the list can be compared with the order of the portals.
        if (modes.empty() || modes.back() != s.mode) modes.push_back(s.mode);
        // These four flags latch: once true at some tick they stay true, whatever the later
        // portals undo.
        was_mini |= s.mini;
        was_mirrored |= s.mirror;
        had_twin |= s.twin() != nullptr;
        dashed |= s.dash;
        // The condition adds 0 or 1 per event; teleport events with a negative subject are left
        // out of the count.
        for (const Sim::Event& e : s.take_events()) teleports += e.type == Sim::EV::TELEPORT && e.subject >= 0;
    }
    // Fatal, since a run that died early would fail the checks below only for portals it never
    // reached.
    ASSERT_TRUE(s.finished);
    // The cube entries after the ball and the spider come from the exit portals of the two
    // sections; the last one comes from the fixture's own mode portal.
    EXPECT_EQ(modes, (std::vector<Mode>{Mode::CUBE, Mode::BALL, Mode::CUBE, Mode::SPIDER, Mode::CUBE, Mode::ROBOT,
                                        Mode::CUBE}));
    EXPECT_TRUE(was_mini);
    EXPECT_TRUE(was_mirrored);
    EXPECT_TRUE(had_twin);
    EXPECT_TRUE(dashed);
    EXPECT_EQ(teleports, 2);
    EXPECT_FALSE(s.mini || s.mirror || s.dual) << "every portal pair is closed again";
}

TEST(SurfaceSections, FlipSpikesStandAheadOnTheSurfaceBeingLeft) {
    struct Case {
        Mode mode;
        Speed speed;
        double floor_y;
        double ahead;
        int floor_row, top_row;
    };
    // The rows follow the floor: 128 px is 2 rows, so the ball's rows 0 and 7 become 2 and 9. The
    // spider's upper row is 8 above its floor row, the ball's 7. The distance ahead grows with
    // speed from X1 on, while HALF shares the 160 px of X1.
    const Case cases[] = {
        {Mode::BALL, Speed::HALF, 0.0, 160.0, 0, 7}, {Mode::BALL, Speed::X1, 0.0, 160.0, 0, 7},
        {Mode::BALL, Speed::X2, 0.0, 192.0, 0, 7},   {Mode::BALL, Speed::X3, 0.0, 224.0, 0, 7},
        {Mode::BALL, Speed::X4, 0.0, 288.0, 0, 7},   {Mode::SPIDER, Speed::X1, 0.0, 160.0, 0, 8},
        {Mode::BALL, Speed::X1, 128.0, 160.0, 2, 9}, {Mode::SPIDER, Speed::X2, 64.0, 192.0, 1, 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(k.mode) << " " << static_cast<int>(k.speed) << " "
                                        << k.floor_y);
        ChartBuilder c = chart_at_128();
        c.start_speed = k.speed;
        // Two flips, up and back down, satisfy the even count a section asks for and test both
        // surfaces.
        const std::vector<BarBeat> flips = {{2, 3}, {3, 3}};
        if (k.mode == Mode::BALL) {
            c.ball_section(2, 1, 4, 1, flips, k.floor_y);
        } else {
            c.spider_section(2, 1, 4, 1, flips, k.floor_y);
        }
        EXPECT_TRUE(c.errors.empty()) << joined(c.errors);
        // Fatal, because the checks below index these six rows directly, in the order they were
        // placed.
        ASSERT_EQ(c._objs.size(), 6u);  // entry portal, two spikes per flip, exit portal
        // Relies on the mode portal ids running in the same order as the `Mode` values, starting
        // at the cube. A mode inserted in only one of the two lists breaks this sum.
        EXPECT_EQ(c._objs[0].sub, LevelData::P_MODE_CUBE + static_cast<int32_t>(k.mode));
        EXPECT_EQ(c._objs[0].aux, k.floor_y);
        EXPECT_EQ(c._objs[5].sub, LevelData::P_MODE_CUBE);
        EXPECT_EQ(c._objs[5].aux, 0.0);
        // A portal's box starts 32 px left of its beat, so adding 32 to `x0` gives the x where the
        // player is at that beat.
        EXPECT_EQ(c._objs[5].x0 + 32, c.x_at(4, 1));
        const ProbeResult f0 = c.probe(2, 3), f1 = c.probe(3, 3);
        // The tick before the press still shows the side the player is leaving; gravity -1 means
        // it is held to the ceiling, so the second pair of spikes has to hang there.
        EXPECT_EQ(c.probe_tick(c.tick_of(3, 3) - 1).gs, -1) << "the second flip leaves the ceiling";
        // The first pair stands upright on the floor ahead of the first flip, the second pair is
        // turned by 180 degrees ahead of the second. Within a pair the spikes are one 64 px row
        // width apart.
        const struct {
            const LevelBuilder::ObjectRow& spike;
            double x, dx;
            int row, rot;
        } spikes[] = {
            {c._objs[1], f0.x, k.ahead, k.floor_row, 0},
            {c._objs[2], f0.x, k.ahead + 64, k.floor_row, 0},
            {c._objs[3], f1.x, k.ahead, k.top_row, 180},
            {c._objs[4], f1.x, k.ahead + 64, k.top_row, 180},
        };
        for (const auto& s : spikes) {
            EXPECT_EQ((s.spike.x0 + s.spike.x1) / 2, s.x + s.dx);
            // The hit box starts 19.2 px above the bottom of its row: row 7 gives 7 * 64 + 19.2 =
            // 467.2. The offset is the same for the hanging spikes.
            EXPECT_EQ(s.spike.y0, s.row * 64 + 19.2);
            EXPECT_EQ(c._vis[static_cast<size_t>(s.spike.vis)].rot, s.rot);
        }
        // One press per flip, each at the flip's beat and 17 ticks long; the portals add none.
        EXPECT_EQ(c.route, (InputRoute{{c.tick_of(2, 3), 17}, {c.tick_of(3, 3), 17}}));
    }
}

TEST(SurfacePortals, PortalsStandAtTheBeatWithTheirVisualsAtThePlayer) {
    ChartBuilder c = chart_at_128();
    c.jump(2, 1);
    const ProbeResult p = c.probe(2, 1.5);  // in the air: the visuals follow the player
    struct Case {
        std::function<void(ChartBuilder&)> place;
        int32_t sub;
        double aux;
        double vis_cy;
        const char* hint;  // "" for none
    };
    // A mode portal's visual is centred from its floor, 96 + 64 + 96 = 256, not from the player.
    // The other portals use the player's y unless a y is passed, as the 320 for the normal size
    // shows. `aux` carries the floor for the mode and dual-on portals and stays 0 for the rest.
    const Case cases[] = {
        {[](ChartBuilder& b) { b.mode_portal(2, 1.5, Mode::UFO, 96.0); }, LevelData::P_MODE_UFO, 96.0, 96.0 + 64 + 96,
         "ufo"},
        {[](ChartBuilder& b) { b.size_portal(2, 1.5, true); }, LevelData::P_SIZE_MINI, 0.0, p.y, "mini"},
        {[](ChartBuilder& b) { b.size_portal(2, 1.5, false, 320.0); }, LevelData::P_SIZE_NORMAL, 0.0, 320.0, ""},
        {[](ChartBuilder& b) { b.mirror_portal(2, 1.5, true); }, LevelData::P_MIRROR_ON, 0.0, p.y, ""},
        {[](ChartBuilder& b) { b.mirror_portal(2, 1.5, false); }, LevelData::P_MIRROR_OFF, 0.0, p.y, ""},
        {[](ChartBuilder& b) { b.dual_on(2, 1.5, 64.0); }, LevelData::P_DUAL_ON, 64.0, p.y, "dual"},
        {[](ChartBuilder& b) { b.dual_off(2, 1.5); }, LevelData::P_DUAL_OFF, 0.0, p.y, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sub);
        // Each case works on a copy of the chart holding only the jump, so the single object found
        // is that case's portal and the route can be compared with the untouched one.
        ChartBuilder b = c;
        k.place(b);
        ASSERT_EQ(b._objs.size(), 1u);
        const LevelBuilder::ObjectRow& o = b._objs[0];
        EXPECT_EQ(o.kind, K::PORTAL);
        EXPECT_EQ(o.sub, k.sub);
        EXPECT_EQ(o.aux, k.aux);
        EXPECT_EQ(o.x0 + 32, c.x_at(2, 1.5));
        EXPECT_EQ(o.y0, -1000.0) << "full height";
        // The visual's y is 96 px below its centre, hence the sum.
        EXPECT_EQ(b._vis[0].y + 96, k.vis_cy);
        EXPECT_EQ(b.hints.empty() ? "" : b.hints[0].kind, k.hint);
        EXPECT_EQ(b.route, c.route) << "no portal presses";
    }
}

TEST(SurfacePortals, ATeleportsEntryIsCentredOnThePlayerAndItsExitDisplaced) {
    ChartBuilder c = chart_at_128();
    const ProbeResult p = c.probe(2, 1);
    c.teleport(2, 1, 192.0);
    ASSERT_EQ(c._objs.size(), 1u);
    EXPECT_EQ(c._objs[0].sub, LevelData::P_TELEPORT);
    EXPECT_EQ(c._objs[0].x0 + 32, p.x);
    EXPECT_EQ(c._objs[0].y0 + 96, p.y);
    // The row stores the absolute y of the exit, not the displacement that was passed in.
    EXPECT_EQ(c._objs[0].aux, p.y + 192.0);
    // One visual for the entry and one for the exit, in that order, though there is only one
    // object.
    ASSERT_EQ(c._vis.size(), 2u);
    EXPECT_EQ(c._vis[1].y + 96, p.y + 192.0);
    EXPECT_EQ(c.hints.at(0).kind, "teleport");
    EXPECT_TRUE(c.route.empty());
}

TEST(SurfaceRobot, TheRobotProfileIsTheSimulatedHeldJump) {
    struct Case {
        Speed speed;
        int64_t hold;
        bool small;
    };
    const Case cases[] = {{Speed::X1, 17, false},
                          {Speed::X1, 60, false},
                          {Speed::X1, 90, false},
                          {Speed::HALF, 10, false},
                          {Speed::X3, 40, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(k.speed) << " hold " << k.hold << " small " << k.small);
        ChartBuilder c;
        c.start_mode = Mode::ROBOT;
        c.start_speed = k.speed;
        c.start_mini = k.small;
        // Far enough away that the run cannot finish during the jump.
        c.finish_x = 1e9;
        const LevelData level = c.build();
        Sim s(&level);
        const double y0 = s.y;
        const JumpProfile prof = c._robot_profile(k.speed, k.hold, k.small);
        for (size_t i = 0; i < prof.pts.size(); ++i) {
            // The button is held for the first `hold` ticks, and the press edge is given on the
            // first tick only.
            s.step(static_cast<int64_t>(i) < k.hold, i == 0);
            if (s.on_ground) {
                // Point i is the state after i + 1 steps, so a landing at index i must be the last
                // of i + 1 points. The loop leaves before comparing the landing point itself.
                EXPECT_EQ(i + 1, prof.pts.size()) << "the profile ends where the robot lands";
                break;
            }
            EXPECT_NEAR(s.y - y0, prof.pts[i].dy, 1e-9) << "tick " << i;
            EXPECT_NEAR(s.x, prof.pts[i].dx, 1e-9) << "tick " << i;
        }
    }
    // The boost never outlasts the hold or its 60 ticks, and a release ends it for good.
    ChartBuilder c;
    EXPECT_GT(c._robot_profile(Speed::X1, 60).apex_y, c._robot_profile(Speed::X1, 40).apex_y);
    EXPECT_EQ(c._robot_profile(Speed::X1, 60).pts, c._robot_profile(Speed::X1, 200).pts);
}

TEST(SurfaceRobot, StepUpHoldsByRowsAndSpeed) {
    // The shortest hold whose apex clears the top by 24 px, plus 8 ticks, at most 60; -1 out of reach.
    const Speed speeds[] = {Speed::HALF, Speed::X1, Speed::X2, Speed::X3, Speed::X4};
    // Indexed by rows - 1, then by speed. One row needs 17 + 8 = 25 ticks at each speed; three
    // rows at X2 need 51 + 8 = 59, just under the cap of 60. Three rows at HALF and four rows at
    // any speed are out of reach.
    const int64_t holds[4][5] = {
        {25, 25, 25, 25, 25},
        {37, 32, 29, 31, 31},
        {-1, 60, 59, 60, 60},
        {-1, -1, -1, -1, -1},
    };
    for (int rows = 1; rows <= 4; ++rows) {
        for (size_t s = 0; s < 5; ++s) {
            SCOPED_TRACE(testing::Message() << rows << " rows, speed " << s);
            ChartBuilder c = chart_at_128();
            c.start_mode = Mode::ROBOT;
            c.start_speed = speeds[s];
            const int64_t hold = c.robot_step_up(2, 1, rows, 5);
            EXPECT_EQ(hold, holds[rows - 1][s]);
            // An unreachable step must leave the chart as it was, with no press and no object, so
            // there is no jump to play.
            if (hold < 0) {
                EXPECT_TRUE(c.route.empty());
                EXPECT_TRUE(c._objs.empty());
                continue;
            }
            EXPECT_EQ(c.route, (InputRoute{{c.tick_of(2, 1), hold}}));
            // The robot lands on the step and runs off its far end.
            c.finish_at(5);
            const PatternRun run = play(c);
            EXPECT_TRUE(run.result.finished) << run;
        }
    }
}

TEST(SurfaceRobot, RobotSpikesAreCentredUnderTheHeldJumpsTop) {
    ChartBuilder c = chart_at_128();
    c.start_mode = Mode::ROBOT;
    const double x = c.probe(2, 1).x;
    c.robot_spikes(2, 1, 3, 40);
    const double top = x + c._robot_profile(Speed::X1, 40).apex_x;
    ASSERT_EQ(c._objs.size(), 3u);
    // With three spikes the middle one is exactly under the apex and the others 64 px to each
    // side. The apex has to come from the same 40-tick hold as the press, as a different hold
    // gives a different profile.
    for (int k = 0; k < 3; ++k) EXPECT_EQ((c._objs[k].x0 + c._objs[k].x1) / 2, top + (k - 1) * 64.0);
    EXPECT_EQ(c.route, (InputRoute{{c.tick_of(2, 1), 40}}));
    EXPECT_EQ(c.hints.at(0).kind, "robot");
}

TEST(SurfaceDash, DashOrbsHoldForTheirBeats) {
    struct Case {
        double beats;
        int64_t ticks;  // at 128 bpm a beat is 112.5 ticks
    };
    // Beats are rounded to the nearest tick with halves going up: 2.5 beats are 281.25 ticks and
    // give 281, 1 beat is 112.5 and gives 113. Very short or zero lengths still hold for 1 tick,
    // so the press exists.
    const Case cases[] = {{2.5, 281}, {1.0, 113}, {0.75, 84}, {0.5, 56}, {0.001, 1}, {0.0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.beats);
        ChartBuilder c = chart_at_128();
        c.dash_orb_at(2, 1, 20.0, k.beats);
        EXPECT_EQ(c.route, (InputRoute{{c.tick_of(2, 1), k.ticks}}));
    }
    ChartBuilder c = chart_at_128();
    const ProbeResult p = c.probe(2, 1);
    // Asks for 80 degrees, but the stored angle is 70; the last argument selects the magenta orb.
    c.dash_orb_at(2, 1, 80.0, 1.0, true);
    ASSERT_EQ(c._objs.size(), 1u);
    EXPECT_EQ(c._objs[0].sub, static_cast<int32_t>(sim::Orb::DASH_MAGENTA));
    EXPECT_EQ(c._objs[0].aux, 70.0) << "clamped by the orb";
    EXPECT_EQ(c._objs[0].x0 + Tune::ORB_HIT / 2, p.x);
    EXPECT_EQ(c.hints.at(0).kind, "dash");
}

TEST(SurfaceSaws, SawsSinkIntoTheSurfaceUnderTheJumpTop) {
    struct Case {
        sim::Saw size;
        double sink;
        int gs;
        double depth;  // of the centre inside the surface
    };
    // The depth is the sink factor times a length that depends on the size: 69 px for large, 46
    // for medium and 25.6 for small. So 0.25 of a medium saw is 11.5, and a sink of 0 puts the
    // centre right on the surface.
    const Case cases[] = {
        {sim::Saw::LARGE, 0.5, 1, 34.5}, {sim::Saw::MEDIUM, 0.25, 1, 11.5},  {sim::Saw::SMALL, 0.25, 1, 6.4},
        {sim::Saw::SMALL, 0.0, 1, 0.0},  {sim::Saw::MEDIUM, 0.25, -1, 11.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(k.size) << " sink " << k.sink << " gs " << k.gs);
        ChartBuilder c = chart_at_128();
        double surface = 0.0;
        if (k.gs == -1) {
            c.start_grav = -1;
            c.block(-64, 5, 60);  // a ceiling whose underside is at 320
            surface = 320.0;
        }
        const ProbeResult p = c.probe(2, 1);
        // Holds for the flipped case too: with gravity -1, resting against the underside of the
        // block counts as being on the ground.
        ASSERT_TRUE(p.on_ground);
        // Skips what the ceiling block added, so the saw is found at the same relative place in
        // both gravity cases.
        const size_t first = c._objs.size();
        c.saw_jump(2, 1, k.size, k.sink);
        ASSERT_EQ(c._objs.size(), first + 1);
        const LevelBuilder::ObjectRow& saw = c._objs[first];
        EXPECT_EQ(saw.sub, LevelData::HZ_SAW);
        EXPECT_EQ((saw.x0 + saw.x1) / 2, p.x + c._jump_profile(Speed::X1).apex_x);
        // Sinking goes against the player's up direction: a medium saw on the floor has its centre
        // at 0 - 11.5 = -11.5, one on the ceiling at 320 + 11.5 = 331.5, inside the block.
        EXPECT_NEAR((saw.y0 + saw.y1) / 2, surface - k.depth * k.gs, 1e-9);
        EXPECT_NEAR(saw.x1 - saw.x0, 2 * Tune::saw_r(k.size), 1e-9);
        c.finish_at(4);
        const PatternRun run = play(c);
        EXPECT_TRUE(run.result.finished) << "the jump clears the saw: " << run;
    }
}

TEST(SurfaceSaws, ASawAtIsShiftedFromThePlayerWithoutAPress) {
    ChartBuilder c = chart_at_128();
    const ProbeResult p = c.probe(2, 1);
    c.saw_at(2, 1, 100.0, 50.0, sim::Saw::LARGE, true);
    ASSERT_EQ(c._objs.size(), 1u);
    EXPECT_EQ((c._objs[0].x0 + c._objs[0].x1) / 2, p.x + 100.0);
    EXPECT_EQ((c._objs[0].y0 + c._objs[0].y1) / 2, p.y + 50.0);
    // The flag passed last is stored as 1 in the visual's `rot`, which for a saw is therefore not
    // an angle in degrees as it is for a spike.
    EXPECT_EQ(c._vis[0].rot, 1);
    EXPECT_TRUE(c.route.empty());
}

TEST(SurfaceDual, DualSpikesStandOnTheFloorAndHangFromTheDualCeiling) {
    ChartBuilder c = chart_at_128();
    c.dual_on(2, 1, 0.0);
    const ProbeResult p = c.probe(3, 1);
    // The hanging spikes are placed from this ceiling: 640 px is 10 rows, so they sit in row 9,
    // the last one below it.
    ASSERT_EQ(p.ceil_y, 640.0);
    const size_t first = c._objs.size();
    c.dual_spikes(3, 1, 2);
    ASSERT_EQ(c._objs.size(), first + 4);
    const double top = p.x + c._jump_profile(Speed::X1).apex_x;
    // Rows come in pairs, floor then ceiling, for each column. An even count has no spike under
    // the apex itself: the two columns are 32 px to either side of it.
    for (size_t k = 0; k < 2; ++k) {
        const LevelBuilder::ObjectRow& floor = c._objs[first + 2 * k];
        const LevelBuilder::ObjectRow& ceiling = c._objs[first + 2 * k + 1];
        const double cx = top + (k == 0 ? -32.0 : 32.0);
        EXPECT_EQ((floor.x0 + floor.x1) / 2, cx);
        EXPECT_EQ((ceiling.x0 + ceiling.x1) / 2, cx);
        EXPECT_EQ(floor.y0, 19.2);
        EXPECT_EQ(ceiling.y0, 9 * 64 + 19.2);
        EXPECT_EQ(c._vis[static_cast<size_t>(ceiling.vis)].rot, 180);
    }
    // The last hint is checked, since the dual portal has already recorded one of its own.
    EXPECT_EQ(c.hints.back().kind, "tap");
}

TEST(SurfacePatterns, EveryObstacleSitsOnItsPress) {
    // Setup passed as `before` runs ahead of the object count, so the dual portal does not count
    // among the objects the pattern placed, one of which must be the killer.
    const auto robot = [](ChartBuilder& c) { c.start_mode = Mode::ROBOT; };
    const auto dual = [](ChartBuilder& c) { c.dual_on(2, 1); };
    const PressCase cases[] = {
        {"ball flip",
         {},
         [](ChartBuilder& c) {
             c.ball_section(2, 1, 4, 1, {{2, 3}, {3, 1}});
         },
         2,
         3,
         DC::SPIKE},
        {"ball flip back",
         {},
         [](ChartBuilder& c) {
             // The same section as the case above, but now the press back down is left out, so the
             // ball stays on the ceiling and meets the hanging spikes.
             c.ball_section(2, 1, 4, 1, {{2, 3}, {3, 1}});
         },
         3,
         1,
         DC::SPIKE},
        {"spider flip",
         {},
         [](ChartBuilder& c) {
             c.spider_section(2, 1, 4, 1, {{2, 3}, {3, 1}});
         },
         2,
         3,
         DC::SPIKE},
        {"spider flip back",
         {},
         [](ChartBuilder& c) {
             c.spider_section(2, 1, 4, 1, {{2, 3}, {3, 1}});
         },
         3,
         1,
         DC::SPIKE},
        {"robot_step_up", robot, [](ChartBuilder& c) { (void)c.robot_step_up(2, 1, 2, 5); }, 2, 1, DC::BLOCK},
        {"robot_spikes", robot, [](ChartBuilder& c) { c.robot_spikes(2, 1, 2, 30); }, 2, 1, DC::SPIKE},
        {"dash hop", [](ChartBuilder& c) { c.jump(2, 1); },
         [](ChartBuilder& c) {
             // The jump at 2:1 is setup and keeps its press; only the orb press at 2:1.5 is
             // removed. The player then falls short into the pit, so the death is matched against
             // the gaps the pattern added and not against an object.
             c.dash_orb_at(2, 1.5, 0.0, 1.0);
             c.pit_to_landing(2, 1);
         },
         2, 1.5, DC::PIT},
        {"small saw_jump", {}, [](ChartBuilder& c) { c.saw_jump(2, 1); }, 2, 1, DC::SPIKE},
        {"large saw_jump", {}, [](ChartBuilder& c) { c.saw_jump(2, 1, sim::Saw::LARGE, 0.5); }, 2, 1, DC::SPIKE},
        {"dual_spikes", dual,
         [](ChartBuilder& c) {
             c.dual_spikes(3, 1, 2);
             c.dual_off(4, 1);
         },
         3, 1, DC::SPIKE},
    };
    for (const PressCase& k : cases) check_press_case(k);
}

TEST(SurfacePatterns, FaultsAreReportedWithTheirBeatAndSkipOnlyWhatTheyName) {
    const auto jump_first = [](ChartBuilder& c) { c.jump(2, 1); };
    // Sections and `saw_jump` report the fault and still record their presses and objects, while
    // the robot and dual operations refuse and record nothing. A section adds two portals plus two
    // spikes per flip: one flip gives 4 objects, three give 8, none gives 2.
    const ErrorCase cases[] = {
        {"an odd number of ball flips",
         {},
         [](ChartBuilder& c) {
             c.ball_section(2, 1, 4, 1, {{2, 3}});
         },
         {"2.0:1.0: ball section needs an even number of flips"},
         1,
         4},
        {"an odd number of spider flips",
         {},
         [](ChartBuilder& c) {
             c.spider_section(2, 1, 4, 1, {{2, 3}, {3, 1}, {3, 3}});
         },
         {"2.0:1.0: spider section needs an even number of flips"},
         3,
         8},
        {"a ball portal in the air",
         jump_first,
         [](ChartBuilder& c) { c.ball_section(2, 1.5, 4, 1, {}); },
         {"2.0:1.5: ball portal needs the player on the ground"},
         0,
         2},
        {"a spider portal in the air",
         jump_first,
         [](ChartBuilder& c) { c.spider_section(2, 1.5, 4, 1, {}); },
         {"2.0:1.5: spider portal needs the player on the ground"},
         0,
         2},
        {"a ball flip in the air",
         {},
         [](ChartBuilder& c) {
             // A quarter beat after the first flip the ball is still between the surfaces. The
             // count is even, so the only error is the one for the second flip, and both flips
             // keep their presses and spikes.
             c.ball_section(2, 1, 4, 1, {{2, 3}, {2, 3.25}});
         },
         {"2.0:3.25: ball flip needs the ball on a surface"},
         2,
         6},
        {"a spider tap in the air",
         jump_first,
         [](ChartBuilder& c) {
             // The jump is still in progress at both beats, so the portal and the first tap each
             // report a fault; the tap at 3:1 is fine.
             c.spider_section(2, 1.25, 4, 1, {{2, 1.5}, {3, 1}});
         },
         {"2.0:1.25: spider portal needs the player on the ground",
          "2.0:1.5: spider tap needs the spider on a surface"},
         2,
         6},
        {"robot_step_up outside the robot",
         {},
         [](ChartBuilder& c) { (void)c.robot_step_up(2, 1); },
         {"2.0:1.0: robot_step_up needs the robot on the ground"},
         0,
         0},
        {"robot_step_up in the air",
         [](ChartBuilder& c) {
             c.start_mode = Mode::ROBOT;
             c.jump(2, 1);
         },
         [](ChartBuilder& c) { (void)c.robot_step_up(2, 1.5); },
         {"2.0:1.5: robot_step_up needs the robot on the ground"},
         0,
         0},
        {"a robot step of 3 rows at HALF",
         [](ChartBuilder& c) {
             // This is the combination the hold table above marks with -1: on the ground in robot
             // mode, but with the apex too low.
             c.start_mode = Mode::ROBOT;
             c.start_speed = Speed::HALF;
         },
         [](ChartBuilder& c) { (void)c.robot_step_up(2, 1, 3); },
         {"2.0:1.0: robot_step_up 3 rows is higher than a full robot jump"},
         0,
         0},
        {"robot_spikes outside the robot",
         {},
         [](ChartBuilder& c) { c.robot_spikes(2, 1, 2); },
         {"2.0:1.0: robot_spikes needs the robot on the ground"},
         0,
         0},
        {"a saw jump in the air",
         {},
         [](ChartBuilder& c) {
             // The jump is part of the pattern here, so its press is counted: one for the jump and
             // one for the saw jump.
             c.jump(2, 1);
             c.saw_jump(2, 1.5);
         },
         {"2.0:1.5: saw_jump needs the player on the ground (airborne at the click)"},
         2,
         1},
        {"dual_spikes without a finite ceiling",
         {},
         [](ChartBuilder& c) { c.dual_spikes(2, 1); },
         {"2.0:1.0: dual_spikes needs a dual corridor and the player on the floor"},
         0,
         0},
        {"dual_spikes in the air",
         [](ChartBuilder& c) {
             // The dual portal provides the finite ceiling, which leaves being in the air as the
             // only reason to refuse.
             c.dual_on(2, 1);
             c.jump(3, 1);
         },
         [](ChartBuilder& c) { c.dual_spikes(3, 1.5); },
         {"3.0:1.5: dual_spikes needs a dual corridor and the player on the floor"},
         0,
         0},
    };
    for (const ErrorCase& k : cases) check_error_case(k);
}

TEST(SurfacePatterns, AfterADeadProbeTheChecksFailWithoutUsingTheInfiniteCeiling) {
    ChartBuilder c = chart_at_128();
    c.spike(c.x_at(2, 1), 0);  // nothing jumps it
    const ProbeResult dead = c.probe_tick(c.tick_of(3, 1));
    ASSERT_TRUE(dead.dead);
    // Infinity has no integer row, so an operation that places things from the ceiling has to
    // reject this probe before it converts the value.
    ASSERT_EQ(dead.ceil_y, std::numeric_limits<double>::infinity());
    // Drops what the probe above recorded, so the count below covers only the three calls that
    // follow.
    c.errors.clear();
    c.dual_spikes(3, 1);
    EXPECT_EQ(c.robot_step_up(3, 1), -1);
    c.robot_spikes(3, 1);
    // Each call leaves two errors, its own message being the second, which is why the odd indices
    // are checked.
    ASSERT_EQ(c.errors.size(), 6u) << joined(c.errors);
    EXPECT_EQ(c.errors[1], "3.0:1.0: dual_spikes needs a dual corridor and the player on the floor");
    EXPECT_EQ(c.errors[3], "3.0:1.0: robot_step_up needs the robot on the ground");
    EXPECT_EQ(c.errors[5], "3.0:1.0: robot_spikes needs the robot on the ground");
    // The one object is the spike placed at the start of the test.
    EXPECT_EQ(c._objs.size(), 1u) << "nothing placed";
    EXPECT_TRUE(c.route.empty());
}

}  // namespace
}  // namespace quenlark::level
