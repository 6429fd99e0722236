// l03_crystal_mines: the ceiling coin's trade of flips, the ball's end, the ship's glide and the tempo
// below which the staircase no longer climbs.

#include "committed_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

// Picks the level for every test here. Each builds its own copy, at the committed tempo or at one
// passed as the second argument.
constexpr const char* ID = "l03_crystal_mines";

TEST_F(CommittedCharts, L03CeilingCoinTradesTheFlipAt30For29Beat3) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    std::vector<int64_t> listed;
    for (const Json& coin : *json_array(*json_object(b.doc, "meta"), "coins")) listed.push_back(json_i64(coin, "k", -1));
    // Checked unsorted, so the order in which the document lists its coins is part of the test.
    EXPECT_EQ(listed, (std::vector<int64_t>{0, 2, 1}));

    InputRoute want;
    for (const RoutePress& p : sorted_route(c)) {
        if (p.start != c.tick_of(30, 1)) want.push_back(p);
    }
    // Appended out of order, so the route must be sorted again before it is compared.
    want.push_back({c.tick_of(29, 3), level::ChartBuilder::TAP_HOLD});
    sim::sort_route(want);
    const InputRoute coin = coin_route_of(b.doc, 1);
    EXPECT_EQ(coin, want);
    // Read 1.6 beats after the new flip and still before 30:1, where the main route would have
    // flipped.
    const sim::Sim s = state_after(b.level, coin, c.tick_of(29, 4.6));
    EXPECT_FALSE(s.dead);
    EXPECT_EQ(s.gs, -1);
}

TEST_F(CommittedCharts, L03BallEndsOnTheFloorAndTheShipGlidesIntoTheFinal) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    const LastInMode ball = last_in_mode(b.level, main, sim::Mode::BALL, c.tick_of(41, 1));
    EXPECT_TRUE(ball.seen);
    EXPECT_EQ(ball.gs, 1);
    EXPECT_TRUE(ball.on_ground);

    const int64_t end = c.tick_of(49, 1), glide = end - 30;
    // Tests overlap, not just the start: a press begun before the last 30 ticks also fails if its
    // hold reaches into them. One that ends exactly as they begin passes.
    for (const RoutePress& p : main) EXPECT_FALSE(p.start < end && p.start + p.hold > glide) << p.start;
}

TEST_F(CommittedCharts, L03StaircaseNoLongerStacksAt126Bpm) {
    // The cube has left the first step two beats after climbing it.
    const Built b = build(ID, 126);
    ASSERT_TRUE(b.chart);
    const std::vector<std::string>& e = b.chart->errors;
    // Matches the full text, so a change to the message or to the beat it names fails here too.
    EXPECT_NE(std::find(e.begin(), e.end(), "17.0:3.0: step_up needs the player on the ground (airborne at the click)"),
              e.end())
        << joined(e);
}

}  // namespace
}  // namespace quenlark::levels
