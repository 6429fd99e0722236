#pragma once

#include "engine/clipboard.h"
#include "engine/input_event.h"
#include "engine/window.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <variant>

namespace quenlark::engine {

/// Requests and notices from the operating system and window manager.
struct WindowEvent {
    enum class Type { CLOSE_REQUEST, BACK_REQUEST, FOCUS_IN, FOCUS_OUT, BACKGROUND, FOREGROUND, RESIZED };
    Type type = Type::CLOSE_REQUEST;
    Vec2i size;  ///< RESIZED: the new window size
};

using PlatformEvent = std::variant<InputEvent, WindowEvent>;

/// What the application loop needs of the system: a clock, events and a window.
class Platform {
public:
    virtual ~Platform() = default;
    virtual bool is_headless() const = 0;
    /// Called once at the start of every frame (the null platform advances its virtual clock).
    virtual void begin_frame() {}
    /// The platform's microsecond clock: monotonic, or virtual when headless.
    virtual int64_t now_us() const = 0;
    /// Takes the next pending event, input events stamped with now_us() as they are taken; false
    /// when none is left.
    virtual bool poll(PlatformEvent& out) = 0;
    virtual Window& window() = 0;
    /// The system clipboard; by default one of the process's own.
    virtual Clipboard& clipboard() { return own_clipboard_; }
    /// Typed text arrives as TEXT events only while this is on (a phone shows its keyboard then).
    virtual void set_text_input(bool on) { (void)on; }

private:
    MemoryClipboard own_clipboard_;
};

/// No window, GPU or audio device. Frames advance a virtual clock by exactly 1/hz each (in whole
/// microseconds without drift: frame n starts at round(n * 1e6 / hz)); events come only from push().
class NullPlatform final : public Platform {
public:
    NullPlatform(const WindowConfig& config, int hz);

    bool is_headless() const override { return true; }
    void begin_frame() override;
    int64_t now_us() const override { return now_us_; }
    bool poll(PlatformEvent& out) override;
    Window& window() override { return *window_; }
    void set_text_input(bool on) override { text_input_ = on; }
    bool is_text_input_on() const { return text_input_; }

    /// Queues an event for the next frame's polling.
    void push(const PlatformEvent& event) { queue_.push_back(event); }
    int hz() const { return hz_; }

private:
    std::unique_ptr<Window> window_;
    std::deque<PlatformEvent> queue_;
    bool text_input_ = false;
    int hz_;
    int64_t frames_ = 0;
    int64_t now_us_ = 0;
};

}  // namespace quenlark::engine
