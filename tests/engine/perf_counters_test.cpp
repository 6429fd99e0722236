// The engine's performance counters: frame work on the real clock also in headless runs, frames per
// second, draw calls, live objects, heap in use and the registry of named monitors.

#include "engine/app.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "engine/perf_counters.h"
#include "probe_node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace quenlark::engine {
namespace {

// EXPECT rather than ASSERT, because gtest's fatal checks return without a value and so cannot
// stand in a function that returns the app.
std::unique_ptr<App> headless_app() {
    AppConfig config;
    config.headless = true;
    auto app = App::create(config);
    EXPECT_TRUE(app.ok) << app.error;
    return std::move(app.value);
}

// The sleep gives the draw time a known lower bound of 1000 us, and the fixed 7 is a number the
// stats can get only by asking the renderer.
class CountingRenderer : public FrameRenderer {
public:
    void render(SceneTree&, const FrameInfo&) override { sleep_us(1000); }
    size_t draw_calls() const override { return 7; }
};

TEST(FrameStats, HeadlessFramesKeepVirtualStepsButMeasureTheirWorkOnTheRealClock) {
    std::vector<std::string> log;  // outlives the nodes, which write to it as they leave
    CountingRenderer renderer;
    auto app = headless_app();
    app->set_renderer(&renderer);
    auto* busy = app->tree().root()->add_child(std::make_unique<test::ProbeNode>("busy", &log));
    busy->set_process(true);
    busy->on_process = [] { sleep_us(3000); };
    app->step();
    app->step();
    const FrameStats& s = app->stats();
    // 1e6 / 60 is 16666.67, so a step rounded either way to a whole microsecond passes.
    EXPECT_NEAR(double(s.frame_us), 1e6 / 60, 1.0);  // the virtual step, whatever the work took
    EXPECT_GE(s.process_us, 3000);
    EXPECT_GE(s.draw_us, 1000);
    // The 2 us of slack leave room for a total and parts that do not add up to the exact
    // microsecond.
    EXPECT_GE(s.work_us, s.events_us + s.process_us + s.draw_us - 2);
    EXPECT_EQ(s.draw_calls, 7u);
    EXPECT_EQ(s.nodes, app->tree().node_count());
}

TEST(FrameStats, FramesPerSecondCountTheLastWholeSecond) {
    auto app = headless_app();
    EXPECT_EQ(app->stats().fps, 0);
    for (int i = 0; i < 59; ++i) app->step();
    EXPECT_EQ(app->stats().fps, 0);  // the first second is not over yet
    // 59 + 61 makes 120 steps, which closes the second virtual second.
    for (int i = 0; i < 61; ++i) app->step();
    EXPECT_EQ(app->stats().fps, 60);  // frames 60 to 119 began in the second second
}

TEST(LiveObjects, CountNodesTexturesAndMaterialsWhileTheyLive) {
    // The counts are compared as differences, since other objects may already be alive in the
    // process.
    const LiveObjects before = live_objects();
    {
        Node a, b;
        auto tex = Texture::from_image(Image::filled(2, 2, {1, 1, 1, 1}));
        auto mat = std::make_shared<Material>();
        // A duplicate is a material of its own: 2 nodes, 1 texture and 2 materials make the 5
        // below.
        auto copy = mat->duplicate();
        const LiveObjects during = live_objects();
        EXPECT_EQ(during.nodes - before.nodes, 2);
        EXPECT_EQ(during.textures - before.textures, 1);
        EXPECT_EQ(during.materials - before.materials, 2);
        EXPECT_EQ(during.total() - before.total(), 5);
    }
    // Everything made in the block died with it, so the total is back where it began.
    EXPECT_EQ(live_objects().total(), before.total());
}

TEST(HeapInUse, GrowsWithWhatIsAllocated) {
    const int64_t before = heap_in_use_bytes();
    if (before == 0) GTEST_SKIP() << "the C library does not report its heap";
    std::vector<char> block(32 << 20);
    std::memset(block.data(), 1, block.size());
    // 32 << 20 is 33,554,432 bytes; the vector must still be alive here for them to count.
    EXPECT_GE(heap_in_use_bytes() - before, int64_t(32 << 20));
}

TEST(DeviceFacts, NameTheSystemAndTheMachine) {
    EXPECT_FALSE(os_name().empty());
    EXPECT_FALSE(device_model().empty());
}

TEST(Monitors, AreNamedOnceReadOnDemandAndRemoved) {
    // The monitor reads this variable by reference, so it has to be removed before the test
    // returns.
    double v = 1.5;
    EXPECT_TRUE(Monitors::add("test/a", [&] { return v; }));
    EXPECT_FALSE(Monitors::add("test/a", [] { return 0.0; }));  // the name is taken
    // A null function is refused without using up the name: the next add of test/b succeeds.
    EXPECT_FALSE(Monitors::add("test/b", nullptr));
    EXPECT_TRUE(Monitors::add("test/b", [] { return 2.0; }));
    v = 3.0;
    // The new 3.0, not the 1.5 from registration, shows that the function is called at each read.
    EXPECT_EQ(Monitors::value("test/a"), 3.0);
    EXPECT_EQ(Monitors::value("test/none"), std::nullopt);
    const std::vector<std::string> names = Monitors::names();
    // Fatal, because with fewer than two names the index below would wrap around.
    ASSERT_GE(names.size(), 2u);
    // Counted from the end, as other monitors may stand before these two.
    EXPECT_EQ(names[names.size() - 2], "test/a");
    EXPECT_TRUE(Monitors::remove("test/a"));
    EXPECT_FALSE(Monitors::remove("test/a"));
    EXPECT_FALSE(Monitors::has("test/a"));
    EXPECT_TRUE(Monitors::remove("test/b"));
}

}  // namespace
}  // namespace quenlark::engine
