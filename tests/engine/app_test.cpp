/*
 * Drives an App without a window or GPU, one step() at a time, to pin down its clock and the order
 * of work in a frame. Input and window events are injected, wait in the app and are delivered by
 * the next step, first to the nodes or tree signals, before processing and drawing. Tests record
 * what happens in a Log or a list of frame numbers and compare it whole, so order counts as much
 * as content.
 */
#include "engine/app.h"
#include "probe_node.h"

#include <gtest/gtest.h>

namespace quenlark::engine {
namespace {

using Log = std::vector<std::string>;

// Headless is forced whatever the caller's config says. The check is an EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::unique_ptr<App> headless_app(AppConfig config = {}) {
    config.headless = true;
    auto app = App::create(config);
    EXPECT_TRUE(app.ok) << app.error;
    return std::move(app.value);
}

// Notes each draw in the shared log, which it borrows and which must outlive it.
class RecordingRenderer : public FrameRenderer {
public:
    explicit RecordingRenderer(Log* log) : log_(log) {}
    void render(SceneTree&, const FrameInfo& info) override {
        log_->push_back("render");
        has_gpu = info.has_gpu;
        size = info.drawable_size;
    }
    // Starts as true, so a false seen later must have come from a real render() call.
    bool has_gpu = true;
    Vec2i size;

private:
    Log* log_;
};

TEST(HeadlessApp, FramesAdvanceAVirtualClockExactlyAndTimersFireOnTime) {
    auto app = headless_app();
    SceneTree& tree = app->tree();
    std::vector<int64_t> fired;
    tree.start_timer(nullptr, 0.5, [&] { fired.push_back(tree.frame()); });
    tree.start_timer(nullptr, 1.0, [&] { fired.push_back(tree.frame()); });
    // Frame times are rounded from the exact sixtieths: 16667, 33333, 50000. Adding a fixed 16667
    // would reach 1000020 after 60 frames, and 16666 only 999960, which would make the timers
    // late.
    for (int i = 0; i < 60; ++i) app->step();
    // 1/60 s frames in whole microseconds add up without drift: 0.5 s is frame 30, 1 s frame 60.
    EXPECT_EQ(fired, (std::vector<int64_t>{30, 60}));
    EXPECT_EQ(tree.frame_time_us(), 1000000);
    EXPECT_EQ(now_us(), 1000000);  // the process clock follows the virtual one
    EXPECT_EQ(app->window().refresh_rate(), 60.0);
    EXPECT_FALSE(app->window().has_gl_context());
}

TEST(HeadlessApp, EventsAreStampedAndRoutedBeforeProcessingThenDrawingThenDrawWaits) {
    Log log;
    auto app = headless_app();
    RecordingRenderer renderer(&log);
    app->set_renderer(&renderer);
    auto* listener = app->tree().root()->add_child(test::probe("listener", &log));
    listener->set_process(true);
    std::vector<int64_t> stamps;
    listener->set_process_input(true);
    listener->on_input = [&](const InputEvent& e) {
        stamps.push_back(e.stamp_us);
        return false;
    };
    log.clear();
    app->step();  // frame 1 at 16667 us
    InputEvent press = InputEvent::make_key(Key::SPACE, true);
    InputEvent preset = InputEvent::make_key(Key::SPACE, false);
    preset.stamp_us = 12345;  // a replayed stamp is kept
    app->inject(press);
    app->inject(preset);
    app->tree().after_draw(nullptr, [&] { log.push_back("after_draw"); });
    // Drops what frame 1 logged, so the list below is frame 2 alone.
    log.clear();
    app->step();
    EXPECT_EQ(log, (Log{"input:listener", "input:listener", "process:listener", "render", "after_draw"}));
    // The unstamped press gets the time of the frame that delivers it, 2/60 s.
    EXPECT_EQ(stamps, (std::vector<int64_t>{33333, 12345}));
    EXPECT_FALSE(renderer.has_gpu);
    EXPECT_EQ(renderer.size, (Vec2i{1280, 720}));
}

TEST(HeadlessApp, PlatformRequestsBecomeTreeSignalsAndNeverQuitByThemselves) {
    auto app = headless_app();
    SceneTree& tree = app->tree();
    Log got;
    Node* game = tree.root()->add_child(std::make_unique<Node>("game"));
    tree.close_requested.connect(game, [&] { got.push_back("close"); });
    tree.back_requested.connect(game, [&] { got.push_back("back"); });
    tree.focus_changed.connect(game, [&](bool in) { got.push_back(in ? "focus_in" : "focus_out"); });
    tree.background_changed.connect(game, [&](bool bg) { got.push_back(bg ? "background" : "foreground"); });
    tree.window_resized.connect(game, [&](Vec2i s) { got.push_back("resized " + std::to_string(s.x)); });
    using T = WindowEvent::Type;
    for (T type :
         {T::CLOSE_REQUEST, T::BACK_REQUEST, T::FOCUS_OUT, T::FOCUS_IN, T::BACKGROUND, T::FOREGROUND, T::RESIZED}) {
        WindowEvent w;
        w.type = type;
        w.size = {800, 600};
        app->inject(w);
    }
    // All seven events arrive in this one step, in the order they were injected.
    app->step();
    EXPECT_EQ(got, (Log{"close", "back", "focus_out", "focus_in", "background", "foreground", "resized 800"}));
    EXPECT_FALSE(app->is_quitting());

    app->quit(3);
    app->quit(0);  // the first code stands
    // run() finds the app already quitting, so it returns the code instead of looping.
    EXPECT_EQ(app->run(), 3);
}

TEST(HeadlessApp, AToolCanQuitOnACloseRequestNobodyHears) {
    AppConfig config;
    config.quit_on_unheard_close = true;
    auto app = headless_app(config);
    int frames = 0;
    // A default WindowEvent is a close request. Nothing is connected to close_requested, so the
    // config option decides.
    app->tree().after_frames(nullptr, 2, [&] { app->inject(WindowEvent{}); });
    app->tree().root()->add_child(std::make_unique<Node>("counter"));
    // The limit of 10 ends the test even if the quit never comes.
    while (!app->is_quitting() && frames < 10) {
        app->step();
        ++frames;
    }
    EXPECT_EQ(frames, 3);  // the request made in frame 2 is delivered in frame 3
    EXPECT_EQ(app->exit_code(), 0);
}

}  // namespace
}  // namespace quenlark::engine
