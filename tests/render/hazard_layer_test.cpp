/*
 * Checks the placement of spikes and saws first through static functions and then through whole
 * builds. HazardLayer::build() sorts a level's hazards into batches by kind and chunk, with
 * texture rectangles from an atlas for spikes and computed data for saws. update_view() then shows
 * the batches near the camera and passes the time on, and set_decoy_flash() reaches the decoy
 * material if there is one. An atlas that cannot be used costs the spikes but not the saws.
 */
#include "render/hazard_layer.h"

#include "base/log.h"
#include "base/paths.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "level/level_builder.h"
#include "render/chunk_view.h"
#include "sim/level_data.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace quenlark::render {
namespace {

using engine::Vec2;
using level::LevelBuilder;
using VT = LevelBuilder::VT;
using Kind = HazardLayer::Kind;

// Maps a point of the unit quad to the screen, with v 0 at the tile's top and v 1 at its bottom,
// so turned and unturned quads can be tested alike.
Vec2 at(const engine::Instance& in, float u, float v) { return in.origin + in.axis_x * u + in.axis_y * v; }

// NAN stands for a parameter that was not set and fails ordinary comparisons; where absence is
// acceptable the test has to ask for it with isnan.
float param(const engine::Material& m, const char* name) {
    const std::span<const float> v = m.get(name);
    return v.empty() ? NAN : v[0];
}

// Starts with the real resources; bad_tree() switches the root to a tree of its own before a
// build.
class HazardLayerTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        set_res_root(std::filesystem::path(QL_SOURCE_DIR) / "res");
        start({});
    }
    /// A resource tree whose hazard atlas is `json`, beside copies of the real passes.
    void bad_tree(const std::string& name, const std::string& json) {
        // The name must be new among trees under the same folder, as copy_file throws when the
        // target exists. beside.png goes next to the root, which is where four steps up from the
        // common folder lead.
        const std::filesystem::path root = tmp_.path() / name;
        const std::filesystem::path common = root / "art/game/common";
        std::filesystem::create_directories(common);
        for (const char* f : {"hazards.color.png", "hazards.glow.png"})
            std::filesystem::copy_file(std::filesystem::path(QL_SOURCE_DIR) / "res/art/game/common" / f, common / f);
        std::filesystem::copy(std::filesystem::path(QL_SOURCE_DIR) / "res/shaders", root / "shaders");
        put(common / "hazards.atlas.json", json);
        put(root.parent_path() / "beside.png", slurp(common / "hazards.color.png"));
        set_res_root(root);
    }
    /// The instances of every batch of a kind.
    std::vector<engine::Instance> of(Kind kind) const {
        // Joins the batches in their stored order, so the instances of a lower chunk come first
        // whatever the order in the level.
        std::vector<engine::Instance> out;
        for (const HazardLayer::Batch& b : layer_.batches())
            if (b.kind == kind) out.insert(out.end(), b.batch->instances().begin(), b.batch->instances().end());
        return out;
    }

    sim::LevelData level_;
    HazardLayer layer_;
};

TEST(HazardLayerSpikes, TurnAboutTheirCentreAndMatchTheFallbackTriangle) {
    // A 64 px cell at (100, 0): the tile's base edge is the quad's bottom (v 1), its tip the top middle.
    struct Case {
        int rot;
        Vec2 base, tip;
    };
    // The cell's centre is (132, -32). At 90 degrees the base lies on the left edge and the tip
    // points right. 45 is no quarter turn and gives the upright spike.
    const Case cases[] = {
        {0, {132, 0}, {132, -64}},     {90, {100, -32}, {164, -32}}, {180, {132, -64}, {132, 0}},
        {270, {164, -32}, {100, -32}}, {45, {132, 0}, {132, -64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rot);
        const engine::Instance in = HazardLayer::spike_instance(100, 0, 64, 64, c.rot, Color(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_NEAR(at(in, 0.5f, 1).x, c.base.x, 1e-4);
        EXPECT_NEAR(at(in, 0.5f, 1).y, c.base.y, 1e-4);
        EXPECT_NEAR(at(in, 0.5f, 0).x, c.tip.x, 1e-4);
        EXPECT_NEAR(at(in, 0.5f, 0).y, c.tip.y, 1e-4);
        // custom carries the texture rectangle given as the last argument; its third value is the
        // width.
        EXPECT_EQ(in.custom[2], 0.3f);
        // The plain triangle stands on the same edge and points the same way.
        const auto p = ChunkView::spike_points(100, 0, 64, 64, c.rot, false);
        const Vec2 base_mid = (p[0] + p[1]) * 0.5f;
        EXPECT_NEAR(base_mid.x, c.base.x, 1e-4);
        EXPECT_NEAR(base_mid.y, c.base.y, 1e-4);
        const Vec2 dir = (c.tip - c.base) * (1.0f / 64.0f);
        // The fallback triangle is 56 px high in a 64 px cell, so its tip stops 8 px short of the
        // tile's tip.
        EXPECT_NEAR(p[2].x, c.base.x + dir.x * 56, 1e-4);
        EXPECT_NEAR(p[2].y, c.base.y + dir.y * 56, 1e-4);
    }
}

TEST(HazardLayerSpikes, PointsOfTheFallbackTriangle) {
    struct Case {
        int rot;
        bool small;
        Vec2 a, b, tip;
    };
    // x 10, y 20, 64 × 64: top is −84.
    const Case cases[] = {
        {0, false, {14, -20}, {70, -20}, {42, -76}},     {180, false, {14, -84}, {70, -84}, {42, -28}},
        {90, false, {10, -24}, {10, -80}, {66, -52}},    {270, false, {74, -24}, {74, -80}, {18, -52}},
        {0, true, {14, -20}, {70, -20}, {42, -48.16f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rot);
        const auto p = ChunkView::spike_points(10, 20, 64, 64, c.rot, c.small);
        // The points are compared by position in the array: the left base point first for upright
        // spikes, the lower one first for sideways ones, then the tip.
        for (auto [got, want] : {std::pair{p[0], c.a}, std::pair{p[1], c.b}, std::pair{p[2], c.tip}}) {
            EXPECT_NEAR(got.x, want.x, 1e-4);
            EXPECT_NEAR(got.y, want.y, 1e-4);
        }
    }
}

TEST(HazardLayerSaws, TeethByClampedSizeDirectionAndPhase) {
    struct Case {
        int32_t size;
        bool ccw;
        float teeth, dir;
    };
    // Sizes are clamped to 0 to 2 before the teeth are chosen: 5 gives 9 teeth like size 2, and -3
    // gives 16 like size 0.
    const Case cases[] = {{0, false, 16, -1}, {1, true, 12, 1}, {2, false, 9, -1}, {5, true, 9, 1}, {-3, false, 16, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto custom = HazardLayer::saw_custom(c.size, c.ccw, 3);
        EXPECT_EQ(custom[0], c.teeth);
        EXPECT_EQ(custom[1], c.dir);
        // For index 3 the phase is 7.197 less one full turn, about 0.914 radians. Neighbouring
        // indices get different phases, so equal saws do not turn in step.
        EXPECT_NEAR(custom[2], std::fmod(3 * 2.399, 2 * std::numbers::pi), 1e-5);
        EXPECT_EQ(custom[3], 0.0f);
    }
    EXPECT_NE(HazardLayer::saw_custom(0, false, 1)[2], HazardLayer::saw_custom(0, false, 2)[2]);
}

TEST_F(HazardLayerTest, BuildsBatchesByChunkAndKindFromTheGeneratedAtlas) {
    LevelBuilder b;
    // Chunks are 1024 px wide and the centre decides: 992 + 32 = 1024 is chunk 1, although the
    // spike starts in chunk 0. Likewise the saw's centre at 2060 puts it in chunk 2.
    b._add_vis(VT::SPIKE, 992, 0, 64, 64);         // centre at x 1024: chunk 1
    b._add_vis(VT::SPIKE_SMALL, 900, 0, 64, 64);   // chunk 0
    b._add_vis(VT::SAW, 2000, 100, 120, 120, 1, 0);  // chunk 2
    b.set_groups({4});
    b._add_vis(VT::SPIKE, 3000, 0, 64, 64);  // a decoy, chunk 2
    b.set_groups({});
    level_ = b.build();
    // Confirms that the fourth visual, the one with a group, counts as a decoy; otherwise the
    // batches below would test nothing of that kind.
    ASSERT_TRUE(level_.decoys().size() > 3 && level_.decoys()[3]);
    LogCapture log;
    layer_.build(level_);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(layer_.count(), 4);
    // Decoys are included: two spikes and one decoy make 3.
    EXPECT_EQ(layer_.spike_count(), 3);
    // Batches are ordered by kind first and by chunk within a kind.
    std::vector<std::pair<Kind, int64_t>> order;
    for (const HazardLayer::Batch& bt : layer_.batches()) order.emplace_back(bt.kind, bt.chunk);
    const std::vector<std::pair<Kind, int64_t>> want = {
        {Kind::SAW, 2}, {Kind::SPIKE, 0}, {Kind::SPIKE, 1}, {Kind::DECOY, 2}};
    EXPECT_EQ(order, want);
    // The tile rectangles, shrunk by a pixel over the 256 × 128 colour pass.
    const std::vector<engine::Instance> spikes = of(Kind::SPIKE);
    ASSERT_EQ(spikes.size(), 2u);
    // The tile starts at x 88 and the one-pixel inset makes it 89. This small spike comes first,
    // as it lies in chunk 0, although it was added second.
    EXPECT_FLOAT_EQ(spikes[0].custom[0], 89.0f / 256.0f);  // spike_small at (88, 8)
    EXPECT_FLOAT_EQ(spikes[1].custom[0], 9.0f / 256.0f);
    // One pixel off both sides leaves 62 of 64 px.
    EXPECT_FLOAT_EQ(spikes[1].custom[3], 62.0f / 128.0f);
    // A saw fills its visual, unturned.
    const engine::Instance saw = of(Kind::SAW).at(0);
    // The visual's top is at level height 100 + 120, which is -220 on screen.
    EXPECT_EQ(saw.origin, (Vec2{2000, -220}));
    EXPECT_EQ(saw.axis_x, (Vec2{120, 0}));
    EXPECT_EQ(saw.custom[1], 1.0f);

    ASSERT_TRUE(layer_.saw_material() && layer_.spike_material() && layer_.decoy_material());
    EXPECT_FLOAT_EQ(param(*layer_.saw_material(), "spin"), float(2 * std::numbers::pi));
    EXPECT_FLOAT_EQ(param(*layer_.saw_material(), "vis_mul"), 1.18f);
    EXPECT_EQ(param(*layer_.decoy_material(), "holo"), 1.0f);
    // A parameter that is absent and one that is 0 both mean no hologram.
    EXPECT_TRUE(std::isnan(param(*layer_.spike_material(), "holo")) || param(*layer_.spike_material(), "holo") == 0);

    // Near the start only chunks up to 1 show; "t" reaches every material.
    layer_.update_view(0, 1280, 2.5);
    for (const HazardLayer::Batch& bt : layer_.batches()) EXPECT_EQ(bt.batch->visible, bt.chunk <= 1) << bt.chunk;
    // The view itself starts in chunk 2, so the range reaches one chunk further back. It does not
    // do so ahead: a view ending at 1280 leaves chunk 2 hidden.
    layer_.update_view(3000, 4280, 3.0);  // chunks 1 to 4
    for (const HazardLayer::Batch& bt : layer_.batches()) EXPECT_EQ(bt.batch->visible, bt.chunk >= 1) << bt.chunk;
    for (const auto* m : {layer_.saw_material().get(), layer_.spike_material().get(), layer_.decoy_material().get()})
        EXPECT_EQ(param(*m, "t"), 3.0f);
    layer_.set_decoy_flash(Color(1, 0, 0, 0.5f));
    // Index 3 is the alpha of the flash colour.
    EXPECT_EQ(layer_.decoy_material()->get("holo_flash")[3], 0.5f);

    // Rebuilt over spikes alone: no saw or decoy material, and the flash has nowhere to go.
    LevelBuilder plain;
    // The second build on the same layer must drop the earlier batches and the materials that have
    // no hazard any more.
    plain.spike(300);
    level_ = plain.build();
    layer_.build(level_);
    EXPECT_EQ(layer_.count(), 1);
    EXPECT_EQ(layer_.batches().size(), 1u);
    EXPECT_FALSE(layer_.saw_material());
    EXPECT_FALSE(layer_.decoy_material());
    // Without a decoy material the call must simply do nothing.
    layer_.set_decoy_flash(Color(1, 0, 0, 1));
}

// Each case spoils one part of the atlas. The saws need none of it, so they have to appear in all
// cases.
TEST_F(HazardLayerTest, AnAtlasItCannotUseLeavesTheSawsAndNoSpike) {
    // Shared between the cases, so that a broken atlas differs from the good one in just the part
    // it is named after.
    const std::string PASSES = R"("passes": {"color": "hazards.color.png", "glow": "hazards.glow.png"})";
    const std::string TILES = R"("tiles": [{"name": "spike", "rect": [8, 8, 64, 64]},
                                          {"name": "spike_small", "rect": [88, 8, 64, 64]}])";
    struct Case {
        const char* name;
        std::string json;
        bool small_level;  ///< the level has small spikes too
        bool usable;
    };
    // Some rules are less obvious: both passes are required, the glow picture may not lie outside
    // the tree although it exists there, and a missing small tile matters just when the level has
    // a small spike.
    const Case cases[] = {
        {"good", "{" + PASSES + "," + TILES + "}", true, true},
        {"not_json", "{nope", false, false},
        {"an_array", "[1, 2]", false, false},
        {"no_passes", "{" + TILES + "}", false, false},
        {"no_glow", R"({"passes": {"color": "hazards.color.png"},)" + TILES + "}", false, false},
        {"glow_missing", R"({"passes": {"color": "hazards.color.png", "glow": "gone.png"},)" + TILES + "}", false,
         false},
        {"glow_outside_tree", R"({"passes": {"color": "hazards.color.png", "glow": "../../../../beside.png"},)" +
                                  TILES + "}",
         false, false},
        {"no_tiles", "{" + PASSES + "}", false, false},
        {"spike_missing", "{" + PASSES + R"(, "tiles": [{"name": "spike_small", "rect": [88, 8, 64, 64]}]})", false,
         false},
        {"spike_rect_short", "{" + PASSES + R"(, "tiles": [{"name": "spike", "rect": [8, 8, 64]}]})", false, false},
        {"small_missing_unneeded", "{" + PASSES + R"(, "tiles": [{"name": "spike", "rect": [8, 8, 64, 64]}]})",
         false, true},
        {"small_missing_needed", "{" + PASSES + R"(, "tiles": [{"name": "spike", "rect": [8, 8, 64, 64]}]})", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bad_tree(c.name, c.json);
        LevelBuilder b;
        b.spike(300);
        if (c.small_level) b.spike(500, 0, 0, true);
        // The saws are far apart and in different chunks, so the count below adds up several
        // batches.
        b.saw(900, 200);
        b.saw(2900, 200, sim::Saw::LARGE);
        level_ = b.build();
        LogCapture log;
        layer_.build(level_);
        EXPECT_FALSE(layer_.batches().empty());
        ASSERT_TRUE(layer_.saw_material());
        EXPECT_EQ(of(Kind::SAW).size(), 2u);
        if (c.usable) {
            EXPECT_EQ(log.text(), "");
            EXPECT_EQ(layer_.spike_count(), c.small_level ? 2 : 1);
        } else {
            // The whole log is compared: one line, and the same one whatever was wrong with the
            // atlas.
            EXPECT_EQ(log.text(), "HazardLayer: no atlas art/game/common/hazards.atlas.json\n");
            // The two saws remain; the spikes are neither counted nor given a material.
            EXPECT_EQ(layer_.count(), 2);
            EXPECT_EQ(layer_.spike_count(), 0);
            EXPECT_FALSE(layer_.spike_material());
        }
    }
    // A rect under 2 px packs to size 0, never negative.
    bad_tree("thin", "{" + PASSES + R"(, "tiles": [{"name": "spike", "rect": [8, 8, 1, 0]}]})");
    LevelBuilder b;
    b.spike(300);
    level_ = b.build();
    layer_.build(level_);
    const engine::Instance in = of(Kind::SPIKE).at(0);
    // The one-pixel inset on both sides would turn a 1 x 0 rectangle into -1 x -2, so both sizes
    // are held at 0.
    EXPECT_EQ(in.custom[2], 0.0f);
    EXPECT_EQ(in.custom[3], 0.0f);
}

}  // namespace
}  // namespace quenlark::render
