#pragma once

#include "base/result.h"
#include "engine/geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace quenlark::engine {

enum class WindowMode {
    WINDOWED,
    FULLSCREEN,  ///< exclusive full screen at the desktop's resolution
    BORDERLESS,  ///< a borderless window covering the display
};

struct WindowConfig {
    std::string title = "Quenlark";
    Vec2i size{1280, 720};  ///< window coordinates
    WindowMode mode = WindowMode::WINDOWED;
    bool vsync = true;
    bool hidden = false;  ///< never shown: tests and tools that only need a GL context
    bool resizable = true;
    int msaa_samples = 0;
};

/// The application window and its OpenGL 3.3 core context (current on the main thread once made).
/// The null window of headless runs answers every query from its configuration and draws nothing.
class Window {
public:
    virtual ~Window() = default;

    virtual bool has_gl_context() const = 0;
    /// Window coordinates, the space of input positions.
    virtual Vec2i size() const = 0;
    /// Pixels of the GL drawable; larger than size() on high-density displays.
    virtual Vec2i drawable_size() const = 0;
    virtual void set_size(Vec2i size) = 0;
    virtual WindowMode mode() const = 0;
    /// False when the platform refused (the mode stays as it was).
    virtual bool set_mode(WindowMode mode) = 0;
    virtual bool vsync() const = 0;
    virtual bool set_vsync(bool on) = 0;
    /// The display's refresh rate in Hz; 0 when the display does not say.
    virtual double refresh_rate() const = 0;
    /// The part of the window free of notches and rounded corners, in window coordinates.
    virtual Rect2 safe_area() const = 0;
    virtual bool has_focus() const = 0;
    virtual void set_title(std::string_view title) = 0;
    /// Presents the frame drawn into the default framebuffer.
    virtual void swap() = 0;
    /// A GL entry point of the context; null when there is none.
    virtual void* gl_proc_address(const char* name) const = 0;
    /// The GL driver's renderer name ("llvmpipe (LLVM 15.0.6, 256 bits)"); "" without a context.
    virtual std::string gpu_name() const = 0;
};

/// Opens a real window with an OpenGL 3.3 core context, made current. Fails with "no_display" when
/// no video device can be opened (no X server: run under xvfb-run) or "no_gl_context" when the
/// driver cannot give a 3.3 core context; the reason is logged once.
Result<std::unique_ptr<Window>> open_gl_window(const WindowConfig& config);

/// A window without a display or GPU, for headless runs.
std::unique_ptr<Window> make_null_window(const WindowConfig& config, double refresh_hz);

}  // namespace quenlark::engine
