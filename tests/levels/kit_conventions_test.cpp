// The chart kit's conventions: checkpoints, palette, parallax decor, coin kinds, the recurring patterns
// and the flight-coin detour path.

#include "kit_support.h"

#include "base/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

// The grid starts at bar 9, and a restart bar begins a new count of eight. With restarts at 77 and
// 85, 73 is followed by 77 instead of 81; 77 + 8 gives 85, which is listed once although it is
// also a restart, and 93 lies past the finish.
TEST(KitConventions, CheckpointsFollowTheEightBarGridAndRestartOffIt) {
    struct Case {
        std::vector<int> restarts;
        double finish_bar, finish_beat;
        std::vector<int> bars;
    };
    const Case cases[] = {
        {{}, 44, 4, {9, 17, 25, 33, 41}},                             // l01
        {{53}, 61, 1, {9, 17, 25, 33, 41, 49, 53}},                   // l05: the finish bar itself is no checkpoint
        {{77, 85}, 88, 3, {9, 17, 25, 33, 41, 49, 57, 65, 73, 77, 85}},  // l11
    };
    for (const Case& k : cases) {
        KitChart c;
        // The finish comes first because the grid needs to know where to stop.
        c.finish_at(k.finish_bar, k.finish_beat);
        c.checkpoint_grid(k.restarts);
        std::vector<double> want;
        for (const int bar : k.bars) want.push_back(c.x_at(bar, 1));
        EXPECT_EQ(c.checkpoints, want);
    }
}

TEST(KitConventions, APhaseTableMovesEachChannelItNamesAndKeepsAnEmptyOne) {
    KitChart c;
    // Bar 9 gives C1 an empty colour, so C1 gets no trigger there and keeps what it had. That row
    // also names no duration and gets two beats, while bar 25 sets four.
    c.phase_table({"BG", "C1"}, {{9, {"#111111", ""}}, {25, {"#222222", "#333333"}, 4.0}});
    std::vector<std::string> got;
    for (const Json& t : c._triggers) {
        // A missing time or duration is read as -1, which no expected line contains, so it shows
        // up as a mismatch.
        got.push_back(json_string(t, "ch", "") + " " + json_string(t, "color", "") + " " +
                      format_double(json_double(t, "t", -1)) + " " + format_double(json_double(t, "dur", -1)));
    }
    const std::string t9 = format_double(c.tau(9)), t25 = format_double(c.tau(25));
    const std::string two = format_double(c.beats_s(2)), four = format_double(c.beats_s(4));
    EXPECT_EQ(got, (std::vector<std::string>{"BG #111111 " + t9 + " " + two, "BG #222222 " + t25 + " " + four,
                                             "C1 #333333 " + t25 + " " + four}));
}

TEST(KitConventions, ParallaxDecorStandsItsOffsetFromTheViewEdge) {
    KitChart c;
    c.deco_in_view("B2", "sign_rect", 33, 1, 820.0, 166.4, {});
    c.deco_in_view("B1", "arch", 33, 1, 100.0, 0.0, {});
    ASSERT_EQ(c._deco_rows.size(), 2u);
    // The B2 layer scrolls at 0.6 of the view's speed, so its rows are stored in scaled
    // coordinates: 0.6 times the bar's x, then the offset. B1 uses the bar's x unscaled.
    EXPECT_DOUBLE_EQ(c._deco_rows[0].x, 0.6 * c.x_at(33, 1) + 820.0);
    EXPECT_DOUBLE_EQ(c._deco_rows[1].x, c.x_at(33, 1) + 100.0);
}

TEST(KitConventions, CoinKindsMakeTheirRoutes) {
    KitChart c;
    c.tap(3, 1);
    c.tap(4, 1);
    c.tap(5, 1);
    const int64_t t3 = c.tick_of(3, 1), t4 = c.tick_of(4, 1), t5 = c.tick_of(5, 1);
    // The three kinds change the same base taps differently. The extra press is added between t4
    // and t5, the alternative one replaces the tap at t4, and the pre-cut list replaces the taps
    // before t5 while t5 itself stays.
    c.coin_extra(0, 100, 100, {{t4 + 50, 17}});
    c.coin_alt(1, 200, 100, {{t4 + 10, 17}});
    c.coin_pre_cut(2, 300, 100, {{t3 + 5, 9}, {t3 + 30, 4}}, t5);
    ASSERT_EQ(c.coins.size(), 3u);
    EXPECT_EQ(c.coin_route(c.coins[0]), (InputRoute{{t3, 17}, {t4, 17}, {t4 + 50, 17}, {t5, 17}}));
    EXPECT_EQ(c.coin_route(c.coins[1]), (InputRoute{{t3, 17}, {t4 + 10, 17}, {t5, 17}}));
    EXPECT_EQ(c.coin_route(c.coins[2]), (InputRoute{{t3 + 5, 9}, {t3 + 30, 4}, {t5, 17}}));
    EXPECT_EQ(placed(c, 0, K::COIN).size(), 3u);

    // A full route that died leaves the coin object and no route.
    c.coin_full(0, 400, 100, {});
    // Slot 0 gets a second object, so the objects grow to four while the listed coins stay at
    // three.
    EXPECT_EQ(c.coins.size(), 3u);
    EXPECT_EQ(placed(c, 0, K::COIN).size(), 4u);
}

TEST(KitConventions, TheOrbHopCrossesItsPitOnlyByTheOrb) {
    KitChart c;
    c.orb_hop(3, 1, sim::Orb::YELLOW);
    c.finish_at(5);
    ASSERT_TRUE(c.errors.empty()) << joined(c.errors);
    ASSERT_EQ(c._gaps.size(), 1u);
    // The probe looks up the press at 3:1.5, the one that triggers the orb, and supplies the
    // level, the route and that press's index.
    const PressProbe orb(c, c.tick_of(3, 1.5));
    EXPECT_TRUE(sim::Robot::run(orb.level, orb.route).finished);
    // Taking out this single press from a copy keeps the two runs otherwise equal, so the fall
    // into the pit can only come from the missing orb press.
    InputRoute without = orb.route;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(orb.index));
    const sim::RouteRunResult fall = sim::Robot::run(orb.level, without);
    EXPECT_TRUE(fall.dead);
    EXPECT_EQ(fall.cause, sim::Sim::DC::PIT);
}

TEST(KitConventions, TheDetourReplacesThePointsStrictlyBetweenItsEnds) {
    KitChart c;
    const BarPath path = {{9, 1, 100}, {10, 1, 200}, {11, 1, 300}, {12, 1, 400}, {13, 1, 500}};
    // The points are given out of order on purpose of the check: the result must have 10:3 before
    // 11:3. The end points 10:1 and 12:1 stay, and only 11:1 is dropped.
    const BarPath through = {{11, 3, 512}, {10, 3, 512}};
    EXPECT_EQ(c.detour_path(path, {10, 1}, {12, 1}, through),
              (BarPath{{9, 1, 100}, {10, 1, 200}, {10, 3, 512}, {11, 3, 512}, {12, 1, 400}, {13, 1, 500}}));
}

}  // namespace
}  // namespace quenlark::levels
