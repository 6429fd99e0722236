/*
 * Builds charts, writes them as JSON with to_dict, and checks the meta records, what LevelFileMeta
 * reads back from them and the input route that coin_route gives a coin. The ChartDocument tests
 * run with the resource root set to the test charts, because FixtureChart takes its tempo from a
 * beat file there; the plain TEST cases need no files. Expected ticks come from 240 ticks a
 * second, so at the fixture's 128 bpm a beat is 112.5 ticks and a four-beat bar 450. The last test
 * compares the two ways of making the level that probes run on.
 */
#include "level/chart_builder.h"

#include "chart_fixture.h"
#include "chart_support.h"
#include "same_level.h"
#include "sim/level_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

using ChartDocument = ChartResources;

// Returns a set, so comparisons ignore key order but fail on an extra key as well as on a missing
// one. The argument must be an object, since array iterators have no keys.
std::set<std::string> keys_of(const Json& obj) {
    std::set<std::string> out;
    for (auto it = obj.begin(); it != obj.end(); ++it) out.insert(it.key());
    return out;
}

TEST_F(ChartDocument, MetaHoldsEveryRecordOfTheChart) {
    FixtureChart c;
    c.build_chart();
    const Json doc = c.to_dict();
    const Json& m = doc.at("meta");
    EXPECT_EQ(keys_of(m),
              (std::set<std::string>{"theme", "music", "beat", "world", "service", "route", "phases", "checkpoints",
                                     "labels", "ship_paths", "hints", "coins", "tier", "sections"}));
    // The route sorted by start tick, the chart's own lists as placed.
    EXPECT_EQ(m.at("route"), (Json{{450, 17}, {1125, 17}, {1350, 17}, {1800, 6}, {2025, 225}}));
    // A label carries the tick of its press and the bar and beat it was placed at. Bar 3 beat 3 is
    // ten beats after the start, and 10 * 112.5 gives tick 1125.
    EXPECT_EQ(m.at("labels"),
              (Json{{450, "2.0:1.0"}, {1125, "3.0:3.0"}, {1350, "4.0:1.0"}, {1800, "5.0:1.0"}, {2025, "5.0:3.0"}}));
    // The fixture adds only the mark at 3.75 s; the mark at 0.0 is there from the start, as the
    // chart without a beat file shows below.
    EXPECT_EQ(m.at("phases"), (Json{{0.0, 0}, {3.75, 1}}));
    EXPECT_EQ(m.at("checkpoints"), Json::array({c.x_at(3, 1)}));
    // The ends of a path are in ticks but its points are in seconds: tick 2250 / 240 is 9.375 s,
    // the first point's time.
    EXPECT_EQ(
        m.at("ship_paths"),
        (Json::array({{{"t0", 2250}, {"t1", 2700}, {"points", {{9.375, 200.0}, {11.25, 320.0}}}, {"kind", "ufo"}}})));
    // A fatal check, because the lines after it index the first hint.
    ASSERT_EQ(c.hints.size(), 1u);
    EXPECT_NEAR(c.hints[0].x, c.x_at(2, 1), 1e-6) << "where the probe found the player";
    EXPECT_EQ(m.at("hints"),
              (Json::array({{{"tick", 450}, {"kind", "tap"}, {"x", c.hints[0].x}, {"y", 32.0}, {"spd", 1}}})));
    EXPECT_EQ(m.at("tier"), "normal");
    EXPECT_EQ(
        m.at("sections"),
        (Json::array({{{"name", "intro"}, {"kind", "intro"}, {"t0", 0.0}, {"t1", 3.75}, {"bars", {1.0, 3.0}}},
                      {{"name", "drop1"}, {"kind", "drop"}, {"t0", 3.75}, {"t1", 11.25}, {"bars", {3.0, 7.0}}}})));
    ASSERT_EQ(m.at("coins").size(), 3u);
    // The alt press is at tick 1800, so main presses from 1687 to 1913 give way. That drops the
    // 6-tick tap at 1800, while 1350 and 2025 lie outside and stay.
    EXPECT_EQ(m.at("coins")[0], (Json{{"k", 0},
                                      {"x", c.x_at(6, 1)},
                                      {"y", 260.0},
                                      {"route", {{450, 17}, {1125, 17}, {1350, 17}, {1800, 17}, {2025, 225}}}}))
        << "the alt press replaces the main one within a beat (113 ticks) of it";
    // This coin is marked as extra, so its press at 675 joins the main route and removes nothing.
    EXPECT_EQ(m.at("coins")[1].at("route"),
              (Json{{450, 17}, {675, 17}, {1125, 17}, {1350, 17}, {1800, 6}, {2025, 225}}));
    // A coin with a full route of its own takes no presses from the main one.
    EXPECT_EQ(m.at("coins")[2].at("route"), (Json{{5, 5}}));
    // The chart's own keys stay as it set them.
    EXPECT_EQ(m.at("world"), "w2");
    EXPECT_EQ(m.at("service"), true);
    EXPECT_EQ(m.at("theme"), "w2");
    // Writing the document changes nothing in the builder's own meta.
    EXPECT_FALSE(c.meta.contains("route"));
}

TEST_F(ChartDocument, ReadBackGivesTheSameLevelAndRecords) {
    FixtureChart c;
    c.build_chart();
    const Json doc = c.to_dict();
    // Going through text and the parser, rather than reading doc directly, also checks that
    // numbers survive being written and read.
    const Result<std::string> text = json_write(doc, {.indent = 1});
    ASSERT_TRUE(text.ok) << text.error;
    const std::optional<Json> parsed = json_parse(text.value);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(sim::LevelData::check_file(*parsed).ok);
    const sim::LevelData read = sim::LevelData::from_dict(*parsed);
    expect_same_level(read, c.build(), 12.0);

    const LevelFileMeta meta = LevelFileMeta::from_json(read.meta, read.id);
    EXPECT_EQ(meta.theme, "w2");
    EXPECT_EQ(meta.music,
              (MusicInfo{"res://audio/music/fixture.ogg", 0.25, 95.5, "res://audio/music/fixture.env.json"}));
    EXPECT_EQ(meta.beat, (BeatInfo{128.0, 0.125, 4}));
    EXPECT_EQ(meta.world, "w2");
    EXPECT_TRUE(meta.service);
    // The document stores the main route sorted, so a copy is sorted for the comparison and the
    // chart's own list keeps its placement order.
    InputRoute sorted = c.route;
    sim::sort_route(sorted);
    EXPECT_EQ(meta.route, sorted);
    EXPECT_EQ(meta.phases, c.phase_marks);
    EXPECT_EQ(meta.checkpoints, c.checkpoints);
    EXPECT_EQ(meta.labels, c.labels);
    EXPECT_EQ(meta.ship_paths, c.ship_paths);
    EXPECT_EQ(meta.hints, c.hints);
    ASSERT_EQ(meta.coins.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The file holds each coin's finished route, not the alt, extra or full settings it came
        // from, so the expected value is computed with coin_route.
        EXPECT_EQ(meta.coins[i], (LevelCoin{c.coins[i].k, c.coins[i].x, c.coins[i].y, c.coin_route(c.coins[i])}));
    }
    EXPECT_EQ(meta.tier, "normal");
    EXPECT_EQ(meta.sections, c.sections);
}

// The fixture makes its last probe before it places the solid of group 3. The error list is
// therefore still empty after build_chart, and the first to_dict enters the message.
TEST_F(ChartDocument, ATriggerErrorIsEnteredOnceWhateverBuildsTheDocument) {
    FixtureChart c;
    c.build_chart();
    EXPECT_TRUE(c.errors.empty());
    char line[256];
    std::snprintf(line, sizeof line,
                  "group 3 moves but contains a collision object (kind 1 at x=%.0f): moving solids come in phase 2",
                  c.x_at(6, 2));
    (void)c.to_dict();
    EXPECT_EQ(c.errors, std::vector<std::string>{line});
    (void)c.to_dict();
    (void)c._probe_level();
    // Switches the probe level from the rows to the document path. The message must not be entered
    // again by this path or by build.
    c._probe_from_rows = false;
    (void)c._probe_level();
    (void)c.build();
    EXPECT_EQ(c.errors.size(), 1u);
}

TEST(ChartCoinRoute, TheBaseRule) {
    ChartBuilder c;  // 120 bpm: one beat is 120 ticks
    // Placed out of order on purpose of the sort, with pairs one tick apart at the window's edges.
    // For alt presses at 1000 and 1100 the window is 880 to 1220 with both ends included, so 880
    // and 1220 go while 879 and 1221 stay.
    c.route = {{1300, 17}, {860, 17}, {880, 17}, {1000, 30}, {1220, 17}, {1221, 17}, {879, 5}};
    struct Case {
        const char* what;
        CoinSpec spec;
        InputRoute want;
    };
    // Merged routes come out sorted, and at an equal tick the main press stands before the alt
    // one, as with the two at 1000. A route without alt presses and a full route come back in the
    // order given. The table copies c.route as an expected value, so the route has to be filled
    // first.
    const Case cases[] = {
        {"alt replaces the main presses from a beat before the first to a beat after the last",
         {0, 0, 0, {{1000, 17}, {1100, 17}}, false, std::nullopt, Json::object()},
         {{860, 17}, {879, 5}, {1000, 17}, {1100, 17}, {1221, 17}, {1300, 17}}},
        {"extra adds the alt presses to the whole main route",
         {0, 0, 0, {{1000, 17}}, true, std::nullopt, Json::object()},
         {{860, 17}, {879, 5}, {880, 17}, {1000, 30}, {1000, 17}, {1220, 17}, {1221, 17}, {1300, 17}}},
        {"no alt: the main route as placed", {0, 0, 0, {}, false, std::nullopt, Json::object()}, c.route},
        {"no alt but extra: the main route as placed", {0, 0, 0, {}, true, std::nullopt, Json::object()}, c.route},
        {"full wins over alt",
         {0, 0, 0, {{1000, 17}}, false, InputRoute{{7, 1}, {3, 2}}, Json::object()},
         {{7, 1}, {3, 2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(c.coin_route(k.spec), k.want);
    }
}

TEST(ChartCoinRoute, AnOverrideServesItsOwnKeysAndPassesTheRestOn) {
    // The shape of a chart that keeps "pre" presses and the main route from a tick "cut" on.
    class PreCut : public ChartBuilder {
    public:
        // Handles only specs that carry "pre" and leaves the others to the base rule, so a chart
        // can mix both kinds of coin.
        InputRoute coin_route(const CoinSpec& spec) const override {
            if (!spec.more.contains("pre")) return ChartBuilder::coin_route(spec);
            InputRoute out = sim::route_from_json(spec.more["pre"]);
            const int64_t cut = json_i64(spec.more, "cut", 0);
            for (const RoutePress& p : route) {
                if (p.start >= cut) out.push_back(p);
            }
            // The kept main presses were appended after the "pre" ones in placement order, so the
            // joined list needs sorting.
            sim::sort_route(out);
            return out;
        }
    };
    PreCut c;
    c.route = {{100, 17}, {500, 17}};
    // With a cut at 400 the main press at 100 is dropped and the one at 500 kept, next to the
    // "pre" press at 50.
    c.coins.push_back(CoinSpec{0, 0, 0, {}, false, std::nullopt, Json{{"pre", {{50, 3}}}, {"cut", 400}}});
    c.coins.push_back(CoinSpec{1, 0, 0, {}, false, std::nullopt, Json::object()});
    // to_dict reaches the override through the virtual coin_route, so the document holds the
    // override's result.
    const Json coins = c.to_dict().at("meta").at("coins");
    EXPECT_EQ(coins[0].at("route"), (Json{{50, 3}, {500, 17}}));
    EXPECT_EQ(coins[1].at("route"), (Json{{100, 17}, {500, 17}}));
}

TEST(ChartDocumentMeta, WithoutABeatFileOnlyTheChartsOwnKeysAndTheRecords) {
    ChartBuilder c;
    c.meta["world"] = "w4";
    const Json m = c.to_dict().at("meta");
    // Theme, music, beat, tier and sections are left out when the chart never set them, while the
    // record lists are written even when empty.
    EXPECT_EQ(keys_of(m), (std::set<std::string>{"world", "route", "phases", "checkpoints", "labels", "ship_paths",
                                                 "hints", "coins"}));
    EXPECT_EQ(m.at("phases"), (Json{{0.0, 0}}));
    EXPECT_EQ(m.at("route"), Json::array());
    EXPECT_EQ(m.at("coins"), Json::array());
}

TEST(ChartDocumentMeta, ReadersTakeDefaultsAndSkipMalformedEntries) {
    // A null meta is valid input: fields fall back to defaults, and the level id passed in serves
    // as the theme.
    const LevelFileMeta empty = LevelFileMeta::from_json(Json(), "l07_frost_spire");
    EXPECT_EQ(empty.theme, "l07_frost_spire");
    EXPECT_EQ(empty.world, "w1");
    EXPECT_EQ(empty.beat, BeatInfo{});
    EXPECT_EQ(empty.beat.bpm, 120.0);
    EXPECT_EQ(empty.music, MusicInfo{});
    // A missing list gives one default mark, whereas the empty list further down stays empty, so
    // the reader has to tell the two apart.
    EXPECT_EQ(empty.phases, std::vector<PhaseMark>{PhaseMark{}});
    EXPECT_TRUE(empty.route.empty());
    EXPECT_TRUE(empty.hints.empty());
    EXPECT_EQ(empty.tier, "");
    EXPECT_FALSE(empty.service);

    // Good and malformed entries are mixed within one list, so a reader that gave up at the first
    // bad entry would fail. In the route, the text tick and the entry with no hold are dropped,
    // and 30.5 becomes tick 30.
    const Json m = {
        {"route", {{10, 17.9}, {"x", 3}, {20}, {30.5, 4}}},
        {"labels", {{10, "2.0:1.0"}, {10, "ship"}, {11}, {12, 3}}},
        {"phases", Json::array()},
        {"checkpoints", {100.0, "x", 200}},
        {"coins", {{{"k", 1}, {"x", 5}, {"y", 6.5}}, {{"k", 2}, {"route", {{1, 2}}}}, 7}},
        {"hints", {{{"tick", 4.0}, {"kind", "orb"}}, "hint"}},
        {"ship_paths", {{{"t0", 1}, {"t1", 9}, {"points", {{0.5, 100}, {1}, {1.5, 200}}}}}},
        {"sections", {{{"name", "drop1"}, {"kind", "drop"}, {"t0", 15}, {"t1", 45}, {"bars", {9, 25}}}}},
        {"beat", {{"bpm", 140}}},
        {"music", {{"stream", "res://audio/music/x.ogg"}}},
    };
    const LevelFileMeta meta = LevelFileMeta::from_json(m, "x");
    EXPECT_EQ(meta.route, (InputRoute{{10, 17}, {30, 4}})) << "whole parts by truncation";
    EXPECT_EQ(meta.labels.size(), 2u);
    EXPECT_EQ(meta.label_for(10), "ship") << "the later label of a tick names its press";
    EXPECT_EQ(meta.label_for(11), std::nullopt);
    EXPECT_TRUE(meta.phases.empty()) << "an empty list is kept";
    EXPECT_EQ(meta.checkpoints, (std::vector<double>{100.0, 200.0}));
    ASSERT_EQ(meta.coins.size(), 2u);
    EXPECT_EQ(meta.coins[0], (LevelCoin{1, 5.0, 6.5, std::nullopt})) << "no route: judged by the main route";
    EXPECT_EQ(meta.coins[1].route, (InputRoute{{1, 2}}));
    // Only the tick and kind were given; the position falls back to 0 and the speed to 1, and the
    // bare string is skipped.
    EXPECT_EQ(meta.hints, (std::vector<LevelHint>{{4, "orb", 0.0, 0.0, 1}}));
    ASSERT_EQ(meta.ship_paths.size(), 1u);
    // The point with a single number is dropped without losing the path, and the missing kind
    // reads as "ship".
    EXPECT_EQ(meta.ship_paths[0], (ShipPath{1, 9, {{0.5, 100.0}, {1.5, 200.0}}, "ship"}));
    EXPECT_EQ(meta.sections, (std::vector<SongSection>{{"drop1", "drop", 15.0, 45.0, {9.0, 25.0}}}));
    EXPECT_EQ(meta.beat, (BeatInfo{140.0, 0.0, 4}));
    EXPECT_EQ(meta.music.stream, "res://audio/music/x.ogg");
    EXPECT_EQ(meta.music.start, 0.0);
}

TEST_F(ChartDocument, TheProbeLevelFromTheRowsIsTheDocumentsLevel) {
    // At every stage of a chart: what the simulation reads of the two levels, and the errors, agree.
    FixtureChart full;
    full.build_chart();
    // Object counts to cut the chart to: none, three, half and all, so the two paths are also
    // compared on unfinished charts.
    for (size_t stage : {size_t{0}, size_t{3}, full._objs.size() / 2, full._objs.size()}) {
        SCOPED_TRACE(stage);
        FixtureChart a;
        a.build_chart();
        a._objs.resize(stage);
        a.errors.clear();
        // Copied after the cut and the clearing of errors, so both charts start equal and differ
        // only in the path flag.
        FixtureChart b = a;
        b._probe_from_rows = false;
        const double finish = b.finish_x;
        const sim::LevelData fast = a._probe_level();
        const sim::LevelData slow = b._probe_level();
        EXPECT_EQ(b.finish_x, finish) << "the finish is only moved for the probe";
        EXPECT_EQ(a.errors, b.errors);
        EXPECT_EQ(fast.finish_x, ChartBuilder::PROBE_FINISH_X);
        EXPECT_EQ(fast.finish_x, slow.finish_x);
        // The comparisons from here on are exact, with no tolerance, because a small difference in
        // a position could change a simulated run.
        EXPECT_EQ(fast.start_x, slow.start_x);
        EXPECT_EQ(fast.start_mode, slow.start_mode);
        EXPECT_EQ(fast.start_grav, slow.start_grav);
        EXPECT_EQ(fast.start_floor, slow.start_floor);
        EXPECT_EQ(fast.start_mini, slow.start_mini);
        EXPECT_EQ(fast.id, slow.id);
        EXPECT_EQ(fast.kind, slow.kind);
        EXPECT_EQ(fast.sub, slow.sub);
        EXPECT_EQ(fast.x0, slow.x0);
        EXPECT_EQ(fast.y0, slow.y0);
        EXPECT_EQ(fast.x1, slow.x1);
        EXPECT_EQ(fast.y1, slow.y1);
        EXPECT_EQ(fast.aux, slow.aux);
        EXPECT_EQ(fast.vis_of, slow.vis_of);
        EXPECT_EQ(fast.speed_x, slow.speed_x);
        EXPECT_EQ(fast.speed_id, slow.speed_id);
        EXPECT_EQ(fast.gaps, slow.gaps);
    }
}

}  // namespace
}  // namespace quenlark::level
