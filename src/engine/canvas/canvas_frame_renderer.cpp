/*
 * Chooses a backend once at construction, then each frame copies the window's sizes into the
 * viewport, lets the GUI prepare, renders the tree and presents it.
 */
#include "engine/canvas/canvas_frame_renderer.h"

#include "engine/window.h"

#include "base/log.h"

namespace quenlark::engine {

CanvasFrameRenderer::CanvasFrameRenderer(const Window& window, const GlBackendOptions& options) {
    if (window.has_gl_context()) {
        std::string error;
        backend_ = make_gl_backend(window, options, &error);
        if (!backend_)
            log_error("CanvasFrameRenderer: no OpenGL backend (%s); drawing is recorded only", error.c_str());
    }
    has_gpu_ = backend_ != nullptr;
    // Keeps backend_ non-null, so render() and the accessors can dereference it unchecked.
    if (!backend_) backend_ = std::make_unique<NullBackend>();
}

void CanvasFrameRenderer::render(SceneTree& tree, const FrameInfo& info) {
    viewport_.window_width = info.drawable_size.x;
    viewport_.window_height = info.drawable_size.y;
    viewport_.logical_width = info.window_size.x;
    viewport_.logical_height = info.window_size.y;
    time_ += info.dt;
    if (GuiPass* gui = tree.gui_pass()) gui->prepare_draw(viewport_);
    // time_ adds up in double and narrows to float only here, so small steps still count in long
    // runs.
    renderer_.render(viewport_, *tree.root(), *backend_, float(time_));
    if (has_gpu_ && info.has_gpu)
        backend_->present(info.drawable_size.x, info.drawable_size.y, viewport_.present_rect());
}

}  // namespace quenlark::engine
