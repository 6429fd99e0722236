// l05_solar_wind: its flown coins, the courses' portals and gates, the orb pit and the tempo bound.

#include "committed_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quenlark::levels {
namespace {

using sim::LevelData;

// Builds the committed chart named by ID through the shared fixture and compares its level, routes
// and columns with positions given as bar and beat. Chart positions are turned into ticks or x
// values first, so the expectations follow the chart's own tempo. Each test makes its own build
// and stops early if that holds no chart. The last test builds at another tempo and reads the
// errors collected by the chart instead of its geometry.
constexpr const char* ID = "l05_solar_wind";

TEST_F(CommittedCharts, L05FlownCoinsFlyTheirDetourThenPlayTheMainPressesFromItsEnd) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    struct Case {
        int k;
        BarBeat from, cut;
    };
    // Coin index, the beat where its route leaves the main one, and the beat from which both must
    // press alike again.
    const Case cases[] = {{1, {30, 2}, {41, 1}}, {2, {54, 3}, {61, 1}}};
    constexpr int64_t END = std::numeric_limits<int64_t>::max();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.k);
        const int64_t from = c.tick_of(k.from.bar, k.from.beat), cut = c.tick_of(k.cut.bar, k.cut.beat);
        const InputRoute route = coin_route_of(b.doc, k.k);
        ASSERT_FALSE(route.empty());
        EXPECT_EQ(presses_in(route, cut, END), presses_in(main, cut, END));
        EXPECT_NE(presses_in(route, from, cut), presses_in(main, from, cut)) << "no detour";
        // A hold reaching past the cut would still be down when the main route's presses resume.
        // Ending exactly on the cut is allowed.
        for (const RoutePress& p : presses_in(route, 0, cut)) EXPECT_LE(p.start + p.hold, cut) << p.start;
        const sim::RouteRunResult run = sim::Robot::run(b.level, route);
        EXPECT_TRUE(run.finished);
        // Finishing does not prove the pickup, so the coin's own bit is tested too: coin 1 is mask
        // 2, coin 2 is mask 4.
        EXPECT_TRUE(run.coins & (1u << k.k));
    }
}

TEST_F(CommittedCharts, L05ShipAndWaveCoursesHandOverWithoutCubePortals) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const auto portal_at = [&](double bar, int32_t sub) {
        const double x = b.chart->x_at(bar, 1);
        for (size_t i = 0; i < b.level.kind.size(); ++i) {
            if (b.level.kind[i] == K::PORTAL && b.level.sub[i] == sub &&
                std::abs((b.level.x0[i] + b.level.x1[i]) / 2 - x) < 1.0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(portal_at(25, LevelData::P_MODE_WAVE));
    // With the wave portal found at the same beat, this shows a direct handover instead of a pass
    // through the cube.
    EXPECT_FALSE(portal_at(25, LevelData::P_MODE_CUBE));
    EXPECT_TRUE(portal_at(41, LevelData::P_MODE_CUBE));
    EXPECT_FALSE(portal_at(61, LevelData::P_MODE_CUBE));
}

TEST_F(CommittedCharts, L05GatesKeepTheirColumnsOffThePath) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    // Under the coin detours the open side is the detour's way through, and the path's own side
    // leaves less than a block of column.
    EXPECT_TRUE(columns_at(c, c.x_at(30, 4)).empty());
    EXPECT_TRUE(columns_at(c, c.x_at(54, 4)).empty());
    // One beat earlier both columns are found, so the empty results above do not come from a
    // lookup that finds nothing anywhere.
    EXPECT_EQ(columns_at(c, c.x_at(30, 3)).size(), 2u);

    // The automatic gates of course A: one column, on the side away from the zigzag's peak or trough.
    struct Case {
        double bar, beat;
        bool floor;
    };
    const Case cases[] = {{27, 1, true}, {27, 4, false}, {28, 3, true}, {29, 2, false}};
    for (const Case& g : cases) {
        SCOPED_TRACE(c.label(g.bar, g.beat));
        const auto cols = columns_at(c, c.x_at(g.bar, g.beat));
        ASSERT_EQ(cols.size(), 1u);
        if (g.floor) {
            EXPECT_EQ(cols[0].y0, 0.0);
        } else {
            EXPECT_EQ(cols[0].y1, MainChart::CEIL);
        }
    }
}

TEST_F(CommittedCharts, L05OrbChainAt15CrossesAWidePit) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const double x0 = b.chart->x_at(15, 1), x1 = b.chart->x_at(15, 2);
    double width = 0.0;
    // The list is flat, start then end for each gap, hence the step of two and the bound on i + 1.
    for (size_t i = 0; i + 1 < b.level.gaps.size(); i += 2) {
        // Only the start edge has to lie between the two beats; the end may lie beyond. With no
        // match the width stays 0 and the check below fails.
        if (b.level.gaps[i] > x0 && b.level.gaps[i] < x1) width = b.level.gaps[i + 1] - b.level.gaps[i];
    }
    EXPECT_GT(width, 600.0);
}

TEST_F(CommittedCharts, L05ZigzagsAreTooSteepAbove153Bpm) {
    const Built b = build(ID, 154);
    ASSERT_TRUE(b.chart);
    bool steep = false;
    // Other errors may be present as well; one matching line is enough.
    for (const std::string& e : b.chart->errors) steep |= e.find("steeper than 45°") != std::string::npos;
    EXPECT_TRUE(steep) << joined(b.chart->errors);
}

}  // namespace
}  // namespace quenlark::levels
