// l10_storm_front: its coins' order and routes, the spider run, the robot's entry, the small wave's
// zigzag and the pad-and-slam.

#include "committed_chart.h"
#include "l10_storm_front.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Tune;

constexpr const char* ID = "l10_storm_front";

TEST_F(CommittedCharts, L10CoinsListSlotsZeroTwoOneAndCoinZeroAddsToTheMainRoute) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const Json& coins = *json_array(*json_object(b.doc, "meta"), "coins");
    std::vector<int64_t> slots;
    for (const Json& coin : coins) slots.push_back(json_i64(coin, "k", -1));
    EXPECT_EQ(slots, (std::vector<int64_t>{0, 2, 1}));

    // Slot 0 replaces no reference press: its two presses, the jump at 14:1 and the spider orb at the
    // jump's top, come on top of the main route.
    const InputRoute main = sorted_route(c);
    const InputRoute r0 = coin_route_of(b.doc, 0);
    ASSERT_EQ(r0.size(), main.size() + 2);
    for (const RoutePress& p : main) EXPECT_NE(std::find(r0.begin(), r0.end(), p), r0.end()) << p.start;
    EXPECT_EQ(presses_in(r0, c.tick_of(14, 1), c.tick_of(14, 1) + 1),
              (InputRoute{{c.tick_of(14, 1), level::ChartBuilder::TAP_HOLD}}));
}

TEST_F(CommittedCharts, L10SpiderFlipsAnEvenNumberOfTimesBetweenThePortalsOfTheShipAndTheSwing) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const LevelData& lv = b.level;
    EXPECT_EQ(presses_in(sorted_route(c), c.tick_of(65, 1), c.tick_of(73, 1)).size(), 26u);

    // Mode portals by x: the robot's at 57:1 ends the ship, the spider's at 65:1, the swing's at 73:1
    // ends the spider, with none in between.
    std::vector<std::pair<double, int32_t>> portals;
    for (size_t i = 0; i < lv.kind.size(); ++i) {
        if (lv.kind[i] == K::PORTAL && lv.sub[i] >= LevelData::P_MODE_CUBE && lv.sub[i] <= LevelData::P_MODE_SWING) {
            const double x = (lv.x0[i] + lv.x1[i]) / 2;
            if (x > c.x_at(56, 1) && x < c.x_at(74, 1)) portals.emplace_back(x, lv.sub[i]);
        }
    }
    std::sort(portals.begin(), portals.end());
    const auto mode = [](sim::Mode m) { return LevelData::P_MODE_CUBE + static_cast<int32_t>(m); };
    ASSERT_EQ(portals.size(), 3u);
    EXPECT_NEAR(portals[0].first, c.x_at(57, 1), 0.5);
    EXPECT_EQ(portals[0].second, mode(sim::Mode::ROBOT));
    EXPECT_NEAR(portals[1].first, c.x_at(65, 1), 0.5);
    EXPECT_EQ(portals[1].second, mode(sim::Mode::SPIDER));
    EXPECT_NEAR(portals[2].first, c.x_at(73, 1), 0.5);
    EXPECT_EQ(portals[2].second, mode(sim::Mode::SWING));

    // The robot's first element is a row pressed for the default hold.
    const InputRoute robot = presses_in(sorted_route(c), c.tick_of(57, 1), c.tick_of(58, 1));
    ASSERT_FALSE(robot.empty());
    EXPECT_EQ(robot[0], (RoutePress{c.tick_of(57, 3), level::ChartBuilder::TAP_HOLD}));
}

TEST_F(CommittedCharts, L10SmallWaveZigzagClimbsAndFallsAtSlope17InsideEachBar) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const auto wave = std::find_if(c.ship_paths.begin(), c.ship_paths.end(),
                                   [&](const level::ShipPath& p) { return p.t0 == c.tick_of(41, 1); });
    ASSERT_NE(wave, c.ship_paths.end());
    const double vx = Tune::vx(sim::Speed::X3);
    size_t legs = 0;
    for (size_t i = 1; i < wave->points.size(); ++i) {
        const sim::PathPoint& a = wave->points[i - 1];
        const sim::PathPoint& z = wave->points[i];
        // A leg from beat 3.5 of bar 41 to beat 2 of bar 48 that starts and ends in one bar.
        if (a.t < c.tau(41, 3.5) - 1e-9 || z.t > c.tau(48, 2) + 1e-9) continue;
        if (std::floor((a.t + 1e-9) / (4 * c.beat_sec)) != std::floor((z.t + 1e-9) / (4 * c.beat_sec))) continue;
        EXPECT_NEAR(std::abs(z.y - a.y) / ((z.t - a.t) * vx), 1.7, 1e-9) << a.t;
        ++legs;
    }
    EXPECT_GT(legs, 40u);
}

/// l10's operations on a flat fixture level at 128 bpm.
class FlatStorm : public L10StormFront {
public:
    FlatStorm() {
        bpm = 128.0;
        beat_sec = 60.0 / 128.0;
    }
};

TEST(L10BlackSlam, KeepsPadAndOrbWhateverTheSlabAndReportsWhereTheSlamStaysHigh) {
    struct Case {
        const char* name;
        double clear;
        bool slab;
        const char* error;  // the start of every error line
    };
    const Case cases[] = {
        {"under the arc", 224.0, true, nullptr},
        {"an arc that never rises that high", 2000.0, false, "3.0:1.0: _black_slam arc never rises over the slab"},
        {"a slab so low the slam still runs into it", 40.0, true, "3.0:1.0: _black_slam slam is still high at the slab (y "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FlatStorm c;
        c._black_slam(3, 1, k.clear);
        EXPECT_EQ(placed(c, 0, K::PAD).size(), 1u);
        EXPECT_EQ(placed(c, 0, K::ORB).size(), 1u);
        EXPECT_EQ(c.route, (InputRoute{{c.tick_of(3, 1.375), level::ChartBuilder::TAP_HOLD}}));
        const auto solids = placed(c, 0, K::SOLID);
        ASSERT_EQ(solids.size(), k.slab ? 1u : 0u);
        if (k.slab) {
            EXPECT_DOUBLE_EQ(solids[0].y0, k.clear);
        }
        if (k.error == nullptr) {
            EXPECT_TRUE(c.errors.empty()) << joined(c.errors);
            c.finish_at(6);
            EXPECT_TRUE(sim::Robot::run(c.build(), c.route).finished);
            continue;
        }
        ASSERT_FALSE(c.errors.empty());
        for (const std::string& e : c.errors) EXPECT_TRUE(e.starts_with(k.error)) << e;
        if (k.slab) {
            EXPECT_GT(c.errors.size(), 1u);  // one line per sample near the slab
        }
    }
}

}  // namespace
}  // namespace quenlark::levels
