/*
 * Composites rectangles, pictures and glyphs into one RGBA byte buffer and saves it as a PNG
 * through SDL_image. Drawing calls clip to the sheet first and then hand single pixels to blend(),
 * which changes colour but leaves the stored alpha alone. Call fill() before drawing to get an
 * opaque sheet, since the buffer starts as transparent black. Later calls cover earlier ones.
 */
#include "text_sheet.h"

#include "engine/text/glyph_atlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace quenlark::tools {
namespace {

uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

// Sizes below 1 become 1, so there is at least one pixel. The buffer is sized from the clamped
// members, which works because they are declared before it.
TextSheet::TextSheet(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      rgba_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {}

// The colour's own alpha is ignored: every pixel ends up opaque.
void TextSheet::fill(const Color& c) {
    for (size_t i = 0; i < rgba_.size(); i += 4) {
        rgba_[i] = channel(c.r), rgba_[i + 1] = channel(c.g), rgba_[i + 2] = channel(c.b), rgba_[i + 3] = 255;
    }
}

// The loop bounds do the clipping, so a rectangle fully outside, or with a width or height of zero
// or less, draws nothing.
void TextSheet::rect(int x0, int y0, int w, int h, const Color& c) {
    for (int y = std::max(0, y0); y < std::min(height_, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x0 + w); ++x) blend(x, y, c, 255);
}

// Does no bounds check, so (x, y) must already lie on the sheet. Coverage (0..255) scales the
// colour's alpha: alpha 0.5 at full coverage takes a channel from 100 towards 255 to 177.5, stored
// as 178.
void TextSheet::blend(int x, int y, const Color& c, int coverage) {
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    const float a = c.a * static_cast<float>(coverage) / 255.0f;
    p[0] = static_cast<uint8_t>(std::lround(p[0] * (1 - a) + channel(c.r) * a));
    p[1] = static_cast<uint8_t>(std::lround(p[1] * (1 - a) + channel(c.g) * a));
    p[2] = static_cast<uint8_t>(std::lround(p[2] * (1 - a) + channel(c.b) * a));
}

void TextSheet::image(const engine::Image& picture, int x0, int y0, const Color& tint) {
    // Other pixel formats are skipped silently, as the loop below reads four bytes a pixel.
    if (picture.format() != engine::ImageFormat::RGBA8) return;
    const std::vector<uint8_t>& px = picture.pixels();
    for (int y = 0; y < picture.height(); ++y) {
        if (y0 + y < 0 || y0 + y >= height_) continue;
        for (int x = 0; x < picture.width(); ++x) {
            if (x0 + x < 0 || x0 + x >= width_) continue;
            const uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(picture.width()) + x) * 4];
            if (p[3] == 0) continue;
            // The pixel's alpha travels as coverage and the tint's as colour alpha; blend()
            // multiplies the two.
            const Color c{p[0] / 255.0f * tint.r, p[1] / 255.0f * tint.g, p[2] / 255.0f * tint.b, tint.a};
            blend(x0 + x, y0 + y, c, p[3]);
        }
    }
}

engine::Image TextSheet::to_image() const {
    return engine::Image::from_pixels(width_, height_, engine::ImageFormat::RGBA8, rgba_);
}

void TextSheet::draw(const engine::TextLayout& layout, float x, float y, const Color& color) {
    for (const engine::GlyphQuad& q : engine::text_quads(layout)) {
        const engine::GlyphAtlas& atlas = *q.atlas;
        for (int row = 0; row < q.src.h; ++row) {
            // The origin is cut to a whole pixel (40.9 becomes 40), so atlas pixels map one to one
            // onto the sheet without resampling.
            const int sy = static_cast<int>(y) + q.y + row;
            if (sy < 0 || sy >= height_) continue;
            for (int col = 0; col < q.src.w; ++col) {
                const int sx = static_cast<int>(x) + q.x + col;
                if (sx < 0 || sx >= width_) continue;
                const int cov = atlas.coverage(q.src.x + col, q.src.y + row);
                if (cov) blend(sx, sy, color, cov);
            }
        }
    }
}

float TextSheet::draw(const engine::Font& font, std::string_view text, float x, float y,
                      const engine::TextLayoutOptions& options, const Color& color) {
    const engine::TextLayout layout = engine::layout_text(font, text, options);
    draw(layout, x, y, color);
    return layout.height;
}

bool TextSheet::save_png(const std::string& path, std::string& error) const {
    // The surface borrows the buffer instead of copying it, hence the const_cast; saving only
    // reads it, and freeing the surface leaves the pixels with the vector.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba_.data()), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    // Read before the surface is freed, so that no later SDL call can replace the message. Freeing
    // a null surface is harmless.
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace quenlark::tools
