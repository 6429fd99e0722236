/*
 * Stands in for the system in headless runs: a window that only remembers its settings, a clock
 * driven by the frame count, and a queue of pushed events. begin_frame sets the time that poll
 * then stamps on input events, so timing does not depend on the wall clock.
 */
#include "engine/platform.h"

#include <algorithm>

namespace quenlark::engine {
namespace {

class NullWindow final : public Window {
public:
    NullWindow(const WindowConfig& c, double hz) : size_(c.size), mode_(c.mode), vsync_(c.vsync), hz_(hz) {}

    bool has_gl_context() const override { return false; }
    Vec2i size() const override { return size_; }
    Vec2i drawable_size() const override { return size_; }
    void set_size(Vec2i size) override {
        // A size with a zero or negative side is ignored and the last one stays.
        if (size.x > 0 && size.y > 0) size_ = size;
    }
    WindowMode mode() const override { return mode_; }
    bool set_mode(WindowMode mode) override {
        mode_ = mode;
        return true;
    }
    bool vsync() const override { return vsync_; }
    bool set_vsync(bool on) override {
        vsync_ = on;
        return true;
    }
    double refresh_rate() const override { return hz_; }
    Rect2 safe_area() const override { return {{0, 0}, {float(size_.x), float(size_.y)}}; }
    bool has_focus() const override { return true; }
    void set_title(std::string_view) override {}
    void swap() override {}
    void* gl_proc_address(const char*) const override { return nullptr; }
    std::string gpu_name() const override { return {}; }

private:
    Vec2i size_;
    WindowMode mode_;
    bool vsync_;
    double hz_;
};

}  // namespace

std::unique_ptr<Window> make_null_window(const WindowConfig& config, double refresh_hz) {
    return std::make_unique<NullWindow>(config, refresh_hz);
}

// Each initialiser clamps the parameter itself: window_ is initialised before hz_, so it cannot
// read it. A rate of 0 would make begin_frame divide by zero.
NullPlatform::NullPlatform(const WindowConfig& config, int hz)
    : window_(make_null_window(config, std::max(1, hz))), hz_(std::max(1, hz)) {}

// Adding hz_ / 2 rounds to the nearest microsecond: at 60 Hz, frame 1 starts at 1000030 / 60 =
// 16667.
void NullPlatform::begin_frame() {
    ++frames_;
    // From the frame count, never by adding 1/hz up: 60 frames are exactly one second.
    now_us_ = (frames_ * 1000000 + hz_ / 2) / hz_;
}

bool NullPlatform::poll(PlatformEvent& out) {
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    // A stamp of 0 counts as not yet stamped; an event pushed with its own time keeps it.
    if (auto* input = std::get_if<InputEvent>(&out); input && input->stamp_us == 0) input->stamp_us = now_us_;
    return true;
}

}  // namespace quenlark::engine
