#include "render/chunk_view.h"

#include "engine/canvas/canvas.h"
#include "level/level_builder.h"
#include "sim/level_data.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

namespace quenlark::render {
namespace {

using level::LevelBuilder;
using VT = LevelBuilder::VT;

class ChunkViewTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        start({});
    }
    static size_t drawn(const ChunkView::Layer* l) { return l->canvas().vertices().size(); }
};

TEST_F(ChunkViewTest, RecordsEachKindOnceAtAssignmentWithTheGlowsOfThatQuality) {
    LevelBuilder b;
    b._add_vis(VT::DECO, 100, 300, 200, 40, 0);  // kind 0 under 48 px: no inner lines
    b._add_vis(VT::DECO, 400, 300, 200, 40, 1);  // kind 1, the same outline
    b._add_vis(VT::DECO, 700, 300, 200, 96, 0);  // kind 0 with three inner lines
    b._add_vis(VT::BLOCK, 800, 0, 512, 128);     // reaches past the chunk's end
    b._add_vis(VT::SPIKE, 600, 0, 64, 64);
    b._add_vis(VT::BLOCK, 1400, 0, 64, 64);  // the next chunk
    const sim::LevelData level = b.build();

    // A deco frame's own vertex counts, drawn alone.
    const auto deco_alone = [](double h, int kind) {
        LevelBuilder one;
        one._add_vis(VT::DECO, 100, 300, 200, h, kind);
        const sim::LevelData lv = one.build();
        ChunkView v;
        v.assign(lv, 0, 0, 1);
        return v.deco_layer->canvas().vertices().size();
    };
    EXPECT_EQ(deco_alone(40, 0), deco_alone(40, 1));
    EXPECT_GT(deco_alone(96, 0), deco_alone(96, 1));

    struct Case {
        int quality;
        bool spike_glow, block_glow;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        SCOPED_TRACE(c.quality);
        services().settings.set_value("quality", c.quality, false);
        ChunkView v;
        EXPECT_FALSE(v.visible);
        v.assign(level, 0, 0, 5);
        EXPECT_TRUE(v.visible);
        EXPECT_GT(drawn(v.deco_layer), 0u);
        EXPECT_GT(drawn(v.solid_layer), 0u);
        EXPECT_GT(drawn(v.hazard_layer), 0u);
        EXPECT_EQ(drawn(v.hazard_glow) > 0, c.spike_glow);
        EXPECT_EQ(drawn(v.solid_glow) > 0, c.block_glow);
        // The block is drawn whole, to x 1312, and nothing of the next chunk.
        EXPECT_NEAR(v.solid_layer->canvas().bounds().end().x, 1312, 2);
        EXPECT_NEAR(v.solid_layer->canvas().bounds().position.y, -128, 2);

        // A quality change shows only from the next assignment.
        services().settings.set_value("quality", 0, false);
        v.hazard_glow->queue_redraw();
        EXPECT_EQ(drawn(v.hazard_glow) > 0, c.spike_glow);

        // Tints go on the modulate; the recorded colours stay white.
        const Color first = v.solid_layer->canvas().vertices().front().color;
        v.solid_layer->modulate = Color(1, 0, 0, 1);
        EXPECT_EQ(v.solid_layer->canvas().vertices().front().color, first);

        // Without solids and hazards only the decoration is drawn.
        v.draw_solids = false;
        v.draw_hazards = false;
        v.assign(level, 0, 0, 5);
        EXPECT_GT(drawn(v.deco_layer), 0u);
        for (const ChunkView::Layer* l : {v.solid_layer, v.solid_glow, v.hazard_layer, v.hazard_glow})
            EXPECT_EQ(drawn(l), 0u) << l->name();

        // A freed view draws nothing even when asked to.
        v.chunk = -1;
        for (ChunkView::Layer* l : {v.deco_layer, v.solid_layer}) {
            l->queue_redraw();
            EXPECT_EQ(drawn(l), 0u);
        }
    }
}

TEST_F(ChunkViewTest, AMalformedSizeDrawsAtMostItsLineBudget) {
    LevelBuilder b;
    b._add_vis(VT::BLOCK, 0, 0, 1e12, 1e12);
    b._add_vis(VT::DECO, 0, 0, 100, 1e12, 0);
    const sim::LevelData level = b.build();
    ChunkView v;
    v.assign(level, 0, 0, 2);
    // Each line is a quad of four vertices; the budget bounds them, whatever the size.
    EXPECT_LE(drawn(v.solid_layer), size_t(2 * ChunkView::MAX_LINES * 4 + 64));
    EXPECT_LE(drawn(v.deco_layer), size_t(ChunkView::MAX_LINES * 4 + 64));
    EXPECT_GT(drawn(v.solid_layer), size_t(ChunkView::MAX_LINES));
}

}  // namespace
}  // namespace quenlark::render
