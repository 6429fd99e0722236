#pragma once

#include "base/result.h"
#include "engine/clock.h"
#include "engine/gui/gui.h"
#include "engine/net/http_client.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

namespace quenlark::engine {

struct AppConfig {
    WindowConfig window;
    /// No window, GPU or audio device; frames advance a virtual clock (`--headless`).
    bool headless = false;
    /// Virtual frames per second of a headless run.
    int headless_hz = 60;
    /// Frame cap in frames per second; 0 for none. Not applied headless (the clock is virtual).
    int max_fps = 0;
    /// Quit with code 0 on a close request that no one listens to. Off: a close request is only
    /// a request, and the game decides (a tool without such a listener turns it on).
    bool quit_on_unheard_close = false;
};

struct FrameInfo {
    int64_t frame = 0;
    double dt = 0.0;
    Vec2i drawable_size;
    Vec2i window_size;     ///< window coordinates, the space of input positions
    bool has_gpu = false;  ///< false headless: record, but make no GL calls
};

/// The drawing step of the frame: the renderer plugs in here.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void render(SceneTree& tree, const FrameInfo& info) = 0;

    // What the performance counters read of the renderer.
    /// Draw calls of the last rendered frame.
    virtual size_t draw_calls() const { return 0; }
    /// Bytes of textures, buffers and targets held on the GPU; 0 without one.
    virtual size_t video_bytes() const { return 0; }
    /// The rendering method: "gl33", or "null" when nothing reaches a GPU.
    virtual std::string_view method() const { return "null"; }
    /// Whether 2D is drawn into a target that keeps colours above 1.
    virtual bool hdr_2d() const { return false; }
};

/// Counters of the last whole frame. Its start-to-start time is on the platform clock (virtual when
/// headless); the times of its work are on the machine's real clock, so they measure the work also in
/// headless runs.
struct FrameStats {
    int64_t frames = 0;
    int64_t frame_us = 0;    ///< platform clock: start of the previous frame to start of this one
    int64_t events_us = 0;   ///< real: pumping and routing input
    int64_t process_us = 0;  ///< real: tree processing, timers, tweens, deferred work
    int64_t draw_us = 0;     ///< real: the renderer and the swap
    int64_t work_us = 0;     ///< real: events, processing and drawing together
    int fps = 0;             ///< frames begun in the last whole second of the platform clock
    size_t draw_calls = 0;
    int nodes = 0;
};

/// The application: platform, scene tree and frame loop. One frame: pump each event as it comes
/// and route it at once (no merging of motion), process the tree, draw through the renderer,
/// present, end-of-draw waits, then wait out the frame cap.
class App {
public:
    /// Opens the window (or the null platform when headless). Fails as open_gl_window does.
    static Result<std::unique_ptr<App>> create(const AppConfig& config);
    /// An application on a given platform (tests).
    App(std::unique_ptr<Platform> platform, const AppConfig& config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    SceneTree& tree() { return tree_; }
    /// The interface controls of the tree, on the platform's clipboard and text input.
    Gui& gui() { return gui_; }
    Platform& platform() { return *platform_; }
    Window& window() { return platform_->window(); }
    bool is_headless() const { return platform_->is_headless(); }

    /// HTTPS requests, polled once a frame after the events and before the tree processes, so that
    /// their completions run on this thread at a fixed point of the frame.
    HttpClient& http() { return *http_; }
    /// Replaces the client (tests install a fake); returns it. Requests of the old one are dropped.
    HttpClient* set_http(std::unique_ptr<HttpClient> client);

    /// Not owned; null for none.
    void set_renderer(FrameRenderer* renderer) { renderer_ = renderer; }
    FrameRenderer* renderer() const { return renderer_; }
    /// 0 for no cap.
    void set_max_fps(int fps) { max_fps_ = fps < 0 ? 0 : fps; }
    int max_fps() const { return max_fps_; }

    /// Delivers a made-up event at the next frame, before the platform's own (replays, tools).
    void inject(const PlatformEvent& event) { injected_.push_back(event); }

    /// Runs frames until quit(); returns the exit code.
    int run();
    /// Runs one frame.
    void step();
    /// Ends run() after the current frame with this code. Later calls do not change the code.
    void quit(int code = 0);
    bool is_quitting() const { return exit_code_.has_value(); }
    int exit_code() const { return exit_code_.value_or(0); }

    const FrameStats& stats() const { return stats_; }

private:
    void dispatch(const PlatformEvent& event);

    std::unique_ptr<Platform> platform_;
    std::optional<ClockOverride> virtual_clock_;  // headless: now_us() reads the platform's clock
    SceneTree tree_;
    Gui gui_{tree_};
    std::unique_ptr<HttpClient> http_;
    FrameRenderer* renderer_ = nullptr;
    AppConfig config_;
    int max_fps_ = 0;
    std::deque<PlatformEvent> injected_;
    std::optional<int> exit_code_;
    int64_t last_frame_start_us_ = 0;
    int64_t next_deadline_us_ = 0;
    int64_t fps_window_start_us_ = 0;
    int fps_window_frames_ = 0;
    FrameStats stats_;
};

}  // namespace quenlark::engine
