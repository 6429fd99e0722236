/*
 * Pins the tuning constants that decide how the modes move: which launch table serves a mode and
 * size, which modes have a corridor or count as flight, and the numbers behind the enums. The
 * table test checks the choice by address first and then the lookups through it, and finally a few
 * literal speeds. A deliberate change of tuning has to be made here as well.
 */
#include "sim/tune.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::sim {
namespace {

// Which launch table each mode and size takes. The traps: a normal ship uses the base tables, the
// tables named after the ship serve the normal swing, and a mini wave takes the cube's mini tables.
TEST(Tune, OrbAndPadTablesByModeAndSize) {
    // Holds pointers, since two tables could have equal contents and a comparison of values would
    // then miss a wrong choice.
    struct Case { Mode mode; bool mini; const Tune::OrbTable* orb; const Tune::PadTable* pad; };
    const Case cases[] = {
        {Mode::CUBE, false, &Tune::ORB_V, &Tune::PAD_V},
        {Mode::CUBE, true, &Tune::ORB_V_CUBE_MINI, &Tune::PAD_V_CUBE_MINI},
        {Mode::SHIP, false, &Tune::ORB_V, &Tune::PAD_V},
        {Mode::SHIP, true, &Tune::ORB_V_SHIP_MINI, &Tune::PAD_V_SHIP_MINI},
        {Mode::BALL, false, &Tune::ORB_V, &Tune::PAD_V},
        {Mode::BALL, true, &Tune::ORB_V_BALL_MINI, &Tune::PAD_V_BALL_MINI},
        {Mode::WAVE, false, &Tune::ORB_V, &Tune::PAD_V},
        {Mode::WAVE, true, &Tune::ORB_V_CUBE_MINI, &Tune::PAD_V_CUBE_MINI},
        {Mode::UFO, false, &Tune::ORB_V_UFO, &Tune::PAD_V_UFO},
        {Mode::UFO, true, &Tune::ORB_V_UFO_MINI, &Tune::PAD_V_UFO_MINI},
        {Mode::ROBOT, false, &Tune::ORB_V, &Tune::PAD_V},
        {Mode::ROBOT, true, &Tune::ORB_V_CUBE_MINI, &Tune::PAD_V_CUBE_MINI},
        {Mode::SPIDER, false, &Tune::ORB_V, &Tune::PAD_V},
        {Mode::SPIDER, true, &Tune::ORB_V_CUBE_MINI, &Tune::PAD_V_CUBE_MINI},
        {Mode::SWING, false, &Tune::ORB_V_SHIP, &Tune::PAD_V_SHIP},
        {Mode::SWING, true, &Tune::ORB_V_SHIP_MINI, &Tune::PAD_V_SHIP_MINI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " mini " << c.mini);
        EXPECT_EQ(&Tune::orb_table(c.mode, c.mini), c.orb);
        EXPECT_EQ(&Tune::pad_table(c.mode, c.mini), c.pad);
        for (int i = 0; i < Tune::ORB_COUNT; ++i) EXPECT_EQ(Tune::orb_v(c.mode, c.mini, Orb(i)), (*c.orb)[i]);
        for (int i = 0; i < Tune::PAD_COUNT; ++i) EXPECT_EQ(Tune::pad_v(c.mode, c.mini, Pad(i)), (*c.pad)[i]);
        // The black orb launches at the same speed in all sixteen combinations, whichever table
        // was chosen.
        EXPECT_EQ(Tune::orb_v(c.mode, c.mini, Orb::BLACK), 1728.0);
    }
    // Literal speeds catch an edited table entry, which the loop above cannot, as it compares the
    // tables with themselves. Ship and swing differ at normal size (927 against 476.58) but share
    // one table when mini, hence 381.2 twice.
    EXPECT_EQ(Tune::orb_v(Mode::SHIP, false, Orb::PINK), 927.0);
    EXPECT_EQ(Tune::orb_v(Mode::SWING, false, Orb::PINK), 476.58);
    EXPECT_EQ(Tune::orb_v(Mode::SHIP, true, Orb::PINK), 381.2);
    EXPECT_EQ(Tune::orb_v(Mode::SWING, true, Orb::PINK), 381.2);
    EXPECT_EQ(Tune::pad_v(Mode::SHIP, false, Pad::RED), 2304.0);
    EXPECT_EQ(Tune::pad_v(Mode::SWING, false, Pad::RED), 1161.22);
    EXPECT_EQ(Tune::orb_v(Mode::WAVE, true, Orb::YELLOW), 1030.35);
}

// The three flags are independent: the ball has a corridor but is neither flight nor cube-like,
// and the spider is cube-like yet has a corridor. Modes without one report an infinite height,
// which exact comparison handles, while a tolerance would compute infinity minus infinity.
TEST(Tune, ModeClasses) {
    struct Case { Mode mode; bool corridor; bool flight; bool cube_like; double height; };
    const double inf = INFINITY;
    const Case cases[] = {
        {Mode::CUBE, false, false, true, inf},   {Mode::SHIP, true, true, false, 640.0},
        {Mode::BALL, true, false, false, 512.0}, {Mode::WAVE, true, true, false, 640.0},
        {Mode::UFO, true, true, false, 640.0},   {Mode::ROBOT, false, false, true, inf},
        {Mode::SPIDER, true, false, true, 576.0}, {Mode::SWING, true, true, false, 640.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(Tune::has_corridor(c.mode), c.corridor);
        EXPECT_EQ(Tune::is_flight(c.mode), c.flight);
        EXPECT_EQ(Tune::cube_like(c.mode), c.cube_like);
        EXPECT_EQ(Tune::corridor_of(c.mode), c.height);
    }
}

// Inserting an enumerator ahead of these would shift their numbers and fail here. Orb and pad
// numbers also index the launch tables, so such a shift would pick wrong speeds.
TEST(Tune, StoredEnumNumbersAndSpeedTables) {
    EXPECT_EQ(static_cast<int>(Mode::SWING), 7);
    EXPECT_EQ(static_cast<int>(Speed::X4), 4);
    EXPECT_EQ(static_cast<int>(Pad::SPIDER), 4);
    EXPECT_EQ(static_cast<int>(Orb::DASH_MAGENTA), 8);
    EXPECT_EQ(static_cast<int>(Saw::SMALL), 2);
    // The two fastest speeds share gravity and jump and differ only in how fast they travel.
    EXPECT_EQ(Tune::g(Speed::X3), Tune::g(Speed::X4));
    EXPECT_EQ(Tune::jump(Speed::X3), Tune::jump(Speed::X4));
    EXPECT_NE(Tune::vx(Speed::X3), Tune::vx(Speed::X4));
    // Ties two constants together: 5 degrees per step, so a quarter turn takes 18 steps. Changing
    // one means adjusting the other.
    EXPECT_EQ(Tune::SNAP_DEG_PER_S * Tune::DT, 5.0);
}

}  // namespace
}  // namespace quenlark::sim
