// l09_mirage: its coins, teleports, the hanging spikes of the mirrored stretch, the upside-down world's
// fades and the tempo limits of its opening.

#include "committed_chart.h"

#include "level/level_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Tune;

constexpr const char* ID = "l09_mirage";

TEST_F(CommittedCharts, L09CoinsAreTwoExtraJumpsAndAUfoDetour) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);

    // Slots 0 and 2: the main route and one tap.
    for (const auto& [k, bar, beat] : {std::tuple{0, 9.0, 3.0}, std::tuple{2, 61.0, 1.0}}) {
        SCOPED_TRACE(k);
        InputRoute want = main;
        want.push_back({c.tick_of(bar, beat), level::ChartBuilder::TAP_HOLD});
        sim::sort_route(want);
        EXPECT_EQ(coin_route_of(b.doc, k), want);
    }
    // Coin 2 lies below the upside-down figure at 61:1.
    const sim::Sim at61 = state_after(b.level, main, c.tick_of(61, 1));
    ASSERT_FALSE(at61.dead);
    EXPECT_EQ(at61.gs, -1);
    EXPECT_LT(json_double(*coin_of(b.doc, 2), "y", 0), at61.y - 32.0);

    // Slot 1: the whole route, the main one up to 51:1 and a flight of its own after it.
    const InputRoute r1 = coin_route_of(b.doc, 1);
    const int64_t from = c.tick_of(51, 1), to = c.tick_of(57, 1);
    EXPECT_EQ(presses_in(r1, 0, from), presses_in(main, 0, from));
    EXPECT_NE(presses_in(r1, from, to), presses_in(main, from, to));
    EXPECT_NEAR(json_double(*coin_of(b.doc, 1), "y", 0), 512.0, 0.01);
}

TEST_F(CommittedCharts, L09TeleportsMoveByTheirRowsAndAreEachMarked) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const LevelData& lv = b.level;
    struct Case {
        double bar, beat, dy;
    };
    // The ledge climbs, the drops back to the floor, and the teleports into and out of the mirrored
    // stretch, which come out 2 px from the slab's underside and from the floor.
    const Case cases[] = {{18, 1, 257},  {20, 1, -383}, {21, 3, 257}, {23, 1, -383}, {42, 1, 193},
                          {46, 1, 193},  {47, 1, -191}};
    std::vector<size_t> teleports;
    for (size_t i = 0; i < lv.kind.size(); ++i) {
        if (lv.kind[i] == K::PORTAL && lv.sub[i] == LevelData::P_TELEPORT) teleports.push_back(i);
    }
    ASSERT_EQ(teleports.size(), 9u);
    // A teleport stands where the probe finds the figure, within a tick's run of the beat's x.
    const auto at_x = [&](double x) {
        return std::find_if(teleports.begin(), teleports.end(),
                            [&](size_t i) { return std::abs((lv.x0[i] + lv.x1[i]) / 2 - x) < 8.0; });
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(c.label(k.bar, k.beat));
        const auto it = at_x(c.x_at(k.bar, k.beat));
        ASSERT_NE(it, teleports.end());
        EXPECT_NEAR(lv.aux[*it] - (lv.y0[*it] + lv.y1[*it]) / 2, k.dy, 1e-6);
    }
    for (const auto& [bar, exit_y] : {std::pair{57.0, 414.0}, std::pair{63.0, 34.0}}) {
        const auto it = at_x(c.x_at(bar, 3.15));
        ASSERT_NE(it, teleports.end()) << bar;
        EXPECT_NEAR(lv.aux[*it], exit_y, 1e-6) << bar;
    }

    // A mark on the near layer at each of the nine, all in group 8.
    std::vector<double> marks;
    for (const level::LevelBuilder::DecoRow& row : c._deco_rows) {
        const bool group8 = row.grp >= 0 && c._group_sets.at(static_cast<size_t>(row.grp)) == std::vector<int32_t>{8};
        if (group8 && c._deco_names.at(static_cast<size_t>(row.sprite)) == "sign2") marks.push_back(row.x);
    }
    EXPECT_EQ(marks.size(), 9u);
    for (const size_t i : teleports) {
        const double tx = (lv.x0[i] + lv.x1[i]) / 2;
        // A mirrored stretch's mark stands at its portal, 0.15 beat before the teleport.
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](double m) { return tx - m > -8.0 && tx - m < 100.0; }))
            << tx;
    }
}

TEST_F(CommittedCharts, L09HangingSpikesStop80PxShortOfTheUndersideLanding) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const LevelData& lv = b.level;
    // Where the 59:1 dash lands on the slab's underside.
    const int64_t t0 = c.tick_of(59, 1);
    sim::Sim s(&lv);
    sim::Robot robot(sorted_route(c));
    while (!s.dead && s.tick < t0) robot.step(s);
    bool left = false;
    double landing = -1.0;
    while (!s.dead && s.tick < t0 + 960) {
        robot.step(s);
        left |= !s.on_ground;
        if (left && s.on_ground) {
            landing = s.x;
            break;
        }
    }
    ASSERT_GT(landing, 0.0);
    EXPECT_EQ(s.gs, -1);
    EXPECT_NEAR(s.y, 7 * Tune::BLOCK - Tune::HALF_OUT, 0.5);

    std::vector<double> xs;
    const double x0 = c.x_at(59, 1) + 120.0;
    for (const auto& o : c._objs) {
        const double cx = (o.x0 + o.x1) / 2;
        if (o.kind == K::HAZARD && cx > x0 && cx < landing) {
            EXPECT_GE(o.y0, 6 * Tune::BLOCK - 0.01);
            EXPECT_LE(o.y1, 7 * Tune::BLOCK + 0.01);
            xs.push_back(cx);
        }
    }
    ASSERT_FALSE(xs.empty());
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs.front(), x0 + 32.0, 0.01);
    EXPECT_LT(xs.back(), landing - 80.0);
    EXPECT_GE(xs.back() + Tune::BLOCK, landing - 80.0);
}

TEST_F(CommittedCharts, L09UpsideDownWorldShowsOnlyWhileTheFigureRunsUpsideDown) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const auto& tr = b.level.triggers;
    EXPECT_NEAR(tr.group_alpha(21, c.tau(1, 1)), 0.35, 1e-9);
    EXPECT_NEAR(tr.group_alpha(21, c.tau(57, 3) + c.beat_sec), 1.0, 1e-9);
    EXPECT_NEAR(tr.group_alpha(21, c.tau(63, 3) + c.beat_sec), 0.35, 1e-9);
}

TEST_F(CommittedCharts, L09OpeningHoldsOnlyBetweenItsTempoLimits) {
    // At 163 bpm drop 1 falls under the tier's density; at 168 the first spike comes before 3 s.
    struct Case {
        int bpm;
        const char* warning;
        const char* error;
    };
    const Case cases[] = {{163, "density 1.19 taps/s in drop1 outside 1.2–1.5", nullptr},
                          {168, nullptr, "first hazard at x="}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bpm);
        const Built b = build(ID, k.bpm);
        ASSERT_TRUE(b.chart);
        const level::ValidationReport r = level::LevelValidator::validate(b.level, b.chart->difficulty, false);
        if (k.warning != nullptr) {
            EXPECT_NE(std::find(r.warnings.begin(), r.warnings.end(), k.warning), r.warnings.end()) << joined(r.warnings);
        }
        if (k.error != nullptr) {
            EXPECT_TRUE(std::any_of(r.errors.begin(), r.errors.end(),
                                    [&](const std::string& e) { return e.starts_with(k.error); }))
                << joined(r.errors);
        }
    }
}

}  // namespace
}  // namespace quenlark::levels
