#pragma once

#include "engine/app.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/render_backend.h"

#include <memory>

namespace quenlark::engine {

class Window;

/// The application's drawing step: the scene tree's canvas drawn into the window with OpenGL, or,
/// without a GPU (headless), recorded by the null backend. Shader time runs on the frame times.
class CanvasFrameRenderer final : public FrameRenderer {
public:
    explicit CanvasFrameRenderer(const Window& window, const GlBackendOptions& options = {});

    /// Base size, content scaling and clear colour; the window's sizes are filled in each frame.
    Viewport& viewport() { return viewport_; }
    bool has_gpu() const { return has_gpu_; }
    RenderBackend& backend() { return *backend_; }
    const RenderFrame& frame() const { return renderer_.frame(); }
    /// The last drawn frame as an 8-bit sRGB image (the clear colour when headless).
    Image capture() { return backend_->capture(); }

    void render(SceneTree& tree, const FrameInfo& info) override;
    size_t draw_calls() const override { return backend_->last_draw_calls(); }
    size_t video_bytes() const override { return backend_->video_bytes(); }
    std::string_view method() const override { return backend_->method(); }
    bool hdr_2d() const override { return viewport_.hdr_2d; }

private:
    Viewport viewport_;
    CanvasRenderer renderer_;
    std::unique_ptr<RenderBackend> backend_;
    bool has_gpu_ = false;
    double time_ = 0;
};

}  // namespace quenlark::engine
