/*
 * Checks layout_text, which breaks a text into lines and places their glyphs, and text_quads,
 * which turns a layout into rectangles of glyph atlases. Wrap and clip widths are mostly measured
 * with the font itself, so the cases say which text fits and hold no pixel counts. Lines refer to
 * the source text by byte range, and line_texts turns those ranges back into strings for
 * comparison.
 */
#include "engine/text/text_layout.h"

#include "engine/text/font.h"
#include "text_fonts.h"

#include <gtest/gtest.h>

namespace quenlark::engine {
namespace {

using test::exo;

// Needs the same text that was laid out, since the lines hold only byte offsets into it. A line's
// range includes the spaces it was broken after, but not its newline characters.
std::vector<std::string> line_texts(const TextLayout& layout, std::string_view text) {
    std::vector<std::string> out;
    for (const TextLine& l : layout.lines) out.emplace_back(text.substr(l.text_begin, l.text_end - l.text_begin));
    return out;
}

TEST(TextLayout, WrapsEnglishAtSpacesAndChineseBetweenIdeographs) {
    Font& font = exo(500);
    const int size = 22;
    struct Case {
        std::string text;
        std::string fits;  // the wrap width is this text's width
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three four five six", "one two three", {"one two three ", "four five six"}},
        {"one two three four five six", "one two thre", {"one two ", "three four ", "five six"}},
        {"one two", "one two", {"one two"}},
        {"我们一起去看电影吧好", "我们一起", {"我们一起", "去看电影", "吧好"}},
        {"开始 游戏", "开始", {"开始 ", "游戏"}},
        // Closing punctuation stays on the line before, opening punctuation on the line after.
        {"你好，世界。", "你好", {"你", "好，", "世", "界。"}},
        {"看（电影）吧", "看（", {"看", "（电", "影）", "吧"}},
        {"Level 关卡一二三", "Level 关卡一", {"Level 关卡一", "二三"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutOptions opt;
        opt.size = size;
        // With the width of "one two thre", the word "three" is one letter too wide and moves down
        // whole, which gives "one two ", "three four ", "five six".
        opt.wrap_width = font.string_width(c.fits, size);
        const TextLayout layout = layout_text(font, c.text, opt);
        EXPECT_EQ(line_texts(layout, c.text), c.lines);
        // The width leaves out trailing spaces: "one two three " is kept on a line only as wide as
        // "one two three". The 0.02 allows for float rounding.
        for (const TextLine& l : layout.lines) EXPECT_LE(l.width, opt.wrap_width + 0.02f);
    }
}

TEST(TextLayout, BreaksAWordWiderThanTheLineBetweenCharacters) {
    Font& font = exo(500);
    TextLayoutOptions opt;
    opt.size = 20;
    // Room for about five letters, so the 20-letter word has to be split over several lines.
    opt.wrap_width = font.string_width("Super", 20);
    const std::string text = "Supercalifragilistic go";
    const TextLayout layout = layout_text(font, text, opt);
    ASSERT_GE(layout.lines.size(), 4u);
    std::string joined;
    for (const std::string& s : line_texts(layout, text)) joined += s;
    EXPECT_EQ(joined, text);  // nothing lost or repeated
    for (const TextLine& l : layout.lines) {
        // An empty line here would mean that a break was made without using up any text.
        EXPECT_GT(l.glyph_count, 0u);
        EXPECT_LE(l.width, opt.wrap_width + 0.02f);
    }
    // A line narrower than one character still makes progress.
    opt.wrap_width = 1;
    // Each line takes at least one character even if it does not fit, so "abc" at width 1 gives
    // three lines.
    EXPECT_EQ(layout_text(font, "abc", opt).lines.size(), 3u);
}

TEST(TextLayout, NewlinesEndLinesAndKeepEmptyOnes) {
    Font& font = exo(500);
    TextLayoutOptions opt;
    opt.size = 18;
    const std::string text = "First\r\n\nThird\n";
    const TextLayout layout = layout_text(font, text, opt);
    // "\r\n" is one break and neither byte shows up in a line. The second "\n" leaves an empty
    // line, and the one at the end opens a last empty line, which makes four.
    EXPECT_EQ(line_texts(layout, text), (std::vector<std::string>{"First", "", "Third", ""}));
    const float line_h = font.height(18);
    ASSERT_EQ(layout.lines.size(), 4u);
    EXPECT_FLOAT_EQ(layout.lines[0].baseline, font.ascent(18));
    EXPECT_FLOAT_EQ(layout.lines[2].baseline, font.ascent(18) + 2 * line_h);
    EXPECT_FLOAT_EQ(layout.height, 4 * line_h);
    opt.line_spacing = 5;
    // Line spacing goes between lines only: four lines have three gaps.
    EXPECT_FLOAT_EQ(layout_text(font, text, opt).height, 4 * line_h + 3 * 5);
    // Empty text still makes one line.
    EXPECT_EQ(layout_text(font, "", opt).lines.size(), 1u);
}

TEST(TextLayout, AlignsLinesInTheBoxWithoutTheirTrailingSpaces) {
    Font& font = exo(500);
    const ShapedLine shaped = font.shape_line("Play   ", 30);
    float word = 0;  // the advances of "Play" as shaped in this text (kerning with the space included)
    for (int i = 0; i < 4; ++i) word += shaped.glyphs[i].advance;
    struct Case {
        TextAlign align;
        float x;
    };
    // The three trailing spaces are ignored when the line is placed. Counting them would shift the
    // centred word left by half their width and the right-aligned one by all of it.
    const Case cases[] = {{TextAlign::LEFT, 0}, {TextAlign::CENTER, (300 - word) / 2}, {TextAlign::RIGHT, 300 - word}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        TextLayoutOptions opt;
        opt.size = 30;
        opt.box_width = 300;
        opt.align = c.align;
        const TextLayout layout = layout_text(font, "Play   ", opt);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_FLOAT_EQ(layout.lines[0].width, word);
        EXPECT_NEAR(layout.lines[0].x, c.x, 1e-3);
        // A glyph's x is the line's x plus the offset that shaping gave the glyph, so "P" need not
        // start exactly at c.x.
        EXPECT_NEAR(layout.glyphs[0].x, c.x + font.shape_line("P", 30).glyphs[0].x_offset, 1e-3);
        // With a box width set, the layout is as wide as the box and not as its text.
        EXPECT_FLOAT_EQ(layout.width, 300);
    }
}

TEST(TextLayout, ClipWidthDropsGlyphsThatReachPastIt) {
    Font& font = exo(500);
    TextLayoutOptions opt;
    opt.size = 20;
    opt.clip_width = font.string_width("Neon C", 20);
    const TextLayout layout = layout_text(font, "Neon City", opt);
    ASSERT_EQ(layout.lines.size(), 1u);
    // "Neon C" is six glyphs with the space, at clusters 0 to 5. The "i" would end past the clip
    // width, so it and what follows are dropped.
    EXPECT_EQ(layout.lines[0].glyph_count, 6u);
    EXPECT_EQ(layout.glyphs.size(), 6u);
    EXPECT_EQ(layout.glyphs.back().cluster, 5u);  // the "C"
}

TEST(TextLayout, QuadsPlaceGlyphBitmapsOnTheBaseline) {
    Font& font = exo(700);
    TextLayoutOptions opt;
    opt.size = 40;
    const TextLayout layout = layout_text(font, "Hi 中", opt);
    const std::vector<GlyphQuad> quads = text_quads(layout);
    ASSERT_EQ(quads.size(), 3u);  // the space has no pixels
    EXPECT_TRUE(quads_current(quads));
    const float baseline = layout.lines[0].baseline;
    for (const GlyphQuad& q : quads) {
        // y grows downwards, so a top edge above the baseline has the smaller value.
        EXPECT_LT(q.y, baseline);                // capitals and ideographs rise above it
        EXPECT_GT(q.y + q.src.h, baseline - 2);  // and stand on it
        // The source rectangle must lie within its atlas, or the quad would sample outside the
        // texture.
        EXPECT_LE(q.src.x + q.src.w, q.atlas->width());
        EXPECT_LE(q.src.y + q.src.h, q.atlas->height());
    }
    EXPECT_LT(quads[0].x, quads[1].x);
    EXPECT_NE(quads[0].atlas, quads[2].atlas);  // the ideograph is drawn from the fallback's atlas
    // Addresses are compared, so this has to be the very face that cjk(700) uses.
    EXPECT_EQ(&quads[2].atlas->face(), &test::cjk(700).face());
}

}  // namespace
}  // namespace quenlark::engine
