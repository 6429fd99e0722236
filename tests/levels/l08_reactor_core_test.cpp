// l08_reactor_core: the spider runs' taps and rows, and the coins that leave out main presses.

#include "committed_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::LevelData;

constexpr const char* ID = "l08_reactor_core";

/// The three spider runs: their first beat, their last tap and the beat they end by.
struct SpiderRun {
    BarBeat from, last, to;
};
const SpiderRun RUNS[] = {{{9, 2}, {16, 3}, {17, 1}}, {{41, 1.5}, {48, 3}, {49, 1}}, {{65, 1}, {72, 1}, {72, 3}}};

TEST_F(CommittedCharts, L08SpiderRunsTapAnEvenNumberOfTimesAndEndOnTheFloor) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const auto* c = dynamic_cast<const MainChart*>(b.chart.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->_tap_beats.size(), 60u);
    const size_t want[] = {16, 22, 22};
    for (size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const SpiderRun& run = RUNS[r];
        const double t0 = c->tau(run.from.bar, run.from.beat), t1 = c->tau(run.to.bar, run.to.beat);
        const auto taps = std::count_if(c->_tap_beats.begin(), c->_tap_beats.end(), [&](const BarBeat& t) {
            return c->tau(t.bar, t.beat) >= t0 && c->tau(t.bar, t.beat) < t1;
        });
        EXPECT_EQ(static_cast<size_t>(taps), want[r]);
        const sim::Sim s = state_after(b.level, c->route, c->tick_of(run.last.bar, run.last.beat + 0.5));
        EXPECT_FALSE(s.dead);
        EXPECT_EQ(s.gs, 1);
        EXPECT_TRUE(s.on_ground);
    }
}

TEST_F(CommittedCharts, L08SpiderRowsLeaveFreeTapsFreeAndGiveLongRowsASaw) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const LevelData& lv = b.level;
    const double small = sim::Tune::saw_r(sim::Saw::SMALL);
    // Spikes and small saws of the runs, by surface: floor (false) or ceiling (true).
    std::vector<std::pair<double, bool>> spikes, saws;
    for (size_t i = 0; i < lv.kind.size(); ++i) {
        if (lv.kind[i] != K::HAZARD) continue;
        const double x = (lv.x0[i] + lv.x1[i]) / 2, y = (lv.y0[i] + lv.y1[i]) / 2;
        const bool in_run = std::any_of(std::begin(RUNS), std::end(RUNS), [&](const SpiderRun& r) {
            return x > c.x_at(r.from.bar, r.from.beat) && x < c.x_at(r.to.bar, r.to.beat);
        });
        if (!in_run) continue;
        const bool saw = lv.sub[i] == LevelData::HZ_SAW;
        if (saw && std::abs((lv.x1[i] - lv.x0[i]) / 2 - small) > 0.01) continue;  // the saws in the middle
        (saw ? saws : spikes).emplace_back(x, y > 288.0);
    }

    // Bar 10's four taps have no windows to guard.
    for (const auto& [x, ceiling] : spikes) EXPECT_FALSE(x >= c.x_at(10, 1) && x < c.x_at(11, 1)) << x;

    ASSERT_FALSE(saws.empty());
    for (const auto& [sx, s_ceiling] : saws) {
        for (const auto& [x, ceiling] : spikes) {
            if (ceiling == s_ceiling) {
                EXPECT_GT(std::abs(x - sx), small + 24.0) << sx;
            }
        }
    }
    // Without its saw a row of seven spikes or more would stand unbroken, one block apart at most.
    for (const bool ceiling : {false, true}) {
        std::vector<double> xs;
        for (const auto& [x, on_ceiling] : spikes) {
            if (on_ceiling == ceiling) xs.push_back(x);
        }
        std::sort(xs.begin(), xs.end());
        size_t run = 1;
        for (size_t i = 1; i < xs.size(); ++i) {
            run = xs[i] - xs[i - 1] <= sim::Tune::BLOCK + 0.5 ? run + 1 : 1;
            EXPECT_LT(run, 7u) << "unbroken row ending at x " << xs[i];
        }
    }
}

TEST_F(CommittedCharts, L08CoinsLeaveOutTheMainPressesTheirDetoursReplace) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    constexpr int64_t END = std::numeric_limits<int64_t>::max();

    // Coin 0: from 20:2.5 to 21:3.5 the jump to the spider orb and the orb's press in place of the
    // main ones.
    const int64_t a = c.tick_of(20, 2.5), z = c.tick_of(21, 3.5) + 1;
    const InputRoute r0 = coin_route_of(b.doc, 0);
    EXPECT_EQ(presses_in(r0, 0, a), presses_in(main, 0, a));
    EXPECT_EQ(presses_in(r0, z, END), presses_in(main, z, END));
    ASSERT_FALSE(presses_in(main, a, z).empty());
    const InputRoute detour = presses_in(r0, a, z);
    ASSERT_EQ(detour.size(), 2u);
    EXPECT_EQ(detour[0], (RoutePress{c.tick_of(20, 3), level::ChartBuilder::TAP_HOLD}));
    for (const RoutePress& p : detour) EXPECT_EQ(std::count(main.begin(), main.end(), p), 0) << p.start;

    // Coin 2: the spider stays on the ceiling through the taps of 66:1 and 66:2.
    InputRoute want;
    for (const RoutePress& p : main) {
        if (p.start != c.tick_of(66, 1) && p.start != c.tick_of(66, 2)) want.push_back(p);
    }
    EXPECT_EQ(want.size() + 2, main.size());
    EXPECT_EQ(coin_route_of(b.doc, 2), want);
}

}  // namespace
}  // namespace quenlark::levels
