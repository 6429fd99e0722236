#pragma once

#include "base/result.h"
#include "engine/gfx/image.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quenlark::engine {

/// PNG, JPG or WebP bytes to an RGBA8 image; fails with "image_bad".
Result<Image> decode_image(std::string_view bytes);
/// SVG text rasterised at the given size in pixels (0 for either keeps the document's own);
/// fails with "svg_bad".
Result<Image> rasterize_svg(std::string_view svg, int width, int height);
/// The image as PNG bytes (R8 images are written as white with alpha); fails with "png_encode".
Result<std::string> encode_png(const Image& image);

}  // namespace quenlark::engine
