#include "png_writer.h"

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

}  // namespace
}  // namespace quenlark::gen
