/*
 * Builds a small opaque white texture on the first call and returns a reference to that same
 * shared pointer on every later one.
 */
#include "render/white_square.h"

#include "engine/gfx/image.h"
#include "engine/gfx/texture.h"

namespace quenlark::render {

const std::shared_ptr<engine::Texture>& white_square() {
    static const std::shared_ptr<engine::Texture> tex = [] {
        engine::TextureOptions options;
        options.keep_image = true;
        return engine::Texture::from_image(engine::Image::filled(4, 4, Color(1, 1, 1, 1)), options);
    }();
    return tex;
}

}  // namespace quenlark::render
