/*
 * Decodes pictures, rasterizes SVG and encodes PNG through SDL_image, all in memory. Both loaders
 * hand their surface to image_of(), which frees it and returns an RGBA8 image, or an empty one on
 * failure; that empty image is how the loaders learn that something went wrong. Callers get
 * failures as a Result with a short error code.
 */
#include "engine/platform/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace quenlark::engine {
namespace {

// Copies any surface into an RGBA8 image (bytes R, G, B, A in memory on every host).
Image image_of(SDL_Surface* surface) {
    Image img;
    if (!surface) return img;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return img;
    img = Image::blank(rgba->w, rgba->h);
    if (SDL_LockSurface(rgba) == 0) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        size_t row = static_cast<size_t>(rgba->w) * 4;
        // Row by row, because the surface's pitch may be more than width * 4 while the image's
        // rows are packed.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(img.pixels().data() + y * row, src + static_cast<size_t>(y) * rgba->pitch, row);
        SDL_UnlockSurface(rgba);
    } else {
        img = Image{};
    }
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace

Result<Image> decode_image(std::string_view bytes) {
    // SDL's memory stream takes an int length, so larger input is refused before the cast.
    if (bytes.empty() || bytes.size() > INT32_MAX) return Result<Image>::failure("image_bad");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, also when loading fails.
    Image img = image_of(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (img.empty()) return Result<Image>::failure("image_bad");
    return Result<Image>::success(std::move(img));
}

Result<Image> rasterize_svg(std::string_view svg, int width, int height) {
    if (svg.empty() || svg.size() > INT32_MAX) return Result<Image>::failure("svg_bad");
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    // The SVG loader leaves the stream open, so it is closed here whether or not a surface came
    // back.
    if (rw) SDL_RWclose(rw);
    Image img = image_of(surface);
    if (img.empty()) return Result<Image>::failure("svg_bad");
    return Result<Image>::success(std::move(img));
}

Result<std::string> encode_png(const Image& image) {
    if (image.empty()) return Result<std::string>::failure("png_encode");
    Image rgba = image.to_rgba8();
    // The surface borrows the pixels without copying them, so rgba must outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.pixels().data(), rgba.width(), rgba.height(), 32,
                                                              rgba.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Result<std::string>::failure("png_encode");
    // SDL has no growable memory stream, so write into a buffer big enough for a PNG that did not
    // compress at all: the raw rows with their filter bytes, zlib's block headers and the chunks.
    size_t raw = (static_cast<size_t>(rgba.width()) * 4 + 1) * rgba.height();
    // For a 100 by 50 image raw is 401 * 50 = 20050, the block headers add 5, and cap is 24151.
    size_t cap = raw + raw / 16000 * 5 + 4096;
    std::string buffer(cap, '\0');
    SDL_RWops* mem = SDL_RWFromMem(buffer.data(), static_cast<int>(std::min<size_t>(cap, INT32_MAX)));
    int rc = mem ? IMG_SavePNG_RW(surface, mem, 0) : -1;
    // The position is the number of bytes written, and has to be read before the stream is closed.
    Sint64 written = mem ? SDL_RWtell(mem) : -1;
    if (mem) SDL_RWclose(mem);
    SDL_FreeSurface(surface);
    if (rc != 0 || written <= 0) return Result<std::string>::failure("png_encode");
    buffer.resize(static_cast<size_t>(written));
    return Result<std::string>::success(std::move(buffer));
}

}  // namespace quenlark::engine
