/*
 * Checks a chart's coins: each is placed as an object and normally recorded as a CoinSpec, from
 * which coin_route makes a complete input route. sim::Robot then plays such routes through the
 * built level, where the coin's own route must take it and the main route must not. In these tests
 * a CoinSpec carries either alt, presses spliced into the main route, or full, a whole route from
 * coin_fly that coin_route returns as it is.
 */
#include "flight_fixture.h"

#include "sim/robot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using sim::LevelData;

size_t coin_objects(const ChartBuilder& c, int k) {
    size_t n = 0;
    for (const LevelBuilder::ObjectRow& o : c._objs) n += o.kind == LevelData::K::COIN && o.sub == k;
    return n;
}

// Also expects the run to finish, so that a false answer means the coin was passed by and not that
// the player died before it. run.coins holds one bit per coin index.
bool collects(const LevelData& level, const InputRoute& route, int k) {
    const sim::RouteRunResult run = sim::Robot::run(level, route);
    EXPECT_TRUE(run.finished) << "dead " << run.dead << " cause " << static_cast<int>(run.cause) << " x " << run.x;
    return (run.coins >> k) & 1u;
}

TEST(CoinRoute, TheReplacementWindowIsOneBeatRoundedToWholeTicks) {
    ChartBuilder c = [] {
        ChartBuilder b;
        b.bpm = 128.0;  // a beat of 112.5 ticks counts as 113
        b.beat_sec = 60.0 / 128.0;
        return b;
    }();
    c.route = {{886, 17}, {887, 17}, {1050, 17}, {1213, 17}, {1214, 17}};
    CoinSpec spec;
    spec.alt = {{1000, 17}, {1100, 17}};
    // The window runs from 1000 - 113 = 887 to 1100 + 113 = 1213, both ends included. Main presses
    // inside it give way to alt, while 886 and 1214 stay.
    EXPECT_EQ(c.coin_route(spec), (InputRoute{{886, 17}, {1000, 17}, {1100, 17}, {1214, 17}}));
}

TEST(CoinJump, PutsTheCoinOnTopOfAJumpThatOnlyItsRouteMakes) {
    ChartBuilder c;
    c.tap(2, 1);
    c.coin_jump(3, 1, 0);
    c.coin_jump(4, 1, 2, 10.0);
    c.tap(5, 1);
    c.coin_jump(5, 1.25, 1);  // in the air after that tap
    c.set_finish(c.x_at(7));
    EXPECT_EQ(c.errors, std::vector<std::string>{"5.0:1.25: coin_jump needs the player on the ground"});
    EXPECT_EQ(coin_objects(c, 1), 0u);

    ASSERT_EQ(c.coins.size(), 2u);
    const CoinSpec& s = c.coins[0];
    EXPECT_EQ(s.k, 0);
    EXPECT_NEAR(s.x, c.x_at(3) + 141.25, 0.01) << "the top of a jump at X1";
    EXPECT_NEAR(s.y, 32.0 + 136.46, 0.01);
    EXPECT_NEAR(c.coins[1].y, 32.0 + 136.46 + 10.0, 0.01);
    EXPECT_EQ(coin_objects(c, 0), 1u);

    const InputRoute route = c.coin_route(s);
    // The press at bar 3 belongs to this coin alone. The press for the coin at bar 4 is absent,
    // because coin_jump adds nothing to the main route.
    EXPECT_EQ(route, (InputRoute{{c.tick_of(2), 17}, {c.tick_of(3), 17}, {c.tick_of(5), 17}}));
    const LevelData level = c.build();
    EXPECT_TRUE(collects(level, route, 0));
    EXPECT_TRUE(collects(level, c.coin_route(c.coins[1]), 2));
    EXPECT_FALSE(collects(level, c.route, 0)) << "the main route must not take it";
}

TEST(CoinAt, TakesTheProbedPlaceAndItsOwnPresses) {
    ChartBuilder c;
    c.coin_at(3, 1, 2, 100.0, 50.0, {{3, 1}, {3, 3, 30}});
    ASSERT_EQ(c.coins.size(), 1u);
    EXPECT_NEAR(c.coins[0].x, c.x_at(3) + 50.0, 1e-6);
    // The given height of 100 is raised by 32, and the 50 is an offset in x from the beat.
    EXPECT_EQ(c.coins[0].y, 132.0);
    EXPECT_EQ(c.coins[0].alt, (InputRoute{{c.tick_of(3), 17}, {c.tick_of(3, 3), 30}}));
    EXPECT_FALSE(c.coins[0].extra);
    EXPECT_EQ(coin_objects(c, 2), 1u);
}

/// A ship section at bars 3-8 along y 200 that leaves bars 5 and 6 free of pillars, so another path
/// can climb to the top lane there.
class CoinCourse : public ChartBuilder {
public:
    void build_chart() override {
        FlyOptions o;
        o.skip = {{{5, 1}, {6, 1}}};
        fly_section("ship", 3, 8, {{3, 1, 120}, {4, 1, 200}, {7, 1, 200}, {7, 4, 100}}, 2.0, {{3, 4.5}}, o);
        tap(9, 1);
        set_finish(x_at(10));
    }
    // Matches the main path up to bar 4 beat 3 and again from bar 6, where both run at 200, so a
    // flight can leave and rejoin it.
    const BarPath high = {{3, 1, 120}, {4, 1, 200}, {4, 3, 200}, {5, 1, 480},
                          {5, 3, 480}, {6, 1, 200}, {7, 1, 200}, {7, 4, 100}};
};

TEST(CoinFly, FliesTheSectionAlongAnotherPathToACompleteRoute) {
    CoinCourse c;
    c.build_chart();
    ASSERT_TRUE(c.errors.empty()) << c.errors.front();
    // Comes after build_chart because the recorded route also holds main presses from beyond the
    // flight, such as the tap at bar 9.
    c.coin_fly(1, c.x_at(5, 2), 480, {4, 3}, {8, 1}, 3, c.high);
    ASSERT_TRUE(c.errors.empty()) << c.errors.front();
    ASSERT_EQ(c.coins.size(), 1u);
    ASSERT_TRUE(c.coins[0].full.has_value());
    EXPECT_TRUE(c.coins[0].alt.empty());
    const InputRoute route = c.coin_route(c.coins[0]);
    EXPECT_EQ(route, *c.coins[0].full);

    const LevelData level = c.build();
    EXPECT_TRUE(collects(level, route, 1));
    EXPECT_FALSE(collects(level, c.route, 1));

    // Up to the departure it presses as the main route does (the press held across it may end
    // sooner), and it keeps the main presses after the end.
    InputRoute main = c.route;
    // Sorted so that both lists of press starts are compared in time order.
    sim::sort_route(main);
    const int64_t from = c.tick_of(4, 3);
    const auto starts_before = [from](const InputRoute& r) {
        std::vector<int64_t> out;
        for (const RoutePress& p : r) {
            if (p.start < from) out.push_back(p.start);
        }
        return out;
    };
    EXPECT_EQ(starts_before(route), starts_before(main));
    EXPECT_EQ(route.back(), (RoutePress{c.tick_of(9), 17}));
    for (size_t i = 1; i < route.size(); ++i) EXPECT_LE(route[i - 1].start, route[i].start);
    EXPECT_NE(route, main);
}

TEST(CoinFly, APathIntoAWallLeavesTheCoinWithoutARoute) {
    CoinCourse c;
    // The main path passes below at 200, so only the coin's flight at 480 meets this wall.
    c.solid(c.x_at(5, 2), 384, c.x_at(5, 2) + 64, 576);  // across the top lane
    c.build_chart();
    ASSERT_TRUE(c.errors.empty()) << c.errors.front();
    c.coin_fly(1, c.x_at(5, 3), 480, {4, 3}, {8, 1}, 3, c.high);
    EXPECT_TRUE(c.coins.empty());
    EXPECT_EQ(coin_objects(c, 1), 1u) << "the coin itself stays";
    ASSERT_EQ(c.errors.size(), 1u);
    long long tick = 0;
    double x = 0;
    int cause = -1;
    ASSERT_EQ(std::sscanf(c.errors[0].c_str(), "coin route died at tick %lld x=%lf (cause %d)", &tick, &x, &cause), 3)
        << c.errors[0];
    EXPECT_EQ(cause, static_cast<int>(sim::Sim::DC::BLOCK));
    // The flight ends at the wall, one beat short of the coin.
    EXPECT_NEAR(x, c.x_at(5, 2), 64.0);
}

}  // namespace
}  // namespace quenlark::level
