/*
 * Runs Font on the real font files of the resource tree, from advances, kerning and features to
 * fallback, weight, metrics and caching. Fonts come from make, which loads through one library
 * shared by the whole process and aborts when a file cannot be loaded, so the tests use the
 * references unchecked. exo chains the ideograph font of the same weight behind Exo2. Widths are
 * compared with each other and not with stored numbers.
 */
#include "engine/text/font.h"
#include "text_fonts.h"

#include "base/log.h"

#include <gtest/gtest.h>

#include <set>

namespace quenlark::engine {
namespace {

using test::cjk;
using test::exo;
using test::make;
using test::test_fonts;

TEST(Font, HeavierWeightIsWiderInEveryMergedRange) {
    // Latin comes from each family's base range, Cyrillic from a merged one: both must vary. (Tektur's
    // Latin and the ideographs keep their advances across weights by design.)
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"res://fonts/Exo2.ttf", "Quenlark level"}, {"res://fonts/Exo2.ttf", "Уровень пройден"},
        {"res://fonts/Unbounded.ttf", "Quenlark"},  {"res://fonts/Unbounded.ttf", "Їжак"},
        {"res://fonts/Tektur.ttf", "Попытка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.text);
        // The braces give path, weight, features, spacing and fallbacks, in that order. With no
        // fallback, the whole width comes from the file under test.
        const float w500 = make({c.path, 500, {}, 0, {}}).string_width(c.text, 30);
        const float w800 = make({c.path, 800, {}, 0, {}}).string_width(c.text, 30);
        EXPECT_GT(w500, 0);
        EXPECT_GT(w800, w500);
    }
}

TEST(Font, MergedRangesKeepTheirKerning) {
    // Each family was merged from range files; Cyrillic pairs must still kern, as Latin ones do.
    const char* const paths[] = {"res://fonts/Exo2.ttf", "res://fonts/Unbounded.ttf", "res://fonts/Tektur.ttf",
                                 "res://fonts/RussoOne.ttf"};
    for (const char* path : paths) {
        for (const std::string text : {"AVATAR To", "ТАК ГОД ТЫ Гг"}) {
            SCOPED_TRACE(std::string(path) + " " + text);
            Font& font = make({path, 700, {}, 0, {}});
            // Sum of the characters measured one at a time, where no pair can kern.
            float apart = 0;
            for (size_t pos = 0; pos < text.size();) {
                // UTF-8 continuation bytes have 10 as their top two bits, so next stops at the
                // start of the next character. For "Т", which takes two bytes, it ends at pos + 2;
                // cutting inside a letter would measure malformed text.
                size_t next = pos + 1;
                while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
                apart += font.string_width(text.substr(pos, next - pos), 100);
                pos = next;
            }
            // Kerning must pull the text together by more than 2 units at size 100, so that
            // rounding in the sum cannot pass for it.
            EXPECT_LT(font.string_width(text, 100), apart - 2);
        }
    }
}

TEST(Font, TabularFiguresGiveEveryDigitOneAdvance) {
    Font& num = make({"res://fonts/Exo2.ttf", 700, {{"tnum", 1}}, 0, {}});
    Font& plain = make({"res://fonts/Exo2.ttf", 700, {}, 0, {}});
    // Equal advances collapse into one entry, so the set size counts the distinct digit widths.
    // The floats are compared exactly, without a tolerance.
    std::set<float> tabular;
    std::set<float> proportional;
    for (char d = '0'; d <= '9'; ++d) {
        tabular.insert(num.string_width(std::string(1, d), 40));
        proportional.insert(plain.string_width(std::string(1, d), 40));
    }
    EXPECT_EQ(tabular.size(), 1u);
    EXPECT_GT(proportional.size(), 1u);  // the feature is what makes them equal
    EXPECT_EQ(num.string_width("1111", 40), num.string_width("8888", 40));
}

TEST(Font, MixedLineTakesEachClusterFromTheFirstFontThatHasIt) {
    Font& font = exo(600);
    const std::string text = "Рекорд: 世界 ї!";
    const ShapedLine line = font.shape_line(text, 24);
    std::set<const FontFace*> faces;
    for (const ShapedGlyph& g : line.glyphs) {
        SCOPED_TRACE(g.cluster);
        EXPECT_NE(g.glyph, 0u);
        faces.insert(g.face);
        // cluster is a byte offset into the text, and both ideographs take three bytes in UTF-8.
        // Near the end compare shortens the range to what is left, so the last "!" simply does not
        // match.
        const bool ideograph = text.compare(g.cluster, 3, "世") == 0 || text.compare(g.cluster, 3, "界") == 0;
        EXPECT_EQ(g.face->path(), ideograph ? "res://fonts/NotoSansSC-UI.ttf" : "res://fonts/Exo2.ttf");
    }
    EXPECT_EQ(faces.size(), 2u);
    // Glyphs stay in text order even where the line changes from one face to the other and back.
    for (size_t i = 1; i < line.glyphs.size(); ++i) EXPECT_GE(line.glyphs[i].cluster, line.glyphs[i - 1].cluster);
    // The fallback face is varied to the role's weight too.
    EXPECT_EQ(cjk(600).face().weight(), 600.0);
}

TEST(Font, CharacterNoFontHasKeepsItsPlaceAsAMissingGlyph) {
    const ShapedLine line = exo().shape_line(
        "a\xF0\x9F\x98\x80"
        "b",
        20);  // an emoji between letters
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_NE(line.glyphs[0].glyph, 0u);
    EXPECT_EQ(line.glyphs[1].glyph, 0u);
    // Clusters count bytes: "a" is at 0, the four-byte emoji at 1 to 4, and "b" at 5. The emoji
    // yields a single glyph 0, not one for each byte.
    EXPECT_EQ(line.glyphs[1].cluster, 1u);
    EXPECT_NE(line.glyphs[2].glyph, 0u);
    EXPECT_EQ(line.glyphs[2].cluster, 5u);
}

TEST(Font, WeightIsClampedToTheAxisAndFacesAreShared) {
    // Exo2 stops at 900, so 1000 comes down to it; Unbounded starts at 200, so 50 is raised to it.
    EXPECT_EQ(make({"res://fonts/Exo2.ttf", 1000, {}, 0, {}}).face().weight(), 900.0);
    EXPECT_EQ(make({"res://fonts/Unbounded.ttf", 50, {}, 0, {}}).face().weight(), 200.0);
    EXPECT_EQ(make({"res://fonts/Exo2.ttf", std::nullopt, {}, 0, {}}).face().weight(), 400.0);  // the default

    Font& russo = make({"res://fonts/RussoOne.ttf", 300, {}, 0, {}});
    EXPECT_FALSE(russo.face().has_weight_axis());
    // Without a weight axis the asked weight makes no difference, so 300 and 900 share one face.
    EXPECT_EQ(&russo.face(), &make({"res://fonts/RussoOne.ttf", 900, {}, 0, {}}).face());

    Font& a = make({"res://fonts/Tektur.ttf", 800, {}, 0, {}});
    Font& b = make({"fonts/Tektur.ttf", 800, {{"tnum", 1}}, 3, {}});
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.face().path(), "res://fonts/Tektur.ttf");
    EXPECT_EQ(&make({"res://fonts/Tektur.ttf", 800, {}, 2, {}}).face(), &a.face());
}

// Calls make_font directly, because make would abort on these rows. The error tells the cases
// apart: a path that is absolute or climbs out of the tree, a file that is not there, and a file
// that exists but is no font.
TEST(Font, BadFilesAreRefusedWithAReason) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"res://fonts/Nope.ttf", "font_missing"},
        {"res://../CMakeLists.txt", "font_path"},
        {"/etc/passwd", "font_path"},
        {"res://fonts/Exo2-OFL.txt", "font_bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        const Result<Font*> font = test_fonts().make_font({c.path, 500, {}, 0, {}});
        EXPECT_FALSE(font.ok);
        EXPECT_EQ(font.error, c.error);
        EXPECT_TRUE(log.contains("FontLibrary: cannot load"));
    }
}

TEST(Font, SpacingIsAddedOncePerCharacter) {
    const std::string text = "Caps Ї 中";  // 8 characters
    const float plain = exo(600).string_width(text, 15);
    // The text has 8 characters in 11 bytes, so spacing 3 adds 24 and not 33. The last character
    // gets it too, and the amount is not scaled by the font size.
    EXPECT_FLOAT_EQ(exo(600, 3).string_width(text, 15), plain + 8 * 3);
}

TEST(Font, MetricsScaleWithSizeAndCoverTheFallback) {
    Font& alone = make({"res://fonts/Exo2.ttf", 500, {}, 0, {}});
    Font& chained = exo(500);
    EXPECT_GT(alone.ascent(20), 0);
    EXPECT_GT(alone.descent(20), 0);
    EXPECT_FLOAT_EQ(alone.height(20), alone.ascent(20) + alone.descent(20));
    EXPECT_FLOAT_EQ(alone.ascent(40), 2 * alone.ascent(20));
    // A chained font takes the larger ascent of its faces, so a line keeps its height whether or
    // not it holds ideographs.
    EXPECT_FLOAT_EQ(chained.ascent(20), std::max(alone.ascent(20), cjk(500).ascent(20)));
    EXPECT_GE(chained.height(20), alone.height(20));
    EXPECT_FLOAT_EQ(alone.string_width("Level 3", 44), 2 * alone.string_width("Level 3", 22));
}

TEST(Font, ShapesEachTextOnceWhateverTheSize) {
    // No other test here uses weight 650, so nothing else has put texts into this font's cache
    // before the count below.
    Font& font = make({"res://fonts/Exo2.ttf", 650, {}, 0, {}});
    const auto* first = &font.shape_em("Best 97%");
    // The same address shows that the second call returned the stored result. Size is no part of
    // the key: drawing at 18 and at 72 still leaves one entry.
    EXPECT_EQ(&font.shape_em("Best 97%"), first);
    (void)font.shape_line("Best 97%", 18);
    (void)font.shape_line("Best 97%", 72);
    EXPECT_EQ(font.cached_texts(), 1u);
    // 5000 different texts overrun the cache, which must stay within 2048 entries without ending
    // up empty.
    for (int i = 0; i < 5000; ++i) (void)font.string_width(std::to_string(i), 20);
    EXPECT_LE(font.cached_texts(), 2048u);
    EXPECT_GT(font.cached_texts(), 0u);
}

TEST(Font, EmptyTextHasNoGlyphsAndNoWidth) {
    const ShapedLine line = exo().shape_line("", 22);
    EXPECT_TRUE(line.glyphs.empty());
    EXPECT_EQ(line.width, 0);
}

}  // namespace
}  // namespace quenlark::engine
