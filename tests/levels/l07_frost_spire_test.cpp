// l07_frost_spire: the size portals' flashes, the low bridge and the dual ship's own columns.

#include "committed_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace quenlark::levels {
namespace {

using sim::LevelData;

// Checks timed flashes, a bridge that needs the small size, and the solids of the dual ship
// stretch on one committed chart. The flashes are sampled from the level's triggers by time, the
// bridge by replaying the chart's route on an edited copy of the document, and the solids from the
// chart's object rows.
constexpr const char* ID = "l07_frost_spire";

TEST_F(CommittedCharts, L07FlashesShowForHalfABeatFromTheirPortal) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const BarBeat at[] = {{6, 1}, {7, 3}, {9, 1}, {24, 3}, {58, 1}, {65, 1}};
    for (int32_t i = 0; i < 6; ++i) {
        // Groups follow the order of the beats above: 40 belongs to 6:1 and 45 to 65:1.
        const int32_t g = 40 + i;
        SCOPED_TRACE(g);
        const double t = c.tau(at[i].bar, at[i].beat), beat = c.beat_sec;
        EXPECT_EQ(b.level.triggers.group_alpha(g, 0.0), 0.0);
        // Samples 0.01 s before the portal and 0.01 s after the half beat bracket the flash from
        // both sides.
        EXPECT_EQ(b.level.triggers.group_alpha(g, t - 0.01), 0.0);
        EXPECT_GT(b.level.triggers.group_alpha(g, t + 0.2 * beat), 0.5);
        EXPECT_EQ(b.level.triggers.group_alpha(g, t + 0.5 * beat + 0.01), 0.0);
    }
}

TEST_F(CommittedCharts, L07OnlyTheMiniCubePassesUnderTheBridge) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    // The level without its first small-size portal.
    Json doc = b.doc;
    // The document keeps its objects in one flat array, with as many entries per object as there
    // are field names. With n fields, object 5 takes entries 5n to 6n - 1.
    const auto fields = static_cast<std::ptrdiff_t>(json_array(doc, "obj_fields")->size());
    std::optional<size_t> portal;
    for (size_t i = 0; i < b.level.kind.size(); ++i) {
        if (b.level.kind[i] == K::PORTAL && b.level.sub[i] == LevelData::P_SIZE_MINI &&
            std::abs((b.level.x0[i] + b.level.x1[i]) / 2 - c.x_at(6, 1)) < 1.0) {
            portal = i;
        }
    }
    ASSERT_TRUE(portal.has_value());
    Json& objects = doc["objects"];
    // The index found in the built level is used on the document, so both must list objects in the
    // same order. All of the portal's entries go at once; a partial erase would shift the fields
    // of every later object.
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(*portal) * fields,
                  objects.begin() + static_cast<std::ptrdiff_t>(*portal + 1) * fields);
    const sim::RouteRunResult run = sim::Robot::run(LevelData::from_dict(doc), c.route);
    EXPECT_TRUE(run.dead);
    // The two bounds tie the death to the bridge, so a crash elsewhere on the route does not pass.
    EXPECT_GT(run.x, c.x_at(6, 2) - 2 * sim::Tune::HALF_OUT);
    EXPECT_LT(run.x, c.x_at(7, 2));
}

TEST_F(CommittedCharts, L07DualShipHoldsOnlyItsDividerAndMirroredColumns) {
    const Built b = build(ID);
    ASSERT_TRUE(b.chart);
    const level::ChartBuilder& c = *b.chart;
    const double x0 = c.x_at(33, 1), x1 = c.x_at(41, 1);
    std::vector<level::LevelBuilder::ObjectRow> solids;
    for (const auto& o : c._objs) {
        // Keeps solids that overlap the stretch; one that merely touches an end is left out.
        if (o.kind == K::SOLID && o.x1 > x0 && o.x0 < x1) solids.push_back(o);
    }
    // The divider, and in each of bars 34 to 39 a column and its mirror on beats 1 and 3, but in the
    // rift bars 37 and 39 the figure's column alone on beat 1 and the twin's alone on beat 3.
    size_t dividers = 0, columns = 0, mirrored = 0;
    for (const auto& o : solids) {
        if (o.y0 == 288.0 && o.y1 == 352.0) {
            ++dividers;
            continue;
        }
        ++columns;
        EXPECT_EQ(o.x1 - o.x0, sim::Tune::BLOCK);
        bool on_beat = false;
        for (int bar = 34; bar <= 39; ++bar) on_beat |= o.x0 == c.x_at(bar, 1) || o.x0 == c.x_at(bar, 3);
        EXPECT_TRUE(on_beat) << o.x0;
        mirrored += o.y0 >= 352.0;
    }
    EXPECT_EQ(dividers, 1u);
    // Six bars of four columns make 24, and the two rift bars lack two each, which leaves 20. Half
    // of them stand at or above the divider's top at 352.
    EXPECT_EQ(columns, 20u);
    EXPECT_EQ(mirrored, 10u);
    for (const double bar : {37.0, 39.0}) {
        SCOPED_TRACE(bar);
        const auto beat1 = columns_at(c, c.x_at(bar, 1)), beat3 = columns_at(c, c.x_at(bar, 3));
        ASSERT_EQ(beat1.size(), 1u);
        ASSERT_EQ(beat3.size(), 1u);
        EXPECT_EQ(beat1[0].y0, 0.0);
        EXPECT_GE(beat3[0].y0, 352.0);
    }
}

}  // namespace
}  // namespace quenlark::levels
