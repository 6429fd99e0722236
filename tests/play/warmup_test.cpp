/*
 * Swaps a scene holding one warm-up node into the running tree, steps frames and reads the
 * recorded draw commands and lights back from the backend. The node ends its own life after a few
 * frames, so the tests that outlast it hold a weak pointer and check when it turns empty. The flag
 * lit_done is static and survives from one test to the next, which is why the tests that read it
 * clear it before they open a scene.
 */
#include "play/warmup.h"

#include "support/services_env.h"

#include <gtest/gtest.h>

namespace quenlark::play {
namespace {

class WarmupTest : public test::ServicesTest {
protected:
    /// A scene holding one warm-up, as the boot scene makes it.
    Warmup* open(bool lit) {
        auto scene = std::make_unique<engine::Node>("Scene");
        auto w = std::make_unique<Warmup>();
        w->lit = lit;
        // Moving the scene into the tree below moves only the owning pointer, so raw still points
        // at the same node. It dangles once the node is gone, so a test that runs that far must
        // keep a Weak.
        Warmup* raw = scene->add_child(std::move(w));
        tree().change_scene(std::move(scene));
        return raw;
    }
    /// Draw commands of the last frame recorded from this item.
    size_t drawn_from(const void* item) {
        size_t n = 0;
        for (const engine::DrawCommand& c : backend().last_frame().commands) n += c.source == item;
        return n;
    }
};

TEST_F(WarmupTest, DrawsForThreeFramesThenIsGone) {
    start({});
    Warmup::lit_done = false;
    engine::Weak<Warmup> w = open(false);
    const engine::Node* glow = nullptr;
    for (int frame = 1; frame <= Warmup::FRAMES; ++frame) {
        frames(1);
        ASSERT_TRUE(w) << "frame " << frame;
        if (!glow) glow = w->child(0);  // built as it entered the tree
        EXPECT_GT(drawn_from(w.get()), 0u) << "frame " << frame;  // its shapes
        EXPECT_GT(drawn_from(glow), 0u) << "frame " << frame;    // the additive glow
    }
    frames(1);
    EXPECT_FALSE(w);
    EXPECT_EQ(backend().last_frame().commands.size(), 0u);
    EXPECT_FALSE(Warmup::lit_done);
}

TEST_F(WarmupTest, TheLitWarmUpBuildsTheLightRowAndRecordsThatItRan) {
    start({});
    Warmup::lit_done = false;
    engine::Weak<Warmup> w = open(true);
    frames(1);
    ASSERT_TRUE(w);
    ASSERT_NE(w->light_row(), nullptr);
    EXPECT_EQ(w->light_row()->position, engine::Vec2(0, Warmup::ROW_B_Y));
    EXPECT_GT(backend().last_frame().lights.size(), 0u);
    EXPECT_FALSE(Warmup::lit_done);
    // One frame has already run, so this makes FRAMES + 1 in all, the same count after which the
    // unlit test finds its node gone.
    frames(Warmup::FRAMES);
    EXPECT_FALSE(w);
    EXPECT_TRUE(Warmup::lit_done);
}

TEST_F(WarmupTest, WithoutParticlesTheSparksGoAndTheStripIs60PxShorter) {
    start({});
    Warmup* with = open(false);
    frames(1);
    // The number is copied out now because the second open() replaces the scene that owns this
    // node; the pointer must not be used after that.
    const float with_sparks = with->strip_end();
    services().settings.set_value("particles", false, false);
    Warmup* without = open(false);
    frames(1);
    EXPECT_EQ(without->strip_end(), with_sparks - 60.0f);
    EXPECT_EQ(without->find_child("Sparks", true), nullptr);
}

}  // namespace
}  // namespace quenlark::play
