/*
 * Builds DecoLayers from small hand-made levels and checks the nodes, instance data and material
 * parameters that come out. The fixture writes a picture and an atlas into a resource tree, and
 * level() turns rows into a sim::LevelData whose sprites are looked up in that atlas by name. Rows
 * without a group set are expected in quad batches by layer and blend, rows with one as sprites of
 * their own that update() moves, hides, turns and tints. Settings and atlas files are put in place
 * before build(), because the tests expect their effect from the build that follows.
 */
#include "render/deco_layers.h"

#include "base/log.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/platform/image_codec.h"
#include "sim/level_data.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace quenlark::render {
namespace {

using engine::Vec2;

constexpr float PI_F = std::numbers::pi_v<float>;

// Gives NAN when the parameter is absent or shorter than i + 1 values. NAN fails equality and
// EXPECT_NEAR alike, so a parameter that was not set cannot pass by accident.
float param(const engine::Material& m, const char* name, size_t i = 0) {
    const std::span<const float> v = m.get(name);
    return v.size() > i ? v[i] : NAN;
}

/// An atlas of two good sprites on a 64 x 32 picture: "box" (4, 8, 20, 10) and "bar" (30, 0, 30, 4).
constexpr const char* GOOD_ATLAS = R"({"passes": {"color": "deco_atlas.png"},
    "sprites": {"box": {"x": 4, "y": 8, "w": 20, "h": 10}, "bar": {"x": 30, "y": 0, "w": 30, "h": 4}}})";

/// A decoration row: layer, sprite, x, y, sx, sy, rot, ch, blend, grp, alpha.
Json row(int layer, int sprite, double x, double y, double sx = 1, double sy = 1, double rot = 0, int ch = 0,
         int blend = 0, int grp = -1, double alpha = 1) {
    // The eleven values go in by position. level() joins the rows into one flat list, so a value
    // added or dropped here would shift the fields of the rows after it.
    return Json::array({layer, sprite, x, y, sx, sy, rot, ch, blend, grp, alpha});
}

// One DecoLayers serves a whole test, so tests that build repeatedly also check that a build
// replaces the result of the one before.
class DecoLayersTest : public test::ServicesTest {
protected:
    // The resource tree and its shaders are set up before start(), and the picture is written
    // before the atlas that names it. Tests may replace the atlas later, but they rely on this
    // picture being 64 x 32 px.
    void SetUp() override {
        ServicesTest::SetUp();
        root_ = use_res();
        std::filesystem::copy(std::filesystem::path(QL_SOURCE_DIR) / "res/shaders", root_ / "shaders");
        start({});
        picture(WORLD + "/deco_atlas.png");
        atlas(GOOD_ATLAS);
    }
    // Overwrites the atlas under its fixed name, so the next build() sees the new text.
    void atlas(const std::string& json) { put(root_ / WORLD / "deco_atlas.json", json); }
    // A failed ASSERT here leaves just this helper, not the calling test; the test would then go
    // on without the picture.
    void picture(const std::string& rel) {
        Result<std::string> png = engine::encode_png(engine::Image::filled(64, 32, {0.5f, 0.5f, 0.5f, 1}));
        ASSERT_TRUE(png.ok);
        put(root_ / rel, png.value);
    }
    /// A level of the given rows over sprites "box", "bar" and "gone" (which no atlas has).
    sim::LevelData level(const Json& rows, const Json& triggers = Json::array(), const Json& sets = Json::array()) {
        // The rows lose their own arrays here: two rows become 22 values in a single list, and the
        // row boundaries follow from the position alone.
        Json flat = Json::array();
        for (const Json& r : rows)
            for (const Json& v : r) flat.push_back(v);
        // A row names its sprite by index into deco_sprites: 0 is box, 1 is bar, and 2 is gone,
        // which stands for a sprite that the level knows and the atlas lacks.
        Json doc = {{"deco_sprites", {"box", "bar", "gone"}},
                    {"deco", flat},
                    {"triggers", triggers},
                    {"group_sets", sets},
                    {"channels", {{"C1", "#FF0000"}}},
                    {"meta", {{"id", "fixture"}}}};
        return sim::LevelData::from_dict(doc);
    }

    // Relative to the resource root: joined with root_ when files are written, passed as it is to
    // build().
    const std::string WORLD = "art/w";
    std::filesystem::path root_;
    DecoLayers deco_;
};

// The far layer is built like the others but has no place in BACK, so code that walks BACK does
// not attach it to a scene.
TEST_F(DecoLayersTest, EachQualityBuildsItsLayersAndTheFarLayerStaysWithTheBuilder) {
    Json rows = Json::array();
    // One row for each layer index 0 to 7, so a layer missing from the result was left out by the
    // quality and not for want of rows.
    for (int layer = 0; layer < 8; ++layer) rows.push_back(row(layer, 0, 100.0 * layer, 0));
    const sim::LevelData lv = level(rows);
    struct Case {
        int quality;
        std::vector<std::string> back, front;
    };
    // The expected names are in sorted order, as the maps are walked. Quality 0 keeps four back
    // layers and no front; quality 2 keeps all eight.
    const Case cases[] = {
        {0, {"B1", "B2", "BG_FAR", "BG_MID1"}, {}},
        {2, {"B1", "B2", "B3", "BG_FAR", "BG_MID1", "BG_MID2"}, {"T1", "T2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        // The second pass rebuilds the same object, so the count must be 8 and not 4 + 8.
        ASSERT_TRUE(deco_.build(lv, WORLD, c.quality));
        std::vector<std::string> back, front;
        for (const auto& [name, node] : deco_.back) back.push_back(name);
        for (const auto& [name, node] : deco_.front) front.push_back(name);
        EXPECT_EQ(back, c.back);
        EXPECT_EQ(front, c.front);
        EXPECT_EQ(deco_.count, int(c.back.size() + c.front.size()));
        EXPECT_EQ(deco_.back.at("BG_MID1")->name(), "Deco_BG_MID1");
    }
    // The owner takes BACK and FRONT: the far layer is not among them and never reaches a tree.
    for (std::string_view name : DecoLayers::BACK) EXPECT_NE(name, "BG_FAR");
    // take() hands out the layer's node, as an owner would fetch it, while the far layer stays in
    // back without a parent.
    EXPECT_EQ(deco_.take("BG_MID1")->name(), "Deco_BG_MID1");
    EXPECT_EQ(deco_.back.at("BG_FAR")->parent(), nullptr);
}

TEST_F(DecoLayersTest, ARowBecomesACornerTurnTextureRectangleAndColourData) {
    // The grp field is an index into group_sets, not a group number: grp 0 picks the set {7}, and
    // the sprite ends up in group 7.
    const Json sets = Json::array({Json::array({7})});
    // Row 1 is batched; row 2 is the same row in group set 0 (group 7); row 3 has no channel.
    const sim::LevelData lv =
        level(Json::array({row(5, 0, 100, 50, 2, 0.5, 30, 3, 0, -1, 0.4), row(5, 0, 100, 50, 2, 0.5, 30, 3, 0, 0, 0.4),
                           row(5, 1, 0, 0, 1, 1, 0, -1, 0, -1, 1)}),
              Json::array(), sets);
    ASSERT_TRUE(deco_.build(lv, WORLD, 3));
    // Batched and grouped rows count together: two instances in the batch plus one sprite make 3.
    EXPECT_EQ(deco_.count, 3);
    const engine::QuadBatch* batch = deco_.batch("B1", 0);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->instances().size(), 2u);
    const engine::Instance& in = batch->instances()[0];
    // 40 x 5 px, its bottom centre at (100, 50) in level space: top-left (80, -55) on screen.
    EXPECT_NEAR(in.origin.x, 80, 1e-4);
    EXPECT_NEAR(in.origin.y, -55, 1e-4);
    // The row's 30 degrees are pi / 6. The origin tested above is the unturned top-left corner, so
    // the turn is about that corner: axis_x is about (34.64, 20) and axis_y about (-2.5, 4.33).
    const float c = std::cos(PI_F / 6), s = std::sin(PI_F / 6);
    EXPECT_NEAR(in.axis_x.x, 40 * c, 1e-4);
    EXPECT_NEAR(in.axis_x.y, 40 * s, 1e-4);  // positive turns clockwise on screen
    EXPECT_NEAR(in.axis_y.x, -5 * s, 1e-4);
    EXPECT_NEAR(in.axis_y.y, 5 * c, 1e-4);
    // The box rectangle divided by the 64 x 32 picture gives x 0.0625, y 0.25, width 0.3125 and
    // height 0.3125.
    const float uv[4] = {4.0f / 64, 8.0f / 32, 20.0f / 64, 10.0f / 32};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(in.custom[i], uv[i]);
    // The colour carries data rather than a tint: red is the channel over 32, here 3 / 32 =
    // 0.09375, and green is the row's alpha.
    EXPECT_EQ(in.color, Color(3.0f / 32, 0.4f, 1, 0));
    EXPECT_EQ(batch->instances()[1].color, Color(0, 1, 1, 0));  // channel -1 is channel 0

    ASSERT_EQ(deco_.grouped().size(), 1u);
    const DecoLayers::Grouped& g = deco_.grouped()[0];
    EXPECT_EQ(g.group, 7);
    EXPECT_EQ(g.sprite->position, Vec2(80, -55));
    EXPECT_NEAR(g.sprite->rotation, PI_F / 6, 1e-6);
    // The size is stored differently from the batch. An instance has the 40 x 5 px in its axes,
    // while the sprite keeps its 20 x 10 px rectangle and scales it by (2, 0.5).
    EXPECT_EQ(g.sprite->scale, Vec2(2, 0.5f));
    EXPECT_EQ(g.sprite->rect(), engine::Rect2(0, 0, 20, 10));
    EXPECT_EQ(g.sprite->self_modulate, Color(3.0f / 32, 0.4f, 1, 1));
    // The two paths supply position and texture data differently, and this parameter tells a
    // grouped sprite's material from a batch's.
    EXPECT_EQ(param(*g.material, "batched"), 0.0f);
    EXPECT_EQ(param(*deco_.materials().back(), "batched"), 1.0f);
}

// Trigger times are on the tau clock that update() takes as its second argument. Group set 0 holds
// group 1 and set 1 holds group 2, so the two sprites must react independently.
TEST_F(DecoLayersTest, GroupsToggleMoveTurnFadeAndFlashTheirSprites) {
    const Json sets = Json::array({Json::array({1}), Json::array({2})});
    const Json triggers = Json::array({
        {{"type", "move"}, {"group", 1}, {"t", 0}, {"dx", 30}, {"dy", 10}},
        {{"type", "toggle"}, {"group", 1}, {"t", 1}, {"on", false}},
        {{"type", "move"}, {"group", 1}, {"t", 1.5}, {"dx", 20}, {"dy", 0}},
        {{"type", "toggle"}, {"group", 1}, {"t", 2}, {"on", true}},
        {{"type", "alpha"}, {"group", 1}, {"t", 0}, {"alpha", 0.5}},
        {{"type", "pulse"}, {"group", 1}, {"t", 0}, {"hold", 10}, {"color", "#804020"}},
        {{"type", "rotate"}, {"group", 2}, {"t", 0}, {"deg", 90}, {"cx", 100}, {"cy", 0}},
    });
    // Both "box" rows at x 100, y 50: the top-left corner is (90, -60).
    const sim::LevelData lv =
        level(Json::array({row(5, 0, 100, 50, 1, 1, 0, 0, 0, 0, 0.8), row(5, 0, 100, 50, 1, 1, 0, 0, 0, 1, 1)}),
              triggers, sets);
    ASSERT_TRUE(deco_.build(lv, WORLD, 3));
    ASSERT_EQ(deco_.grouped().size(), 2u);
    const DecoLayers::Grouped& moved = deco_.grouped()[0];
    const DecoLayers::Grouped& turned = deco_.grouped()[1];

    struct Case {
        double tau;
        bool visible;
        Vec2 position;
    };
    // Level y points up, so the first move takes (90, -60) to (120, -70). At 1.7 the group is off
    // and the sprite keeps that place, although the second move starts at 1.5; once it is on again
    // x is 90 + 30 + 20 = 140.
    const Case cases[] = {{0.5, true, {120, -70}}, {1.7, false, {120, -70}}, {2.5, true, {140, -70}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tau);
        deco_.update(0, c.tau, 0);
        EXPECT_EQ(moved.sprite->visible, c.visible);
        EXPECT_NEAR(moved.sprite->position.x, c.position.x, 1e-3);
        EXPECT_NEAR(moved.sprite->position.y, c.position.y, 1e-3);
    }
    // The group's alpha multiplies the row's own: 0.8 * 0.5 = 0.4, in the green component where
    // the alpha is kept.
    EXPECT_NEAR(moved.sprite->self_modulate.g, 0.8 * 0.5, 1e-6);
    // 0x80 is 128, the strongest component of #804020, so the flash is about 0.502. The other
    // sprite's group has no pulse, and its material must stay at 0.
    EXPECT_NEAR(param(*moved.material, "flash"), 128.0 / 255, 1e-3);
    EXPECT_EQ(param(*turned.material, "flash"), 0.0f);

    // 90 degrees counter-clockwise about level (100, 0): the corner (90, 60) in level space goes to
    // (40, -10), (40, 10) on screen, and the sprite turns the same way.
    EXPECT_NEAR(turned.sprite->position.x, 40, 1e-3);
    EXPECT_NEAR(turned.sprite->position.y, 10, 1e-3);
    // The trigger's positive angle is counter-clockwise, which on screen is a negative rotation; a
    // row's own rot has the opposite sense.
    EXPECT_NEAR(turned.sprite->rotation, -PI_F / 2, 1e-5);
}

TEST_F(DecoLayersTest, LayersScrollByTheirFactorsAndEveryMaterialGetsTheChannelsAndBeat) {
    Json rows = Json::array();
    for (int layer : {1, 5, 7}) rows.push_back(row(layer, 0, 0, 0));
    rows.push_back(row(5, 1, 0, 0, 1, 1, 0, 5, 1));
    const sim::LevelData lv = level(rows);
    ASSERT_TRUE(deco_.build(lv, WORLD, 3));
    // The arguments are the camera's left edge, tau and the beat. With tau at 0 and no triggers,
    // just the camera moves the layers.
    deco_.update(1000, 0, 0.6);
    // The offset is the part of the camera's 1000 px that the layer does not scroll. BG_MID1
    // follows by 880 and so passes at 0.12 of the speed, B1 stays with the level, and T2 runs
    // ahead at 1.25.
    EXPECT_FLOAT_EQ(deco_.back.at("BG_MID1")->position.x, 880);
    EXPECT_FLOAT_EQ(deco_.back.at("B1")->position.x, 0);
    EXPECT_FLOAT_EQ(deco_.front.at("T2")->position.x, -250);
    // Three layers with blend 0 and a second batch for blend 1 on B1 make four materials.
    ASSERT_EQ(deco_.materials().size(), 4u);
    for (const auto& m : deco_.materials()) {
        EXPECT_FLOAT_EQ(param(*m, "beat"), 0.6f);
        // Four floats to a channel, so channel 5 starts at index 20. C1 lands there, since the
        // level gives it red.
        EXPECT_FLOAT_EQ(param(*m, "ch_colors", 5 * 4), 1.0f);  // C1, red
        EXPECT_FLOAT_EQ(param(*m, "ch_colors", 5 * 4 + 1), 0.0f);
    }
    // Blend 1 adds; anything else blends normally.
    ASSERT_NE(deco_.batch("B1", 1), nullptr);
    EXPECT_EQ(deco_.batch("B1", 1)->material->blend(), engine::BlendMode::ADD);
    EXPECT_EQ(deco_.batch("B1", 0)->material->blend(), engine::BlendMode::MIX);
}

// Calm mode works on different parameters: the front layer T2 becomes more transparent at full
// energy, while B3 behind loses energy.
TEST_F(DecoLayersTest, CalmBackgroundsFadeTheFrontAndDimTheFar) {
    const sim::LevelData lv = level(Json::array({row(7, 0, 0, 0), row(3, 0, 0, 0)}));
    struct Case {
        bool calm;
        float t2_alpha, b3_energy;
    };
    for (const Case& c : {Case{false, 1.0f, 1.0f}, Case{true, 0.35f, 0.75f}}) {
        SCOPED_TRACE(c.calm);
        // Set before build(), because the factors are read from the fresh materials without any
        // update() in between.
        services().settings.set_value("calm_bg", c.calm, false);
        ASSERT_TRUE(deco_.build(lv, WORLD, 3));
        EXPECT_FLOAT_EQ(param(*deco_.batch("T2", 0)->material, "alpha_mul"), c.t2_alpha);
        EXPECT_FLOAT_EQ(param(*deco_.batch("T2", 0)->material, "energy"), 1.0f);
        EXPECT_FLOAT_EQ(param(*deco_.batch("B3", 0)->material, "energy"), c.b3_energy);
    }
}

TEST_F(DecoLayersTest, BadAtlasesAndRowsGiveNoDecorationOrSkippedRowsNeverACrash) {
    // Just the first three rows can be drawn. The fourth names the missing sprite and gives a
    // warning; the layer -1, sprite -1 and layer 9 rows are skipped in silence.
    const Json rows = Json::array({row(5, 0, 0, 0), row(5, 0, 10, 0), row(5, 1, 0, 0), row(5, 2, 0, 0),
                                   row(-1, 0, 0, 0), row(5, -1, 0, 0), row(9, 0, 0, 0)});
    struct Case {
        const char* name;
        std::string atlas;  // empty: no atlas file
        int count;
        std::vector<std::string> warnings;
    };
    // The bad entries fail for different reasons: box starts at x -1, bar ends at 40 + 30 = 70 on
    // a picture 64 px wide, and gone has a width given as text.
    const Case cases[] = {
        {"good", GOOD_ATLAS, 3, {"no sprite gone in art/w/deco_atlas.json"}},
        {"no atlas", "", 0, {"DecoLayers: fixture has decor but no art/w/deco_atlas.json"}},
        {"not an object", "[1, 2]", 0, {}},
        {"not json", "{nope", 0, {}},
        {"no sprites", R"({"passes": {}})", 0, {"no sprite box in", "no sprite bar in", "no sprite gone in"}},
        {"bad entries",
         R"({"sprites": {"box": {"x": -1, "y": 0, "w": 4, "h": 4}, "bar": {"x": 40, "y": 0, "w": 30, "h": 4},
             "gone": {"x": 0, "y": 0, "w": "4", "h": 4}}})",
         0,
         {"no sprite box in", "no sprite bar in", "no sprite gone in"}},
        {"entry without h",
         R"({"sprites": {"box": {"x": 0, "y": 0, "w": 4}, "bar": {"x": 0, "y": 0, "w": 4, "h": 4}}})",
         1,
         {"no sprite box in", "no sprite gone in"}},
        {"sprites not an object",
         R"({"sprites": [1]})",
         0,
         {"no sprite box in", "no sprite bar in", "no sprite gone in"}},
        {"picture outside", R"({"passes": {"color": "../beside.png"}, "sprites": {}})", 0, {"bad picture name"}},
        {"picture in a folder",
         R"({"passes": {"color": "sub/deco_atlas.png"}, "sprites": {}})",
         0,
         {"bad picture name"}},
        {"picture not text", R"({"passes": {"color": 3}, "sprites": {}})", 0, {"bad picture name"}},
        {"picture missing", R"({"passes": {"color": "none.png"}, "sprites": {}})", 0, {}},
    };
    // Both pictures really exist at the places the atlas names point to, so it is the name that
    // gets refused and not a missing file.
    picture("art/beside.png");
    picture(WORLD + "/sub/deco_atlas.png");
    const sim::LevelData lv = level(rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the previous case's atlas first is what makes the empty string mean no file at
        // all.
        std::filesystem::remove(root_ / WORLD / "deco_atlas.json");
        if (!c.atlas.empty()) atlas(c.atlas);
        LogCapture log;
        // The result is true just when at least one row was placed. A failing case follows a good
        // one on the same object, so the count must also fall back to 0.
        EXPECT_EQ(deco_.build(lv, WORLD, 3), c.count > 0);
        EXPECT_EQ(deco_.count, c.count);
        // An update after a failed build must cope with having no layers.
        deco_.update(0, 0, 0);
        const std::string text = log.text();
        size_t lines = 0;
        for (char ch : text) lines += ch == '\n';
        EXPECT_EQ(lines, c.warnings.size()) << text;  // each missing name once, however many rows use it
        for (const std::string& w : c.warnings) EXPECT_TRUE(log.contains(w)) << text;
    }
    // No rows at all: nothing to do, nothing said.
    LogCapture log;
    // This folder has no atlas, yet no warning may appear: a level without rows needs none.
    EXPECT_FALSE(deco_.build(level(Json::array()), "art/elsewhere", 3));
    EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace quenlark::render
