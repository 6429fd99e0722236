// Images in memory, gradients, decoding and encoding, and textures.

#include "engine/gfx/image.h"
#include "engine/gfx/texture.h"
#include "engine/platform/image_codec.h"

#include "base/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenlark::engine {
namespace {

// Runs pictures from memory to texture: gradients are sampled and painted into images, images go
// through pixel access and the PNG and SVG codecs, and textures are loaded from files or patched
// in place. Channels are stored as 8-bit values, so tests compare exactly where a value survives
// rounding and use a tolerance where it does not. The file test swaps the process-wide resource
// root and has to put it back before it asserts on the results.
TEST(Gradient, SamplesLinearlyBetweenStopsAndHoldsBeyondTheEnds) {
    Gradient g;
    g.add(0.75f, {0, 0, 1, 1}).add(0.25f, {1, 0, 0, 1});  // out of order: kept sorted
    struct Case {
        float t;
        Color want;
    };
    const Case cases[] = {
        {-1, {1, 0, 0, 1}}, {0.25f, {1, 0, 0, 1}}, {0.5f, {0.5f, 0, 0.5f, 1}}, {0.75f, {0, 0, 1, 1}}, {2, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(g.sample(c.t), c.want);
    }
    EXPECT_EQ(Gradient{}.sample(0.5f), (Color{0, 0, 0, 1}));
}

TEST(Gradient, RadialGlowFadesFromTheMiddleToTheEdgeMiddles) {
    Gradient g;
    // Stops may be closer together near the middle: alpha drops by half in the first quarter and
    // then tails off, so each segment has its own slope.
    g.add(0, {1, 1, 1, 0.9f}).add(0.25f, {1, 1, 1, 0.45f}).add(0.6f, {1, 1, 1, 0.1f}).add(1, {1, 1, 1, 0});
    // The last two arguments are the points for offset 0 and offset 1, as fractions of the image.
    // From (0.5, 0.5) to (1, 0.5) is half the width, so the radius is 64 pixels.
    Image img = gradient_image_radial(g, 128, 128, {0.5f, 0.5f}, {1, 0.5f});
    ASSERT_EQ(img.width(), 128);
    EXPECT_NEAR(img.get_pixel(64, 64).a, 0.9f, 0.03f);
    EXPECT_NEAR(img.get_pixel(64 + 16, 64).a, 0.45f, 0.02f);  // a quarter of the way out
    EXPECT_EQ(img.get_pixel(127, 64).a, 0);
    // The corner is about 90 pixels from the centre, an offset near 1.41, and offsets beyond 1
    // take the last stop.
    EXPECT_EQ(img.get_pixel(0, 0).a, 0);  // corners hold the end colour
    Image line = gradient_image_1d(g, 4);
    EXPECT_EQ(line.height(), 1);
    EXPECT_GT(line.get_pixel(0, 0).a, line.get_pixel(3, 0).a);
}

// Out-of-range colours are clamped on write, 0.5 becomes 127.5 and rounds up to 128, and
// coordinates outside the image are ignored on write and read as transparent black.
TEST(Image, ClampsToEightBitsAndIgnoresPixelsOutside) {
    Image img = Image::filled(2, 2, {2.0f, -1.0f, 0.5f, 1});
    EXPECT_EQ(img.pixels()[0], 255);
    EXPECT_EQ(img.pixels()[1], 0);
    EXPECT_EQ(img.pixels()[2], 128);
    img.set_pixel(5, 5, {0, 0, 0, 0});
    EXPECT_EQ(img.get_pixel(-1, 0), (Color{0, 0, 0, 0}));
    Image mask = Image::blank(2, 1, ImageFormat::R8);
    mask.set_pixel(1, 0, {0, 0, 0, 1});
    Image rgba = mask.to_rgba8();
    // A one-channel image keeps only alpha. Converted to RGBA it becomes white with that alpha, so
    // even the untouched pixel is white, at alpha 0.
    EXPECT_EQ(rgba.get_pixel(1, 0), (Color{1, 1, 1, 1}));
    EXPECT_EQ(rgba.get_pixel(0, 0), (Color{1, 1, 1, 0}));
    // A 2 x 2 RGBA8 image needs 2 * 2 * 4 = 16 bytes; with 15 the result is an empty image, not a
    // partly filled one.
    EXPECT_TRUE(Image::from_pixels(2, 2, ImageFormat::RGBA8, std::vector<uint8_t>(15)).empty());
}

TEST(ImageCodec, PngRoundTripsExactlyAndBadBytesAreRefused) {
    Image img = Image::blank(3, 2);
    img.set_pixel(0, 0, {1, 0, 0, 1});
    img.set_pixel(2, 1, {0, 0.5f, 1, 0.25f});
    Result<std::string> png = encode_png(img);
    ASSERT_TRUE(png.ok);
    Result<Image> back = decode_image(png.value);
    ASSERT_TRUE(back.ok);
    // Comparing the stored bytes and not the colours asked for keeps the 8-bit rounding of 0.5 and
    // 0.25 out of the result, since it happened before encoding.
    EXPECT_EQ(back.value.pixels(), img.pixels());
    EXPECT_EQ(decode_image("not an image").error, "image_bad");
    EXPECT_EQ(decode_image("").error, "image_bad");
    EXPECT_FALSE(encode_png(Image{}).ok);
}

TEST(ImageCodec, SvgRasterisesAtTheAskedSize) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
<rect x="0" y="0" width="10" height="5" fill="#ff0000"/></svg>)";
    // The 10-unit view box is scaled by 4, so the red rectangle covers rows 0 to 19. Both sampled
    // rows, 5 and 35, lie well away from that edge.
    Result<Image> img = rasterize_svg(svg, 40, 40);
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.value.width(), 40);
    EXPECT_EQ(img.value.height(), 40);
    EXPECT_EQ(img.value.get_pixel(20, 5), (Color{1, 0, 0, 1}));
    EXPECT_EQ(img.value.get_pixel(20, 35).a, 0);
    EXPECT_EQ(rasterize_svg("<svg", 10, 10).error, "svg_bad");
}

TEST(TextureLoad, ReadsTheResourceTreeAndNamesWhatWentWrong) {
    auto dir = std::filesystem::temp_directory_path() / "ql_gfx_texture_test";
    std::filesystem::create_directories(dir);
    Image img = Image::filled(5, 3, {0, 1, 0, 1});
    ASSERT_TRUE(write_text_file(dir / "ok.png", encode_png(img).value));
    ASSERT_TRUE(write_text_file(dir / "bad.png", "garbage"));
    ASSERT_TRUE(write_text_file(
        dir / "icon.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="9"><rect width="7" height="9"/></svg>)"));
    // The root is global to the process. It is restored right after the loads and before the
    // checks on them, because a failing ASSERT returns at once and would leave later tests with a
    // deleted directory as their root.
    std::filesystem::path old = res_root();
    set_res_root(dir);
    auto ok = Texture::load("res://ok.png");
    auto svg = Texture::load("icon.svg");
    auto bad = Texture::load("bad.png");
    auto missing = Texture::load("none.png");
    auto outside = Texture::load("../ok.png");
    set_res_root(old);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(ok.value->size(), (Vec2{5, 3}));
    ASSERT_TRUE(svg.ok);
    EXPECT_EQ(svg.value->size(), (Vec2{7, 9}));
    // A file that is there but cannot be decoded has its own error; an absent file and a path that
    // climbs out of the root share the other one.
    EXPECT_EQ(bad.error, "texture_bad");
    EXPECT_EQ(missing.error, "texture_missing");
    EXPECT_EQ(outside.error, "texture_missing");
}

TEST(Texture, RegionUpdatesNeedAKeptPictureAndGrowTheDirtyArea) {
    auto fixed = Texture::from_image(Image::blank(8, 8, ImageFormat::R8));
    EXPECT_FALSE(fixed->update_region(Image::blank(2, 2, ImageFormat::R8), 0, 0));
    auto atlas = Texture::from_image(Image::blank(8, 8, ImageFormat::R8),
                                     {TextureFilter::LINEAR, TextureWrap::CLAMP, false, true});
    // Marks the texture as uploaded, so the dirty area checked below comes from the region updates
    // alone.
    atlas->uploaded();
    Image glyph = Image::blank(2, 2, ImageFormat::R8);
    glyph.fill({1, 1, 1, 1});
    EXPECT_FALSE(atlas->update_region(Image::blank(2, 2), 0, 0));  // wrong format
    EXPECT_TRUE(atlas->update_region(glyph, 1, 1));
    EXPECT_TRUE(atlas->update_region(glyph, 7, 5));  // cut at the edge
    const Texture::Gpu& g = atlas->gpu();
    // The dirty area is one box around both updates, with exclusive upper bounds. The first covers
    // 1..3 on both axes; the second covers x 7..9, cut to 7..8, and y 5..7. Together they give x
    // 1..8 and y 1..7.
    EXPECT_EQ(g.dirty_x0, 1);
    EXPECT_EQ(g.dirty_y0, 1);
    EXPECT_EQ(g.dirty_x1, 8);
    EXPECT_EQ(g.dirty_y1, 7);
    EXPECT_EQ(atlas->image().get_pixel(7, 6).a, 1);
    EXPECT_EQ(atlas->image().get_pixel(0, 0).a, 0);
    EXPECT_FALSE(g.needs_full);
}

}  // namespace
}  // namespace quenlark::engine
