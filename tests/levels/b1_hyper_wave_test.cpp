// b1_hyper_wave: its flight coins' routes, the two portals of the lanes at 21:1, drop 2's early-centred
// rows and the final wave flown to the finish.

#include "committed_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Tune;

// Each test builds the chart afresh and looks at it from one side: coin routes against the sorted
// main route, object arrays of the finished level, press windows measured by PressProbe, or the
// builder's own flight paths and solids. Positions are given as bar and beat and turned into ticks
// or x by the built chart, so the checks follow its tempo.
constexpr const char* ID = "b1_hyper_wave";

TEST_F(CommittedCharts, B1EachCoinRouteIsTheMainRouteBeforeItLeavesAndAfter56Beat2) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    const int64_t rejoin = c.tick_of(56, 2);
    // Entry k is the bar and beat where the flight to coin k may start to differ; all three
    // flights share one rejoin tick.
    const BarBeat leaves[] = {{20, 2}, {28, 1.5}, {50, 2}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const InputRoute r = coin_route_of(b.doc, k);
        ASSERT_FALSE(r.empty());
        expect_main_route_outside(r, main, c.tick_of(leaves[k].bar, leaves[k].beat), rejoin);
        // Without this, a coin route that merely copied the main route would pass the check above.
        EXPECT_NE(r, main) << "the coin's flight differs from the main one";
    }
}

TEST_F(CommittedCharts, B1TwoGravityUpPortalsStandAt21Beat1OneInEachLane) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const LevelData& lv = b.level;
    std::vector<double> heights;
    for (size_t i = 0; i < lv.kind.size(); ++i) {
        if (lv.kind[i] == K::PORTAL && lv.sub[i] == LevelData::P_GRAV_UP &&
            std::abs((lv.x0[i] + lv.x1[i]) / 2 - b.chart->x_at(21, 1)) < 0.5) {
            heights.push_back((lv.y0[i] + lv.y1[i]) / 2);
        }
    }
    // Sorting makes the comparison independent of object order, and comparing whole vectors also
    // fails on a third portal at this x.
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights, (std::vector<double>{176.0, 512.0}));
}

TEST_F(CommittedCharts, B1Drop2CubeRowsLeaveSixTicksEarlyAndThreeLate) {
    Built b = build(ID);
    ASSERT_TRUE(b.chart);
    for (const BarBeat& r : {BarBeat{41, 3}, BarBeat{42, 1}, BarBeat{42, 3}, BarBeat{43, 1}, BarBeat{43, 3}}) {
        SCOPED_TRACE(b.chart->label(r.bar, r.beat));
        const MeasuredWindow w = PressProbe(*b.chart, b.chart->tick_of(r.bar, r.beat)).window();
        EXPECT_EQ(w.early, 6);
        EXPECT_EQ(w.late, 3);
    }
}

TEST_F(CommittedCharts, B1FinalWaveHasNoStepAfter56Beat2AndIsFlownToTheFinish) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const auto wave = std::find_if(c.ship_paths.begin(), c.ship_paths.end(),
                                   [&](const level::ShipPath& p) { return p.t0 == c.tick_of(49, 1); });
    ASSERT_NE(wave, c.ship_paths.end());
    EXPECT_EQ(wave->t1, c.tick_of(56, 3));

    const double last_step = c.x_at(56, 2);
    size_t steps = 0;
    for (const auto& o : c._objs) {
        // A step is a solid one block wide, within half a pixel, from bar 54 on.
        if (o.kind != K::SOLID || std::abs(o.x1 - o.x0 - Tune::BLOCK) > 0.5 || o.x0 < c.x_at(54, 1)) continue;
        EXPECT_LT(o.x0, last_step - 0.5);
        ++steps;
    }
    // The loop would also pass if its filter matched nothing.
    EXPECT_GT(steps, 0u);
    // No exit portal: the wave's own portal at 49:1 is the last mode portal.
    const LevelData& lv = b.level;
    for (size_t i = 0; i < lv.kind.size(); ++i) {
        if (lv.kind[i] == K::PORTAL && lv.sub[i] >= LevelData::P_MODE_CUBE && lv.sub[i] <= LevelData::P_MODE_SWING) {
            EXPECT_LT((lv.x0[i] + lv.x1[i]) / 2, c.x_at(49, 1) + 0.5);
        }
    }
}

}  // namespace
}  // namespace quenlark::levels
