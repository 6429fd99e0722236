// b3_overclock: its decoys, its routes and its coins at the committed tempo, and two of its own
// operations on fixture levels.

#include "b3_overclock.h"
#include "committed_chart.h"

#include "sim/robot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Tune;

// Checks the built chart in one group of tests and single chart operations in another. The chart
// tests share one build, whose level data and routes they only read: they pick out the decoy
// visuals by group, replay the main and coin routes with the robot, and compare presses by tick.
// The operation tests each start from an empty builder, note how many objects and visuals it
// holds, run one operation and examine only the rows added since.
class B3Chart : public CommittedCharts {
protected:
    /// The chart built once for the whole suite: every probe re-simulates the level, so a build is slow.
    static const Built& chart() {
        // The static is built on the first call, inside a running test, when SetUp has already
        // pointed the resource root at the source tree. A static at namespace scope would be built
        // before that.
        static const Built b = build("b3_overclock");
        return b;
    }
};

// A negative group index means the visual has no group. The set must hold the decoy group alone,
// so a visual that shares it with a second group does not count.
bool in_decoy_group(const LevelData& level, size_t vis) {
    const int32_t g = level.vis_grp[vis];
    return g >= 0 && level.group_sets[static_cast<size_t>(g)] == std::vector<int32_t>{B3Overclock::FAKE_G};
}

TEST_F(B3Chart, DecoysHaveNoObjectAndOnlyTheFlashesTargetTheirGroup) {
    const Built& b = chart();
    ASSERT_TRUE(b.chart);
    const LevelData& level = b.level;
    // Holds the visual index named by each object, so a decoy missing from it is drawn but has
    // nothing to collide with.
    std::set<int32_t> named(level.vis_of.begin(), level.vis_of.end());
    size_t decoys = 0;
    for (size_t i = 0; i < level.vis_type.size(); ++i) {
        if (!in_decoy_group(level, i)) continue;
        ++decoys;
        EXPECT_FALSE(named.count(static_cast<int32_t>(i))) << "visual " << i << " has an object";
        EXPECT_EQ(level.decoys().at(i), 1) << "visual " << i << " of type " << level.vis_type[i];
    }
    // Keeps the loop above from passing on a level where no decoy was found.
    EXPECT_GT(decoys, 100u);
    EXPECT_EQ(level.decoy_group(), B3Overclock::FAKE_G);

    std::set<std::string> colours;
    size_t pulses = 0;
    for (const Json& t : b.chart->_triggers) {
        if (json_i64(t, "group", -1) != B3Overclock::FAKE_G) continue;
        EXPECT_EQ(json_string(t, "type", ""), "pulse") << t.dump();
        colours.insert(json_string(t, "color", ""));
        ++pulses;
    }
    // That is 85 bars with two pulses each, 170 in all.
    EXPECT_EQ(pulses, 2u * (87 - 3 + 1));  // beats 1 and 3 of bars 3 to 87
    EXPECT_EQ(colours, (std::set<std::string>{"#FF3355", "#29E6FF"}));
}

TEST_F(B3Chart, MainAndCoinRoutesFinishThroughTheDecoys) {
    const Built& b = chart();
    ASSERT_TRUE(b.chart);
    // Six decoy spikes under the intro's roof, where the main route runs.
    const double roof_x = b.chart->x_at(4, 1);
    size_t under_roof = 0;
    // Each match adds 1. The range takes left edges from the roof's start up to, but not
    // including, six blocks further on.
    for (size_t i = 0; i < b.level.vis_type.size(); ++i) {
        under_roof += in_decoy_group(b.level, i) && b.level.vis_type[i] == static_cast<int32_t>(level::VT::SPIKE) &&
                      b.level.vis_x[i] >= roof_x && b.level.vis_x[i] < roof_x + 6 * Tune::BLOCK;
    }
    EXPECT_EQ(under_roof, 6u);

    const sim::RouteRunResult main = sim::Robot::run(b.level, sorted_route(*b.chart));
    EXPECT_TRUE(main.finished) << "died at tick " << main.tick << " x " << main.x;
    for (const int64_t k : {0, 1, 2}) {
        SCOPED_TRACE(k);
        const InputRoute route = coin_route_of(b.doc, k);
        ASSERT_FALSE(route.empty());
        const sim::RouteRunResult run = sim::Robot::run(b.level, route);
        EXPECT_TRUE(run.finished) << "died at tick " << run.tick << " x " << run.x;
        // Bit k of coins stands for coin k: for coin 2, a value of 4 shifted right by 2 leaves 1.
        // The other bits are not checked, so a route may collect more than its own coin.
        EXPECT_EQ((run.coins >> k) & 1u, 1u) << "coins " << run.coins;
    }
}

TEST_F(B3Chart, CoinOneIsTheMainRouteWithoutTheLedgePresses) {
    const Built& b = chart();
    ASSERT_TRUE(b.chart);
    const int64_t ledge = b.chart->tick_of(28, 1), row = b.chart->tick_of(28, 3);
    InputRoute want;
    for (const RoutePress& p : sorted_route(*b.chart)) {
        if (p.start != ledge && p.start != row) want.push_back(p);
    }
    const InputRoute main = sorted_route(*b.chart);
    // Proves that exactly two presses were dropped. If the main route had none at these ticks,
    // want would equal it and the next check would compare the coin with the unchanged route.
    ASSERT_EQ(want.size() + 2, main.size());
    EXPECT_EQ(coin_route_of(b.doc, 1), want);
}

TEST_F(B3Chart, NoPressStartsInTheLastTicksOfAFlight) {
    const Built& b = chart();
    ASSERT_TRUE(b.chart);
    const InputRoute main = sorted_route(*b.chart);
    const std::pair<double, double> ends[] = {{25, 1}, {49, 1}, {57, 1}, {68, 1}, {73, 1}, {85, 1}};
    for (const auto& [bar, beat] : ends) {
        const int64_t t = b.chart->tick_of(bar, beat);
        // The range is half open: the 8 ticks before the flight's end must be free, while a press
        // on the end tick itself is allowed.
        EXPECT_TRUE(presses_in(main, t - 8, t).empty()) << b.chart->label(bar, beat);
    }
}

// ---- operations on fixture levels ---------------------------------------------------------------

/// The chart's operations on an empty level at 128 bpm.
class B3Fixture : public B3Overclock {
public:
    B3Fixture() {
        bpm = 128.0;
        beat_sec = 60.0 / 128.0;
    }
    // Pass the visual count noted before an operation to get only the decoys it added. The result
    // holds indices into _vis, in the order the rows were added.
    std::vector<size_t> decoys_from(size_t from) const {
        std::vector<size_t> out;
        for (size_t i = from; i < _vis.size(); ++i) {
            const int32_t g = _vis[i].grp;
            if (g >= 0 && _group_sets[static_cast<size_t>(g)] == std::vector<int32_t>{FAKE_G}) out.push_back(i);
        }
        return out;
    }
};

TEST(B3Operations, AFalseGateShutsItsOpeningWithADecoyBlock) {
    // With y 300 and 2 rows the half gap is 64 px, so 236 rounds down to 224 and 364 up to 384.
    // With y 80 the lower edge, 16, rounds down to 0, which leaves no room for a floor block.
    struct Case {
        double path_y, gap_rows;
        bool floor_solid;
        double lo, hi;
    };
    // A flat path at y: lo = y - half rounded down to 32 px, hi = y + half rounded up.
    const Case cases[] = {{300, 2.0, true, 224, 384}, {300, 1.5, true, 224, 352}, {80, 2.0, false, 0, 160}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path_y);
        B3Fixture c;
        const level::BarPath path = {{1, 1, k.path_y}, {6, 1, k.path_y}};
        const size_t objs = c._objs.size(), vis = c._vis.size();
        c._fake_gate(path, 3, 1, k.gap_rows, 2);
        const double x = c.x_at(3, 1);
        std::vector<std::array<double, 4>> solids;
        for (const auto& o : placed(c, objs, K::SOLID)) solids.push_back({o.x0, o.y0, o.x1, o.y1});
        std::vector<std::array<double, 4>> want;
        if (k.floor_solid) want.push_back({x, 0, x + 128, k.lo});
        want.push_back({x, k.hi, x + 128, MainChart::CEIL});
        EXPECT_EQ(solids, want);
        const std::vector<size_t> decoys = c.decoys_from(vis);
        ASSERT_EQ(decoys.size(), 1u);
        const level::LevelBuilder::VisualRow& d = c._vis[decoys[0]];
        EXPECT_EQ(d.type, static_cast<int32_t>(level::VT::BLOCK));
        EXPECT_DOUBLE_EQ(d.x, x);
        EXPECT_DOUBLE_EQ(d.w, 128);
        EXPECT_DOUBLE_EQ(d.y, k.lo);
        EXPECT_DOUBLE_EQ(d.y + d.h, k.hi);
        // The operation must not leave its decoy group current, or it could reach visuals added
        // later.
        EXPECT_TRUE(c._cur_groups.empty());
    }
}

TEST(B3Operations, ATrapExtendsItsRowBackwardUnlessTheRowFails) {
    for (const bool airborne : {false, true}) {
        SCOPED_TRACE(airborne);
        B3Fixture c;
        // The jump at 3:1 still has the player in the air a quarter beat later, when the trap asks
        // for its row.
        if (airborne) c.jump(3, 1);
        const size_t objs = c._objs.size(), vis = c._vis.size();
        c._trap(3, airborne ? 1.25 : 1.0, 60.0, 3);
        const std::vector<size_t> decoys = c.decoys_from(vis);
        if (airborne) {
            EXPECT_EQ(c.errors, std::vector<std::string>{"3.0:1.25: _jump_w needs the player on the ground"});
            EXPECT_TRUE(decoys.empty());
            continue;
        }
        ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
        const auto spikes = hazards(c, objs, false);
        ASSERT_FALSE(spikes.empty());
        ASSERT_EQ(decoys.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            // Decoys run backward from the first real spike, nearest first: their centres lie 1.5,
            // 2.5 and 3.5 blocks before its centre.
            EXPECT_DOUBLE_EQ(c._vis[decoys[k]].x + Tune::BLOCK / 2, centre_x(spikes.front()) - (1.5 + k) * Tune::BLOCK);
        }
    }
}

}  // namespace
}  // namespace quenlark::levels
