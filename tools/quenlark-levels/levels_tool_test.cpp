/*
 * Checks chart registration, the text of a level file, the placing of build errors along a level,
 * and the tempo sweep's range and warning rules, all on inputs made in memory. The placement and
 * sweep tests walk a table of cases and name the current row with SCOPED_TRACE, so a failure
 * inside the loop tells which row broke. Many expected texts are exact, down to spaces and line
 * breaks, so a change of wording or layout in the tool has to be matched here.
 */
#include "chart_registry.h"
#include "level_file_writer.h"
#include "level_svg.h"
#include "tempo_sweep.h"

#include "level/chart_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

// Adds nothing to its base: the registry test needs objects it can tell apart by address, and
// never builds them.
class EmptyChart : public level::ChartBuilder {};

std::unique_ptr<level::ChartBuilder> make_empty() { return std::make_unique<EmptyChart>(); }

TEST(ChartRegistry, RefusesIdsThatCannotBeFileNamesAndSecondRegistrations) {
    ChartRegistry registry;
    // Added ahead of l01 so that the check on ids() below also proves the list comes back sorted,
    // not in order of registration.
    registry.add("l02_cyber_pulse", make_empty);
    registry.add("l01_neon_city", make_empty);
    // The first of five refused calls: a repeated id, a path, capitals, an empty id and a null
    // factory. Each leaves one entry in problems(), in call order, so the repeat is entry 0.
    registry.add("l01_neon_city", make_empty);
    registry.add("../up", make_empty);
    registry.add("Caps", make_empty);
    registry.add("", make_empty);
    registry.add("no_factory", nullptr);

    EXPECT_EQ(registry.ids(), (std::vector<std::string>{"l01_neon_city", "l02_cyber_pulse"}));
    ASSERT_EQ(registry.problems().size(), 5u);
    EXPECT_EQ(registry.problems()[0], "chart l01_neon_city is registered twice");
    EXPECT_FALSE(registry.has("../up"));
    EXPECT_EQ(registry.make("nothing"), nullptr);
    // One object serves one build: every call is a fresh chart.
    const auto a = registry.make("l01_neon_city");
    const auto b = registry.make("l01_neon_city");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), b.get());
}

TEST(LevelFileWriter, ReadsBackToTheSameDocumentWithRowsOnTheirOwnLines) {
    // The values are picked to be hard to carry: an escaped letter and quotes in a string, numbers
    // that need all their digits or an exponent, an empty array and an empty object.
    const Json doc = Json::parse(R"({
        "format": 2, "id": "x", "title_key": "LVL_\u00e9\"q\"",
        "obj_fields": ["kind", "sub", "x0"],
        "objects": [1, 0, 0.1, 2, 0, 1e-300, 6, 1, 2627.4737499999997],
        "vis_fields": ["type", "x"],
        "visuals": [3, 1.5, 4],
        "deco": [],
        "triggers": [{"t": 0.5, "type": "color"}, {"t": 1.0, "type": "move", "group": 3}],
        "meta": {"route": [[900, 17]], "music": {"start": 0.25}, "empty": {}}
    })");
    const Result<std::string> text = write_level_text(doc);
    ASSERT_TRUE(text.ok) << text.error;
    const std::optional<Json> back = json_parse(text.value);
    ASSERT_TRUE(back.has_value()) << text.value;
    EXPECT_EQ(*back, doc);
    EXPECT_EQ(back->dump(), doc.dump());  // keys stay in the document's order

    // Nine values under three obj_fields make three rows of three, each on its own line, with a
    // comma after every row but the last.
    EXPECT_NE(text.value.find("\n    1, 0, 0.1,\n    2, 0, 1e-300,\n    6, 1, 2627.4737499999997\n  ],"),
              std::string::npos)
        << text.value;
    // "visuals" is not a whole number of rows, so it is written on one line.
    EXPECT_NE(text.value.find("\"visuals\": [3,1.5,4],\n"), std::string::npos) << text.value;
    // A trigger gets a line of its own, and 1.0 keeps its decimal point, so it reads back as a
    // floating-point number.
    EXPECT_NE(text.value.find("\n    {\"t\":1.0,\"type\":\"move\",\"group\":3}\n  ],"), std::string::npos);
    EXPECT_NE(text.value.find("\n    \"route\": [[900,17]],\n"), std::string::npos);
    EXPECT_EQ(text.value.back(), '\n');
}

TEST(LevelFileWriter, RefusesWhatJsonCannotCarry) {
    Json doc = Json::object();
    doc["objects"] = Json::array({1.0, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(write_level_text(doc).error, "non_finite");
    doc = Json::object();
    // The infinity sits one level down, so the search for non-finite numbers has to go into nested
    // objects, not just arrays at the top.
    doc["meta"] = Json::object({{"length", std::numeric_limits<double>::infinity()}});
    EXPECT_EQ(write_level_text(doc).error, "non_finite");
    EXPECT_EQ(write_level_text(Json::array()).error, "not_object");
}

TEST(LevelSvg, PlacesErrorsByTheirBeatOrTheirX) {
    level::ChartBuilder chart;
    chart.bpm = 128.0;
    // Kept in step with bpm by hand, since no song is loaded here: 60 / 128 = 0.46875 s per beat.
    chart.beat_sec = 60.0 / 128.0;
    struct Case {
        std::string text;
        std::optional<double> x;
    };
    const double vx = sim::Tune::VX[1];
    // The first row has both a label and an "x=12", and the label wins. The third is worked out
    // without x_at: bars and beats count from 1, so 9.0:2.25 is 8 bars of 4 beats plus 1.25 beats,
    // or 15.5859375 s times the speed. "max=7" and "box=3" hold "x=" inside a longer word and must
    // not match; an infinite x is no place either.
    const Case cases[] = {
        {"17.0:1.5: probe died at tick 9 x=12 (cause 1)", chart.x_at(17, 1.5)},
        {"3.0:1.0: ship: gap 2.00 blocks < 3.50", chart.x_at(3, 1)},
        {"9.0:2.25: something", 8 * 4 * 0.46875 * vx + 1.25 * 0.46875 * vx},
        {"group 3 moves but contains a collision object (kind 1 at x=1536): moving solids come in phase 2", 1536.0},
        {"route fails: dead at x=-40 (0.0%) cause 3", -40.0},
        {"unknown tier hardest", std::nullopt},
        {"max=7 and box=3", std::nullopt},
        {"17.0: no beat after the bar", std::nullopt},
        {"x=inf", std::nullopt},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    const std::vector<PlacedError> placed = locate_errors(chart, texts);
    // Has to stop the test when it fails, because the loop indexes both lists by the same i.
    ASSERT_EQ(placed.size(), texts.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(placed[i].text, cases[i].text);
        ASSERT_EQ(placed[i].x.has_value(), cases[i].x.has_value());
        if (cases[i].x) {
            EXPECT_NEAR(*placed[i].x, *cases[i].x, 1e-6);
        }
    }
}

TEST(TempoSweep, JoinsPassingTemposIntoRangesOfConsecutiveSteps) {
    struct Case {
        std::vector<int> passing;
        int step;
        const char* text;
    };
    // The last two rows show that the step decides what is consecutive: with step 10, 120 and 130
    // join, while 120 and 125 stay apart.
    const Case cases[] = {
        {{}, 1, ""},
        {{126}, 1, "126"},
        {{126, 127, 128, 139}, 1, "126-128,139"},
        {{120, 130, 150}, 10, "120-130,150"},
        {{120, 125}, 10, "120,125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tempo_ranges(c.passing, c.step), c.text);
    }
}

TEST(TempoSweep, CountsEveryWarningButThoseTheChartExpects) {
    // Normal's band is 0.8 to 1.0 taps/s. Two 10 s drops; a ship flies the second.
    LevelOutcome base;
    base.tier = "normal";
    base.sections = {{"final", "drop", 0.0, 10.0, {1, 5}}, {"drop2", "drop", 10.0, 20.0, {5, 9}}};
    base.report = level::ValidationReport{};
    // Over 10 s, 0.5 taps/s is 5 taps and 2.4 taps/s is 24. That is why 5 and 24 design taps
    // excuse a warning below, while 6, at 0.6 taps/s, do not.
    base.report->sections = {{"final", "drop", 0.5}, {"drop2", "drop", 2.4}};
    // In ticks, not seconds: from 12 s to 18 s, wholly inside drop2 and clear of final.
    const std::array<int64_t, 2> ship = {sim::Tune::TICK_HZ * 12, sim::Tune::TICK_HZ * 18};
    const std::string sparse = "density 0.50 taps/s in final outside 0.8–1.0";
    const std::string dense = "density 2.40 taps/s in drop2 outside 0.8–1.0";
    const std::string duration = "duration 18.0 s outside 45–140 s";
    struct Case {
        const char* what;
        std::string warning;
        bool service;
        std::map<std::string, int, std::less<>> design_taps;
        bool flies;
        bool counts;
    };
    const Case cases[] = {
        {"a short level", duration, false, {}, false, true},
        {"a short service level", duration, true, {}, false, false},
        {"a sparse drop", sparse, false, {}, false, true},
        {"a sparse drop of five design taps", sparse, false, {{"final", 5}}, false, false},
        {"a sparse drop of six design taps", sparse, false, {{"final", 6}}, false, true},
        {"design taps of another section", sparse, false, {{"drop2", 5}}, false, true},
        {"a sparse drop beside a flight", sparse, false, {}, true, true},
        {"a dense drop", dense, false, {}, false, true},
        {"a dense drop with a flight", dense, false, {}, true, false},
        {"a dense drop of its design taps", dense, false, {{"drop2", 24}}, false, false},
        {"another warning", "finish is less than 2 s before the end of the track", true, {{"final", 5}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each row, so a flight or flag set for one case does not reach the next.
        LevelOutcome o = base;
        o.service = c.service;
        o.design_taps = c.design_taps;
        if (c.flies) o.flights = {ship};
        EXPECT_EQ(warning_counts(o, c.warning), c.counts);
    }
}

}  // namespace
}  // namespace quenlark::levels
