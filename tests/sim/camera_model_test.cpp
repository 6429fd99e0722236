#include "sim/camera_model.h"

#include "level_fixture.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::sim {
namespace {

TEST(CameraModel, StartsOnTheFloorOrCentredOnTheCorridor) {
    const LevelData cube = test::level_of({});
    Sim sim(&cube);
    CameraModel cam;
    cam.reset(sim);
    // The cube stands at y 32: below the dead zone, but the view never sinks under -144.
    EXPECT_EQ(cam.left, sim.x - 448.0);
    EXPECT_EQ(cam.bottom, -144.0);
    cam.step(sim);
    EXPECT_EQ(cam.bottom, -144.0);

    struct Case {
        Mode mode;
        double floor, bottom;
    };
    const Case cases[] = {
        {Mode::SHIP, 0.0, -40.0},    // (0 + 640) / 2 - 360
        {Mode::BALL, 0.0, -104.0},   // a 512 px corridor
        {Mode::SPIDER, 0.0, -72.0},  // 576 px
        {Mode::WAVE, 256.0, 216.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const LevelData lv = test::level_of({}, test::start(c.mode, c.floor));
        Sim s(&lv);
        CameraModel cm;
        cm.view_w = 1000.0;
        cm.reset(s);
        EXPECT_EQ(cm.bottom, c.bottom);
        EXPECT_EQ(cm.prev_bottom, c.bottom);
        EXPECT_EQ(cm.left, s.x - 350.0);
    }
}

TEST(CameraModel, CubeJumpStaysInsideTheDeadZone) {
    const LevelData lv = test::level_of({});
    Sim sim(&lv);
    Robot robot({{1, 1}, {130, 1}});
    CameraModel cam;
    cam.reset(sim);
    double apex = 0.0;
    for (int i = 0; i < 260; ++i) {
        robot.step(sim);
        cam.step(sim);
        apex = std::max(apex, sim.y);
        EXPECT_EQ(cam.left, sim.x - 448.0);
        EXPECT_EQ(cam.bottom, -144.0) << "tick " << sim.tick;
    }
    EXPECT_GT(apex, 160.0);  // two full jumps happened
}

TEST(CameraModel, DeadZoneEdgesPullTheBottomByTheCubeRate) {
    // The bottom follows only when the player leaves 256 .. 528 px above it (for a 720 px view).
    const LevelData lv = test::level_of({});
    Sim sim(&lv);
    struct Case {
        double y, bottom, target;
    };
    const Case cases[] = {
        {300.0, -144.0, -144.0},                         // rel 444: inside, nothing moves
        {384.0, -144.0, -144.0},                         // rel 528: the upper edge itself is inside
        {500.0, -144.0, -28.0},                          // rel 644: above, the target puts the player 528 px up
        {1000.0, 300.0, 472.0},  {400.0, 300.0, 144.0},  // rel 100: below, the target puts the player 256 px up
        {100.0, 0.0, -144.0},                            // ... but never lower than -144
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        CameraModel cam;
        cam.bottom = c.bottom;
        sim.y = c.y;
        cam.step(sim);
        EXPECT_EQ(cam.prev_bottom, c.bottom);
        EXPECT_DOUBLE_EQ(cam.bottom, c.bottom + (c.target - c.bottom) * CameraModel::LERP_CUBE);
    }
}

TEST(CameraModel, CorridorEasesTowardItsCentre) {
    const LevelData lv = test::level_of({}, test::start(Mode::SHIP, 0.0));
    Sim sim(&lv);
    CameraModel cam;
    cam.bottom = -144.0;  // as a cube would have left it before a ship portal
    double gap = 104.0;   // from -144 to the corridor's target -40
    for (int i = 0; i < 40; ++i) {
        sim.step(false, false);
        cam.step(sim);
        gap *= 1.0 - CameraModel::LERP_CORRIDOR;
        EXPECT_NEAR(cam.bottom, -40.0 - gap, 1e-9);
        EXPECT_EQ(cam.left, sim.x - 448.0);
    }
    // The player's own height does not matter inside a corridor.
    sim.y = 600.0;
    const double before = cam.bottom;
    cam.step(sim);
    EXPECT_NEAR(cam.bottom, before + (-40.0 - before) * 0.09, 1e-12);
}

TEST(CameraModel, RightEdgeAndVisibilityFollowTheZoom) {
    CameraModel cam;
    cam.left = 100.0;
    cam.bottom = -144.0;
    EXPECT_EQ(cam.right(), 1380.0);
    EXPECT_TRUE(cam.sees(100.0, -144.0));
    EXPECT_TRUE(cam.sees(1380.0, 576.0));
    EXPECT_FALSE(cam.sees(1380.5, 0.0));
    EXPECT_FALSE(cam.sees(500.0, 577.0));
    EXPECT_FALSE(cam.sees(99.0, 0.0));
    cam.zoom = 2.0;
    EXPECT_EQ(cam.right(), 740.0);
    EXPECT_FALSE(cam.sees(800.0, 0.0));
    EXPECT_FALSE(cam.sees(500.0, 300.0));
    EXPECT_TRUE(cam.sees(500.0, 200.0));
}

}  // namespace
}  // namespace quenlark::sim
