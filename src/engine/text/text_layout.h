#pragma once

#include "engine/text/glyph_atlas.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quenlark::engine {

class Font;
class FontFace;

enum class TextAlign { LEFT, CENTER, RIGHT };

struct TextLayoutOptions {
    int size = 22;         ///< pixel size
    float wrap_width = 0;  ///< lines break at word boundaries to fit it; 0 breaks only at '\n'
    float box_width = 0;   ///< what lines align within; 0 takes wrap_width, else the widest line
    float clip_width = 0;  ///< glyphs reaching past it from the box's left are left out; 0 keeps all
    TextAlign align = TextAlign::LEFT;
    float line_spacing = 0;  ///< pixels added between lines
};

/// A glyph placed in the box: (x, y) is its origin on the baseline, from the box's top-left corner,
/// y growing downward, offsets from shaping included.
struct LaidGlyph {
    FontFace* face = nullptr;
    uint32_t glyph = 0;
    uint32_t cluster = 0;  ///< byte offset in the laid-out text
    float x = 0;
    float y = 0;
};

struct TextLine {
    uint32_t first_glyph = 0;  ///< into TextLayout::glyphs
    uint32_t glyph_count = 0;
    uint32_t text_begin = 0;  ///< bytes of the text on this line, trailing spaces included
    uint32_t text_end = 0;
    float x = 0;      ///< left edge after alignment
    float width = 0;  ///< without the trailing spaces
    float baseline = 0;
};

struct TextLayout {
    int size = 0;
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0;   ///< the box width (see TextLayoutOptions::box_width)
    float height = 0;  ///< every line's height and the spacing between them
};

/// The text broken into lines and placed. Lines break at '\n', and with a wrap width also after
/// spaces and hyphens and between ideographs (never before closing or after opening punctuation); a
/// word wider than the whole line is broken between characters. Spaces at a break hang past the line.
TextLayout layout_text(const Font& font, std::string_view text, const TextLayoutOptions& options);

/// One glyph's rectangle to draw: the atlas region src at (x, y) on the box, in whole pixels, at the
/// same size as the region.
struct GlyphQuad {
    GlyphAtlas* atlas = nullptr;
    uint32_t generation = 0;  ///< the atlas generation the region belongs to
    AtlasRect src;
    int x = 0;
    int y = 0;
};

/// The quads of a layout, rendering new glyphs into their atlases; glyphs without pixels give none.
/// With an outline, the grown glyphs of the outline atlases.
std::vector<GlyphQuad> text_quads(const TextLayout& layout, int outline = 0);
/// False once an atlas the quads use has been cleared: make them again.
bool quads_current(const std::vector<GlyphQuad>& quads);

}  // namespace quenlark::engine
