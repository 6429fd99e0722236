// l12_singularity: its identity and sections, the spider pads, the dual rows' hanging spikes, coin 1's
// dash detour and its tempo limit, the lens and the lens rings.

#include "committed_chart.h"

#include "sim/level_data.h"
#include "sim/trigger_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Tune;

// Builds the committed chart and checks it from three sides: the metadata and sections, the rows
// of objects and decorations the builder placed, and the simulation run along its routes. Beats
// are turned into ticks, positions or times by the builder, so the expected values move with the
// chart. One test builds at a higher tempo to see a coin dropped with a reported error while the
// chart is still returned.
constexpr const char* ID = "l12_singularity";

TEST_F(CommittedCharts, L12IsTheMediumDemonOfW12InEightSections) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const Json& meta = *json_object(b.doc, "meta");
    EXPECT_EQ(json_string(meta, "world", ""), "w12");
    EXPECT_EQ(json_string(meta, "tier", ""), "medium_demon");
    std::vector<std::string> got;
    for (const level::SongSection& s : b.chart->sections) {
        // Each section becomes one string, so a mismatch in name, kind or bars shows in a single
        // comparison. Neighbouring sections share a bar number: one ends where the next starts.
        got.push_back(s.name + " " + s.kind + " " + std::to_string(int(s.bars[0])) + "-" + std::to_string(int(s.bars[1])));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"intro intro 1-9", "drop1 drop 9-25", "break1 break 25-33",
                                             "drop2 drop 33-49", "break2 break 49-57", "drop3 drop 57-73",
                                             "break3 break 73-81", "final drop 81-96"}));
}

TEST_F(CommittedCharts, L12SpiderPadsFlipWithoutAPress) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    std::vector<std::pair<double, double>> pads = {{57, 4}};
    for (int bar = 58; bar <= 63; ++bar) pads.emplace_back(bar, 4);
    for (const auto& [bar, beat] : pads) {
        SCOPED_TRACE(c.label(bar, beat));
        const int64_t t = c.tick_of(bar, beat);
        // Covers the two ticks on either side of the beat as well, as the end of the range is
        // exclusive.
        EXPECT_TRUE(presses_in(main, t - 2, t + 3).empty());
        // The spider pad there turns the spider over as it runs onto the pad, a little before the beat.
        const int64_t quarter = c.tick_of(1, 1.25);
        // The tick of 1:1.25 serves as the length of a quarter beat, which relies on 1:1 being
        // tick 0. Sampling that far on each side leaves room for the flip to come slightly before
        // the beat.
        const sim::Sim before = state_after(b.level, main, t - quarter), after = state_after(b.level, main, t + quarter);
        ASSERT_FALSE(after.dead);
        EXPECT_EQ(before.gs, -after.gs);
    }
}

TEST_F(CommittedCharts, L12DualRowsHangTheirSecondSpikesFromTheDualCeiling) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const sim::Sim in_dual = state_after(b.level, sorted_route(c), c.tick_of(74, 1));
    ASSERT_NE(in_dual.twin(), nullptr);
    // Rows count from 0 at the floor, so a ceiling ten blocks up has row 9 directly beneath it.
    const int top_row = static_cast<int>(std::round(in_dual.ceil_y / Tune::BLOCK)) - 1;
    // Spikes by x between 74:1 and 80:2, floor ones and hanging ones.
    std::map<long, std::vector<std::pair<int, int32_t>>> by_x;
    for (const auto& o : c._objs) {
        if (o.kind != K::HAZARD || o.sub == LevelData::HZ_SAW) continue;
        const double x = centre_x(o);
        if (x < c.x_at(74, 1) || x > c.x_at(80, 2)) continue;
        // The key is x in thousandths of a pixel, rounded, so that tiny floating-point differences
        // do not split a pair. A spike without a visual gets rotation -1, which matches neither
        // expected value.
        by_x[std::lround(x * 1000)].emplace_back(row_of(o), o.vis >= 0 ? c._vis.at(size_t(o.vis)).rot : -1);
    }
    ASSERT_GE(by_x.size(), 13u);
    for (const auto& [x, spikes] : by_x) {
        SCOPED_TRACE(x);
        ASSERT_EQ(spikes.size(), 2u);
        std::vector<std::pair<int, int32_t>> s = spikes;
        // Sorting by row puts the floor spike first, whichever of the two was placed first.
        std::sort(s.begin(), s.end());
        EXPECT_EQ(s[0], (std::pair<int, int32_t>{0, 0}));
        EXPECT_EQ(s[1], (std::pair<int, int32_t>{top_row, 180}));
    }
}

TEST_F(CommittedCharts, L12CoinOneDashesUpFromTheMainRouteAndRejoinsItAt13_4_8) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute main = sorted_route(c);
    const int64_t t_dash = c.tick_of(13, 1), t_up = c.tick_of(13, 1.5), cut = c.tick_of(13, 4.8);
    InputRoute want = presses_in(main, 0, t_dash);
    // The hold ends 6 ticks before the next press, so that one starts from a released button: with
    // 60 ticks between them the dash is held for 54.
    want.push_back({t_dash, t_up - 6 - t_dash});
    want.push_back({t_up, std::llround(c.beat_sec / Tune::DT)});
    // Main presses from 13:1 up to the cut are dropped, and one exactly on the cut is kept.
    const InputRoute after = presses_in(main, cut, std::numeric_limits<int64_t>::max());
    want.insert(want.end(), after.begin(), after.end());
    EXPECT_EQ(coin_route_of(b.doc, 0), want);
    EXPECT_EQ(presses_in(main, t_dash, t_dash + 1).size(), 1u) << "the main route dashes at 13:1";
    // The detour takes the coin and finishes.
    const sim::RouteRunResult run = sim::Robot::run(b.level, coin_route_of(b.doc, 0));
    EXPECT_TRUE(run.finished);
    // Coins are bits in a mask; slot 0 is the lowest.
    EXPECT_EQ(run.coins & 1, 1);
}

TEST_F(CommittedCharts, L12AbovePlayableTemposCoinOneFindsNoRoomOverTheDebris) {
    const Built b = build(ID, 196);
    ASSERT_TRUE(b.chart);
    EXPECT_NE(std::find(b.chart->errors.begin(), b.chart->errors.end(), "coin 1: the dash does not rise above the debris"),
              b.chart->errors.end())
        << joined(b.chart->errors);
    const Json& coins = *json_array(*json_object(b.doc, "meta"), "coins");
    EXPECT_EQ(coins.size(), 2u);
    // The message counts coins from 1 and the slots from 0, so "coin 1" is the entry missing here;
    // the other two stay listed.
    EXPECT_EQ(coin_of(b.doc, 0), nullptr);
}

TEST_F(CommittedCharts, L12LensRisesByStepsAndIsGoneBy93_1) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const sim::TriggerTrack& track = b.level.triggers;
    ASSERT_TRUE(track.has_lens());
    EXPECT_NEAR(track.lens(0.0), 0.1, 1e-9);
    // Just before 9:1 the value is still the starting one, so the first rise cannot begin early.
    EXPECT_NEAR(track.lens(c.tau(9, 1) - 0.01), 0.1, 1e-9);
    EXPECT_NEAR(track.lens(c.tau(9, 3)), 0.2, 1e-9);
    EXPECT_NEAR(track.lens(c.tau(86, 3)), 1.0, 1e-9);
    EXPECT_NEAR(track.lens(c.tau(93, 1)), 0.0, 1e-9);
}

TEST_F(CommittedCharts, L12LensRingsAreTwentyThreeRingsOnB3InTheirGroups) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const auto b3 = std::find(LevelData::LAYERS.begin(), LevelData::LAYERS.end(), "B3") - LevelData::LAYERS.begin();
    size_t rings = 0;
    std::map<int32_t, size_t> arcs_by_group;
    for (const level::LevelBuilder::DecoRow& row : c._deco_rows) {
        // The negative index has to be ruled out first: converted to size_t it would be huge, and
        // the lookup below would throw.
        if (row.layer != b3 || row.grp < 0) continue;
        const std::vector<int32_t>& g = c._group_sets.at(size_t(row.grp));
        if (g.empty() || g[0] != 20) continue;
        ++rings;
        const std::string& name = c._deco_names.at(size_t(row.sprite));
        if (name == "sign3") {
            // Stops the test before g[1] is read from a shorter list.
            ASSERT_EQ(g.size(), 2u);
            EXPECT_GE(g[1], 40);
            EXPECT_LE(g[1], 59);
            ++arcs_by_group[g[1]];
        } else {
            EXPECT_EQ(name, "sign1");
            EXPECT_EQ(g.size(), 1u);
        }
    }
    // The count is of pieces: 23 rings of 14. If all groups from 40 to 59 occur, the arcs make 3 *
    // 12 + 17 * 6 = 138, six a ring, which leaves 184 "sign1" pieces, eight a ring.
    EXPECT_EQ(rings, 322u);
    // The rings of bars 83, 87 and 91 share the groups of the first three.
    for (const auto& [g, n] : arcs_by_group) EXPECT_EQ(n, g <= 42 ? 12u : 6u) << g;
}

}  // namespace
}  // namespace quenlark::levels
