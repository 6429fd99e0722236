/*
 * Places trigger records through ChartBuilder and checks them at two ends: the JSON kept in
 * _triggers, and the colour and motion that the built sim::LevelData reports. The first test runs
 * one operation per fresh chart, the second expects a refused operation to leave an error and no
 * record, and the third sends two records through build() and samples them by time. Positions go
 * in as bar and beat, both counted from 1, and come out as seconds.
 */
#include "level/chart_builder.h"

#include "chart_support.h"
#include "sim/level_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quenlark::level {
namespace {

// At 128 bpm a beat lasts 60 / 128 = 0.46875 s and a bar of four 1.875 s, so bar 9 beat 1 is 8 ×
// 1.875 = 15.0 s. Durations are given in beats, and move and camera distances in units of 64 px: 2
// becomes 128.0 and -0.5 becomes -32.0. The centre of a rotation stays in pixels.
TEST(ChartTriggers, EachOperationWritesItsRecordInMusicalTime) {
    struct Case {
        const char* what;
        std::function<void(ChartBuilder&)> place;
        Json record;  // keys in the order written, "t" last
    };
    const Case cases[] = {
        {"move",
         [](ChartBuilder& c) { c.move(9, 1, 5, 2, -0.5, 4); },
         {{"type", "move"}, {"group", 5}, {"dx", 128.0}, {"dy", -32.0}, {"dur", 1.875}, {"ease", "out"}, {"t", 15.0}}},
        {"camera zoom and dx",
         [](ChartBuilder& c) { c.camera(9, 1, {.zoom = 1.2, .dx = 1}); },
         {{"type", "camera"}, {"dur", 0.9375}, {"ease", "in_out"}, {"zoom", 1.2}, {"dx", 64.0}, {"t", 15.0}}},
        {"camera every option",
         [](ChartBuilder& c) {
             // Bar 2 beat 3 is 1.875 + 2 × 0.46875 = 2.8125 s. An option left unset, as in the
             // case above, writes no key.
             c.camera(2, 3, {.zoom = 0.8, .dx = -1, .dy = 0.5, .rot = 10, .is_static = true}, 1, "out");
         },
         {{"type", "camera"},
          {"dur", 0.46875},
          {"ease", "out"},
          {"zoom", 0.8},
          {"dx", -64.0},
          {"dy", 32.0},
          {"rot", 10.0},
          {"static", true},
          {"t", 2.8125}}},
        {"pulse a channel",
         [](ChartBuilder& c) { c.pulse(9, 2, "C3", "#FFFFFF", 0, 0.5, 1); },
         {{"type", "pulse"},
          {"color", "#FFFFFF"},
          {"attack", 0.0},
          {"hold", 0.234375},
          {"decay", 0.46875},
          {"ch", "C3"},
          {"t", 15.46875}}},
        {"pulse a group",
         [](ChartBuilder& c) { c.pulse(9, 1, 7, "#29E6FF"); },
         {{"type", "pulse"},
          {"color", "#29E6FF"},
          {"attack", 0.0},
          {"hold", 0.0},
          {"decay", 0.46875},
          {"group", 7},
          {"t", 15.0}}},
        {"color",
         [](ChartBuilder& c) { c.color(5, 1, "BG", "#102030", 2); },
         {{"type", "color"}, {"ch", "BG"}, {"color", "#102030"}, {"dur", 0.9375}, {"ease", "linear"}, {"t", 7.5}}},
        {"color_hsv",
         [](ChartBuilder& c) { c.color_hsv(5, 1, "LINE", 30, -0.1, 0.2); },
         {{"type", "color"}, {"ch", "LINE"}, {"hsv", {30.0, -0.1, 0.2}}, {"dur", 0.46875}, {"t", 7.5}}},
        {"rotate",
         [](ChartBuilder& c) { c.rotate(3, 1, 12, 90, 2, 640, 320, "back"); },
         {{"type", "rotate"},
          {"group", 12},
          {"deg", 90.0},
          {"cx", 640.0},
          {"cy", 320.0},
          {"dur", 0.9375},
          {"ease", "back"},
          {"t", 3.75}}},
        {"fade",
         [](ChartBuilder& c) { c.fade(3, 1, 12, 0.25); },
         {{"type", "alpha"}, {"group", 12}, {"alpha", 0.25}, {"dur", 0.46875}, {"t", 3.75}}},
        {"toggle",
         [](ChartBuilder& c) { c.toggle(3, 1, 12, false); },
         {{"type", "toggle"}, {"group", 12}, {"on", false}, {"t", 3.75}}},
        {"shake",
         [](ChartBuilder& c) { c.shake(1, 1); },
         {{"type", "shake"}, {"strength", 6.0}, {"dur", 0.234375}, {"t", 0.0}}},
        {"screen_fx",
         [](ChartBuilder& c) { c.screen_fx(9, 1, "shockwave", 0.8); },
         {{"type", "fx"}, {"fx", "shockwave"}, {"strength", 0.8}, {"dur", 0.46875}, {"t", 15.0}}},
        {"lens at full strength",
         [](ChartBuilder& c) { c.lens(9, 1, 1.0); },
         {{"type", "lens"}, {"strength", 1.0}, {"dur", 0.9375}, {"ease", "in_out"}, {"breath", 0.05}, {"t", 15.0}}},
        {"bg_swap",
         [](ChartBuilder& c) { c.bg_swap(9, 1, "BG_FAR", "sky2"); },
         {{"type", "bg"}, {"layer", "BG_FAR"}, {"tex", "sky2"}, {"dur", 0.9375}, {"t", 15.0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ChartBuilder c = chart_at_128();
        k.place(c);
        EXPECT_TRUE(c.errors.empty());
        ASSERT_EQ(c._triggers.size(), 1u);
        // Comparing the dumped text pins the order of the keys as well as their values.
        EXPECT_EQ(c._triggers[0].dump(), k.record.dump());
    }
}

// The bounds of lens strength are inclusive: 1.0 passes in the table above and 0.0 at the end
// here. NaN has its own case because it compares false with both bounds, so a check for below 0 or
// above 1 would let it through. Places are printed as bar:beat with one decimal.
TEST(ChartTriggers, RefusedRecordsAreErrorsWithTheirPlace) {
    struct Case {
        std::function<void(ChartBuilder&)> place;
        const char* error;
    };
    const Case cases[] = {
        {[](ChartBuilder& c) { c.screen_fx(9, 1.5, "bloom"); }, "9.0:1.5: unknown screen effect bloom"},
        {[](ChartBuilder& c) { c.lens(12, 1, 1.01); }, "12.0:1.0: lens strength 1.01 outside 0..1"},
        {[](ChartBuilder& c) { c.lens(12, 1, -0.2); }, "12.0:1.0: lens strength -0.20 outside 0..1"},
        {[](ChartBuilder& c) { c.lens(12, 1, std::nan("")); }, "12.0:1.0: lens strength nan outside 0..1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.error);
        ChartBuilder c;
        k.place(c);
        EXPECT_TRUE(c._triggers.empty());
        EXPECT_EQ(c.errors, std::vector<std::string>{k.error});
    }
    ChartBuilder c;
    c.lens(1, 1, 0.0);
    EXPECT_EQ(c._triggers.size(), 1u) << "0 is inside the bounds";
}

TEST(ChartTriggers, TheLevelModelPlaysTheRecords) {
    ChartBuilder c = chart_at_128();
    c.color(2, 1, "BG", "#FF0000", 0);
    c.move(2, 1, 4, 1, 0, 2, "linear");
    const sim::LevelData level = c.build();
    EXPECT_EQ(level.triggers.count(), 2);
    // Bar 2 starts at 1.875 s and the change takes no time, so 1.9 s already shows the full
    // colour.
    EXPECT_EQ(level.triggers.channel_color(0, 1.9), *Color::from_hex("#FF0000"));
    // One beat into a linear move of two beats, so half of the 64 px.
    EXPECT_DOUBLE_EQ(level.triggers.group_offset(4, c.tau(2, 2)).x, 32.0);
}

}  // namespace
}  // namespace quenlark::level
