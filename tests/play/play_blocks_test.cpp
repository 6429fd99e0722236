/*
 * Checks which node draws blocks and spikes, with and without the atlas files. Each test builds
 * one level and runs it twice, first without art and then with it copied into the resource folder,
 * and counts vertices and instances in the layers after a frame. Each pass boots, puts the level,
 * enters it, draws one frame and stops again, so the passes share only what the test itself keeps.
 */
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "level/level_builder.h"
#include "play/plain_world.h"
#include "play/play_env.h"
#include "render/block_layer.h"
#include "render/chunk_view.h"
#include "render/hazard_layer.h"

#include <gtest/gtest.h>

namespace quenlark::play {
namespace {

using PlayBlocksTest = test::PlayTest;

TEST_F(PlayBlocksTest, BlocksComeFromTheAtlasOnceItLoadsAndTheChunkViewsOtherwise) {
    level::LevelBuilder b;
    b.block(300, 0, 3, 2);
    b.slab(900, 1, 2);
    b.set_finish(4000);
    // Looks the node up through scene() on every call, because each pass enters a new scene.
    const auto plain_vertices = [this] {
        const auto* plain = dynamic_cast<const PlainWorld*>(scene().world()->find_child("PlainWorld"));
        return plain->piece(PlainWorld::Piece::SOLID)->canvas().vertices().size();
    };
    const auto chunk_vertices = [this] {
        size_t n = 0;
        for (const render::ChunkView* v : scene().chunk_views()) n += v->solid_layer->canvas().vertices().size();
        return n;
    };
    // Written in the pass without art and compared in the pass with it, so false must come first
    // in the loop.
    size_t floor_only = 0;
    for (bool art : {false, true}) {
        SCOPED_TRACE(art);
        boot();
        if (art) {
            const std::filesystem::path from = std::filesystem::path(QL_SOURCE_DIR) / "res/art/game/worlds/w1";
            // The files have to be in place before enter() below, as the scene is expected to find
            // the atlas when it is built. copy_file throws if a source file is missing, so absent
            // art fails the test instead of passing as the fallback.
            std::filesystem::create_directories(res_ / "art/game/worlds/w1");
            for (const char* f : {"blocks.atlas.json", "blocks.color.png", "blocks.glow.png"})
                std::filesystem::copy_file(from / f, res_ / "art/game/worlds/w1" / f);
        }
        put_level("blocks", b);
        enter("blocks");
        frame(1.0 / 60.0);
        const auto* layer = dynamic_cast<const render::BlockLayer*>(scene().world()->find_child("blocks"));
        ASSERT_NE(layer, nullptr);
        if (!art) {
            // No atlas: the layer stays empty and the chunk views draw the blocks; the plain world
            // draws the floor alone either way.
            EXPECT_TRUE(layer->chunks().empty());
            EXPECT_GT(chunk_vertices(), 0u);
            floor_only = plain_vertices();
            stop();
            continue;
        }
        EXPECT_EQ(plain_vertices(), floor_only);
        EXPECT_EQ(chunk_vertices(), 0u);
        ASSERT_EQ(layer->chunks().size(), 1u);
        EXPECT_TRUE(layer->chunks()[0].batch->visible);
        // One instance for each cell: the 3 by 2 block gives 6 and the slab of length 2 gives 2.
        EXPECT_EQ(layer->chunks()[0].batch->instances().size(), 6u + 2u);
        // The rim follows the line channel at the last tick, no longer the atlas's own colour.
        const std::span<const float> rim = layer->block_material()->get("rim_color");
        ASSERT_EQ(rim.size(), 4u);
        // Ticks run at 240 a second, so the division gives the level time in seconds: tick 120 is
        // 0.5.
        const Color line = scene().level().triggers.channel_color(2, double(scene().sim().tick) / 240.0);
        EXPECT_EQ(Color(rim[0], rim[1], rim[2], rim[3]), line);
        // Guards the comparison above: if the channel happened to have the atlas's colour, a rim
        // that was never updated would pass too.
        EXPECT_NE(line, Color(1.0f, 0x3D / 255.0f, 0xB5 / 255.0f));
        stop();
    }
}

TEST_F(PlayBlocksTest, SpikesFallBackToTheChunkViewsWhenTheHazardLayerPlacesNone) {
    level::LevelBuilder b;
    b.spike(400);
    b.spike(600, 0, 0, true);
    b.saw(900, 200);
    b.set_finish(4000);
    for (bool art : {false, true}) {
        SCOPED_TRACE(art);
        boot();
        if (art) {
            const std::filesystem::path from = std::filesystem::path(QL_SOURCE_DIR) / "res/art/game/common";
            std::filesystem::create_directories(res_ / "art/game/common");
            for (const char* f : {"hazards.atlas.json", "hazards.color.png", "hazards.glow.png"})
                std::filesystem::copy_file(from / f, res_ / "art/game/common" / f);
        }
        put_level("spikes", b);
        enter("spikes");
        frame(1.0 / 60.0);
        const auto* layer = dynamic_cast<const render::HazardLayer*>(scene().world()->find_child("hazards"));
        // The later calls go through this pointer, so a missing or differently typed node must end
        // the test here.
        ASSERT_NE(layer, nullptr);
        // The saw is the layer's either way; the spikes are the chunk views' without the atlas.
        EXPECT_EQ(layer->count(), art ? 3 : 1);
        // Summed over all views, since a chunk without spikes has no vertices in either pass.
        // Counting them shows that the draw_hazards flag really decides what is drawn.
        size_t plain_spikes = 0;
        for (const render::ChunkView* v : scene().chunk_views()) {
            EXPECT_EQ(v->draw_hazards, !art);
            plain_spikes += v->hazard_layer->canvas().vertices().size();
        }
        EXPECT_EQ(plain_spikes > 0, !art);
        stop();
    }
}

}  // namespace
}  // namespace quenlark::play
