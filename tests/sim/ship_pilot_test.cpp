#include "sim/ship_pilot.h"

#include "level_fixture.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::sim {
namespace {

ShipPilot pilot_of(std::string kind, std::vector<PathPoint> points, int64_t t1 = 1000000) {
    return ShipPilot::for_path(ShipPath{0, t1, std::move(points), kind});
}

TEST(ShipPilotPath, EasesBetweenPointsAndHoldsTheEnds) {
    EXPECT_EQ(ShipPilot().target(1.0), 320.0);

    const std::vector<PathPoint> pts = {{1.0, 100.0}, {2.0, 420.0}, {2.0, 50.0}, {3.0, 50.0}};
    const ShipPilot ship(pts);
    ShipPilot wave = pilot_of("wave", pts);
    EXPECT_EQ(ship.target(0.0), 100.0);
    EXPECT_EQ(ship.target(1.0), 100.0);
    EXPECT_DOUBLE_EQ(ship.target(1.5), 260.0);                    // smoothstep of a half is a half
    EXPECT_DOUBLE_EQ(ship.target(1.25), 100.0 + 320.0 * 5 / 32);  // of a quarter, 5/32
    EXPECT_DOUBLE_EQ(wave.target(1.25), 180.0);                   // the wave is linear
    EXPECT_EQ(ship.target(2.0), 420.0);                           // the first point at or after tau closes the segment
    EXPECT_EQ(ship.target(2.5), 50.0);                            // a zero-length segment does not divide by zero
    EXPECT_EQ(ship.target(9.0), 50.0);
    EXPECT_EQ(pilot_of("ufo", {{0.0, 7.0}}).target(5.0), 7.0);
}

/// A simulation in a flight mode whose state the tests set by hand.
struct Fixture {
    explicit Fixture(Mode mode) : level(test::level_of({}, test::start(mode))), sim(&level) {}
    LevelData level;
    Sim sim;
};

TEST(ShipPilotHold, KeepsMinimumHoldAndReleaseTimes) {
    Fixture f(Mode::SHIP);
    ShipPilot pilot({{0.0, 320.0}});
    Sim& sim = f.sim;
    sim.vy = 0.0;
    const auto at = [&](double y) {
        sim.y = y;
        const TickInput in = pilot.decide(sim);
        ++sim.tick;
        return in;
    };
    // Far below the path: the first press is allowed at once.
    EXPECT_EQ(at(100.0), (TickInput{true, true}));
    // Far above from the next tick on: held for 8 ticks in all before the release.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(at(600.0), (TickInput{true, false})) << i;
    EXPECT_EQ(at(600.0), (TickInput{false, false}));
    // Far below again: no new press before 8 ticks since the release.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(at(100.0), (TickInput{false, false})) << i;
    EXPECT_EQ(at(100.0), (TickInput{true, true}));
    // Inside the dead band nothing changes.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(at(320.0 + 17.0), (TickInput{true, false}));
    // The speed damps the error: rising fast just under the path already lets go.
    sim.vy = 800.0;
    EXPECT_EQ(at(300.0), (TickInput{false, false}));
}

TEST(ShipPilotHold, WaveTakesNoDampingAndShorterTimes) {
    Fixture f(Mode::WAVE);
    ShipPilot pilot = pilot_of("wave", {{0.0, 320.0}});
    Sim& sim = f.sim;
    sim.vy = 5000.0;  // the ship pilot would let go at once; the wave pilot reads only the height
    sim.y = 300.0;
    EXPECT_EQ(pilot.decide(sim), (TickInput{true, true}));
    sim.y = 340.0;  // 20 px above: outside its 8 px band, but it holds 6 ticks first
    for (int i = 1; i < 6; ++i) EXPECT_EQ(pilot.decide(sim), (TickInput{true, false})) << i;
    EXPECT_EQ(pilot.decide(sim), (TickInput{false, false}));
}

TEST(ShipPilotHold, GravityUpMirrorsTheError) {
    Fixture f(Mode::SHIP);
    ShipPilot pilot({{0.0, 320.0}});
    f.sim.gs = -1;
    f.sim.vy = 0.0;
    f.sim.y = 500.0;  // above the path with gravity up: holding pulls it down
    EXPECT_EQ(pilot.decide(f.sim), (TickInput{true, true}));
}

TEST(ShipPilotTap, TapsLastSixTicksAndWaitOutTheReleaseTime) {
    Fixture f(Mode::UFO);
    ShipPilot pilot = pilot_of("ufo", {{0.0, 320.0}});
    Sim& sim = f.sim;
    sim.vy = 0.0;
    sim.y = 100.0;  // far below: wants to press all the time
    std::string seen;
    for (int i = 0; i < 30; ++i) {
        const TickInput in = pilot.decide(sim);
        seen += in.press ? 'P' : in.hold ? 'H' : '.';
        ++sim.tick;
    }
    // Down 6 ticks, then a new tap 14 ticks after the last one began.
    EXPECT_EQ(seen, "PHHHHH........PHHHHH........PH");
}

TEST(ShipPilotTap, LetsGoOutsideItsOwnMode) {
    Fixture f(Mode::SHIP);
    ShipPilot pilot = pilot_of("ufo", {{0.0, 900.0}});
    pilot.held = true;
    EXPECT_EQ(pilot.decide(f.sim), (TickInput{false, false}));
    EXPECT_FALSE(pilot.held);
}

TEST(ShipPilotTap, SwingSteersBackToGravityDownBeforeTheEnd) {
    Fixture f(Mode::SWING);
    ShipPilot pilot = pilot_of("swing", {{0.0, 320.0}}, 1000);
    EXPECT_EQ(pilot.t_end, 1000);
    Sim& sim = f.sim;
    sim.vy = 0.0;
    struct Case {
        int64_t tick;  // the simulation's current tick; the decision is for the next one
        int gs;
        double y;
        bool press;
    };
    const Case cases[] = {
        {926, 1, 100.0, true},    // 73 ticks before the end: steering as usual, below with gravity down
        {926, -1, 100.0, false},  // ... with gravity up, below the path, it waits
        {927, 1, 100.0, false},   // 72 ticks before: only gravity up makes it press
        {927, -1, 500.0, true},  {999, -1, 320.0, true}, {1200, 1, 100.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        pilot.reset();
        sim.tick = c.tick;
        sim.gs = c.gs;
        sim.y = c.y;
        EXPECT_EQ(pilot.decide(sim).press, c.press);
    }
}

TEST(ShipPilotEvery, DecidesOnMultiplesAndCarriesTheHeldStateBetween) {
    Fixture f(Mode::SHIP);
    ShipPilot pilot({{0.0, 320.0}}, 2);
    Sim& sim = f.sim;
    sim.vy = 0.0;
    sim.y = 100.0;
    sim.tick = 0;  // next tick 1: no decision
    EXPECT_EQ(pilot.decide(sim), (TickInput{false, false}));
    sim.tick = 1;  // next tick 2
    EXPECT_EQ(pilot.decide(sim), (TickInput{true, true}));
    sim.y = 600.0;
    for (int64_t t = 2; t < 8; ++t) {
        sim.tick = t;
        EXPECT_EQ(pilot.decide(sim), (TickInput{true, false})) << t;
    }
    sim.tick = 8;  // 8 ticks since the press, but tick 9 is odd
    EXPECT_EQ(pilot.decide(sim), (TickInput{true, false}));
    sim.tick = 9;
    EXPECT_EQ(pilot.decide(sim), (TickInput{false, false}));
    EXPECT_EQ(ShipPilot({}, 0).every, 1);
}

/// Flies a fresh simulation with the pilot and returns the largest miss of the path's height
/// after the first `settle` seconds.
double fly(Mode mode, ShipPilot pilot, double seconds, double settle) {
    const LevelData lv = test::level_of({}, test::start(mode));
    Sim sim(&lv);
    double worst = 0.0;
    while (sim.tick < static_cast<int64_t>(seconds * Tune::TICK_HZ) && !sim.dead) {
        const TickInput in = pilot.decide(sim);
        sim.step(in.hold, in.press);
        const double t = static_cast<double>(sim.tick) * Tune::DT;
        if (t >= settle) worst = std::max(worst, std::fabs(sim.y - pilot.target(t)));
    }
    EXPECT_FALSE(sim.dead);
    return worst;
}

TEST(ShipPilotFlight, EveryKindFollowsItsPath) {
    const std::vector<PathPoint> path = {{0.0, 320.0}, {1.0, 200.0}, {2.0, 460.0}, {3.0, 300.0}};
    struct Case {
        Mode mode;
        std::string kind;
        double tolerance;  // px; a tap pilot overshoots by about one jump
    };
    const Case cases[] = {
        {Mode::SHIP, "ship", 40.0},
        {Mode::WAVE, "wave", 30.0},
        {Mode::UFO, "ufo", 150.0},
        {Mode::SWING, "swing", 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const double worst = fly(c.mode, pilot_of(c.kind, path), 3.0, 0.5);
        EXPECT_LT(worst, c.tolerance);
    }
}

}  // namespace
}  // namespace quenlark::sim
