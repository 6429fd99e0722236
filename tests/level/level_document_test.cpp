// The builder's document is the level file: what it writes, read back by the level model.
#include "level/level_builder.h"

#include "base/paths.h"
#include "level/same_level.h"
#include "sim/level_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Mode;
using sim::Orb;
using sim::Pad;
using sim::Saw;
using sim::Speed;

TEST(LevelDocument, EmptyBuilderWritesAnEmptyLevel) {
    LevelBuilder b;
    b.start_speed = Speed::X3;
    const Json doc = b.to_dict();
    const Json want = Json::parse(R"({
        "format": 2, "id": "test", "title_key": "", "difficulty": 1, "start_x": 0.0, "finish_x": 0.0,
        "start": {"mode": 0, "grav": 1, "floor": 0.0},
        "speed_x": [0.0], "speed_id": [3], "gaps": [],
        "obj_fields": ["kind", "sub", "x0", "y0", "x1", "y1", "aux", "vis"], "objects": [],
        "vis_fields": ["type", "x", "y", "w", "h", "rot", "param", "ch", "grp"], "visuals": [],
        "group_sets": [], "channels": {}, "triggers": [],
        "deco_fields": ["layer", "sprite", "x", "y", "sx", "sy", "rot", "ch", "blend", "grp", "alpha"],
        "deco_sprites": [], "deco": [], "meta": {}})");
    EXPECT_EQ(doc, want);

    // The reader must accept a level with no objects, visuals or triggers and leave the matching
    // arrays empty.
    const LevelData lv = LevelData::from_dict(doc);
    EXPECT_EQ(lv.format, LevelData::FORMAT);
    EXPECT_EQ(lv.id, "test");
    EXPECT_EQ(lv.count(), 0);
    EXPECT_TRUE(lv.vis_type.empty());
    EXPECT_TRUE(lv.deco_x.empty());
    // The document lists only where each speed begins; the reader adds infinity as the end of the
    // last one.
    EXPECT_EQ(lv.speed_x, (std::vector<double>{0.0, std::numeric_limits<double>::infinity()}));
    EXPECT_EQ(lv.speed_id, (std::vector<int32_t>{3}));
    EXPECT_EQ(lv.start_mode, Mode::CUBE);
    EXPECT_FALSE(lv.start_mini);
    EXPECT_EQ(lv.triggers.count(), 0);
    EXPECT_EQ(lv.ch_init, LevelData::default_channels());
    // build() must equal writing the document and reading it back.
    expect_same_level(b.build(), lv, 1.0);
}

// Every kind of row and field, with values that only an exact number writer keeps.
LevelBuilder everything_level() {
    LevelBuilder b;
    b.id = "fixture";
    b.title_key = "LVL_FIXTURE";
    b.difficulty = 7;
    b.start_mode = Mode::SHIP;
    b.start_grav = -1;
    b.start_floor = 64.0;
    b.start_speed = Speed::X2;
    b.start_mini = true;
    b.meta = Json::parse(R"({"theme": "lab", "tier": "hard", "route": [[120, 17], [480, 5]],
                             "phases": [[0.0, 0], [12.5, 1]], "music": {}})");
    // The sum is 0.30000000000000004 as a double, so a writer that rounds to fewer than 17 digits
    // changes it.
    b.meta["odd"] = 0.1 + 0.2;
    b.set_channel_color("BG", "#102030");
    b.set_channel_color("C3", "#ABCDEF");
    b.set_channel_color("NOT_A_CHANNEL", "#FFFFFF");

    // A third of 1000 has no finite decimal or binary form, so each coordinate made from it tests
    // the number writer too.
    const double third = 1000.0 / 3.0;
    b.block(0, 0, 30);  // one solid wider than any run
    // These 20 blocks span 1280 px and are split by the 1024 px limit, while the single solid
    // above, 1920 px wide, stays whole.
    for (int i = 0; i < 20; ++i) b.block(2000 + i * 64.0, 0);
    b.slab(third, 4, 2, true);
    b.solid(3500.1, 10.7, 3600.3, 20.9);
    b.spike(2100, 1);
    b.spike(2300, 5, 180, true);
    b.spike(2400, 1, 90);
    b.saw(2800 + third, 300, Saw::SMALL, true);
    b.hazard_box(2900, 0, 2910, 100);
    b.pad(3000, 64, Pad::PINK);
    b.pad(3100, 448, Pad::SPIDER, true);
    b.orb(3200, 200 + third, Orb::DASH_GREEN, third / 10);
    for (int k = 0; k < 3; ++k) b.coin(3300 + k * 100.0, 400, k);
    b.portal_gravity(3600, 128, LevelData::P_GRAV_TOGGLE);
    b.portal_mode(3700, LevelData::P_MODE_WAVE, 128);
    b.portal_full(3800, LevelData::P_DUAL_ON, 300, 64);
    b.portal_teleport(3900, 160, 480);
    b.speed_at(4000, Speed::X4);
    // Placed after the gate at 4000 but further left, so the document has to sort the two. The
    // gaps below are out of order for the same reason.
    b.speed_at(1500, Speed::HALF);
    b.gap(1200, 1300.5);
    b.gap(100, 200);

    b.set_channel("C2");
    b.set_groups({3, 40});
    b.deco(2, 4100, 256, 160, 192, 5);
    b.block(4200, 2);  // a grouped solid: a trigger error, not a refusal
    b.set_groups({40});
    // Only the visual is added, with no hazard object behind it. This drawn spike in group 40 is
    // what decoy_group() finds further down.
    b._add_vis(VT::SPIKE, 4300, 0, 64, 64);  // a decoy
    b.set_groups({});
    // Channel and groups stay in force until they are changed, so both are cleared before more is
    // placed.
    b.set_channel("");

    b.trigger(4.0, {{"type", "move"}, {"group", 3}, {"dx", 64.0}, {"dy", -third}, {"dur", 0.5}, {"ease", "in_out"}});
    b.trigger(1.0, {{"type", "color"}, {"ch", "LINE"}, {"color", "#FF0000"}, {"dur", 1.0}});
    // Same time and same channel as the trigger before it, so the order in the document decides
    // which comes last.
    b.trigger(1.0, {{"type", "color"}, {"ch", "LINE"}, {"hsv", {30.0, 0.1, -0.2}}});
    b.trigger(2.0, {{"type", "pulse"}, {"group", 40}, {"color", "#00FF00"}, {"decay", 0.5}});
    b.trigger(2.5, {{"type", "pulse"}, {"ch", "C3"}, {"attack", 0.1}, {"hold", 0.2}});
    b.trigger(3.0, {{"type", "rotate"}, {"group", 3}, {"deg", 90.0}, {"cx", 100.0}, {"cy", 50.0}, {"dur", 1.0}});
    b.trigger(3.5, {{"type", "alpha"}, {"group", 40}, {"alpha", 0.25}, {"dur", 0.5}});
    b.trigger(5.0, {{"type", "toggle"}, {"group", 40}, {"on", false}});
    // The earliest trigger is placed ninth, so the trigger list needs sorting as well.
    b.trigger(0.5, {{"type", "camera"}, {"zoom", 1.25}, {"dx", 32.0}, {"rot", 5.0}, {"dur", 2.0}});
    b.trigger(6.0, {{"type", "shake"}, {"strength", 9.0}});
    b.trigger(6.5, {{"type", "fx"}, {"fx", "glitch"}, {"strength", 0.5}});
    b.trigger(7.0, {{"type", "lens"}, {"strength", 0.8}, {"dur", 1.0}, {"breath", 0.05}});
    b.trigger(7.5, {{"type", "bg"}, {"layer", "BG_FAR"}, {"tex", "stars"}, {"dur", 1.0}});
    b.trigger(8.0, {{"type", "sparkle"}});  // unknown: counted only

    // Five groups, one more than a visual may have; a sprite keeps them all, which makes this the
    // third group set.
    b.deco_sprite("B2", "sign", 600 + third, 224, {.sx = 0.6667, .sy = third / 500, .rot = 12.5, .ch = "C6",
                                                   .blend = "add", .groups = {10, 11, 12, 13, 14}, .alpha = 0.3});
    b.deco_sprite("BG_FAR", "moon", 100, 500);
    b.deco_sprite("T1", "sign", 50, 576, {.ch = "NOPE"});
    b.set_finish(9000.125);
    return b;
}

// The document written to text and read back gives the very level that `build` gives.
TEST(LevelDocument, TextRoundTripGivesTheBuiltLevel) {
    LevelBuilder b = everything_level();
    const Result<std::string> text = json_write(b.to_dict(), {.indent = 1});
    ASSERT_TRUE(text.ok) << text.error;

    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "builder_round_trip.json";
    ASSERT_TRUE(write_text_file(path, text.value));
    const Result<LevelData> loaded = LevelData::load_json(path);
    // The file is removed before the result is checked, because a failing ASSERT leaves the test
    // at once and would leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded.ok) << loaded.error;

    const LevelData built = b.build();
    expect_same_level(loaded.value, built, 10.0);

    // The fixture reaches every part of the model, so the comparison above means something.
    EXPECT_EQ(built.triggers.count(), 14);
    // The start speed comes first, then the gate at 1500 and the one at 4000.
    EXPECT_EQ(built.speed_id, (std::vector<int32_t>{2, 0, 4}));
    EXPECT_EQ(built.gaps, (std::vector<double>{100, 200, 1200, 1300.5}));
    EXPECT_TRUE(built.start_mini);
    EXPECT_EQ(built.ch_init[0], *Color::from_hex("#102030"));
    EXPECT_EQ(built.decoy_group(), 40);
    EXPECT_EQ(built.deco_sprites, (std::vector<std::string>{"sign", "moon"}));
    // Sprites are sorted by x: the sign at 50, the moon at 100, then the sign at 933.3 with group
    // set 2. The names above keep the order of first use instead.
    EXPECT_EQ(built.deco_grp, (std::vector<int32_t>{-1, -1, 2}));
    EXPECT_EQ(built.group_sets.size(), 3u);
    // The one error is the block in group 3. That group both moves and rotates but is reported
    // once; group 40 also holds the block, yet it only pulses, fades and toggles.
    EXPECT_EQ(b.trigger_errors().size(), 1u);
}

}  // namespace
}  // namespace quenlark::level
