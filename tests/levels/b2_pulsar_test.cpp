// b2_pulsar: the dual ship's hand-placed obstacles, the pads' flips without a press, coin 2's route, and
// the chart's flight corridor at its floor and at its steepest.

#include "committed_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::Tune;

constexpr const char* ID = "b2_pulsar";

TEST_F(CommittedCharts, B2DualShipMeetsOnlyTheDividerItsMirrorAndTheColumns) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    auto* c = dynamic_cast<MainChart*>(b.chart.get());
    ASSERT_NE(c, nullptr);
    const double a = c->_dual_axis(c->tick_of(49, 3) + 6);
    EXPECT_NE(a, 320.0) << "the axis comes from the twin";
    using Box = std::array<double, 4>;
    std::vector<Box> want = {{c->x_at(50, 1), 288, c->x_at(56, 2), 352},
                             {c->x_at(50, 1), 2 * a - 352, c->x_at(56, 2), 2 * a - 288}};
    for (int bar = 50; bar <= 55; ++bar) {
        const double x1 = c->x_at(bar, 1), x3 = c->x_at(bar, 3), B = Tune::BLOCK;
        // Bars 53 to 55 put the floor columns in the ship's lane only, the hanging ones in the twin's.
        want.push_back({x1, 0, x1 + B, 128});
        if (bar <= 52) want.push_back({x1, 2 * a - 128, x1 + B, MainChart::CEIL});
        if (bar <= 52) want.push_back({x3, 192, x3 + B, 288});
        want.push_back({x3, 2 * a - 288, x3 + B, 2 * a - 192});
    }
    std::vector<Box> got;
    for (const auto& o : c->_objs) {
        if (o.kind == K::SOLID && o.x0 >= c->x_at(49, 1) && o.x1 <= c->x_at(57, 1))
            got.push_back({o.x0, o.y0, o.x1, o.y1});
    }
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        for (size_t j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-9) << i << " " << j;
    }
}

TEST_F(CommittedCharts, B2GravityPadsFlipTheBallWithoutAPress) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    for (const BarBeat& at : {BarBeat{19, 3}, BarBeat{22, 1}}) {
        SCOPED_TRACE(c.label(at.bar, at.beat));
        const int64_t t = c.tick_of(at.bar, at.beat);
        EXPECT_TRUE(presses_in(main, t - 24, t + 24).empty());
        // Gravity turns between half a beat before the pad and half a beat after it.
        const int64_t half_beat = c.tick_of(1, 1.5);
        const sim::Sim before = state_after(b.level, main, t - half_beat);
        const sim::Sim after = state_after(b.level, main, t + half_beat);
        EXPECT_EQ(after.gs, -before.gs);
    }
}

TEST_F(CommittedCharts, B2CoinTwoRouteIsTheMainRouteBefore27Beat3AndAfter41Beat1) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute r = coin_route_of(b.doc, 1);
    ASSERT_FALSE(r.empty());
    const InputRoute main = sorted_route(c);
    expect_main_route_outside(r, main, c.tick_of(27, 3), c.tick_of(41, 1));
    // Drop 2's wave is flown again by the coin's pilot, after the ufo's detour.
    EXPECT_NE(presses_in(r, c.tick_of(27, 3), c.tick_of(41, 1)), presses_in(main, c.tick_of(27, 3), c.tick_of(41, 1)));
}

/// The chart's corridor on a flat fixture: a ship path down to 20 px stays inside it (the reference
/// copy keeps 32 px), and drop 2's 160 px in half a beat at X3 is too steep from 173 bpm.
TEST(B2Corridor, TakesPointsDownTo16PxAndSegmentsUpTo092OfTheirRun) {
    struct Case {
        const char* name;
        double bpm;
        std::string kind;
        level::BarPath path;
        bool b2;
        std::string error;  // the start of the only error, or none
    };
    const level::BarPath low = {{3, 1, 100}, {4, 1, 20}, {5, 1, 100}};
    const level::BarPath steep = {{3, 1, 320}, {3, 2.5, 320}, {3, 3, 160}, {5, 1, 160}};
    const Case cases[] = {
        {"a ship at 20 px", 140, "ship", low, true, ""},
        {"the reference copy at 20 px", 140, "ship", low, false, "3.0:1.0: ship path point 1 (y 20) is outside"},
        {"a ship at 15 px",
         140,
         "ship",
         {{3, 1, 100}, {4, 1, 15}, {5, 1, 100}},
         true,
         "3.0:1.0: ship path point 1 (y 15) is outside"},
        {"a wave at 172 bpm", 172, "wave", steep, true, ""},
        {"a wave at 173 bpm", 173, "wave", steep, true,
         "3.0:1.0: wave path segment 2 is steeper than 45° (Δy 160 over Δx 173)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        KitChart c;
        c.bpm = k.bpm;
        c.beat_sec = 60.0 / k.bpm;
        c.speed(2, 1, sim::Speed::X3);
        const level::FlyOptions options{};
        const Corridor o =
            k.b2 ? Corridor::b2_fly(1.0, {{3, 3.0}}, options) : Corridor::l12_fly(1.0, {{3, 3.0}}, options);
        c.corridor(k.kind, {3, 1}, {5, 1}, k.path, o);
        if (k.error.empty()) {
            EXPECT_TRUE(c.errors.empty()) << joined(c.errors);
        } else {
            ASSERT_EQ(c.errors.size(), 1u) << joined(c.errors);
            EXPECT_TRUE(c.errors[0].starts_with(k.error)) << c.errors[0];
        }
    }
}

}  // namespace
}  // namespace quenlark::levels
