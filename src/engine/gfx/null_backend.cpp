#include "engine/gfx/render_backend.h"

namespace quenlark::engine {

void NullBackend::render(const RenderFrame& frame) {
    last_ = frame;  // assignment reuses the lists' capacity
    ++frames_;
}

Image NullBackend::capture() {
    Color c = last_.clear_color;
    return Image::filled(int(last_.target_size.x), int(last_.target_size.y), c);
}

}  // namespace quenlark::engine
