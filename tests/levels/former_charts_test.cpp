// The former edition's four charts: plain charts without tier, sections, coins, triggers, colours,
// world or decor, judged by their difficulty.

#include "committed_chart.h"

#include "base/json.h"
#include "level/level_validator.h"
#include "sim/level_data.h"
#include "tempo_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

struct Former {
    const char* id;
    int difficulty;
    const char* title_key;
};
// The id does double duty: it selects the chart to build, and it is also the theme name expected
// in the chart's meta.
const Former FORMER[] = {{"l1_neon_city", 2, "LVL_L1"},
                         {"l2_cyber_pulse", 4, "LVL_L2"},
                         {"l3_digital_void", 6, "LVL_L3"},
                         {"l4_hyper_wave", 8, "LVL_L4"}};

// Matches a whole line, so bar, beat and wording must all agree. Other errors in the list do not
// matter.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(CommittedCharts, FormerChartsArePlainAndValidateByTheirDifficulty) {
    for (const Former& f : FORMER) {
        SCOPED_TRACE(f.id);
        const Built b = build(f.id);
        ASSERT_TRUE(b.chart);
        EXPECT_TRUE(b.chart->errors.empty()) << joined(b.chart->errors);
        EXPECT_EQ(b.chart->difficulty, f.difficulty);
        EXPECT_EQ(b.chart->title_key, f.title_key);
        // These charts have no tier, so the validator is given the difficulty from the table to
        // judge them by.
        const level::ValidationReport report = level::LevelValidator::validate(b.level, f.difficulty, true, 4);
        EXPECT_TRUE(report.ok) << joined(report.errors);
        LevelOutcome outcome;
        // The outcome needs both the chart's notes and the report before warning_counts is asked
        // about it. Warnings as such are allowed; the test fails only on one that counts for this
        // outcome.
        outcome.note_chart(*b.chart);
        outcome.report = report;
        for (const std::string& w : report.warnings) EXPECT_FALSE(warning_counts(outcome, w)) << w;

        const Json& meta = *json_object(b.doc, "meta");
        EXPECT_EQ(json_string(meta, "theme", ""), f.id);  // coloured by its own theme's phases
        // These keys must be missing altogether, whereas coins must be present as an empty array.
        for (const char* key : {"tier", "sections", "world"}) EXPECT_EQ(json_get(meta, key), nullptr) << key;
        EXPECT_TRUE(json_array(meta, "coins")->empty());
        EXPECT_TRUE(b.chart->_triggers.empty());
        EXPECT_TRUE(b.chart->channels.empty());
        EXPECT_TRUE(b.chart->_deco_rows.empty());
    }
}

TEST_F(CommittedCharts, L1ChecksInJustAfterTheShipAndChangesPhaseEveryFewBars) {
    const Built b = build("l1_neon_city");
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    // The ship's exit portal at 29:1, and the checkpoint a beat after it.
    std::vector<double> cube_portals;
    for (const auto& o : c._objs) {
        if (o.kind == K::PORTAL && o.sub == sim::LevelData::P_MODE_CUBE) cube_portals.push_back(o.x0);
    }
    // There must be exactly one portal back to the cube, or the index below could pick the wrong
    // one.
    ASSERT_EQ(cube_portals.size(), 1u);
    EXPECT_NEAR(cube_portals[0], c.x_at(29, 1), sim::Tune::BLOCK);
    // The portal may stand up to a block away from 29:1, so the checkpoint at 29:2 is checked
    // against the portal's real position and must lie more than a block beyond it.
    EXPECT_GT(c.x_at(29, 2), cube_portals[0] + sim::Tune::BLOCK);
    // The eight-bar grid 9, 17, 25, 33 with the one after the ship added in its place by x. The
    // comparison is exact and depends on the order.
    const std::vector<double> want = {c.x_at(9), c.x_at(17), c.x_at(25), c.x_at(29, 2), c.x_at(33)};
    EXPECT_EQ(c.checkpoints, want);

    // Each entry is a start time and a phase index. Phase 0 holds from time 0 until bar 17, and
    // the later ones start eight bars apart.
    const Json phases = Json::array({Json::array({0.0, 0}), Json::array({c.tau(17), 1}), Json::array({c.tau(25), 2}),
                                     Json::array({c.tau(33), 3})});
    EXPECT_EQ(*json_get(*json_object(b.doc, "meta"), "phases"), phases);
}

TEST_F(CommittedCharts, L3CeilingsStartOneBlockBeforeTheirBeat) {
    const Built b = build("l3_digital_void");
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    std::vector<double> starts;
    for (const auto& o : c._objs) {
        // A ceiling is recognised by its lower edge five blocks up, with half a pixel of
        // tolerance. Solids at other heights are left out.
        if (o.kind == K::SOLID && std::abs(o.y0 - 5 * sim::Tune::BLOCK) < 0.5) starts.push_back(o.x0);
    }
    const std::vector<double> want = {c.x_at(9) - 64.0, c.x_at(12, 3) - 64.0, c.x_at(17) - 64.0};
    // The starts are compared in the order the chart placed its objects, so reordering the
    // builder's calls fails this test even when the positions are right.
    EXPECT_EQ(starts, want);
}

TEST_F(CommittedCharts, L4GravityPortalsTurnTheFigureUnderItsCeilingAndBack) {
    // Portals centred at 160 px would only touch the figure edge to edge and leave it on the floor.
    const Built b = build("l4_hyper_wave");
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const InputRoute route = sorted_route(c);
    struct Case {
        double bar, beat;
        int32_t gs;
    };
    // gs is -1 while the figure runs under the ceiling and 1 once it is back on the floor. It is
    // still -1 at 15:2.5 and has turned by 15:4.
    const Case cases[] = {{14, 2, -1}, {15, 2.5, -1}, {15, 4, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(c.label(k.bar, k.beat));
        const sim::Sim s = state_after(b.level, route, c.tick_of(k.bar, k.beat));
        EXPECT_FALSE(s.dead);
        EXPECT_EQ(s.gs, k.gs);
        // on_ground also holds under the ceiling when gs is -1. A figure still falling towards
        // either surface fails here.
        EXPECT_TRUE(s.on_ground);
    }
    // The spikes of 14:3 and 15:1 hang from the ceiling.
    int hanging = 0;
    for (const auto& o : c._objs) {
        // Each comparison adds 0 or 1. A hazard counts when it lies wholly between 14:1 and 15:3
        // with its lower edge above four blocks, which leaves out spikes on the floor.
        hanging += o.kind == K::HAZARD && o.x0 > c.x_at(14, 1) && o.x1 < c.x_at(15, 3) && o.y0 > 4 * sim::Tune::BLOCK;
    }
    EXPECT_EQ(hanging, 3);
}

TEST_F(CommittedCharts, FormerChartsReportWhereTheirTempoBandEnds) {
    // Above 140 bpm l1's singles on consecutive beats find the cube still in the air.
    const Built l1 = build("l1_neon_city", 142);
    ASSERT_TRUE(l1.chart);
    EXPECT_TRUE(has_line(l1.chart->errors, "10.0:2.0: spikes needs the player on the ground (airborne at the click)"))
        << joined(l1.chart->errors);

    // Below 146 bpm l3's second ceiling ends before the gravity-down portal: the figure falls up out of
    // the field.
    const Built l3 = build("l3_digital_void", 144);
    ASSERT_TRUE(l3.chart);
    const std::vector<std::string>& e = l3.chart->errors;
    EXPECT_TRUE(has_line(e, "14.0:3.0: spikes needs the player on the ground (airborne at the click)")) << joined(e);
    EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const std::string& line) {
        // Both parts must occur in the same line. The rest of the message is left open, so the
        // place of the death is not fixed.
        return line.find("probe died") != std::string::npos && line.find("(cause 4)") != std::string::npos;
    })) << joined(e);
}

}  // namespace
}  // namespace quenlark::levels
