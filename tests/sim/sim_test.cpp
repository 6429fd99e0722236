/*
 * Checks the movement rules of a simulated figure by stepping it tick by tick and comparing speed,
 * position, flags and events with the Tune constants or with measured numbers. Each test builds
 * its level first and hands its address to the Sim, then calls step(hold, press), where hold is
 * the button's state and press marks a new push. Events pile up in the Sim until take_events
 * drains them, so a check either names the tick or looks at the end of the list. States that are
 * slow to reach by play are made by editing a snapshot and restoring it.
 */
#include "sim/sim.h"

#include "base/det_math.h"
#include "base/rng.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::sim {
namespace {

using test::Obj;
using test::start;
using K = LevelData::K;
using EV = Sim::EV;
using DC = Sim::DC;

// Length of one tick in seconds: an acceleration times DT is the change of speed in one step.
constexpr double DT = Tune::DT;

// A negative tick matches an event of any tick. The first step is tick 1, so has_event(events,
// EV::JUMP, 1) asks whether the very first step jumped.
bool has_event(const std::vector<SimEvent>& events, EV type, int32_t tick = -1) {
    for (const SimEvent& e : events) {
        if (e.type == type && (tick < 0 || e.tick == tick)) return true;
    }
    return false;
}

// One speed for the whole level: the single entry begins at x 0 and nothing follows it.
Json speeds(int speed) { return Json{{"speed_x", {0.0}}, {"speed_id", {speed}}}; }

// Shallow merge: on a shared key the value from b replaces the whole value from a, arrays
// included. The first argument is a copy, so the caller's object keeps its contents.
Json merge(Json a, const Json& b) {
    for (auto it = b.begin(); it != b.end(); ++it) a[it.key()] = it.value();
    return a;
}

// A single press from the floor: when the cube lands and how high its box rises.
TEST(SimCube, JumpArcsBySpeedAndSize) {
    // land_after counts the ticks after the jump tick. The jump is made in tick 1, so 102 means
    // that the landing falls in tick 103. The apex bounds are a rise above the starting y, not a
    // height above the floor.
    struct Case {
        int speed;
        bool mini;
        int64_t land_after;
        double apex_lo, apex_hi;
    };
    const Case cases[] = {
        {1, false, 102, 136.0, 137.0},
        {0, false, 99, 125.0, 126.0},
        {1, true, 81, 86.0, 87.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " mini " << c.mini);
        const LevelData lv = test::level_of({}, merge(speeds(c.speed), start(Mode::CUBE, 0.0, c.mini)));
        Sim sim(&lv);
        // Read from the Sim because a mini figure rests at a lower centre than a normal one.
        const double y0 = sim.y;
        sim.step(false, true);
        ASSERT_TRUE(has_event(sim.events, EV::JUMP, 1));
        double apex = sim.y;
        // The tick limit ends the loop if the cube fails to land, so a broken landing shows up as
        // a failed expectation and not as a hang.
        while (!sim.on_ground && sim.tick < 400) {
            sim.step(false, false);
            apex = std::max(apex, sim.y);
        }
        EXPECT_EQ(sim.tick - 1, c.land_after);
        EXPECT_TRUE(has_event(sim.events, EV::LAND, static_cast<int32_t>(sim.tick)));
        EXPECT_GT(apex - y0, c.apex_lo);
        EXPECT_LT(apex - y0, c.apex_hi);
        // Compared exactly: a landing has to put the figure back on its resting height, not merely
        // near it.
        EXPECT_EQ(sim.y, y0);
        EXPECT_EQ(sim.jumps, 1);
    }
}

TEST(SimCube, HeldInputJumpsAgainTheTickAfterEachLanding) {
    const LevelData lv = test::level_of({});
    Sim sim(&lv);
    std::vector<int64_t> jumps;
    std::vector<int64_t> lands;
    for (int t = 0; t < 400; ++t) {
        // The press is given in the first tick only, so the later jumps can come from nothing but
        // the held button.
        sim.step(true, t == 0);
        for (const SimEvent& e : sim.take_events()) {
            if (e.type == EV::JUMP) jumps.push_back(e.tick);
            if (e.type == EV::LAND) lands.push_back(e.tick);
        }
    }
    ASSERT_GE(jumps.size(), 3u);
    EXPECT_EQ(jumps[0], 1);
    // With arcs of 102 ticks the jumps fall in ticks 1, 104, 207 and 310, and the landings in 103,
    // 206 and 309. The last jump is left out of the pairing because its landing can lie beyond
    // tick 400.
    for (size_t i = 0; i + 1 < jumps.size(); ++i) EXPECT_EQ(jumps[i + 1], lands[i] + 1);
}

// The latch, seen through a ship, which never spends a press.
TEST(SimInput, PressesSurviveForTheTapBuffer) {
    const LevelData lv = test::level_of({}, start(Mode::SHIP));
    Sim sim(&lv);
    sim.step(false, true);  // pressed and released inside one tick
    EXPECT_TRUE(sim.held);
    EXPECT_TRUE(sim.unspent);
    sim.step(false, false);
    EXPECT_FALSE(sim.held);
    EXPECT_FALSE(sim.unspent);

    // With a buffer of 3 the press outlives three released ticks and is dropped in the fourth. The
    // value at the start of the test let it go in the first.
    sim.tap_buffer = 3;
    sim.step(false, true);
    for (int released = 1; released <= 3; ++released) {
        sim.step(false, false);
        EXPECT_TRUE(sim.unspent) << released;
    }
    sim.step(false, false);
    EXPECT_FALSE(sim.unspent);

    // A fresh press, as the one before has expired. Twenty held ticks are well past the buffer of
    // 3, so it is the holding that keeps it alive.
    sim.step(false, true);
    for (int held = 0; held < 20; ++held) sim.step(true, false);  // holding keeps it however long
    EXPECT_TRUE(sim.unspent);
}

TEST(SimRun, SpeedChangeSplitsTheTick) {
    const double b = 1000.0;
    const LevelData lv = test::level_of({}, Json{{"speed_x", {0.0, b}}, {"speed_id", {1, 3}}});
    Sim sim(&lv);
    while (sim.x + sim.vx * DT < b) sim.step(false, false);
    // The loop stops when one more full move would reach b, so the next step is the one that
    // crosses the boundary.
    const double before = sim.x;
    sim.step(false, false);
    // Time in seconds left of the tick once b is reached. If a full move were 4 px and passed b by
    // 1 px, a quarter of the tick would remain, to be travelled at the new speed.
    const double leftover = (before + Tune::VX[1] * DT - b) / Tune::VX[1];
    EXPECT_EQ(sim.x, b + Tune::VX[3] * leftover);
    // Guards against a tick that runs to its end at the old speed and changes only afterwards.
    EXPECT_NE(sim.x, before + Tune::VX[1] * DT);
    EXPECT_EQ(sim.spd, Speed::X3);
    EXPECT_EQ(sim.vx, Tune::VX[3]);
    EXPECT_EQ(sim.seg, 1);
    // Nothing else may have been emitted on the whole way to the boundary. The event's subject is
    // the new speed id, 3, not the index of the segment, 1.
    ASSERT_EQ(sim.events.size(), 1u);
    EXPECT_EQ(sim.events[0], (SimEvent{EV::SPEED, static_cast<int32_t>(sim.tick), 3}));
    // The simulation's x follows the level's own time-to-x conversion.
    EXPECT_NEAR(sim.x, lv.x_at_time(static_cast<double>(sim.tick) * DT), 1e-9);
}

TEST(SimRun, DeathsByPitAndField) {
    struct Case {
        const char* what;
        Json extra;
        DC cause;
    };
    // The two gaps differ in where they end: at 5000 the floor never comes back in time, at 250 it
    // returns when the cube is already too deep to be lifted onto it. The third case has no
    // ceiling to stop it, so it leaves the field at the top.
    const Case cases[] = {
        {"falling into a gap", Json{{"gaps", {100.0, 5000.0}}}, DC::PIT},
        {"meeting the floor too deep after a gap", Json{{"gaps", {100.0, 250.0}}}, DC::PIT},
        {"rising away with gravity up", start(Mode::CUBE, 0.0, false, -1), DC::OUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelData lv = test::level_of({}, c.extra);
        Sim sim(&lv);
        for (int t = 0; t < 2000 && !sim.dead; ++t) sim.step(false, false);
        ASSERT_TRUE(sim.dead);
        EXPECT_EQ(sim.death_cause, c.cause);
        // No object is to blame for these deaths, which -1 stands for, both here and as the
        // subject of the event.
        EXPECT_EQ(sim.death_obj, -1);
        ASSERT_FALSE(sim.events.empty());
        EXPECT_EQ(sim.events.back(), (SimEvent{EV::DEATH, static_cast<int32_t>(sim.tick), -1}));
        // An ended run ignores further steps.
        const int64_t tick = sim.tick;
        const double x = sim.x;
        const size_t n = sim.events.size();
        sim.step(true, true);
        EXPECT_EQ(sim.tick, tick);
        EXPECT_EQ(sim.x, x);
        EXPECT_EQ(sim.events.size(), n);
    }
    // A short gap: the cube's bottom comes back to the floor less than the tolerance deep and lands.
    const LevelData shallow = test::level_of({}, Json{{"gaps", {100.0, 140.0}}});
    Sim sim(&shallow);
    for (int t = 0; t < 200; ++t) sim.step(false, false);
    EXPECT_FALSE(sim.dead);
    // y is the centre of the figure, so resting on a floor at 0 puts it half an outer box above
    // that.
    EXPECT_EQ(sim.y, Tune::HALF_OUT);
}

TEST(SimRun, FinishEndsTheRun) {
    const LevelData lv = test::level_of({}, Json{{"finish_x", 100.0}});
    Sim sim(&lv);
    while (!sim.finished && sim.tick < 100) sim.step(false, false);
    // The first tick whose x is at or past the finish. With 3 px a tick it would be the 34th,
    // since 33 ticks reach only 99.
    EXPECT_EQ(sim.tick, static_cast<int64_t>(std::ceil(100.0 / (Tune::VX[1] * DT))));
    EXPECT_TRUE(has_event(sim.events, EV::FINISH, static_cast<int32_t>(sim.tick)));
    // Exactly 100, even when the last move carries x beyond the finish.
    EXPECT_EQ(sim.percent(), 100.0);
    const double x = sim.x;
    sim.step(true, true);
    EXPECT_EQ(sim.x, x);
}

TEST(SimModes, ShipAccelerationStagesAndLimits) {
    const LevelData lv = test::level_of({}, start(Mode::SHIP));
    Sim up(&lv);
    EXPECT_EQ(up.y, 320.0);
    up.step(true, true);
    // Exact, because the speed starts from 0. The later differences between two speeds carry
    // rounding and are compared with a tolerance.
    EXPECT_EQ(up.vy, Tune::SHIP_A_HOLD1 * DT);
    while (up.vy < Tune::SHIP_A_SWITCH) up.step(true, false);
    // The speed has now reached the switch, so the next tick has to use the second stage's
    // acceleration.
    const double at_switch = up.vy;
    up.step(true, false);
    EXPECT_NEAR(up.vy - at_switch, Tune::SHIP_A_HOLD2 * DT, 1e-9);
    // Enough ticks to run into the limit, where the speed is clamped and can be compared exactly.
    for (int t = 0; t < 80; ++t) up.step(true, false);
    EXPECT_EQ(up.vy, Tune::SHIP_MAX_UP);

    Sim down(&lv);
    down.step(false, false);
    EXPECT_EQ(down.vy, -Tune::SHIP_A_FREE1 * DT);
    while (down.vy > -Tune::SHIP_A_SWITCH) down.step(false, false);
    const double at = down.vy;
    down.step(false, false);
    EXPECT_NEAR(at - down.vy, Tune::SHIP_A_FREE2 * DT, 1e-9);
    for (int t = 0; t < 80; ++t) down.step(false, false);
    EXPECT_EQ(down.vy, -Tune::SHIP_MAX_DOWN);

    const LevelData small = test::level_of({}, start(Mode::SHIP, 0.0, true));
    // A mini ship has accelerations and limits of its own, and a half size of 19.2, which is 0.6
    // of the normal 32.
    Sim mini(&small);
    mini.step(true, true);
    EXPECT_EQ(mini.vy, Tune::SHIP_MINI_A_HOLD1 * DT);
    for (int t = 0; t < 100; ++t) mini.step(true, false);
    EXPECT_EQ(mini.vy, Tune::SHIP_MINI_MAX_UP);
    EXPECT_EQ(mini.half, 19.2);
}

TEST(SimModes, BallFlipsOnlyOnAPressItCanUse) {
    const LevelData lv = test::level_of({}, start(Mode::BALL));
    Sim sim(&lv);
    sim.step(false, true);
    EXPECT_EQ(sim.gs, -1);
    // Gravity acts in the flip tick already with its new sign: subtracting a pull times -1 adds to
    // the flip speed.
    EXPECT_EQ(sim.vy, Tune::BALL_FLIP_V - Tune::G[1] * Tune::BALL_G_MUL * -1 * DT);
    EXPECT_TRUE(has_event(sim.events, EV::FLIP, 1));
    EXPECT_EQ(sim.flips, 1);

    // In the air a press does nothing and is gone after the next released tick.
    for (int t = 0; t < 10; ++t) sim.step(false, false);
    sim.step(false, true);
    EXPECT_EQ(sim.gs, -1);
    EXPECT_TRUE(sim.unspent);
    sim.step(false, false);
    EXPECT_FALSE(sim.unspent);
    while (!sim.on_ground) sim.step(false, false);
    // The press made in the air has expired, so the ball has to stay on the ceiling once it lands
    // there.
    sim.step(false, false);
    EXPECT_EQ(sim.gs, -1);

    // Pressed in the air and held until landing: flips in the tick after it lands.
    sim.step(false, false);
    sim.step(false, true);  // on the ceiling now, flips back down
    ASSERT_EQ(sim.gs, 1);
    for (int t = 0; t < 5; ++t) sim.step(false, false);
    // Holding keeps this press unspent through the air. The landing tick itself still leaves
    // gravity alone, and the tick after it spends the press.
    sim.step(true, true);
    while (!sim.on_ground) sim.step(true, false);
    const int64_t landed = sim.tick;
    EXPECT_EQ(sim.gs, 1);
    sim.step(true, false);
    EXPECT_EQ(sim.gs, -1);
    EXPECT_TRUE(has_event(sim.events, EV::FLIP, static_cast<int32_t>(landed + 1)));
}

TEST(SimModes, UfoJumpsUnlessAnOrbTakesThePress) {
    const LevelData lv = test::level_of({}, start(Mode::UFO, 0.0));
    Sim sim(&lv);
    sim.step(false, true);
    EXPECT_EQ(sim.vy, Tune::UFO_JUMP);  // no gravity in the jump tick
    EXPECT_TRUE(has_event(sim.events, EV::JUMP, 1));
    sim.step(false, false);
    EXPECT_EQ(sim.vy, Tune::UFO_JUMP - Tune::UFO_G_HI * DT);

    // Already rising faster than the jump speed: the jump keeps the speed.
    SimSnapshot fast = sim.snapshot();
    // Above both the jump speed and the flight limit, so the result shows which of the two is
    // applied in the jump tick: neither.
    fast.vy = 1000.0;
    ASSERT_TRUE(sim.restore(fast));
    sim.step(false, true);
    EXPECT_EQ(sim.vy, 1000.0);
    sim.step(false, false);
    EXPECT_EQ(sim.vy, Tune::SHIP_MAX_UP);  // the flight limit applies from the next tick

    // An orb in reach that has not acted takes the press instead.
    const LevelData with_orb = test::level_of({{K::ORB, 0, 20, 20, 80, 80}}, start(Mode::UFO));
    // The orb's reach has to be looked at before the jump is made. Otherwise the jump would spend
    // the press and leave the orb unused.
    Sim orb(&with_orb);
    orb.step(false, true);
    EXPECT_FALSE(has_event(orb.events, EV::JUMP));
    EXPECT_TRUE(has_event(orb.events, EV::ORB, 1));
    EXPECT_EQ(orb.vy, Tune::ORB_V_UFO[0]);
}

TEST(SimModes, RobotBoostLastsSixtyHeldTicks) {
    const LevelData lv = test::level_of({}, start(Mode::ROBOT));
    const double full = Tune::G[1] * DT;
    const double boosted = Tune::G[1] * Tune::ROBOT_BOOST_G * DT;
    // Held throughout; or released after 10 ticks and pressed again in the air at tick 20.
    struct Case {
        int release_at;
        int press_again_at;
        int ticks;
        int want_boosted;
    };
    // In the first case the button stays down for all 100 ticks and the boost runs out after 60.
    // In the second it is held in ticks 1 to 10, which gives 10 boosted ticks, and the new press
    // at tick 20 must add none.
    for (const Case& c : {Case{1000, 1000, 100, 60}, Case{11, 20, 50, 10}}) {
        SCOPED_TRACE(c.release_at);
        Sim sim(&lv);
        sim.step(true, true);
        // The jump tick is boosted too: it already loses the reduced gravity, which is why the
        // count below starts at 1.
        EXPECT_EQ(sim.vy, Tune::JUMP[1] * Tune::ROBOT_V_MUL - boosted);
        int boosted_ticks = 1;
        for (int t = 2; t <= c.ticks; ++t) {
            const double before = sim.vy;
            sim.step(t < c.release_at || t >= c.press_again_at, t == c.press_again_at);
            const double drop = before - sim.vy;
            // A tick loses either the reduced or the full amount of speed; a drop of another size
            // fails the test.
            if (std::fabs(drop - boosted) < 1e-9)
                ++boosted_ticks;
            else
                EXPECT_NEAR(drop, full, 1e-9) << t;
        }
        EXPECT_EQ(boosted_ticks, c.want_boosted);
    }
}

TEST(SimModes, WaveFollowsTheInputAtItsSlope) {
    const LevelData lv = test::level_of({}, start(Mode::WAVE));
    Sim sim(&lv);
    sim.step(true, true);
    // Vertical speed equal to the horizontal one is a slope of 45 degrees.
    EXPECT_EQ(sim.vy, Tune::VX[1]);
    sim.step(false, false);
    EXPECT_EQ(sim.vy, -Tune::VX[1]);
    EXPECT_FALSE(sim.unspent);  // released: the press is gone, never used

    const LevelData small = test::level_of({}, start(Mode::WAVE, 0.0, true));
    Sim mini(&small);
    // A mini wave takes its outer half size from a constant of its own, while its inner half is
    // scaled from the normal one.
    EXPECT_EQ(mini.half, Tune::WAVE_MINI_HALF);
    EXPECT_EQ(mini.half_in, Tune::HALF_IN * Tune::MINI_SCALE);
    // Held without a press: the wave goes by the button's state alone.
    mini.step(true, false);
    EXPECT_EQ(mini.vy, Tune::VX[1] * Tune::WAVE_MINI_SLOPE);
}

TEST(SimModes, SwingFlipsOnEachPress) {
    const LevelData lv = test::level_of({}, start(Mode::SWING));
    Sim sim(&lv);
    sim.step(false, true);
    EXPECT_EQ(sim.gs, -1);
    // A flip gives no speed of its own. The figure starts at rest, so this is one tick of gravity
    // pulling upward.
    EXPECT_EQ(sim.vy, Tune::SWING_G * DT);
    EXPECT_TRUE(has_event(sim.events, EV::FLIP, 1));
    EXPECT_FALSE(sim.on_ground);
    sim.step(true, false);  // holding does not flip again
    EXPECT_EQ(sim.gs, -1);
    // Flips in mid-air, so unlike the ball the swing needs no surface. Each flip also counts as a
    // jump.
    sim.step(false, true);
    EXPECT_EQ(sim.gs, 1);
    EXPECT_EQ(sim.flips, 2);
    EXPECT_EQ(sim.jumps, 2);
}

TEST(SimModes, SpiderJumpsToTheOppositeSurface) {
    struct Case {
        const char* what;
        std::vector<Obj> objs;
        double y;
        int gs;
        DC death;
    };
    // The figure is 32 to each side of its centre and rises to a ceiling at 576. The first saw has
    // its centre at (60, 596) and radius 30: from the box's corner near (32, 576) that is 28
    // across and 20 up, about 34 away, so it misses. The second, centred at (50, 230), is passed
    // at its own height only 18 from the box's edge, so it kills.
    const Case cases[] = {
        {"to the corridor's ceiling", {}, 576.0 - 32.0, -1, DC::NONE},
        {"to the underside of a solid", {{K::SOLID, 0, -100, 300, 200, 364}}, 300.0 - 32.0, -1, DC::NONE},
        {"a solid beside the span is ignored", {{K::SOLID, 0, 40, 300, 200, 364}}, 576.0 - 32.0, -1, DC::NONE},
        {"a spike on the way kills and keeps gravity", {{K::HAZARD, 0, -10, 200, 10, 230}}, 32.0, 1, DC::SPIKE},
        {"a saw whose box overlaps but circle misses is passed",
         {{K::HAZARD, 1, 30, 566, 90, 626}},
         576.0 - 32.0,
         -1,
         DC::NONE},
        {"a saw whose circle reaches kills", {{K::HAZARD, 1, 20, 200, 80, 260}}, 32.0, 1, DC::SPIKE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelData lv = test::level_of(c.objs, start(Mode::SPIDER));
        Sim sim(&lv);
        sim.step(false, true);
        EXPECT_EQ(sim.death_cause, c.death);
        EXPECT_EQ(sim.gs, c.gs);
        EXPECT_EQ(sim.y, c.y);
        if (c.death == DC::NONE) {
            EXPECT_TRUE(sim.on_ground);
            EXPECT_EQ(sim.flips, 1);
            EXPECT_TRUE(has_event(sim.events, EV::TELEPORT, 1));
            // First in the list, so no jump or landing is reported before it. The subject is -1
            // because a press caused the teleport and not an object.
            EXPECT_EQ(sim.events[0], (SimEvent{EV::TELEPORT, 1, -1}));
        } else {
            EXPECT_EQ(sim.death_obj, 0);
            EXPECT_FALSE(has_event(sim.events, EV::TELEPORT));
        }
    }
}

TEST(SimModes, CoyoteTicksAfterLeavingTheGround) {
    const LevelData lv = test::level_of({}, Json{{"gaps", {200.0, 3000.0}}});
    struct Case {
        bool assist;
        int press_after;
        bool jumps;
    };
    // With assist the press still jumps in the first four ticks off the ground and fails in the
    // fifth. Without it even the first is too late.
    const Case cases[] = {{true, 1, true}, {true, 4, true}, {true, 5, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "assist " << c.assist << " after " << c.press_after);
        Sim sim(&lv);
        sim.set_assist(c.assist);
        while (sim.on_ground) sim.step(false, false);  // the tick that leaves the ground
        // The press itself is one of the counted ticks: for press_after 4 this makes three idle
        // steps and the press comes in the fourth.
        for (int t = 1; t < c.press_after; ++t) sim.step(false, false);
        sim.step(false, true);
        EXPECT_EQ(sim.jumps, c.jumps ? 1 : 0);
    }
}

TEST(SimModes, DashFliesAtItsSlopeUntilReleaseOrGround) {
    const LevelData lv = test::level_of({});
    Sim sim(&lv);
    sim.step(false, true);  // into the air
    SimSnapshot s = sim.snapshot();
    s.dash = true;
    s.dash_k = det_tan(det_radians(70.0));
    ASSERT_TRUE(sim.restore(s));
    sim.step(true, false);
    // The speed comes from the slope alone; gravity has no part in it while the dash lasts.
    EXPECT_EQ(sim.vy, sim.vx * s.dash_k);
    EXPECT_TRUE(sim.dash);
    sim.step(false, false);
    EXPECT_FALSE(sim.dash);
    // Releasing ends the dash before gravity is applied, so this tick already pulls on the speed
    // the dash left behind.
    EXPECT_EQ(sim.vy, sim.vx * s.dash_k - Tune::G[1] * DT);

    // Back to the same moment just after the jump, now sloping down. The button stays held, so
    // only the ground can end this dash.
    s.dash_k = -0.5;
    ASSERT_TRUE(sim.restore(s));
    while (!sim.on_ground && sim.tick < 300) sim.step(true, false);
    EXPECT_TRUE(sim.on_ground);
    EXPECT_FALSE(sim.dash);
}

TEST(SimModes, FreeFallIsLimitedAndTheCubeSpins) {
    const LevelData lv = test::level_of({}, Json{{"gaps", {50.0, 1e5}}});
    Sim sim(&lv);
    while (sim.on_ground) sim.step(false, false);
    const double rot = sim.rot;
    sim.step(false, false);
    EXPECT_DOUBLE_EQ(sim.rot - rot, Tune::SPIN_DEG_PER_S * DT);

    const LevelData flat = test::level_of({});
    Sim snap(&flat);
    SimSnapshot s = snap.snapshot();
    s.y = 1000.0;
    // One more tick of gravity would end beyond the limit, so the result has to be the clamped
    // value. The height of 1000 keeps the floor out of the way.
    s.vy = -1720.0;
    s.on_ground = false;
    ASSERT_TRUE(snap.restore(s));
    snap.step(false, false);
    EXPECT_EQ(snap.vy, -Tune::MAX_FALL);

    s = Sim(&flat).snapshot();
    s.rot = 97.0;
    ASSERT_TRUE(snap.restore(s));
    snap.step(false, false);
    // On the ground the cube turns back to the nearest quarter turn by at most 5 degrees a tick:
    // 97, 92, then only the 2 degrees left to 90.
    EXPECT_DOUBLE_EQ(snap.rot, 92.0);
    snap.step(false, false);
    EXPECT_EQ(snap.rot, 90.0);
}

// A mixed route for each mode: continuing from a restored snapshot gives the same per-tick hashes as
// the run that never stopped, and restoring the same snapshot twice gives the same run twice.
TEST(SimSnapshot, RestoredRunsMatchTheUninterruptedOne) {
    for (int m = 0; m < Tune::MODE_COUNT; ++m) {
        SCOPED_TRACE(m);
        // Gives the run a block, an orb, a coin, a size portal and a speed change to meet, so that
        // there is more than position and speed for a snapshot to carry.
        const LevelData lv =
            test::level_of({{K::SOLID, 0, 300, 0, 364, 20},
                            {K::ORB, 0, 500, 40, 560, 100},
                            {K::COIN, 0, 600, 0, 664, 64},
                            {K::PORTAL, LevelData::P_SIZE_MINI, 640, -1000, 704, 3000}},
                           merge(start(Mode(m)), Json{{"speed_x", {0.0, 700.0}}, {"speed_id", {1, 2}}}));
        // A fixed seed per mode, so a failure comes back with the same inputs.
        Rng rng(static_cast<uint64_t>(m) + 1);
        std::vector<std::pair<bool, bool>> inputs;
        bool hold = false;
        for (int t = 0; t < 600; ++t) {
            const bool press = rng.below(12) == 0;
            // A press implies holding, and a held button stays down with a chance of 5 in 6 each
            // tick.
            hold = press || (hold && rng.below(6) != 0);
            inputs.emplace_back(hold, press);
        }
        Sim full(&lv);
        std::vector<uint64_t> hashes;
        SimSnapshot mid;
        for (size_t t = 0; t < inputs.size(); ++t) {
            if (t == 250) {
                // An ended run ignores its inputs, so from a dead figure the hashes would agree
                // without proving anything.
                ASSERT_FALSE(full.dead);
                // Taken before input 250 is applied, so a resumed run goes on with inputs[250] and
                // must match hashes[250].
                mid = full.snapshot();
            }
            full.step(inputs[t].first, inputs[t].second);
            hashes.push_back(full.state_hash());
        }
        // The second round also shows that running on from the snapshot leaves it unchanged.
        for (int round = 0; round < 2; ++round) {
            Sim resumed(&lv);
            ASSERT_TRUE(resumed.restore(mid));
            // A restored figure starts with its previous position equal to its current one, even
            // in the middle of a run.
            EXPECT_EQ(resumed.prev_x, resumed.x);
            for (size_t t = 250; t < inputs.size(); ++t) {
                resumed.step(inputs[t].first, inputs[t].second);
                ASSERT_EQ(resumed.state_hash(), hashes[t]) << "tick " << t + 1 << " round " << round;
            }
        }
    }
}

TEST(SimSnapshot, RestoreRefusesAnotherLevelsSnapshot) {
    const LevelData a = test::level_of({{K::SOLID, 0, 600, 0, 664, 64}});
    const LevelData b = test::level_of({});
    Sim on_a(&a);
    on_a.step(false, false);
    Sim on_b(&b);
    const double x = on_b.x;
    EXPECT_FALSE(on_b.restore(on_a.snapshot()));
    // A refused restore has to leave the Sim as it was.
    EXPECT_EQ(on_b.x, x);
    SimSnapshot bad = on_a.snapshot();
    // The level has a single object, so 0 is its only valid index and 5 points past the end.
    bad.win_idx.push_back(5);
    EXPECT_FALSE(on_a.restore(bad));
}

}  // namespace
}  // namespace quenlark::sim
