#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quenlark::engine {

class FontFace;

struct AtlasRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

/// Where a glyph's bitmap lies in its atlas and how it sits on the pen: its top-left corner is at
/// (pen x + left, baseline - top). An empty rect is a glyph with nothing to draw (a space).
struct AtlasGlyph {
    AtlasRect rect;
    int left = 0;
    int top = 0;
};

/// The rendered glyphs of one face at one pixel size, packed into one 8-bit coverage image that the
/// renderer uploads as a texture. Glyphs are rendered on first use. The image grows (its rects stay
/// valid); only when it cannot grow further is it cleared, which changes generation(): rects taken
/// before that are stale.
class GlyphAtlas {
public:
    /// With an outline, the glyphs grown by that many pixels (see FontFace::render).
    GlyphAtlas(FontFace& face, int size, int outline = 0);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph's place, rendering and packing it first if it is new.
    const AtlasGlyph& glyph(uint32_t id);

    FontFace& face() const { return face_; }
    int size() const { return size_; }
    int outline() const { return outline_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Coverage 0..255, width() x height(), row-major, top row first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t coverage(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    /// Changes whenever a pixel or the image size changes: compare with the version last uploaded.
    uint64_t version() const { return version_; }
    /// Changes when the atlas is cleared and every rect handed out before is void.
    uint32_t generation() const { return generation_; }
    /// The part changed since the last clear_dirty() (all of it after a resize); empty when none.
    AtlasRect dirty() const { return dirty_; }
    void clear_dirty() { dirty_ = {}; }
    size_t glyph_count() const { return glyphs_.size(); }

private:
    struct Shelf {
        int y;
        int height;
        int x;  // first free column
    };
    bool place(int w, int h, int& x, int& y);
    bool grow();
    void reset();
    void mark_dirty(const AtlasRect& r);

    FontFace& face_;
    int size_;
    int outline_;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    std::vector<Shelf> shelves_;
    std::unordered_map<uint32_t, AtlasGlyph> glyphs_;
    uint64_t version_ = 1;
    uint32_t generation_ = 1;
    AtlasRect dirty_;
};

}  // namespace quenlark::engine
