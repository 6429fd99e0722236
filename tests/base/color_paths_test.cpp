/*
 * Checks the colour type and the path helpers at their edges. The colour tests convert to and from
 * hex and HSV and blend two colours. The path tests make sure that names from outside cannot lead
 * out of a root folder, using a real folder tree with a link in it, and that ids hold to a narrow
 * set of characters.
 */
#include "base/color.h"
#include "base/paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace quenlark {
namespace {

TEST(Color, ParsesAndWritesHex) {
    const std::optional<Color> c = Color::from_hex("#29E6FF");
    ASSERT_TRUE(c.has_value());
    EXPECT_FLOAT_EQ(c->r, 0x29 / 255.0f);
    EXPECT_FLOAT_EQ(c->g, 0xE6 / 255.0f);
    EXPECT_FLOAT_EQ(c->b, 1.0f);
    EXPECT_FLOAT_EQ(c->a, 1.0f);
    EXPECT_EQ(c->to_hex(), "#29e6ff");
    // Alpha is read from eight digits but written only when asked for with true.
    EXPECT_EQ(Color::from_hex("#0a143080")->to_hex(true), "#0a143080");
    // 2.0 is cut to 1 and gives ff, -1.0 is raised to 0 and gives 00, and 0.5 * 255 = 127.5 rounds
    // up to 128, which is 80 in hex.
    EXPECT_EQ(Color(2.0f, -1.0f, 0.5f).to_hex(), "#ff0080");  // clamped, rounded

    // A missing #, too few or too many digits, a letter that is no hex digit, and spaces at either
    // end: nothing is trimmed or filled in.
    const char* bad[] = {"", "#", "29E6FF", "#29E6F", "#29E6FG", "#29E6FF0", " #29E6FF", "#29e6ff "};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Color::from_hex(text).has_value());
    }
}

TEST(Color, HsvRoundTripsAndAllowsValueAboveOne) {
    const char* hexes[] = {"#29e6ff", "#ff3db5", "#050a1a", "#b6ff3d", "#808080", "#000000", "#ffffff", "#ff0000"};
    for (const char* hex : hexes) {
        SCOPED_TRACE(hex);
        const Color c = *Color::from_hex(hex);
        const Color back = Color::from_hsv(c.hue(), c.saturation(), c.value(), c.a);
        // Compared as hex, since the floats may differ a little in their last digits after the
        // trip.
        EXPECT_EQ(back.to_hex(), hex);
        EXPECT_GE(c.hue(), 0.0f);
        EXPECT_LT(c.hue(), 1.0f);
    }
    // Hue 0.5 is cyan, so green and blue both carry the full value of 2, which is not cut to 1.
    const Color bright = Color::from_hsv(0.5f, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(bright.g, 2.0f);
    EXPECT_FLOAT_EQ(bright.b, 2.0f);
    EXPECT_FLOAT_EQ(bright.value(), 2.0f);
    EXPECT_EQ(Color::from_hsv(-0.25f, 1.0f, 1.0f), Color::from_hsv(0.75f, 1.0f, 1.0f));  // hue wraps
    // Black has a largest component of 0, so the saturation cannot come from dividing by it and is
    // defined as 0.
    EXPECT_FLOAT_EQ(Color(0.0f, 0.0f, 0.0f).saturation(), 0.0f);
}

TEST(Color, LerpBlendsAllFourComponents) {
    const Color a(0.0f, 0.2f, 1.0f, 0.0f);
    const Color b(1.0f, 0.4f, 0.0f, 1.0f);
    EXPECT_EQ(a.lerp(b, 0.0f), a);
    EXPECT_EQ(a.lerp(b, 1.0f), b);
    const Color mid = a.lerp(b, 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    // Halfway from 0.2 to 0.4.
    EXPECT_FLOAT_EQ(mid.g, 0.3f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
}

TEST(Paths, OutsideInputStaysInsideItsRoot) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "ql_paths_test";
    // Clears what an interrupted run may have left, so the link below can be made afresh.
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    fs::create_directories(root.parent_path() / "ql_paths_outside");
    std::error_code ec;
    // Some systems do not allow links. The error code then keeps the call from throwing, and
    // escape/secret is just a name that does not exist yet, which is allowed like new/file.txt.
    fs::create_directory_symlink(root.parent_path() / "ql_paths_outside", root / "escape", ec);

    struct Case { const char* rel; bool ok; };
    const Case cases[] = {
        {"levels/l01.json", true}, {"a/./b", true}, {"new/file.txt", true},
        {"../x", false}, {"levels/../../x", false}, {"/etc/passwd", false}, {"", false},
        {"escape/secret", ec ? true : false},  // a link out of the root is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        EXPECT_EQ(join_inside(root, c.rel).has_value(), c.ok);
    }
    // The length is given because a string made from the literal alone would end at the zero byte
    // and be the valid name "a".
    EXPECT_FALSE(join_inside(root, std::string("a\0b", 3)).has_value());

    set_res_root(root);
    EXPECT_EQ(*res_path("res://levels/l01.json"), root / "levels/l01.json");
    EXPECT_FALSE(res_path("res://../x").has_value());
    fs::remove_all(root);
}

TEST(Paths, PlainIds) {
    EXPECT_TRUE(is_plain_id("l01_neon_city"));
    EXPECT_TRUE(is_plain_id("b3"));
    const char* bad[] = {"", "L01", "a-b", "a/b", "..", "a.json", "é"};
    for (const char* id : bad) EXPECT_FALSE(is_plain_id(id)) << id;
    // Every character here is allowed; the id is refused for its length of 65.
    EXPECT_FALSE(is_plain_id(std::string(65, 'a')));
}

}  // namespace
}  // namespace quenlark
