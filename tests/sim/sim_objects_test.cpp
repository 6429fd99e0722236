#include "sim/sim.h"

#include "base/det_math.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenlark::sim {
namespace {

using test::Obj;
using test::start;
using K = LevelData::K;
using EV = Sim::EV;
using DC = Sim::DC;

constexpr double DT = Tune::DT;
constexpr double TALL_LO = -1000.0;  // portals span the whole height, as the builder writes them
constexpr double TALL_HI = 3000.0;

std::vector<EV> types(const std::vector<SimEvent>& events) {
    std::vector<EV> out;
    for (const SimEvent& e : events) out.push_back(e.type);
    return out;
}

int64_t run_until_dead(Sim& sim, int limit = 3000, bool hold = false) {
    for (int t = 0; t < limit && !sim.dead && !sim.finished; ++t) sim.step(hold, false);
    return sim.tick;
}

/// The x the figure has after n ticks on a level without objects or speed changes.
double x_after(int n) {
    const LevelData empty = test::level_of({});
    Sim sim(&empty);
    for (int t = 0; t < n; ++t) sim.step(false, false);
    return sim.x;
}

TEST(SimSolids, StepsUpLowBlocksAndDiesInHighOnes) {
    const LevelData low = test::level_of({{K::SOLID, 0, 400, 0, 464, 20}});
    Sim up(&low);
    for (int t = 0; t < 200; ++t) up.step(false, false);
    EXPECT_FALSE(up.dead);
    EXPECT_EQ(up.y, 32.0);  // back on the floor after the block
    Sim on(&low);
    while (on.x + 32.0 <= 400.0) on.step(false, false);
    EXPECT_EQ(on.y, 20.0 + 32.0);
    EXPECT_TRUE(on.on_ground);

    const LevelData high = test::level_of({{K::SOLID, 0, 400, 0, 464, 30}});
    Sim wall(&high);
    run_until_dead(wall);
    EXPECT_EQ(wall.death_cause, DC::BLOCK);
    EXPECT_EQ(wall.death_obj, 0);
    EXPECT_GT(wall.x + 32.0 - 400.0, 22.4);         // the outer box is 22.4 px in
    EXPECT_LE(wall.prev_x + Tune::HALF_IN, 400.0);  // and the inner box was not, a tick ago
}

TEST(SimSolids, CubesDieOnHeadBumpsWhereShipsAreStopped) {
    const LevelData low_roof = test::level_of({{K::SOLID, 0, -100, 120, 4000, 184}});
    Sim cube(&low_roof);
    cube.step(false, true);
    run_until_dead(cube, 60);
    EXPECT_EQ(cube.death_cause, DC::BLOCK);
    EXPECT_GT(cube.y + Tune::HALF_IN, 120.0);

    const LevelData roof = test::level_of({{K::SOLID, 0, -100, 400, 4000, 464}}, start(Mode::SHIP));
    Sim ship(&roof);
    for (int t = 0; t < 200; ++t) ship.step(true, t == 0);
    EXPECT_FALSE(ship.dead);
    EXPECT_EQ(ship.y, 400.0 - 32.0);
    EXPECT_EQ(ship.vy, 0.0);
}

// A ceiling on a solid leaves a ball off the ground, and every other mode as the bounds left it.
TEST(SimSolids, CeilingHitsLeaveOnlyTheBallOffGround) {
    for (Mode m : {Mode::BALL, Mode::SHIP}) {
        SCOPED_TRACE(static_cast<int>(m));
        const LevelData lv = test::level_of({{K::SOLID, 0, -100, 60, 4000, 100}}, start(m));
        Sim sim(&lv);
        SimSnapshot s = sim.snapshot();
        s.y = 32.0;
        s.vy = 0.0;
        ASSERT_TRUE(sim.restore(s));
        sim.step(false, false);
        EXPECT_EQ(sim.y, 60.0 - 32.0);
        EXPECT_EQ(sim.on_ground, m != Mode::BALL);
    }
}

TEST(SimHazards, TouchingKillsAndLaterObjectsOfTheTickAreNotMet) {
    // Equal x0: met in file order, all in the same tick.
    const LevelData lv = test::level_of(
        {{K::PAD, 0, 100, 0, 153.3, 8.5}, {K::HAZARD, 0, 100, 0, 112.8, 25.6}, {K::COIN, 0, 100, 0, 164, 64}});
    Sim sim(&lv);
    run_until_dead(sim);
    EXPECT_EQ(sim.death_cause, DC::SPIKE);
    EXPECT_EQ(sim.death_obj, 1);
    std::vector<SimEvent> last;
    for (const SimEvent& e : sim.events) {
        if (e.tick == sim.tick) last.push_back(e);
    }
    EXPECT_EQ(types(last), (std::vector<EV>{EV::PAD, EV::DEATH}));
    EXPECT_EQ(sim.used, (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(sim.coins_mask(), 0u);
}

// Boxes that only share an edge do not touch, and a saw's circle must come strictly closer than its
// radius: built so that at tick 40 the spike's edge and the saw's circle are exactly met.
TEST(SimHazards, ReachIsStrict) {
    const int n = 40;
    const double edge = x_after(n) + 32.0;
    const double cx = edge + 24.0;  // 24 across and 32 up from the box's corner: 40 away
    struct Case {
        const char* what;
        Obj hazard;
    };
    const Case cases[] = {
        {"spike sharing an edge", {K::HAZARD, LevelData::HZ_BOX, edge, 0, edge + 12.8, 25.6}},
        {"saw at its radius", {K::HAZARD, LevelData::HZ_SAW, cx - 40.0, 96.0 - 40.0, cx + 40.0, 96.0 + 40.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelData lv = test::level_of({c.hazard});
        Sim sim(&lv);
        for (int t = 0; t < n; ++t) sim.step(false, false);
        ASSERT_EQ(sim.x + 32.0, edge);
        EXPECT_FALSE(sim.dead);
        sim.step(false, false);
        EXPECT_TRUE(sim.dead);
        EXPECT_EQ(sim.death_cause, DC::SPIKE);
    }
}

// What an orb or a pad does to a cube in the air (orbs) or running on the floor (pads).
TEST(SimInteractive, OrbAndPadEffects) {
    const double tan70 = det_tan(det_radians(70.0));
    const double vx = Tune::VX[1];
    struct Case {
        const char* what;
        Obj obj;
        Mode mode;
        double vy;
        int gs;
        int jumps;
        int flips;
        bool dash;
    };
    const Case cases[] = {
        {"yellow orb", {K::ORB, 0, 0, 170, 64, 234}, Mode::CUBE, Tune::ORB_V[0], 1, 1, 0, false},
        {"pink orb", {K::ORB, 1, 0, 170, 64, 234}, Mode::CUBE, Tune::ORB_V[1], 1, 1, 0, false},
        {"red orb", {K::ORB, 2, 0, 170, 64, 234}, Mode::CUBE, Tune::ORB_V[2], 1, 1, 0, false},
        {"gravity orb pushes to the new floor",
         {K::ORB, 3, 0, 170, 64, 234},
         Mode::CUBE,
         Tune::ORB_V[3],
         -1,
         1,
         1,
         false},
        {"green orb jumps from the new floor",
         {K::ORB, 4, 0, 170, 64, 234},
         Mode::CUBE,
         -Tune::ORB_V[4],
         -1,
         1,
         1,
         false},
        {"black orb pushes down", {K::ORB, 5, 0, 170, 64, 234}, Mode::CUBE, -Tune::ORB_V[5], 1, 1, 0, false},
        {"dash orb beyond its limit", {K::ORB, 7, 0, 170, 64, 234, 80.0}, Mode::CUBE, vx * tan70, 1, 1, 0, true},
        {"magenta dash orb flips too",
         {K::ORB, 8, 0, 170, 64, 234, -10.0},
         Mode::CUBE,
         vx * det_tan(det_radians(-10.0)),
         -1,
         1,
         1,
         true},
        {"green dash orb in a wave only counts", {K::ORB, 7, 0, 170, 64, 234, 30.0}, Mode::WAVE, vx, 1, 1, 0, false},
        {"mini ship orb table", {K::ORB, 1, 0, 170, 64, 234}, Mode::SHIP, Tune::ORB_V_SHIP_MINI[1], 1, 1, 0, false},
        {"yellow pad", {K::PAD, 0, 0, 150, 53.3, 210}, Mode::CUBE, Tune::PAD_V[0], 1, 0, 0, false},
        {"gravity pad", {K::PAD, 3, 0, 150, 53.3, 210}, Mode::CUBE, Tune::PAD_V[3], -1, 0, 1, false},
        {"ufo pad table", {K::PAD, 2, 0, 150, 53.3, 210}, Mode::UFO, Tune::PAD_V_UFO[2], 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool mini = std::string(c.what).find("mini") != std::string::npos;
        const LevelData lv = test::level_of({c.obj}, start(c.mode, 0.0, mini));
        Sim sim(&lv);
        SimSnapshot s = sim.snapshot();
        s.y = 200.0;  // in the air, beside the object
        s.vy = 0.0;
        s.on_ground = false;
        ASSERT_TRUE(sim.restore(s));
        sim.step(false, c.obj.kind == K::ORB);
        EXPECT_EQ(sim.vy, c.vy);
        EXPECT_EQ(sim.gs, c.gs);
        EXPECT_EQ(sim.jumps, c.jumps);
        EXPECT_EQ(sim.flips, c.flips);
        EXPECT_EQ(sim.dash, c.dash);
        EXPECT_EQ(sim.used[0], 1);
        EXPECT_FALSE(sim.unspent);
        ASSERT_FALSE(sim.events.empty());
        EXPECT_EQ(sim.events[0], (SimEvent{c.obj.kind == K::ORB ? EV::ORB : EV::PAD, 1, 0}));
        // Each object acts once per run.
        sim.take_events();
        sim.step(false, true);
        for (const SimEvent& e : sim.events) EXPECT_TRUE(e.type != EV::ORB && e.type != EV::PAD);
    }
}

TEST(SimInteractive, OrbsAreReachedFromTheLastPositionToo) {
    // Find the tick at which a ship, flying level, leaves the orb's reach.
    const LevelData probe = test::level_of({}, start(Mode::SHIP));
    Sim p(&probe);
    for (int t = 0; t < 30; ++t) p.step(false, false);
    const double r = 32.0 + Tune::ORB_HIT / 2.0;
    const double cx = p.x - r - 0.001;  // out of reach from x at tick 30, in reach from tick 29
    for (int press_at : {30, 31}) {
        SCOPED_TRACE(press_at);
        const LevelData lv = test::level_of({{K::ORB, 0, cx - 30, 290, cx + 30, 350}}, start(Mode::SHIP));
        Sim sim(&lv);
        for (int t = 1; t <= press_at; ++t) sim.step(false, t == press_at);
        EXPECT_EQ(sim.used[0], press_at == 30 ? 1 : 0);
    }
    const LevelData cube_level = test::level_of({{K::ORB, 0, 0, 0, 64, 64}});
    Sim cube(&cube_level);
    cube.step(false, true);  // a grounded press jumps before the objects are met
    EXPECT_EQ(cube.used[0], 0);
    EXPECT_EQ(types(cube.events), std::vector<EV>{EV::JUMP});
}

TEST(SimInteractive, SpiderPadsAndOrbsTeleport) {
    // A spider orb taken in the air by a cube, without a corridor or a solid above: gravity turns,
    // the figure stays where it is.
    const LevelData lv = test::level_of({{K::ORB, 6, 0, 170, 64, 234}});
    Sim sim(&lv);
    SimSnapshot s = sim.snapshot();
    s.y = 200.0;
    s.on_ground = false;
    ASSERT_TRUE(sim.restore(s));
    sim.step(false, true);
    EXPECT_EQ(sim.gs, -1);
    EXPECT_EQ(sim.vy, 0.0);
    EXPECT_NEAR(sim.y, 200.0, 0.2);
    EXPECT_FALSE(sim.on_ground);
    EXPECT_EQ(types(sim.events), (std::vector<EV>{EV::ORB, EV::TELEPORT}));
    EXPECT_EQ(sim.events[1].subject, 0);

    // A spider pad under a spider in its corridor: to the ceiling, and no landing this tick.
    const LevelData pad = test::level_of({{K::PAD, 4, 0, 0, 53.3, 8.5}}, start(Mode::SPIDER));
    Sim spider(&pad);
    spider.step(false, false);
    EXPECT_EQ(spider.y, 576.0 - 32.0);
    EXPECT_EQ(spider.gs, -1);
    EXPECT_EQ(types(spider.events), (std::vector<EV>{EV::PAD, EV::TELEPORT}));
    EXPECT_EQ(spider.jumps, 0);

    // A sweep that dies emits no teleport and keeps gravity.
    const LevelData deadly =
        test::level_of({{K::PAD, 4, 0, 0, 53.3, 8.5}, {K::HAZARD, 0, 10, 300, 22.8, 325.6}}, start(Mode::SPIDER));
    Sim swept(&deadly);
    swept.step(false, false);
    EXPECT_EQ(swept.death_cause, DC::SPIKE);
    EXPECT_EQ(swept.death_obj, 1);
    EXPECT_EQ(swept.gs, 1);
    EXPECT_EQ(types(swept.events), (std::vector<EV>{EV::PAD, EV::DEATH}));
}

TEST(SimPortals, GravityPortals) {
    // Standing on a block, a gravity portal cancels the tick's landing and the figure leaves.
    const LevelData lv = test::level_of({{K::SOLID, 0, -100, 0, 4000, 20},
                                         {K::PORTAL, LevelData::P_GRAV_UP, 100, TALL_LO, 164, TALL_HI},
                                         {K::PORTAL, LevelData::P_GRAV_UP, 140, TALL_LO, 204, TALL_HI},
                                         {K::PORTAL, LevelData::P_GRAV_TOGGLE, 180, TALL_LO, 244, TALL_HI}});
    Sim sim(&lv);
    while (sim.used[1] == 0) sim.step(false, false);
    EXPECT_EQ(sim.gs, -1);
    EXPECT_FALSE(sim.on_ground);
    EXPECT_LT(sim.y, 52.0);
    EXPECT_EQ(sim.vy, -Tune::G[1] * DT / 2.0);
    EXPECT_EQ(sim.flips, 1);
    for (int t = 0; t < 5; ++t) sim.step(false, false);
    EXPECT_GT(sim.y, 52.0);
    // The same gravity again: only the event.
    for (;;) {
        const double vy = sim.vy;
        sim.step(false, false);
        if (sim.used[2] == 0) continue;
        EXPECT_EQ(sim.flips, 1);
        EXPECT_EQ(sim.vy, vy + Tune::G[1] * DT);
        EXPECT_TRUE(std::find(sim.events.begin(), sim.events.end(),
                              SimEvent{EV::PORTAL, static_cast<int32_t>(sim.tick), 2}) != sim.events.end());
        break;
    }
    while (sim.used[3] == 0) sim.step(false, false);
    EXPECT_EQ(sim.gs, 1);
    EXPECT_EQ(sim.flips, 2);

    // A gravity pad on a block, met after the block gave a landing: that landing would now pull the
    // figure down into the block; it is dropped and the figure leaves upward.
    const LevelData pad = test::level_of({{K::SOLID, 0, -100, 0, 4000, 20}, {K::PAD, 3, 100, 20, 153.3, 28.5}});
    Sim launched(&pad);
    while (launched.used[1] == 0) launched.step(false, false);
    EXPECT_EQ(launched.gs, -1);
    EXPECT_EQ(launched.vy, Tune::PAD_V[3]);
    EXPECT_GT(launched.y, 52.0 - 1.0);
    launched.step(false, false);
    EXPECT_FALSE(launched.dead);
    EXPECT_GT(launched.y, 52.0);
}

TEST(SimPortals, TeleportKeepsTheOffsetFromThePortalsCentre) {
    const LevelData lv = test::level_of({{K::PORTAL, LevelData::P_TELEPORT, 0, 0, 64, 192, 416.0}});
    Sim sim(&lv);
    SimSnapshot s = sim.snapshot();
    s.y = 120.0;
    s.vy = Tune::G[1] * DT;  // so that gravity leaves it at 120 for the pass
    s.on_ground = false;
    ASSERT_TRUE(sim.restore(s));
    sim.step(false, false);
    EXPECT_EQ(sim.y, 440.0);
    EXPECT_EQ(types(sim.events), (std::vector<EV>{EV::PORTAL, EV::TELEPORT}));
    EXPECT_EQ(sim.events[1].subject, 0);
}

TEST(SimPortals, SizeAndMirror) {
    const LevelData lv = test::level_of({{K::PORTAL, LevelData::P_SIZE_MINI, 20, TALL_LO, 84, TALL_HI},
                                         {K::PORTAL, LevelData::P_MODE_WAVE, 40, TALL_LO, 104, TALL_HI, 0.0},
                                         {K::PORTAL, LevelData::P_MIRROR_ON, 100, TALL_LO, 164, TALL_HI},
                                         {K::PORTAL, LevelData::P_MODE_CUBE, 200, TALL_LO, 264, TALL_HI},
                                         {K::PORTAL, LevelData::P_SIZE_NORMAL, 300, TALL_LO, 364, TALL_HI},
                                         {K::PORTAL, LevelData::P_MIRROR_OFF, 400, TALL_LO, 464, TALL_HI}});
    Sim sim(&lv);
    const std::vector<std::pair<int, double>> halves = {{0, 19.2}, {1, 6.4}, {3, 19.2}, {4, 32.0}};
    for (const auto& [portal, half] : halves) {
        while (sim.used[static_cast<size_t>(portal)] == 0) sim.step(true, false);
        EXPECT_EQ(sim.half, half) << portal;
    }
    EXPECT_FALSE(sim.mini);
    EXPECT_TRUE(sim.mirror);
    while (sim.used[5] == 0) sim.step(true, false);
    EXPECT_FALSE(sim.mirror);
}

// Every change of mode, with the factor it applies to the vertical speed.
TEST(SimPortals, ModeChangesScaleTheVerticalSpeed) {
    const double factor[8][8] = {
        // old: CUBE SHIP BALL WAVE UFO ROBOT SPIDER SWING
        {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5},         // new CUBE
        {0.5, 1, 0.5, 0.5, 0.25, 0.5, 0.5, 0.5},  // new SHIP
        {1, 1, 1, 1, 0.5, 1, 1, 1},               // new BALL
        {1, 1, 1, 1, 1, 1, 1, 1},                 // new WAVE
        {0.5, 0.25, 0.5, 0.5, 1, 0.5, 0.5, 0.5},  // new UFO
        {0.5, 0.5, 1, 0.25, 0.5, 1, 0.5, 0.5},    // new ROBOT
        {0.5, 0.5, 1, 0.25, 0.5, 0.5, 1, 0.5},    // new SPIDER
        {0.5, 0.5, 1, 0.25, 0.5, 0.5, 0.5, 1},    // new SWING
    };
    for (int old_mode = 0; old_mode < 8; ++old_mode) {
        for (int new_mode = 0; new_mode < 8; ++new_mode) {
            SCOPED_TRACE(testing::Message() << "from " << old_mode << " to " << new_mode);
            const Json from = start(Mode(old_mode), 0.0);
            const LevelData plain = test::level_of({}, from);
            const LevelData portal =
                test::level_of({{K::PORTAL, LevelData::P_MODE_CUBE + new_mode, 0, TALL_LO, 64, TALL_HI, 128.0}}, from);
            Sim a(&plain);
            Sim b(&portal);
            for (Sim* sim : {&a, &b}) {
                SimSnapshot s = sim->snapshot();
                s.y = 300.0;
                s.vy = 200.0;
                s.on_ground = false;
                s.boost = 5;
                s.rot = 12.0;
                ASSERT_TRUE(sim->restore(s));
            }
            a.step(false, false);
            b.step(false, false);
            EXPECT_EQ(b.vy, a.vy * factor[new_mode][old_mode]);
            EXPECT_EQ(b.mode, Mode(new_mode));
            if (old_mode == new_mode) {
                EXPECT_EQ(b.floor_y, a.floor_y);  // a portal of the current mode changes nothing
                EXPECT_EQ(b.ceil_y, a.ceil_y);
                continue;
            }
            EXPECT_EQ(b.boost, 0);
            // The turn starts from 0 again; only cube and ball spin in this tick's last step.
            const double spun = new_mode == 0   ? Tune::SPIN_DEG_PER_S * DT
                                : new_mode == 2 ? Tune::BALL_SPIN_DEG_PER_S * DT
                                                : 0.0;
            EXPECT_EQ(b.rot, spun);
            EXPECT_FALSE(b.on_ground);
            const bool corridor = Tune::has_corridor(Mode(new_mode));
            EXPECT_EQ(b.floor_y, corridor ? 128.0 : 0.0);
            EXPECT_EQ(b.ceil_y, corridor ? 128.0 + Tune::corridor_of(Mode(new_mode)) : INFINITY);
        }
    }
}

// A cube enters dual mode at tick `on`: a corridor 0..640 opens and a mirrored twin appears at the
// end of that tick, stepping from the next one.
class SimDual : public testing::Test {
protected:
    static constexpr double DUAL_ON_X = 200.0;
    static std::vector<Obj> base() {
        return {{K::PORTAL, LevelData::P_DUAL_ON, DUAL_ON_X, TALL_LO, DUAL_ON_X + 64, TALL_HI, 0.0}};
    }
    static void enter(Sim& sim) {
        while (sim.used[0] == 0) sim.step(false, false);
    }
};

TEST_F(SimDual, TwinStartsMirroredAtTheEndOfTheTick) {
    const LevelData lv = test::level_of(base());
    Sim sim(&lv);
    enter(sim);
    EXPECT_TRUE(sim.dual);
    EXPECT_EQ(sim.floor_y, 0.0);
    EXPECT_EQ(sim.ceil_y, 640.0);
    const Sim* twin = sim.twin();
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->is_twin());
    EXPECT_EQ(twin->tick, sim.tick);
    EXPECT_EQ(twin->x, sim.x);
    EXPECT_EQ(twin->y, sim.y);
    EXPECT_EQ(twin->gs, -sim.gs);
    EXPECT_EQ(twin->vy, -sim.vy);
    EXPECT_EQ(twin->ceil_y, 640.0);
    EXPECT_TRUE(twin->dual);
    EXPECT_TRUE(twin->used[0]);
    EXPECT_TRUE(twin->events.empty());
    sim.step(false, false);
    EXPECT_EQ(sim.twin()->tick, sim.tick);
    EXPECT_GT(sim.twin()->y, sim.y);  // falling up
}

TEST_F(SimDual, TwinsDeathKillsTheMainFigure) {
    std::vector<Obj> objs = base();
    objs.push_back({K::HAZARD, 0, 700, 590, 712.8, 640});
    const LevelData lv = test::level_of(objs);
    Sim sim(&lv);
    enter(sim);
    run_until_dead(sim);
    EXPECT_EQ(sim.death_cause, DC::SPIKE);
    EXPECT_EQ(sim.death_obj, 1);
    ASSERT_NE(sim.twin(), nullptr);
    EXPECT_EQ(sim.events.back(), (SimEvent{EV::DEATH, static_cast<int32_t>(sim.tick), 1}));
    EXPECT_EQ(sim.twin()->events.back(), sim.events.back());
}

TEST_F(SimDual, TwinsCoinsSurviveDualOff) {
    std::vector<Obj> objs = base();
    objs.push_back({K::COIN, 2, 600, 560, 664, 624});
    objs.push_back({K::PORTAL, LevelData::P_DUAL_OFF, 900, TALL_LO, 964, TALL_HI});
    const LevelData lv = test::level_of(objs);
    Sim sim(&lv);
    enter(sim);
    while (sim.x < 700.0) sim.step(false, false);
    EXPECT_EQ(sim.used[1], 0);
    EXPECT_EQ(sim.twin()->used[1], 1);
    EXPECT_EQ(sim.coins_mask(), 1u << 2);
    // The twin's events are its own: the owner drains them from the twin, as it drains the main list.
    for (const SimEvent& e : sim.events) EXPECT_NE(e.type, EV::COIN);
    const std::vector<SimEvent> twin_events = sim.twin()->take_events();
    EXPECT_TRUE(std::find_if(twin_events.begin(), twin_events.end(), [](const SimEvent& e) {
                    return e.type == EV::COIN && e.subject == 1;
                }) != twin_events.end());
    EXPECT_TRUE(sim.twin()->events.empty());
    while (sim.used[2] == 0) sim.step(false, false);
    EXPECT_EQ(sim.twin(), nullptr);
    EXPECT_FALSE(sim.dual);
    EXPECT_TRUE(std::isinf(sim.ceil_y));
    EXPECT_EQ(sim.used[1], 1);
    EXPECT_EQ(sim.coins_mask(), 1u << 2);
}

TEST_F(SimDual, SnapshotsCarryTheTwin) {
    const LevelData lv = test::level_of(base());
    Sim sim(&lv);
    const SimSnapshot plain = sim.snapshot();
    enter(sim);
    for (int t = 0; t < 20; ++t) sim.step(false, false);
    const SimSnapshot dual = sim.snapshot();
    ASSERT_TRUE(dual.twin);

    Sim other(&lv);
    ASSERT_TRUE(other.restore(dual));
    ASSERT_NE(other.twin(), nullptr);
    EXPECT_EQ(other.state_hash(), sim.state_hash());
    EXPECT_EQ(other.twin()->y, sim.twin()->y);
    EXPECT_EQ(other.twin()->win().idx, sim.twin()->win().idx);
    for (int t = 0; t < 50; ++t) {
        sim.step(t % 7 == 0, t % 7 == 0);
        other.step(t % 7 == 0, t % 7 == 0);
        ASSERT_EQ(other.state_hash(), sim.state_hash());
    }
    ASSERT_TRUE(other.restore(plain));
    EXPECT_EQ(other.twin(), nullptr);
    EXPECT_FALSE(other.dual);
}

// The twin keeps the main figure's window rather than rebuilding one, so a solid wider than the
// window's look-back that began far behind still holds it.
TEST_F(SimDual, TwinCollidesWithAWideSolidBegunFarBehind) {
    const std::vector<Obj> objs = {{K::SOLID, 0, 100, 200, 1600, 264},
                                   {K::PORTAL, LevelData::P_DUAL_ON, 1300, TALL_LO, 1364, TALL_HI, 0.0}};
    const LevelData lv = test::level_of(objs);
    Sim sim(&lv);
    while (sim.used[1] == 0) sim.step(false, false);
    ASSERT_GT(sim.x - Tune::WINDOW_MARGIN - ObjWindow::MAX_W, 100.0);  // beyond the look-back of a reset
    ASSERT_NE(sim.twin(), nullptr);
    EXPECT_EQ(sim.twin()->win().idx, (std::vector<int32_t>{0, 1}));
    for (int t = 0; t < 70; ++t) sim.step(false, false);
    EXPECT_FALSE(sim.dead);
    EXPECT_EQ(sim.twin()->y, 200.0 - 32.0);  // standing on the solid's underside
    EXPECT_TRUE(sim.twin()->on_ground);
}

}  // namespace
}  // namespace quenlark::sim
