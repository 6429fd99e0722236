#include "engine/text/text_layout.h"

#include "engine/text/font.h"
#include "engine/text/utf8.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace quenlark::engine {
namespace {

// Extra width a line may take before it breaks, so that a wrap width measured from the same text
// fits that text despite float rounding.
constexpr float FIT_SLACK = 0.01f;

bool is_break_space(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Scripts written without spaces, where a line may break between any two characters.
bool is_ideographic(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x31FF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
           (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF01 && cp <= 0xFF60) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Punctuation that never starts a line, and punctuation that never ends one.
constexpr std::u32string_view CLOSING = U"!),.:;?]}%、。々〉》」』】〕〗〙〛〞〟・ー！％），．：；？］｝’”‥…";
constexpr std::u32string_view OPENING = U"([{〈《「『【〔〖〘〚〝（［｛‘“";

bool is_closing(char32_t cp) { return CLOSING.find(cp) != std::u32string_view::npos; }
bool is_opening(char32_t cp) { return OPENING.find(cp) != std::u32string_view::npos; }

bool is_hyphen(char32_t cp) { return cp == '-' || cp == 0x2010; }

// One cluster of a shaped paragraph: the unit that lines are made of.
struct Cluster {
    uint32_t glyph_begin;
    uint32_t glyph_end;
    uint32_t byte_begin;  // in the paragraph
    float advance;
    bool is_space;
    bool break_before;  // a line may start with this cluster
};

std::vector<Cluster> clusters_of(std::string_view para, const std::vector<Font::EmGlyph>& glyphs, int size,
                                 float spacing) {
    std::vector<Cluster> out;
    const float px = static_cast<float>(size);
    char32_t prev = 0;
    char32_t prev2 = 0;
    for (uint32_t i = 0; i < glyphs.size();) {
        uint32_t j = i;
        float advance = 0;
        while (j < glyphs.size() && glyphs[j].cluster == glyphs[i].cluster) {
            advance += glyphs[j].advance * px + (glyphs[j].ends_cluster ? spacing : 0.0f);
            ++j;
        }
        const uint32_t begin = glyphs[i].cluster;
        const uint32_t end = j < glyphs.size() ? glyphs[j].cluster : static_cast<uint32_t>(para.size());
        size_t pos = begin;
        const char32_t first = utf8_next(para, pos);
        char32_t last = first;
        while (pos < end) last = utf8_next(para, pos);

        bool brk = false;
        if (!out.empty() && !is_break_space(first)) {
            if (is_break_space(prev)) {
                brk = true;
            } else if (is_hyphen(prev) && prev2 != 0 && !is_break_space(prev2) && !is_closing(first)) {
                brk = true;
            } else if ((is_ideographic(prev) || is_ideographic(first)) && !is_opening(prev) && !is_closing(first)) {
                brk = true;
            }
        }
        out.push_back({i, j, begin, advance, is_break_space(first), brk});
        prev2 = out.size() > 1 ? prev : 0;
        prev = last;
        i = j;
    }
    return out;
}

struct LineSpan {
    uint32_t begin;  // cluster indices
    uint32_t end;
};

// Greedy filling: each line takes clusters until the next would overflow, then breaks at the last
// opportunity on the line, or before the overflowing cluster when the line has none.
std::vector<LineSpan> break_lines(const std::vector<Cluster>& cl, float wrap_width) {
    std::vector<LineSpan> lines;
    const uint32_t n = static_cast<uint32_t>(cl.size());
    uint32_t start = 0;
    while (start < n || lines.empty()) {
        if (wrap_width <= 0 || start >= n) {
            lines.push_back({start, n});
            break;
        }
        float x = 0;
        uint32_t last_break = start;
        uint32_t end = n;
        for (uint32_t i = start; i < n; ++i) {
            if (i > start && cl[i].break_before) last_break = i;
            x += cl[i].advance;
            if (!cl[i].is_space && i > start && x > wrap_width + FIT_SLACK) {
                end = last_break > start ? last_break : i;
                break;
            }
        }
        lines.push_back({start, end});
        start = end;
        if (start >= n) break;
        while (start < n && cl[start].is_space) ++start;  // spaces at a break hang past the line
        if (start >= n) break;
    }
    return lines;
}

}  // namespace

TextLayout layout_text(const Font& font, std::string_view text, const TextLayoutOptions& options) {
    TextLayout layout;
    layout.size = std::max(1, options.size);
    const int size = layout.size;
    const float ascent = font.ascent(size);
    const float line_height = font.height(size) + options.line_spacing;
    const float px = static_cast<float>(size);

    std::vector<float> pen_end;  // per glyph: where the pen stands after it, before alignment
    float widest = 0;
    size_t para_begin = 0;
    while (true) {
        size_t para_end = text.find('\n', para_begin);
        if (para_end == std::string_view::npos) para_end = text.size();
        size_t content_end = para_end;
        if (content_end > para_begin && text[content_end - 1] == '\r') --content_end;
        const std::string_view para = text.substr(para_begin, content_end - para_begin);

        const std::vector<Font::EmGlyph>& em = font.shape_em(para);
        const std::vector<Cluster> cl = clusters_of(para, em, size, font.spacing());
        for (const LineSpan& span : break_lines(cl, options.wrap_width)) {
            TextLine line;
            line.first_glyph = static_cast<uint32_t>(layout.glyphs.size());
            line.baseline = ascent + static_cast<float>(layout.lines.size()) * line_height;
            line.text_begin = static_cast<uint32_t>(para_begin) +
                              (span.begin < cl.size() ? cl[span.begin].byte_begin : static_cast<uint32_t>(para.size()));
            line.text_end = static_cast<uint32_t>(para_begin) +
                            (span.end < cl.size() ? cl[span.end].byte_begin : static_cast<uint32_t>(para.size()));
            float pen = 0;
            uint32_t content = span.begin;  // one past the last cluster that is not a space
            for (uint32_t c = span.begin; c < span.end; ++c)
                if (!cl[c].is_space) content = c + 1;
            for (uint32_t c = span.begin; c < span.end; ++c) {
                for (uint32_t g = cl[c].glyph_begin; g < cl[c].glyph_end; ++g) {
                    const Font::EmGlyph& e = em[g];
                    layout.glyphs.push_back({e.face, e.glyph, static_cast<uint32_t>(para_begin) + e.cluster,
                                             pen + e.x_offset * px, line.baseline + e.y_offset * px});
                    pen += e.advance * px + (e.ends_cluster ? font.spacing() : 0.0f);
                    pen_end.push_back(pen);
                }
                if (c + 1 == content) line.width = pen;
            }
            line.glyph_count = static_cast<uint32_t>(layout.glyphs.size()) - line.first_glyph;
            widest = std::max(widest, line.width);
            layout.lines.push_back(line);
        }
        if (para_end >= text.size()) break;
        para_begin = para_end + 1;
    }

    layout.width = options.box_width > 0 ? options.box_width : options.wrap_width > 0 ? options.wrap_width : widest;
    const float align = options.align == TextAlign::CENTER ? 0.5f : options.align == TextAlign::RIGHT ? 1.0f : 0.0f;
    for (TextLine& line : layout.lines) {
        line.x = (layout.width - line.width) * align;
        for (uint32_t g = line.first_glyph; g < line.first_glyph + line.glyph_count; ++g) layout.glyphs[g].x += line.x;
    }
    layout.height =
        layout.lines.empty() ? 0 : static_cast<float>(layout.lines.size()) * line_height - options.line_spacing;

    if (options.clip_width > 0) {
        // Keep the glyphs whose advance ends inside the clip, and renumber the lines.
        std::vector<LaidGlyph> kept;
        kept.reserve(layout.glyphs.size());
        for (TextLine& line : layout.lines) {
            const uint32_t first = static_cast<uint32_t>(kept.size());
            for (uint32_t g = line.first_glyph; g < line.first_glyph + line.glyph_count; ++g) {
                if (line.x + pen_end[g] <= options.clip_width + FIT_SLACK) kept.push_back(layout.glyphs[g]);
            }
            line.first_glyph = first;
            line.glyph_count = static_cast<uint32_t>(kept.size()) - first;
        }
        layout.glyphs = std::move(kept);
    }
    return layout;
}

std::vector<GlyphQuad> text_quads(const TextLayout& layout, int outline) {
    std::vector<GlyphQuad> quads;
    // Rendering a glyph can clear a full atlas, voiding regions taken earlier in this pass; a second
    // pass then finds room, since a cleared atlas holds the glyphs of any one text.
    for (int pass = 0; pass < 2; ++pass) {
        quads.clear();
        quads.reserve(layout.glyphs.size());
        for (const LaidGlyph& g : layout.glyphs) {
            if (!g.face) continue;
            GlyphAtlas& atlas = g.face->atlas(layout.size, outline);
            const AtlasGlyph& ag = atlas.glyph(g.glyph);
            if (ag.rect.empty()) continue;
            quads.push_back({&atlas, atlas.generation(), ag.rect, static_cast<int>(std::lround(g.x)) + ag.left,
                             static_cast<int>(std::lround(g.y)) - ag.top});
        }
        if (quads_current(quads)) break;
    }
    return quads;
}

bool quads_current(const std::vector<GlyphQuad>& quads) {
    return std::all_of(quads.begin(), quads.end(),
                       [](const GlyphQuad& q) { return q.atlas && q.atlas->generation() == q.generation; });
}

}  // namespace quenlark::engine
