/*
 * Checks the way from a font face to glyph pixels. A face keeps an atlas for each size; the atlas
 * renders a glyph when it is first asked for, hands out its rectangle, and tracks what changed
 * through a dirty area, a version and a generation. Quads made from a text layout go stale when a
 * full atlas starts a new generation. Shapes are judged by ink, area and size instead of by stored
 * images.
 */
#include "engine/text/glyph_atlas.h"

#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "text_fonts.h"

#include <gtest/gtest.h>

namespace quenlark::engine {
namespace {

using test::cjk;
using test::make;

// Sums the coverage inside a rectangle, a measure that compares glyphs without fixing single
// pixels. An empty rectangle gives 0.
uint64_t ink(const GlyphAtlas& atlas, const AtlasRect& r) {
    uint64_t sum = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) sum += atlas.coverage(x, y);
    return sum;
}

// Edges that merely touch do not count: with x 0 and w 10 beside x 10, the test 10 < 10 fails.
bool overlap(const AtlasRect& a, const AtlasRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Ideographs of the Chinese font, in cmap order, for filling atlases.
std::vector<uint32_t> ideograph_glyphs(FontFace& face, size_t count) {
    std::vector<uint32_t> out;
    // glyph_for gives 0 for a character the font lacks, so those are passed over. The list can be
    // shorter than asked if the range runs out.
    for (char32_t cp = 0x4E00; cp < 0x9FFF && out.size() < count; ++cp)
        if (const uint32_t g = face.glyph_for(cp)) out.push_back(g);
    return out;
}

TEST(GlyphAtlas, RendersAGlyphOnceAndReportsWhatChanged) {
    FontFace& face = make({"res://fonts/Exo2.ttf", 500, {}, 0, {}}).face();
    GlyphAtlas& atlas = face.atlas(31);
    // The same size must give the same atlas, or glyphs would be rendered again.
    EXPECT_EQ(&face.atlas(31), &atlas);
    // Empties the dirty area, so that what it holds later comes from the one glyph asked for
    // below.
    atlas.clear_dirty();
    const uint64_t v0 = atlas.version();

    const AtlasGlyph a = atlas.glyph(face.glyph_for('A'));
    ASSERT_FALSE(a.rect.empty());
    EXPECT_GT(ink(atlas, a.rect), 0u);
    EXPECT_GT(a.top, 15);  // a capital at 31 px stands about 20 px tall
    EXPECT_GT(atlas.version(), v0);
    const AtlasRect d = atlas.dirty();
    // The dirty area has to contain the new glyph but may be larger.
    EXPECT_TRUE(d.x <= a.rect.x && d.y <= a.rect.y && d.x + d.w >= a.rect.x + a.rect.w &&
                d.y + d.h >= a.rect.y + a.rect.h);

    atlas.clear_dirty();
    const uint64_t v1 = atlas.version();
    // Neither a glyph already held nor a blank one may change the version or the dirty area.
    EXPECT_EQ(atlas.glyph(face.glyph_for('A')).rect.x, a.rect.x);
    EXPECT_TRUE(atlas.glyph(face.glyph_for(' ')).rect.empty());
    EXPECT_EQ(atlas.version(), v1);
    EXPECT_TRUE(atlas.dirty().empty());
}

TEST(GlyphAtlas, HeavierWeightRendersMoreInkInPrimaryAndFallbackFaces) {
    struct Case {
        const char* path;
        char32_t cp;
    };
    for (const Case& c : {Case{"res://fonts/Exo2.ttf", U'Ж'}, Case{"res://fonts/NotoSansSC-UI.ttf", U'国'}}) {
        SCOPED_TRACE(c.path);
        FontFace& light = make({c.path, 300, {}, 0, {}}).face();
        FontFace& heavy = make({c.path, 800, {}, 0, {}}).face();
        GlyphAtlas& la = light.atlas(48);
        GlyphAtlas& ha = heavy.atlas(48);
        // At least a quarter more ink, in whole numbers: if the light glyph sums to 1000, the
        // heavy one has to exceed 1250.
        EXPECT_GT(ink(ha, ha.glyph(heavy.glyph_for(c.cp)).rect), ink(la, la.glyph(light.glyph_for(c.cp)).rect) * 5 / 4);
    }
}

TEST(GlyphAtlas, GrowsWithoutMovingGlyphsAlreadyPacked) {
    FontFace& face = cjk(400).face();
    GlyphAtlas& atlas = face.atlas(64);
    const int w0 = atlas.width();
    const int h0 = atlas.height();
    // At about 64 x 64 pixels each, 240 glyphs need close to a million pixels, which is meant to
    // outgrow the starting size.
    const std::vector<uint32_t> glyphs = ideograph_glyphs(face, 240);
    const AtlasRect first = atlas.glyph(glyphs[0]).rect;
    // Taken before the atlas grows, to show later that the pixels came along and not just the
    // rectangle.
    const uint64_t first_ink = ink(atlas, first);
    std::vector<AtlasRect> rects;
    for (uint32_t g : glyphs) rects.push_back(atlas.glyph(g).rect);

    EXPECT_GT(atlas.width() * atlas.height(), w0 * h0);
    // Growing does not start a new generation, so rectangles handed out earlier stay valid.
    EXPECT_EQ(atlas.generation(), 1u);
    EXPECT_EQ(atlas.glyph(glyphs[0]).rect.x, first.x);
    EXPECT_EQ(ink(atlas, first), first_ink);
    for (size_t i = 0; i < rects.size(); ++i) {
        ASSERT_LE(rects[i].x + rects[i].w, atlas.width());
        ASSERT_LE(rects[i].y + rects[i].h, atlas.height());
        // Fatal, so that a packing error stops at the first bad pair instead of reporting up to
        // 28,680 of them.
        for (size_t j = i + 1; j < rects.size(); ++j) ASSERT_FALSE(overlap(rects[i], rects[j])) << i << " " << j;
    }
}

TEST(GlyphAtlas, AFullAtlasStartsANewGenerationAndQuadsAreRemade) {
    Font& font = cjk(900);
    FontFace& face = font.face();
    const int size = 700;  // about 5 x 5 glyphs fill the largest atlas
    TextLayoutOptions opt;
    opt.size = size;
    const TextLayout layout = layout_text(font, "国", opt);
    const std::vector<GlyphQuad> before = text_quads(layout);
    ASSERT_EQ(before.size(), 1u);
    GlyphAtlas& atlas = face.atlas(size);

    // 60 glyphs at about 25 to a full atlas are more than two atlases' worth, so it must start
    // over at least once.
    for (uint32_t g : ideograph_glyphs(face, 60)) (void)atlas.glyph(g);
    EXPECT_EQ(atlas.width(), 4096);
    EXPECT_GE(atlas.generation(), 2u);
    EXPECT_FALSE(quads_current(before));

    // The layout is still good; only the quads hold atlas positions and have to be made again,
    // which also renders the glyph anew.
    const std::vector<GlyphQuad> after = text_quads(layout);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(quads_current(after));
    EXPECT_GT(ink(atlas, after[0].src), 0u);
}

TEST(GlyphOutline, AnOHasAnOuterAndAnInnerContour) {
    Font& font = make({"res://fonts/Unbounded.ttf", 800, {}, 0, {}});
    const ShapedLine line = font.shape_line("O", 96);
    ASSERT_EQ(line.glyphs.size(), 1u);
    const GlyphOutline o = line.glyphs[0].face->outline(line.glyphs[0].glyph, 96);
    ASSERT_EQ(o.contour_ends.size(), 2u);
    // Each entry is the index of a contour's last point, inclusive. With ends 11 and 23 there are
    // 24 points, and the second contour runs from 12 to 23.
    ASSERT_EQ(o.contour_ends.back() + 1, static_cast<int>(o.points.size()));

    double area[2] = {0, 0};
    int begin = 0;
    float min_y = 0;
    for (int c = 0; c < 2; ++c) {
        const int end = o.contour_ends[c];
        for (int i = begin; i <= end; ++i) {
            const OutlinePoint& p = o.points[i];
            // The last point pairs with the first, which closes the contour.
            const OutlinePoint& q = o.points[i == end ? begin : i + 1];
            // The shoelace formula, taking the points as a polygon: the size is the enclosed area
            // and the sign tells the winding.
            area[c] += 0.5 * (p.x * q.y - q.x * p.y);
            min_y = std::min(min_y, p.y);
        }
        begin = end + 1;
    }
    EXPECT_LT(area[0] * area[1], 0);  // opposite windings: one shape, one hole
    // The outer contour encloses more than twice the area of the hole. Largest and smallest are
    // used because either contour may come first.
    EXPECT_GT(std::max(std::abs(area[0]), std::abs(area[1])), 2 * std::min(std::abs(area[0]), std::abs(area[1])));
    EXPECT_LT(min_y, -60);  // y grows downward: the top of a 96 px capital is well above the baseline
}

TEST(GlyphOutline, SpacesHaveNoneAndFallbackGlyphsHaveTheirOwn) {
    Font& font = test::exo(800);
    const ShapedLine line = font.shape_line(" 国", 96);
    ASSERT_EQ(line.glyphs.size(), 2u);
    // The space is still a glyph in the line; it just has no points.
    EXPECT_TRUE(line.glyphs[0].face->outline(line.glyphs[0].glyph, 96).points.empty());
    // The outline is asked from the glyph's own face, since a glyph number has meaning only within
    // its font.
    const GlyphOutline g = line.glyphs[1].face->outline(line.glyphs[1].glyph, 96);
    EXPECT_EQ(line.glyphs[1].face->path(), "res://fonts/NotoSansSC-UI.ttf");
    EXPECT_GE(g.contour_ends.size(), 3u);  // the frame, the inner square and the strokes inside
}

}  // namespace
}  // namespace quenlark::engine

namespace quenlark::engine {
namespace {

TEST(GlyphAtlas, AnOutlinedGlyphIsTheGlyphGrownOnEverySide) {
    FontFace& face = make({"res://fonts/Exo2.ttf", 500, {}, 0, {}}).face();
    const uint32_t o = face.glyph_for('o');
    const GlyphBitmap plain = face.render(o, 40);
    // The third argument grows the glyph by 4 px on each side: 8 more in width and height, left
    // edge 4 less, top 4 more. The checks allow 1 px for rounding.
    const GlyphBitmap grown = face.render(o, 40, 4);
    ASSERT_GT(plain.width, 0);
    EXPECT_NEAR(grown.width, plain.width + 8, 1);
    EXPECT_NEAR(grown.height, plain.height + 8, 1);
    EXPECT_NEAR(grown.left, plain.left - 4, 1);
    EXPECT_NEAR(grown.top, plain.top + 4, 1);
    // The counter of the "o" shrinks but stays open, and the ring is full where the glyph was.
    auto at = [](const GlyphBitmap& b, int x, int y) { return b.pixels[size_t(y) * size_t(b.width) + size_t(x)]; };
    // The middle of the "o" is its hole, empty in both bitmaps.
    EXPECT_EQ(at(plain, plain.width / 2, plain.height / 2), 0);
    EXPECT_EQ(at(grown, grown.width / 2, grown.height / 2), 0);
    EXPECT_EQ(at(grown, 4, grown.height / 2), 255);  // 4 px in: the old left edge, now covered
    // The outline width helps to pick the atlas, so plain and outlined glyphs of one size never
    // share one.
    EXPECT_NE(&face.atlas(40, 4), &face.atlas(40));
}

}  // namespace
}  // namespace quenlark::engine
