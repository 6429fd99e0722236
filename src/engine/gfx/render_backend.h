#pragma once

#include "engine/gfx/gl_api.h"
#include "engine/gfx/image.h"
#include "engine/gfx/render_frame.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace quenlark::engine {

class Window;

/// Draws built frames into an off-screen target, shows that target in the window and reads it back.
/// The target is stored top row first at the frame's size.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void render(const RenderFrame& frame) = 0;
    /// The last rendered frame as an 8-bit sRGB image.
    virtual Image capture() = 0;
    /// Scales the target into dest (window pixels, y down) of the window's framebuffer; the rest of
    /// the window is cleared to black.
    virtual void present(int window_width, int window_height, const IRect& dest) = 0;
    /// Draw calls of the last rendered frame.
    virtual size_t last_draw_calls() const = 0;
    /// Bytes of the textures, buffers and targets this backend holds on the GPU.
    virtual size_t video_bytes() const { return 0; }
    /// "gl33" for OpenGL, "null" for the recording backend.
    virtual std::string_view method() const = 0;
    /// Returns once the GPU has finished everything asked so far (for timing).
    virtual void wait_idle() {}
};

/// Renders nothing and records what it was asked: the last frame's commands, its geometry and how
/// many frames came. A capture is the clear colour at the frame's size.
class NullBackend final : public RenderBackend {
public:
    void render(const RenderFrame& frame) override;
    Image capture() override;
    void present(int, int, const IRect&) override {}
    size_t last_draw_calls() const override { return last_.draw_count(); }
    std::string_view method() const override { return "null"; }

    const RenderFrame& last_frame() const { return last_; }
    int frames() const { return frames_; }

private:
    RenderFrame last_;
    int frames_ = 0;
};

struct GlBackendOptions {
    bool hdr = false;  ///< a half-float target, so colours above 1 survive until the capture
    int msaa = 0;      ///< accepted; 2D draws without multisampling
};

/// OpenGL 3.3 core (and the GLES 3 subset). Needs a current context; fails with "gl_functions" when
/// entry points are missing and "gl_version" below 3.3.
std::unique_ptr<RenderBackend> make_gl_backend(const GlProcGetter& getter, const GlBackendOptions& options,
                                               std::string* error = nullptr);
/// The same on a window's context.
std::unique_ptr<RenderBackend> make_gl_backend(const Window& window, const GlBackendOptions& options = {},
                                               std::string* error = nullptr);

}  // namespace quenlark::engine
