#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "level/level_builder.h"
#include "play/plain_world.h"
#include "play/play_env.h"
#include "render/block_layer.h"

#include <gtest/gtest.h>

namespace quenlark::play {
namespace {

using PlayBlocksTest = test::PlayTest;

TEST_F(PlayBlocksTest, BlocksComeFromTheAtlasOnceItLoadsAndThePlainWorldLeavesThem) {
    level::LevelBuilder b;
    b.block(300, 0, 3, 2);
    b.slab(900, 1, 2);
    b.set_finish(4000);
    const auto plain_vertices = [this] {
        const auto* plain = dynamic_cast<const PlainWorld*>(scene().world()->find_child("PlainWorld"));
        return plain->piece(PlainWorld::Piece::SOLID)->canvas().vertices().size();
    };
    size_t with_plain_blocks = 0;
    for (bool art : {false, true}) {
        SCOPED_TRACE(art);
        boot();
        if (art) {
            const std::filesystem::path from = std::filesystem::path(QL_SOURCE_DIR) / "res/art/game/worlds/w1";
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
            // No atlas: the layer stays empty and the plain world draws the blocks.
            EXPECT_TRUE(layer->chunks().empty());
            with_plain_blocks = plain_vertices();
            stop();
            continue;
        }
        EXPECT_LT(plain_vertices(), with_plain_blocks);  // the floor alone
        ASSERT_EQ(layer->chunks().size(), 1u);
        EXPECT_TRUE(layer->chunks()[0].batch->visible);
        EXPECT_EQ(layer->chunks()[0].batch->instances().size(), 6u + 2u);
        // The rim follows the line channel at the last tick, no longer the atlas's own colour.
        const std::span<const float> rim = layer->block_material()->get("rim_color");
        ASSERT_EQ(rim.size(), 4u);
        const Color line = scene().level().triggers.channel_color(2, double(scene().sim().tick) / 240.0);
        EXPECT_EQ(Color(rim[0], rim[1], rim[2], rim[3]), line);
        EXPECT_NE(line, Color(1.0f, 0x3D / 255.0f, 0xB5 / 255.0f));
        stop();
    }
}

}  // namespace
}  // namespace quenlark::play
