#include "sim/robot.h"

#include "level_fixture.h"
#include "sim/route.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <utility>
#include <vector>

namespace quenlark::sim {
namespace {

/// The inputs of ticks from..to, asked in order, as text: 'P' press, 'H' held, '.' released.
std::string play(Robot& robot, int64_t from, int64_t to) {
    std::string out;
    for (int64_t t = from; t <= to; ++t) {
        const TickInput in = robot.input_for(t);
        EXPECT_TRUE(!in.press || in.hold) << "a press tick must also report hold, tick " << t;
        out += in.press ? 'P' : in.hold ? 'H' : '.';
    }
    return out;
}

/// The same, ticks 1..to, for a fresh robot over the route.
std::string play(const InputRoute& route, int64_t to) {
    Robot robot(route);
    return play(robot, 1, to);
}

/// Text of ticks 1..to for presses given as [first tick, last held tick].
std::string expect(int64_t to, std::vector<std::pair<int64_t, int64_t>> presses) {
    std::string out(static_cast<size_t>(to), '.');
    for (const auto& [first, last] : presses) {
        for (int64_t t = first; t <= last && t <= to; ++t) out[static_cast<size_t>(t - 1)] = 'H';
        out[static_cast<size_t>(first - 1)] = 'P';
    }
    return out;
}

TEST(RobotPlayback, HoldsCutOffsAndSkippedPresses) {
    EXPECT_EQ(play({{10, 17}}, 30), expect(30, {{10, 26}}));
    EXPECT_EQ(play({{10, 0}}, 14), expect(14, {{10, 10}}));
    EXPECT_EQ(play({{10, -4}}, 14), expect(14, {{10, 10}}));
    // The second press cuts the first: released from tick 25 on.
    EXPECT_EQ(play({{10, 30}, {20, 5}}, 44), expect(44, {{10, 19}, {20, 24}}));
    // A short press inside a long one ends the long one too.
    EXPECT_EQ(play({{10, 30}, {12, 1}}, 20), expect(20, {{10, 11}, {12, 12}}));

    // A press whose tick was never asked is dropped without effect.
    Robot late({{10, 17}});
    EXPECT_EQ(play(late, 15, 30), std::string(16, '.'));

    // Unsorted routes are sorted; reset starts over.
    Robot robot({{20, 2}, {5, 1}});
    EXPECT_EQ(robot.route(), (InputRoute{{5, 1}, {20, 2}}));
    EXPECT_EQ(play(robot, 1, 22), expect(22, {{5, 5}, {20, 21}}));
    robot.reset();
    EXPECT_EQ(play(robot, 1, 22), expect(22, {{5, 5}, {20, 21}}));
}

TEST(RobotPlayback, PressesOfOneTickKeepTheirRouteOrder) {
    // Both start at 10: the later entry of the route is the one that holds, wherever the sort moved them.
    EXPECT_EQ(play({{20, 1}, {10, 3}, {10, 8}}, 20), expect(20, {{10, 17}, {20, 20}}));
    EXPECT_EQ(play({{20, 1}, {10, 8}, {10, 3}}, 20), expect(20, {{10, 12}, {20, 20}}));
}

TEST(RobotSeek, HeldPressEndsWhereUninterruptedPlaybackEndsIt) {
    struct Case {
        InputRoute route;
        int64_t first_held, last_held;  // after seek(12), from tick 13
    };
    const Case cases[] = {
        {{{10, 17}}, 13, 26},          // still held: ticks 13 to 26, released at 27
        {{{10, 3}}, 0, -1},            // ended at tick 12: nothing held at 13
        {{{12, 5}}, 13, 16},           // pressed in tick 12 itself: 13 to 16, released at 17
        {{{10, 30}, {11, 1}}, 0, -1},  // the short press ended the long one before the seek
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.route.front().start) + "," +
                     ::testing::PrintToString(c.route.front().hold));
        Robot robot(c.route);
        robot.seek(12);
        std::string want;
        for (int64_t t = 13; t <= 40; ++t) want += (t >= c.first_held && t <= c.last_held) ? 'H' : '.';
        EXPECT_EQ(play(robot, 13, 40), want);
    }
}

TEST(RobotSeek, ResumesExactlyLikeUninterruptedPlayback) {
    const InputRoute routes[] = {
        {{3, 4}, {8, 20}, {15, 2}, {15, 6}, {30, 1}, {31, 0}, {40, 12}},
        {{2, 50}, {10, 1}, {11, 9}, {20, 3}, {22, 30}},
        {{5, 1}, {6, 1}, {7, 1}, {8, 1}},
        {{0, 17}, {40, 5}},  // playback asks from tick 1
        {{-3, 10}, {0, 2}, {6, 3}},
        {{5, std::numeric_limits<int64_t>::max()}},  // held to the end of time
        {{std::numeric_limits<int64_t>::min(), 50}, {9, 2}},
    };
    constexpr int64_t END = 70;
    for (const InputRoute& route : routes) {
        const std::string whole = play(route, END);
        for (int64_t t = 0; t < END; ++t) {
            Robot robot(route);
            robot.seek(t);
            EXPECT_EQ(play(robot, t + 1, END), whole.substr(static_cast<size_t>(t))) << "seek(" << t << ")";
        }
    }
}

TEST(RobotShift, ShiftsMoveOnePressAndReplaceEachOther) {
    Robot robot({{10, 17}, {40, 2}});
    robot.set_shift(0, -3);
    EXPECT_EQ(play(robot, 1, 45), expect(45, {{7, 23}, {40, 41}}));
    robot.set_shift(1, 2);  // replaces the first shift
    EXPECT_EQ(robot.shifts().size(), 1u);
    EXPECT_EQ(play(robot, 1, 45), expect(45, {{10, 26}, {42, 43}}));
    robot.set_shifts({{0, 1}, {1, -1}});
    EXPECT_EQ(play(robot, 1, 45), expect(45, {{11, 27}, {39, 40}}));
    robot.set_shifts({});
    EXPECT_EQ(play(robot, 1, 45), play({{10, 17}, {40, 2}}, 45));
    // A shift past the end of the 64-bit range saturates: the press never comes.
    robot.set_route({{10, 17}});
    robot.set_shift(0, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(play(robot, 1, 45), std::string(45, '.'));
    // Shifts keep the hold of at least one tick, and a shift for no press changes nothing.
    robot.set_route({{10, 0}});
    robot.set_shift(5, 100);
    EXPECT_EQ(play(robot, 1, 12), expect(12, {{10, 10}}));
}

TEST(RobotRun, PlaysARouteToItsEndInAFreshSimulation) {
    // A cube on a floor with one gap: the route jumps it, no route falls into it.
    const LevelData lv = test::level_of({}, {{"finish_x", 1000.0}, {"gaps", {500.0, 600.0}}});
    const RouteRunResult died = Robot::run(lv, {});
    EXPECT_TRUE(died.dead);
    EXPECT_FALSE(died.finished);
    EXPECT_EQ(died.cause, Sim::DC::PIT);
    EXPECT_EQ(died.obj, -1);

    const RouteRunResult cleared = Robot::run(lv, {{150, 1}});
    EXPECT_TRUE(cleared.finished);
    EXPECT_FALSE(cleared.dead);
    EXPECT_EQ(cleared.cause, Sim::DC::NONE);
    EXPECT_GE(cleared.x, 1000.0);
    EXPECT_DOUBLE_EQ(cleared.pct, 100.0);

    // The same route through a Robot stepping by hand gives the same state, tick for tick.
    Sim sim(&lv);
    Robot robot({{150, 1}});
    while (!sim.finished && !sim.dead) robot.step(sim);
    EXPECT_EQ(sim.tick, cleared.tick);
    EXPECT_EQ(sim.state_hash(), cleared.hash);

    // The tick limit cuts a run that neither dies nor finishes.
    const RouteRunResult cut = Robot::run(lv, {{150, 1}}, 100);
    EXPECT_FALSE(cut.finished || cut.dead);
    EXPECT_EQ(cut.tick, 100);
}

}  // namespace
}  // namespace quenlark::sim
