#include "picture.h"
#include "png_writer.h"
#include "rgb.h"
#include "tiles.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::gen {
namespace {

// Decodes with libpng, an independent reader: any fault in our chunks, CRCs, zlib stream or filters
// shows up as a failure or as different pixels.
std::vector<uint8_t> decode(const std::string& png, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return out;
}

TEST(PngWriter, RoundTripsThroughAnotherDecoder) {
    // Rows that favour each filter in turn (flat, ramps across, ramps down, noise), and odd sizes.
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{1, 1}, Case{3, 7}, Case{64, 33}, Case{257, 9}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4);
        uint32_t noise = 12345;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * c.w + x) * 4];
                noise = noise * 1103515245u + 12345u;
                switch (y % 4) {
                    case 0: p[0] = p[1] = p[2] = 200; break;
                    case 1: p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 7); break;
                    case 2: p[0] = p[1] = p[2] = static_cast<uint8_t>(y * 11 + x); break;
                    default: p[0] = static_cast<uint8_t>(noise >> 24), p[1] = static_cast<uint8_t>(noise >> 16), p[2] = 9; break;
                }
                p[3] = static_cast<uint8_t>((x * 31 + y * 17) & 0xff);
            }
        }
        Result<std::string> png = encode_png(c.w, c.h, px);
        ASSERT_TRUE(png.ok);
        int w = 0, h = 0;
        EXPECT_EQ(decode(png.value, w, h), px);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(encode_png(c.w, c.h, px).value, png.value) << "the same pixels must give the same bytes";
    }
}

TEST(PngWriter, RefusesPixelsOfTheWrongSize) {
    EXPECT_EQ(encode_png(4, 4, std::vector<uint8_t>(4 * 4 * 4 - 1)).error, "bad_size");
    EXPECT_EQ(encode_png(0, 4, {}).error, "bad_size");
}

TEST(Hex, ReadsSixDigitColoursAndShowsAnythingElseAsWhite) {
    const Rgb c = hex("#FF8000");
    EXPECT_EQ(c.r, 1.0);
    EXPECT_EQ(c.g, 128 / 255.0);
    EXPECT_EQ(c.b, 0.0);
    for (const char* bad : {"FF8000", "#FF80", "#GG8000", "#FF80000", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(hex(bad).g, 1.0);
    }
}

TEST(TileMapping, PaintsTheTrimmedRectExactlyOverTheDesign) {
    // A 64 px rect trimmed by 2 px per side draws its inner 60 px over a 64 px cell: the trimmed edge
    // is the design's edge, and v runs up from the bottom.
    const TileMapping m{{128, 0, 64, 64}, 2.0, 64.0, 64.0};
    struct Case {
        double px, py, u, v;
    };
    for (const Case& c : {Case{2, 62, 0, 0}, Case{62, 2, 64, 64}, Case{32, 32, 32, 32}, Case{0, 64, -64.0 / 30, -64.0 / 30}}) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        const Vec p = m.design_of(c.px, c.py);
        EXPECT_NEAR(p.x, c.u, 1e-9);
        EXPECT_NEAR(p.y, c.v, 1e-9);
    }
    // A plate: 64 × 32 of picture drawn over 64 × 32.
    const TileMapping plate{{0, 0, 64, 32}, 2.0, 64.0, 32.0};
    EXPECT_DOUBLE_EQ(plate.design_of(2, 30).y, 0.0);
    EXPECT_DOUBLE_EQ(plate.design_of(2, 2).y, 32.0);
}

TEST(RepeatEdges, FillsTheGutterWithTheNearestEdgePixel) {
    Picture p(12, 12);
    const TileRect r{4, 4, 4, 4};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) p.at(4 + x, 4 + y) = {x / 3.0, y / 3.0, 0.5, 1.0};
    }
    repeat_edges(p, r, 3);
    EXPECT_EQ(p.at(1, 1).r, 0.0);           // corner from the corner pixel
    EXPECT_EQ(p.at(10, 5).r, 1.0);          // right gutter repeats the right column
    EXPECT_EQ(p.at(10, 5).g, 1.0 / 3.0);
    EXPECT_EQ(p.at(6, 0).a, 0.0) << "beyond the gutter stays clear";
    EXPECT_EQ(p.at(6, 1).g, 0.0);
}

TEST(BleedIntoClear, ClearPixelsTakeTheirNeighboursColourOnlyAFewRingsDeep) {
    // A red and a blue pixel side by side in a clear row of ten: the clear pixels nearest them take
    // their colour, pixels beyond the rings stay black, and every alpha stays as it was.
    std::vector<uint8_t> px(10 * 1 * 4, 0);
    px[0] = 255, px[3] = 255;           // red at 0
    px[1 * 4 + 2] = 255, px[7] = 255;   // blue at 1
    bleed_into_clear(px, 10, 1, 2);
    EXPECT_EQ(px[2 * 4 + 2], 255);      // pixel 2 sees only the blue one
    EXPECT_EQ(px[2 * 4 + 3], 0);
    EXPECT_EQ(px[3 * 4 + 2], 255);      // the second ring
    EXPECT_EQ(px[4 * 4 + 2], 0);        // the third is left alone
}

TEST(Picture, AddedLightShowsOverClearAndBrightensOpaque) {
    Picture p(4, 1);
    p.at(2, 0) = {0.2, 0.2, 0.2, 1.0};
    p.add(rect(0, 0, 4, 1), {0.5, 0.0, 0.0}, 1.0);
    const Rgba clear = p.at(0, 0), opaque = p.at(2, 0);
    EXPECT_DOUBLE_EQ(clear.a, 0.5);
    EXPECT_DOUBLE_EQ(clear.r * clear.a, 0.5) << "premultiplied, the added light is all there is";
    EXPECT_DOUBLE_EQ(opaque.a, 1.0);
    EXPECT_DOUBLE_EQ(opaque.r, 0.7);
    EXPECT_DOUBLE_EQ(opaque.g, 0.2);
}

}  // namespace
}  // namespace quenlark::gen
