#pragma once

#include "engine/gfx/gl_api.h"

#include <memory>
#include <string>

namespace quenlark::engine {

/// A window with an OpenGL 3.3 core context, for programs that draw without the application loop:
/// tests, benchmarks and tools. Hidden unless asked; needs a display (Xvfb in CI).
class GlWindow {
public:
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// Fails with "no_video" when there is no display and "no_gl" when no 3.3 core context can be made.
    static std::unique_ptr<GlWindow> create(int width, int height, bool visible, std::string* error = nullptr);

    static GlProcGetter proc_getter();
    void swap();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GlWindow() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace quenlark::engine
