#include "engine/text/glyph_atlas.h"

#include "engine/text/font.h"

#include <algorithm>

namespace quenlark::engine {
namespace {

// Side of the largest atlas in pixels: what every GL 3.3 and GLES 3 device can hold as a texture.
// One face at one size fills it only with thousands of large ideographs.
constexpr int MAX_SIDE = 4096;
// Empty pixels around each glyph, so that linear filtering never samples a neighbour.
constexpr int PAD = 1;

int first_side(int size) {
    int side = 256;
    while (side < MAX_SIDE && side < size * 8) side *= 2;
    return side;
}

}  // namespace

GlyphAtlas::GlyphAtlas(FontFace& face, int size, int outline)
    : face_(face),
      size_(size),
      outline_(outline),
      width_(first_side(size)),
      height_(first_side(size)),
      pixels_(static_cast<size_t>(width_) * height_, 0) {}

const AtlasGlyph& GlyphAtlas::glyph(uint32_t id) {
    if (auto it = glyphs_.find(id); it != glyphs_.end()) return it->second;
    const GlyphBitmap bm = face_.render(id, size_, outline_);
    AtlasGlyph g;
    g.left = bm.left;
    g.top = bm.top;
    if (bm.width > 0 && bm.height > 0) {
        const int w = bm.width + 2 * PAD;
        const int h = bm.height + 2 * PAD;
        int x = 0;
        int y = 0;
        if (w > MAX_SIDE || h > MAX_SIDE) return glyphs_[id] = g;  // cannot be drawn at this size
        while (!place(w, h, x, y)) {
            if (!grow()) {
                reset();
                place(w, h, x, y);  // an empty atlas of the largest size holds any glyph that fits
                break;
            }
        }
        g.rect = {x + PAD, y + PAD, bm.width, bm.height};
        for (int row = 0; row < bm.height; ++row) {
            std::copy_n(bm.pixels.begin() + static_cast<ptrdiff_t>(row) * bm.width, bm.width,
                        pixels_.begin() + static_cast<ptrdiff_t>(g.rect.y + row) * width_ + g.rect.x);
        }
        mark_dirty(g.rect);
        ++version_;
    }
    return glyphs_[id] = g;
}

// Shelf packing: glyphs of one size vary little in height, so rows of similar height waste little.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height >= h && s.height <= h + h / 3 + 2 && s.x + w <= width_ && (!best || s.height < best->height))
            best = &s;
    }
    if (!best) {
        const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (top + h > height_ || w > width_) return false;
        shelves_.push_back({top, h, 0});
        best = &shelves_.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

bool GlyphAtlas::grow() {
    if (width_ >= MAX_SIDE && height_ >= MAX_SIDE) return false;
    // Taller first: the shelves keep their places, and a wider image gives every shelf more room.
    const int new_w = height_ > width_ ? std::min(width_ * 2, MAX_SIDE) : width_;
    const int new_h = height_ > width_ ? height_ : std::min(height_ * 2, MAX_SIDE);
    std::vector<uint8_t> grown(static_cast<size_t>(new_w) * new_h, 0);
    for (int row = 0; row < height_; ++row) {
        std::copy_n(pixels_.begin() + static_cast<ptrdiff_t>(row) * width_, width_,
                    grown.begin() + static_cast<ptrdiff_t>(row) * new_w);
    }
    pixels_ = std::move(grown);
    width_ = new_w;
    height_ = new_h;
    dirty_ = {0, 0, width_, height_};
    ++version_;
    return true;
}

void GlyphAtlas::reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelves_.clear();
    glyphs_.clear();
    dirty_ = {0, 0, width_, height_};
    ++version_;
    ++generation_;
}

void GlyphAtlas::mark_dirty(const AtlasRect& r) {
    if (dirty_.empty()) {
        dirty_ = r;
        return;
    }
    const int x0 = std::min(dirty_.x, r.x);
    const int y0 = std::min(dirty_.y, r.y);
    const int x1 = std::max(dirty_.x + dirty_.w, r.x + r.w);
    const int y1 = std::max(dirty_.y + dirty_.h, r.y + r.h);
    dirty_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace quenlark::engine
