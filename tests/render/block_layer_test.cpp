#include "render/block_layer.h"

#include "base/log.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "level/level_builder.h"
#include "render/block_atlas.h"
#include "render/mask_pass.h"
#include "sim/level_data.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace quenlark::render {
namespace {

using level::LevelBuilder;
using VT = LevelBuilder::VT;

/// One drawn piece as the test reads it back from the batches.
struct Drawn {
    int mask = -1;      ///< the block tile's mask; -1 for a plate
    std::string plate;  ///< the plate's key
    int64_t chunk = 0;
    bool decoy = false;
    bool glows = false;  ///< also in its chunk's glow batch
    engine::Vec2 size;
};

class BlockLayerTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        start({});
        atlas_ = BlockAtlas::load_from("art/game/worlds/w1/blocks.atlas.json");
        ASSERT_TRUE(atlas_);
    }

    /// Builds the layer over the level and reads every piece back, by its upper left corner.
    std::map<std::pair<float, float>, Drawn> build(LevelBuilder& b) {
        level_ = b.build();
        layer_.build(level_, atlas_.get());
        std::map<std::pair<float, float>, Drawn> out;
        for (const BlockLayer::Chunk& c : layer_.chunks()) {
            for (const engine::Instance& in : c.batch->instances()) {
                Drawn d;
                d.chunk = c.index;
                d.decoy = c.decoy;
                d.size = {in.axis_x.x, in.axis_y.y};
                const Color uv(in.custom[0], in.custom[1], in.custom[2], in.custom[3]);
                for (const auto& [mask, rects] : atlas_->tiles())
                    for (const engine::Rect2& r : rects)
                        if (atlas_->uv_of(r) == uv) d.mask = mask;
                for (const auto& [key, r] : atlas_->plates())
                    if (atlas_->uv_of(r) == uv) d.plate = key;
                if (c.glow) {
                    for (const engine::Instance& g : c.glow->instances()) d.glows |= g.origin == in.origin;
                }
                out[{in.origin.x, in.origin.y}] = d;
            }
        }
        return out;
    }
    static void block(LevelBuilder& b, double x, double y, double w, double h) { b._add_vis(VT::BLOCK, x, y, w, h); }
    /// A decoy: a grouped visual that no object uses.
    static void decoy(LevelBuilder& b, double x, double y, double w, double h) {
        b.set_groups({7});
        b._add_vis(VT::BLOCK, x, y, w, h);
        b.set_groups({});
    }

    std::unique_ptr<BlockAtlas> atlas_;
    sim::LevelData level_;
    BlockLayer layer_;
};

TEST_F(BlockLayerTest, GivesEachCellTheTileOfItsNeighbours) {
    LevelBuilder b;
    block(b, 0, 0, 64, 64);       // alone on the floor: the floor is no neighbour
    block(b, 256, 0, 192, 192);   // 3 x 3
    block(b, 640, 0, 128, 128);   // 2 x 2 on the floor
    block(b, 1024, 0, 96, 64);    // 96 px: two cells, the second reaching 32 px past the edge
    block(b, 1280, 128, 64, 64);  // a real block with a decoy to its right
    decoy(b, 1344, 128, 64, 64);
    block(b, 1600, 0, 64, 224);  // 3.5 cells tall: four cells, the top one reaching 32 px past the top
    const auto d = build(b);
    struct Case {
        float x, y;  ///< upper left corner in drawing space
        int mask;
        bool glows;
    };
    const Case cases[] = {
        {0, -64, 0, true},
        {320, -128, 255, false},  // the 3 x 3's centre
        {256, -192, 4 | 8 | 16, true},
        {384, -64, 1 | 64 | 128, true},
        {640, -64, 1 | 2 | 4, true},      // 7: lower left
        {704, -64, 1 | 64 | 128, true},   // 193: lower right
        {640, -128, 4 | 8 | 16, true},    // 28: upper left
        {704, -128, 16 | 32 | 64, true},  // 112: upper right
        {1024, -64, 4, true},             // the cells of one block join, past its edge too
        {1088, -64, 64, true},
        {1280, -192, 4, true},  // the decoy counts as a neighbour
        {1344, -192, 64, false},
        {1600, -64, 1, true},
        {1600, -128, 1 | 16, true},
        {1600, -192, 1 | 16, true},
        {1600, -256, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ASSERT_TRUE(d.count({c.x, c.y}));
        const Drawn& p = d.at({c.x, c.y});
        EXPECT_EQ(p.mask, c.mask);
        EXPECT_EQ(p.glows, c.glows);
        EXPECT_EQ(p.size, engine::Vec2(64, 64));
    }
    EXPECT_EQ(d.size(), 1u + 9u + 4u + 2u + 2u + 4u);
    EXPECT_TRUE(d.at({1344, -192}).decoy);
    EXPECT_FALSE(d.at({1280, -192}).decoy);
}

TEST_F(BlockLayerTest, CutsSlabsIntoRunsOfPlates) {
    LevelBuilder b;
    b._add_vis(VT::SLAB, 0, 64, 192, 32);    // three cells alone
    b._add_vis(VT::SLAB, 512, 64, 64, 32);   // one cell alone
    b._add_vis(VT::SLAB, 1024, 64, 64, 32);  // two slabs 6 px apart at one height: one run
    b._add_vis(VT::SLAB, 1094, 64, 64, 32);
    b._add_vis(VT::SLAB, 1300, 64, 64, 32);  // 10 px from the next one: apart
    b._add_vis(VT::SLAB, 1374, 64, 64, 32);
    b._add_vis(VT::SLAB, 2048, 64, 100, 32);  // 100 px: two pieces of 50
    const auto d = build(b);
    struct Case {
        float x;
        const char* plate;
        float w;
    };
    const Case cases[] = {
        {0, "end_left", 64},    {64, "mid", 64},         {128, "end_right", 64}, {512, "single", 64},
        {1024, "end_left", 64}, {1094, "end_right", 64}, {1300, "single", 64},   {1374, "single", 64},
        {2048, "end_left", 50}, {2098, "end_right", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ASSERT_TRUE(d.count({c.x, -96.0f}));
        const Drawn& p = d.at({c.x, -96.0f});
        EXPECT_EQ(p.plate, c.plate);
        EXPECT_EQ(p.size, engine::Vec2(c.w, 32));
        EXPECT_TRUE(p.glows);  // slab pieces are always open
    }
    EXPECT_EQ(d.size(), std::size(cases));
}

TEST_F(BlockLayerTest, PutsPiecesIntoChunksByTheirLeftEdge) {
    LevelBuilder b;
    block(b, 1023, 0, 64, 64);
    block(b, 1024, 256, 64, 64);
    block(b, -1, 512, 64, 64);
    block(b, 5000, 0, 64, 64);
    const auto d = build(b);
    EXPECT_EQ(d.at({1023, -64}).chunk, 0);
    EXPECT_EQ(d.at({1024, -320}).chunk, 1);
    EXPECT_EQ(d.at({-1, -576}).chunk, -1);
    EXPECT_EQ(d.at({5000, -64}).chunk, 4);

    // The chunks from floor((left - 256) / 1024) - 1 to floor((right + 256) / 1024) show.
    struct View {
        double left, right;
        std::vector<int64_t> shown;
    };
    const View views[] = {
        {0, 1280, {-1, 0, 1}}, {3000, 4280, {1, 4}}, {5300, 6580, {4}},
        {6400, 7680, {}},      {-2000, -720, {-1}},  {-3000, -1720, {}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.left);
        layer_.update_view(v.left, v.right);
        std::vector<int64_t> shown;
        for (const BlockLayer::Chunk& c : layer_.chunks()) {
            if (c.batch->visible) shown.push_back(c.index);
        }
        EXPECT_EQ(shown, v.shown);
    }
}

TEST_F(BlockLayerTest, BuildsOneBatchPerChunkWithItsHaloAndGlowBehind) {
    LevelBuilder b;
    decoy(b, 2500, 0, 64, 64);
    block(b, 0, 0, 128, 64);
    decoy(b, 100, 200, 64, 64);
    // A chunk whose only real cell is inside a decoy mass: all interior, no glow.
    decoy(b, 1024, 64, 192, 192);
    block(b, 1088, 128, 64, 64);
    const auto d = build(b);
    ASSERT_EQ(d.at({1088, -192}).mask, 255);

    const auto& chunks = layer_.chunks();
    ASSERT_EQ(chunks.size(), 5u);
    // Visuals are in x order: decoy chunks 0, 1, 2, then real chunks 0, 1.
    const std::pair<int64_t, bool> order[] = {{0, true}, {1, true}, {2, true}, {0, false}, {1, false}};
    for (size_t i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        const BlockLayer::Chunk& c = chunks[i];
        EXPECT_EQ(c.index, order[i].first);
        EXPECT_EQ(c.decoy, order[i].second);
        EXPECT_EQ(c.batch->parent(), &layer_);
        EXPECT_EQ(layer_.child(int(i)), c.batch);
        EXPECT_FALSE(c.batch->visible);
        EXPECT_EQ(c.batch->material, c.decoy ? layer_.decoy_material() : layer_.block_material());
        if (c.decoy) {
            EXPECT_FALSE(c.halo || c.glow);
            EXPECT_EQ(c.batch->child_count(), 0);
            continue;
        }
        ASSERT_TRUE(c.halo);
        EXPECT_TRUE(c.halo->show_behind_parent);
        EXPECT_EQ(c.halo->material, layer_.halo_material());
        EXPECT_EQ(c.halo->instances().size(), c.batch->instances().size());
        EXPECT_FALSE(c.halo->is_in_group(MaskPass::GROUP_HIDE));
    }
    // Chunk 0: two open cells; their halos carry the open sides (N, E, S, W) in their colour.
    ASSERT_TRUE(chunks[3].glow);
    EXPECT_TRUE(chunks[3].glow->show_behind_parent);
    EXPECT_TRUE(chunks[3].glow->is_in_group(MaskPass::GROUP_HIDE));
    EXPECT_EQ(chunks[3].glow->material, layer_.glow_material());
    EXPECT_EQ(chunks[3].glow->instances().size(), 2u);
    EXPECT_EQ(chunks[3].halo->instances()[0].color, Color(1, 0, 1, 1));
    EXPECT_EQ(chunks[3].halo->instances()[1].color, Color(1, 1, 1, 0));
    EXPECT_FALSE(chunks[4].glow);
    EXPECT_EQ(chunks[4].batch->child_count(), 1);

    // A second build replaces everything.
    LevelBuilder lone;
    block(lone, 0, 0, 64, 64);
    build(lone);
    EXPECT_EQ(layer_.child_count(), 1);
    EXPECT_EQ(layer_.chunks().size(), 1u);
    EXPECT_FALSE(layer_.decoy_material());
    layer_.build(level_, nullptr);
    EXPECT_EQ(layer_.child_count(), 0);
    EXPECT_FALSE(layer_.block_material());
}

TEST_F(BlockLayerTest, SetsTheMaterialsOnceAtBuildAndTheColoursEachFrame) {
    const auto floats = [](const std::shared_ptr<engine::Material>& m, const char* name) {
        const auto v = m->get(name);
        return std::vector<float>(v.begin(), v.end());
    };
    const Color glow = atlas_->glow_color;
    const std::vector<float> glow_v{glow.r, glow.g, glow.b, glow.a};

    LevelBuilder plain;
    block(plain, 0, 0, 64, 64);
    build(plain);
    EXPECT_FALSE(layer_.decoy_material());
    layer_.set_decoy_flash(Color(1, 0, 0, 1), 3.0);  // nothing to set, nothing breaks
    const auto& mat = layer_.block_material();
    EXPECT_EQ(floats(mat, "rim_color"), glow_v);
    EXPECT_FLOAT_EQ(floats(mat, "glow_energy")[0], float(atlas_->glow_energy * 2.6));
    EXPECT_EQ(floats(mat, "body_lift"), (std::vector<float>{float(atlas_->body_lift[0]), float(atlas_->body_lift[1]),
                                                            float(atlas_->body_lift[2])}));
    EXPECT_EQ(floats(mat, "holo")[0], 0.0f);
    EXPECT_EQ(mat->texture_at(0), atlas_->glow.get());
    EXPECT_EQ(floats(layer_.glow_material(), "cell_px")[0], 64.0f);
    EXPECT_EQ(floats(layer_.glow_material(), "rim_color"), glow_v);

    LevelBuilder with_decoys;
    block(with_decoys, 0, 0, 64, 64);
    decoy(with_decoys, 64, 0, 64, 64);
    build(with_decoys);
    const auto& decoy = layer_.decoy_material();
    ASSERT_TRUE(decoy);
    EXPECT_EQ(floats(decoy, "holo")[0], 1.0f);
    EXPECT_EQ(floats(decoy, "rim_color"), glow_v);
    EXPECT_FLOAT_EQ(floats(decoy, "glow_energy")[0], float(atlas_->glow_energy * 2.6));
    EXPECT_EQ(floats(layer_.block_material(), "holo")[0], 0.0f);

    layer_.set_colors(Color(0.5f, 0.25f, 1, 1), 0.75);
    layer_.set_decoy_flash(Color(1, 0, 0, 0.5f), 3.0);
    for (const auto& m : {layer_.block_material(), decoy, layer_.glow_material()}) {
        EXPECT_EQ(floats(m, "rim_color"), (std::vector<float>{0.5f, 0.25f, 1, 1}));
        EXPECT_EQ(floats(m, "beat")[0], 0.75f);
    }
    EXPECT_EQ(floats(decoy, "holo_flash"), (std::vector<float>{1, 0, 0, 0.5f}));
    EXPECT_EQ(floats(decoy, "t")[0], 3.0f);
    EXPECT_EQ(floats(layer_.block_material(), "holo_flash"), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(BlockLayerTest, StopsAtTheCapOfPiecesWithOneWarning) {
    LevelBuilder b;
    block(b, 0, 0, 1e9, 64);
    block(b, -500, 0, 64, 64);
    b._add_vis(VT::SLAB, -900, 64, 1e12, 32);
    LogCapture log;
    build(b);
    EXPECT_EQ(layer_.piece_count(), BlockLayer::MAX_PIECES);
    size_t total = 0;
    for (const BlockLayer::Chunk& c : layer_.chunks()) total += c.batch->instances().size();
    EXPECT_EQ(total, size_t(BlockLayer::MAX_PIECES));
    EXPECT_EQ(log.text(), "BlockLayer: more than 250000 cells and slab pieces in test; the rest are left out\n");
}

}  // namespace
}  // namespace quenlark::render
