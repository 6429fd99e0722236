// l02_cyber_pulse: the lid coin's detour, the gravity flips, the band's pocket and the pocket coin's route.

#include "committed_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace quenlark::levels {
namespace {

// Names the level that each test below builds afresh, so no test depends on another. The tests
// then read the chart's records, the built level or a simulated run of a main or coin route.
constexpr const char* ID = "l02_cyber_pulse";

TEST_F(CommittedCharts, L02LidCoinIsReachedOnlyByItsDetourOntoTheLidsUnderside) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    // The main route must have no press at 21:3 or 21:3.5, so that a tap there belongs to a
    // detour.
    for (const double beat : {3.0, 3.5}) {
        const int64_t t = c.tick_of(21, beat);
        EXPECT_TRUE(std::none_of(main.begin(), main.end(), [t](const RoutePress& p) { return p.start == t; })) << beat;
    }
    const sim::Sim s = state_after(b.level, coin_route_of(b.doc, 0), c.tick_of(22, 2));
    EXPECT_FALSE(s.dead);
    EXPECT_EQ(s.gs, -1);
    EXPECT_TRUE(s.on_ground);
    // y is the cube's centre; with gravity turned up, its upper edge is the one that touches the
    // surface.
    EXPECT_NEAR(s.y + sim::Tune::HALF_OUT, 5 * sim::Tune::BLOCK, 1e-6) << "on the underside of the lid's row";
}

TEST_F(CommittedCharts, L02KeepsEveryGravityFlipOfItsMainRoute) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    std::vector<std::pair<double, double>> got;
    // _flips belongs to MainChart, not ChartBuilder. A cast to a reference throws if the chart is
    // of another type, so the test fails instead of reading a wrong object.
    for (const BarBeat& f : dynamic_cast<const MainChart&>(*b.chart)._flips) got.emplace_back(f.bar, f.beat);
    // Flips are recorded as the chart places them, so they are sorted by bar, then beat. Comparing
    // whole lists also catches a flip that is recorded twice.
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<double, double>> want = {
        {6, 1},    {7, 1},    {9, 3},  {11, 1}, {13, 2.5}, {14, 1}, {17, 1},   {18, 3},
        {20, 1.5}, {21, 1.5}, {36, 1}, {37, 3}, {39, 1},   {40, 1}, {41, 1.5}, {42, 1}};
    EXPECT_EQ(got, want);
}

TEST_F(CommittedCharts, L02BandIsOpenOnlyOverThePocket) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const sim::LevelData& lv = b.level;
    const double open_a = b.chart->x_at(28, 1.75), open_b = b.chart->x_at(28, 4.25);
    bool covers_before = false, covers_after = false;
    for (size_t i = 0; i < lv.kind.size(); ++i) {
        if (lv.kind[i] != K::SOLID || lv.y0[i] < 512.0) continue;
        // Strict comparisons let a solid end exactly on the opening's edge; any real overlap
        // fails.
        EXPECT_FALSE(lv.x1[i] > open_a && lv.x0[i] < open_b) << "band solid " << lv.x0[i] << ".." << lv.x1[i];
        const auto covers = [&](double x) { return lv.x0[i] <= x && x <= lv.x1[i]; };
        // Looks a quarter beat outside each edge, at 28:1.5 and 28:4.5. Without it, a level with
        // no band at all would pass the overlap check.
        covers_before |= covers(b.chart->x_at(28, 1.5));
        covers_after |= covers(b.chart->x_at(28, 4.5));
    }
    EXPECT_TRUE(covers_before);
    EXPECT_TRUE(covers_after);
}

TEST_F(CommittedCharts, L02PocketCoinFliesThePilotsRouteAloneThroughTheShip) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const int64_t t0 = c.tick_of(25, 1), t1 = c.tick_of(33, 1);
    constexpr int64_t END = std::numeric_limits<int64_t>::max();
    // Cuts out the presses of the ship section, from 25:1 to 33:1, so that both routes can be
    // compared on everything else.
    const auto outside = [&](const InputRoute& r) {
        InputRoute out = presses_in(r, 0, t0);
        const InputRoute after = presses_in(r, t1, END);
        out.insert(out.end(), after.begin(), after.end());
        return out;
    };
    const InputRoute coin = coin_route_of(b.doc, 1);
    EXPECT_EQ(outside(coin), outside(sorted_route(c)));
    const InputRoute flown = presses_in(coin, t0, t1);
    ASSERT_FALSE(flown.empty());
    for (size_t i = 1; i < flown.size(); ++i) {
        // A press may start on the very tick the last one ends: after a start at 100 held for 5,
        // 105 passes and 104 fails.
        EXPECT_GE(flown[i].start, flown[i - 1].start + flown[i - 1].hold) << "overlapping presses at " << i;
    }
    const sim::RouteRunResult run = sim::Robot::run(b.level, coin);
    EXPECT_TRUE(run.finished);
    // The collected coins are a bit mask, so slot 1 is the bit of value 2.
    EXPECT_TRUE(run.coins & 2u);

    // A pilot whose presses end early: as replacement presses, the main ship presses more than a beat
    // after its last one would stay in and fly a second run on top of it.
    const auto spec = std::find_if(c.coins.begin(), c.coins.end(), [](const CoinSpec& s) { return s.k == 1; });
    ASSERT_NE(spec, c.coins.end());
    CoinSpec early = *spec;
    std::erase_if(early.alt, [&](const RoutePress& p) { return p.start > c.tick_of(28, 1); });
    // Makes sure the cut removed something; otherwise the comparison below would prove nothing.
    ASSERT_LT(early.alt.size(), spec->alt.size());
    InputRoute in_ship = c.coin_route(early);
    sim::sort_route(in_ship);
    EXPECT_EQ(presses_in(in_ship, t0, t1), early.alt);
}

}  // namespace
}  // namespace quenlark::levels
