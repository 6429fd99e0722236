/*
 * Builds the application and runs its frame loop. create picks the platform, and the constructor
 * connects the interface and the tree's clock to it. step takes a frame through a fixed order:
 * events, HTTP, tree processing, drawing, swap, counters, then the wait for the frame cap. Window
 * events leave dispatch as signals of the tree, while quit just stores a code that run tests
 * between frames.
 */
#include "engine/app.h"

#include "engine/platform/sdl_platform.h"

#include <algorithm>

namespace quenlark::engine {

Result<std::unique_ptr<App>> App::create(const AppConfig& config) {
    std::unique_ptr<Platform> platform;
    if (config.headless) {
        platform = std::make_unique<NullPlatform>(config.window, config.headless_hz);
    } else {
        auto sdl = make_sdl_platform(config.window);
        if (!sdl.ok) return Result<std::unique_ptr<App>>::failure(sdl.error);
        platform = std::move(sdl.value);
    }
    return Result<std::unique_ptr<App>>::success(std::make_unique<App>(std::move(platform), config));
}

App::App(std::unique_ptr<Platform> platform, const AppConfig& config)
    : platform_(std::move(platform)), config_(config), max_fps_(std::max(0, config.max_fps)) {
    if (platform_->is_headless()) {
        // The raw pointer holds for the override's whole life: platform_ is declared before
        // virtual_clock_, so it is destroyed after it.
        Platform* p = platform_.get();
        virtual_clock_.emplace([p] { return p->now_us(); });
    }
    gui_.set_platform(platform_.get());
    http_ = make_curl_http_client();
    last_frame_start_us_ = platform_->now_us();
    fps_window_start_us_ = last_frame_start_us_;
    tree_.start_clock(last_frame_start_us_);
}

App::~App() = default;

// A null client changes nothing, and the current one is returned.
HttpClient* App::set_http(std::unique_ptr<HttpClient> client) {
    if (client) http_ = std::move(client);
    return http_.get();
}

int App::run() {
    while (!is_quitting()) step();
    return exit_code();
}

void App::quit(int code) {
    // The first code wins: quit(3) followed by quit(0) still exits with 3.
    if (!exit_code_) exit_code_ = code;
}

void App::dispatch(const PlatformEvent& event) {
    if (const auto* input = std::get_if<InputEvent>(&event)) {
        tree_.route_input(*input);
        return;
    }
    const WindowEvent& w = std::get<WindowEvent>(event);
    switch (w.type) {
        case WindowEvent::Type::CLOSE_REQUEST:
            if (config_.quit_on_unheard_close && !tree_.close_requested.has_receivers()) quit(0);
            tree_.close_requested.emit();
            break;
        case WindowEvent::Type::BACK_REQUEST: tree_.back_requested.emit(); break;
        case WindowEvent::Type::FOCUS_IN: tree_.focus_changed.emit(true); break;
        case WindowEvent::Type::FOCUS_OUT: tree_.focus_changed.emit(false); break;
        case WindowEvent::Type::BACKGROUND: tree_.background_changed.emit(true); break;
        case WindowEvent::Type::FOREGROUND: tree_.background_changed.emit(false); break;
        case WindowEvent::Type::RESIZED: tree_.window_resized.emit(w.size); break;
    }
}

void App::step() {
    platform_->begin_frame();
    const int64_t start = platform_->now_us();
    stats_.frame_us = start - last_frame_start_us_;
    last_frame_start_us_ = start;
    tree_.begin_frame(start);
    const int64_t real_start = real_now_us();
    // The frame that crosses the second belongs to the new window, because the count is reset
    // before it is incremented.
    if (start - fps_window_start_us_ >= 1000000) {
        stats_.fps = fps_window_frames_;
        fps_window_frames_ = 0;
        fps_window_start_us_ = start;
    }
    ++fps_window_frames_;

    // Made-up events first, then the platform's, each routed the moment it is taken.
    while (!injected_.empty()) {
        // Taken off the queue before it is routed, so a handler may call inject; the loop runs
        // until the queue is empty and delivers that event in this frame too.
        PlatformEvent e = std::move(injected_.front());
        injected_.pop_front();
        // A stamp of 0 counts as unset; a replay that brings its own stamps keeps them.
        if (auto* input = std::get_if<InputEvent>(&e); input && input->stamp_us == 0)
            input->stamp_us = platform_->now_us();
        dispatch(e);
    }
    PlatformEvent e;
    while (platform_->poll(e)) dispatch(e);
    http_->poll();
    const int64_t after_events = real_now_us();

    tree_.process_frame();
    const int64_t after_process = real_now_us();

    Window& w = platform_->window();
    if (renderer_) {
        FrameInfo info;
        info.frame = tree_.frame();
        info.dt = tree_.frame_dt();
        info.drawable_size = w.drawable_size();
        info.window_size = w.size();
        info.has_gpu = w.has_gl_context();
        renderer_->render(tree_, info);
    }
    // Swaps with or without a renderer. It comes before the after_draw reading, so time spent
    // blocked here counts as drawing, not as idle time.
    w.swap();
    const int64_t after_draw = real_now_us();
    tree_.finish_draw();

    stats_.frames = tree_.frame();
    stats_.events_us = after_events - real_start;
    stats_.process_us = after_process - after_events;
    stats_.draw_us = after_draw - after_process;
    stats_.work_us = after_draw - real_start;
    stats_.draw_calls = renderer_ ? renderer_->draw_calls() : 0;
    stats_.nodes = tree_.node_count();

    // With a cap of 50 the period is 20000 us. If the last deadline was 100000 and now is 112000,
    // the next is 120000 and the sleep 8000; if now is 190000, the deadline becomes 190000 and
    // there is no sleep.
    if (max_fps_ > 0 && !platform_->is_headless()) {
        const int64_t period = 1000000 / max_fps_;
        const int64_t now = platform_->now_us();
        // Deadlines advance by the period, so the cap holds on average; after a stall they restart
        // from now rather than rushing frames to catch up.
        next_deadline_us_ = std::max(next_deadline_us_ + period, now);
        if (next_deadline_us_ - now > period) next_deadline_us_ = now + period;
        sleep_us(next_deadline_us_ - now);
    }
}

}  // namespace quenlark::engine
