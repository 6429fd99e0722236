// l06_clockwork: the press plates' decor groups, the ball run, the full-boost coins, the staircase's pit and
// the ship coin's route.

#include "committed_chart.h"
#include "l06_clockwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

// Checks the press plates, ball run and robot coins on the committed chart, then runs single chart
// operations on a small fixture. The fixture tests compare groups, presses and saws with counts
// and routes worked out in the test. The last two tests call the operations directly on a chart
// set to 128 bpm and inspect the gaps, errors or exported document they leave behind.
constexpr const char* ID = "l06_clockwork";

/// The group ids of the decor rows of one sprite, in placement order.
std::vector<int32_t> sprite_groups(const level::ChartBuilder& c, const std::string& sprite) {
    std::vector<int32_t> out;
    for (const level::LevelBuilder::DecoRow& row : c._deco_rows) {
        // Sprite and group set are indices into the chart's tables. A negative group index means
        // the row has no set, and it has to be skipped here because the cast below would turn it
        // into a huge index and make at() throw.
        if (c._deco_names.at(static_cast<size_t>(row.sprite)) != sprite || row.grp < 0) continue;
        for (const int32_t g : c._group_sets.at(static_cast<size_t>(row.grp))) out.push_back(g);
    }
    return out;
}

TEST_F(CommittedCharts, L06PressPlatesTakeTheirGroupsInOrderAndMoveNoSolid) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    std::vector<int32_t> pillars, flashes;
    for (const int32_t g : sprite_groups(*b.chart, "pillar")) {
        if (g >= 31 && g <= 45) pillars.push_back(g);
    }
    for (const int32_t g : sprite_groups(*b.chart, "sign3")) {
        if (g >= 131 && g <= 145) flashes.push_back(g);
    }
    std::vector<int32_t> want_pillars, want_flashes;
    for (int32_t g = 31; g <= 45; ++g) {
        want_pillars.push_back(g);
        want_flashes.push_back(g + 100);
    }
    // Comparing whole vectors catches a missing, repeated or swapped group, not just a wrong
    // count. Pillar group 31 goes with flash group 131, and 45 with 145.
    EXPECT_EQ(pillars, want_pillars);
    EXPECT_EQ(flashes, want_flashes);
    EXPECT_TRUE(b.chart->trigger_errors().empty()) << joined(b.chart->trigger_errors());
}

TEST_F(CommittedCharts, L06BallRunFlipsFourteenTimesWithSmallSawsBetween) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    EXPECT_EQ(presses_in(main, c.tick_of(41, 2), c.tick_of(48, 2)).size(), 14u);

    const double small = sim::Tune::saw_r(sim::Saw::SMALL);
    int inside = 0, after_last = 0;
    for (size_t i = 0; i < b.level.kind.size(); ++i) {
        if (b.level.kind[i] != K::HAZARD || b.level.sub[i] != sim::LevelData::HZ_SAW) continue;
        // Half the box width is the saw's radius, so saws of other sizes drop out here.
        if (std::abs((b.level.x1[i] - b.level.x0[i]) / 2 - small) > 0.01) continue;
        const double x = (b.level.x0[i] + b.level.x1[i]) / 2;
        inside += x > c.x_at(41, 1) && x < c.x_at(48, 1);
        after_last += x > c.x_at(48, 1) && x < c.x_at(49, 1);
    }
    // One saw between each pair of neighbouring flips: 14 flips leave 13 spaces.
    EXPECT_EQ(inside, 13);
    EXPECT_EQ(after_last, 0);
}

TEST_F(CommittedCharts, L06RobotCoinsHoldTheFullBoostInPlaceOfTheSawTap) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const InputRoute main = sorted_route(*b.chart);
    struct Case {
        int k;
        double bar, beat;
    };
    for (const Case& k : {Case{0, 20, 1}, Case{2, 62, 3}}) {
        SCOPED_TRACE(k.k);
        const int64_t t = b.chart->tick_of(k.bar, k.beat);
        InputRoute want;
        for (const RoutePress& p : main) {
            if (p.start != t) want.push_back(p);
        }
        // Exactly one main press must start on this tick. If none did, want would still be as long
        // as main, and the coin would have no tap to replace.
        ASSERT_EQ(want.size() + 1, main.size()) << "no saw tap at " << t;
        // The new press keeps the removed tap's start and changes only its hold. It is appended at
        // the end, so the route has to be sorted before the comparison.
        want.push_back({t, sim::Tune::ROBOT_BOOST_TICKS});
        sim::sort_route(want);
        EXPECT_EQ(coin_route_of(b.doc, k.k), want);
    }
}

/// l06's operations on a flat fixture level at 128 bpm.
class FlatClockwork : public L06Clockwork {
public:
    // The beat length is stored beside the tempo, so both are set together: 60 / 128 gives 0.46875
    // s per beat.
    FlatClockwork() {
        bpm = 128.0;
        beat_sec = 60.0 / 128.0;
    }
};

TEST(L06Staircase, ThePitStandsUnderTheFirstPlatformOnly) {
    struct Case {
        bool airborne_at_first_hop;
        size_t gaps;
    };
    for (const Case& k : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(k.airborne_at_first_hop);
        FlatClockwork c;
        // A tap a quarter beat before the hop at 33:3, about 0.12 s at this tempo, leaves the
        // player in the air when the hop is due. It must be placed before the staircase is built.
        if (k.airborne_at_first_hop) c.tap(33, 2.75);
        c._staircase();
        ASSERT_EQ(c._gaps.size(), k.gaps) << joined(c.errors);
        if (k.airborne_at_first_hop) {
            ASSERT_FALSE(c.errors.empty());
            EXPECT_EQ(c.errors[0], "33.0:3.0: hop needs the player on the ground");
        } else {
            EXPECT_TRUE(c.errors.empty()) << joined(c.errors);
        }
        const ProbeResult end = c.probe(37, 1);
        // The player has to survive in both cases: a failed first hop must not leave a pit behind
        // to fall into.
        EXPECT_FALSE(end.dead) << joined(c.errors);
        if (k.gaps == 1) {
            EXPECT_GT(c._gaps[0].x0, c.x_at(33, 3));
            EXPECT_EQ(c._gaps[0].x1, c.x_at(37, 1) + 96.0);
        }
    }
}

TEST(L06ShipCoin, ItsRouteIsTheFlightThatPlacedIt) {
    // A variant that keeps the ship on the floor for two bars: its pilot's first press comes then, while
    // the main flight presses at once to climb.
    FlatClockwork c;
    const BarPath path = {{25, 1, 300}, {27, 1, 40}, {29, 1, 300}, {31, 1, 200}, {32, 4, 100}};
    c.ship_section(25, 33, path, 2.0, 9.0);  // no pillars: the gap fills the corridor
    c.coin_flight_alt(25, 33, path, {25, 1, 40}, 26, 1, 1);
    c.finish_at(34, 1);
    const Json doc = c.to_dict();
    const Json* coin = coin_of(doc, 1);
    ASSERT_NE(coin, nullptr) << joined(c.errors);
    const sim::LevelData level = sim::LevelData::from_dict(doc);
    // Flies the route read back from the document up to the coin's beat. The positions are
    // compared exactly, without a tolerance, so a stored route that differs from the placing
    // flight even slightly shows up here.
    const sim::Sim s = state_after(level, coin_route_of(doc, 1), c.tick_of(26, 1));
    EXPECT_EQ(s.x, json_double(*coin, "x", 0));
    EXPECT_EQ(s.y, json_double(*coin, "y", 0));
}

}  // namespace
}  // namespace quenlark::levels
