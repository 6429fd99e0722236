// l04_abyss: fractional bars, the ufo flights' ends, where its coins stand and the tempo below which the
// staircase no longer climbs.

#include "committed_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quenlark::levels {
namespace {

// Picks the level for every test here; they check its timing, the states its routes pass through
// and the places of its coins.
constexpr const char* ID = "l04_abyss";

TEST_F(CommittedCharts, L04FractionalBarsCountFourBeatsABar) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    // The fraction is a share of the bar: 0.25 of four beats is one beat, so 25.25:1 is 25:2, and
    // 0.5 is two beats, so 56.5:1 is 56:3.
    EXPECT_EQ(b.chart->tick_of(25.25, 1), b.chart->tick_of(25, 2));
    EXPECT_EQ(b.chart->tick_of(56.5, 1), b.chart->tick_of(56, 3));
}

TEST_F(CommittedCharts, L04UfoFlightsEndTheRightWayUp) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const InputRoute main = sorted_route(*b.chart);
    for (const auto& [bar, beat] : std::vector<std::pair<double, double>>{{17, 1}, {33, 1}, {56.5, 1}}) {
        SCOPED_TRACE(bar);
        const LastInMode ufo = last_in_mode(b.level, main, sim::Mode::UFO, b.chart->tick_of(bar, beat));
        // Without a sighting of the ufo, the gravity checked next would say nothing about the
        // flight.
        EXPECT_TRUE(ufo.seen);
        EXPECT_EQ(ufo.gs, 1);
    }
}

TEST_F(CommittedCharts, L04CoinsStandWhereTheirRoutesTakeThem) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;

    // The reef coin: on its route, under the ceiling, as 20:3 comes.
    const sim::Sim s = state_after(b.level, coin_route_of(b.doc, 0), c.tick_of(20, 2.75));
    EXPECT_EQ(s.gs, -1);
    ASSERT_NE(coin_of(b.doc, 0), nullptr);
    // The coin must sit exactly where the simulated player is at 20:2.75. The document's entry and
    // the placed object are checked separately, because the two could drift apart.
    EXPECT_DOUBLE_EQ(json_double(*coin_of(b.doc, 0), "x", 0), s.x);
    EXPECT_DOUBLE_EQ(json_double(*coin_of(b.doc, 0), "y", 0), s.y);
    const std::vector<level::LevelBuilder::ObjectRow> objects = placed(c, 0, K::COIN);
    // For coin objects, sub holds the slot number.
    const auto object = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o.sub == 0; });
    ASSERT_NE(object, objects.end());
    EXPECT_DOUBLE_EQ(centre_x(*object), s.x);
    EXPECT_DOUBLE_EQ((object->y0 + object->y1) / 2, s.y);

    // The flight coins: at least their least rise above the main route at their beats.
    struct Case {
        int k;
        // Height in world units that the coin must have over the main route at the same beat: with
        // the player at y 200, a least rise of 120 asks for a coin at 320 or higher.
        double bar, beat, least_rise;
    };
    const InputRoute main = sorted_route(c);
    for (const Case& k : {Case{1, 29, 1.5, 120.0}, Case{2, 51, 3.0, 100.0}}) {
        SCOPED_TRACE(k.k);
        ASSERT_NE(coin_of(b.doc, k.k), nullptr);
        const sim::Sim on_main = state_after(b.level, main, c.tick_of(k.bar, k.beat));
        EXPECT_GE(json_double(*coin_of(b.doc, k.k), "y", 0) - on_main.y, k.least_rise);
    }
}

TEST_F(CommittedCharts, L04StaircaseNoLongerStacksAt126Bpm) {
    const Built b = build(ID, 126);
    // The chart is still returned at the slower tempo; what went wrong is collected in its errors.
    ASSERT_TRUE(b.chart);
    const std::vector<std::string>& e = b.chart->errors;
    EXPECT_NE(std::find(e.begin(), e.end(), "4.0:3.0: step_up needs the player on the ground (airborne at the click)"),
              e.end())
        << joined(e);
}

}  // namespace
}  // namespace quenlark::levels
