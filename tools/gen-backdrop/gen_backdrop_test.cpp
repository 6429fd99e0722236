/*
 * Checks the backdrops in two ways: it paints the mid layers afresh to prove that they wrap, and
 * it decodes the PNGs in the source tree to check sizes, top edges, opacity and the black holes'
 * places. A failed decode yields a picture of size 0, so the size assertions have to come before
 * pixels are read. The far painting's seam is judged against ordinary column differences, whereas
 * the mid layers must match byte for byte wherever they are visible.
 */
#include "gen_main.h"
#include "panorama.h"
#include "world_palette.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace quenlark::gen {
namespace {

const std::filesystem::path WORLDS = std::filesystem::path(QL_SOURCE_DIR) / "res/art/game/worlds";

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Pixels are RGBA bytes, row after row. There is no bounds check, so x and y must lie inside
    // the picture.
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// The committed picture through libpng (the regeneration test holds it to the generator's output).
Decoded decode(const std::filesystem::path& path) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format, so the format has to be set before the buffer is
    // sized.
    d.px.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which at() relies on.
    if (!png_image_finish_read(&image, nullptr, d.px.data(), 0, nullptr)) return {};
    d.w = static_cast<int>(image.width);
    d.h = static_cast<int>(image.height);
    return d;
}

// Premultiplied difference of two pixels, 0..1.
double diff(const uint8_t* a, const uint8_t* b) {
    double m = 0;
    // Weighting by alpha makes colour under transparent pixels count for nothing: two pixels of
    // alpha 0 are equal whatever their colours.
    for (int k = 0; k < 3; ++k) m = std::max(m, std::abs(a[k] * a[3] - b[k] * b[3]) / (255.0 * 255.0));
    return std::max(m, std::abs(a[3] - b[3]) / 255.0);
}

// The last column runs on into the first no more abruptly than neighbouring columns differ.
void expect_seamless(const Decoded& d) {
    double seam = 0, typical = 0;
    for (int y = 0; y < d.h; ++y) {
        seam += diff(d.at(d.w - 1, y), d.at(0, y));
        for (int x = 0; x + 1 < d.w; x += 7) typical += diff(d.at(x, y), d.at(x + 1, y));
    }
    seam /= d.h;
    // The divisor is the number of sampled columns: a width of 2048 gives x = 0, 7, ... 2044,
    // which is 293, and (2048 + 6) / 7 is 293 too.
    typical /= d.h * ((d.w + 6) / 7);
    // The added 0.01 leaves room in nearly flat pictures, where four times a typical step would be
    // close to 0.
    EXPECT_LT(seam, 4.0 * typical + 0.01) << "seam " << seam << ", typical " << typical;
}

// Scenery moved half a picture around the repeat paints the same picture rolled by half: nothing is
// cut off at the seam, whatever stands across it.
TEST(Panoramas, RepeatSeamlessly) {
    const std::span<const WorldPalette> worlds = world_palettes();
    // One slot per job, sized beforehand, so parallel jobs write their findings without sharing a
    // string.
    std::vector<std::string> faults(worlds.size() * 2);
    const bool ok = run_jobs(faults.size(), GEN_THREADS, [&](size_t j) {
        const std::string world = worlds[j / 2].id;
        const int layer = static_cast<int>(j % 2) + 1;
        const int w = layer == 1 ? MID1_W : MID2_W, h = layer == 1 ? MID1_H : MID2_H;
        Picture a(w, h), b(w, h);
        if (!paint_mid(world, layer, a) || !paint_mid(world, layer, b, w / 2)) return false;
        const std::vector<uint8_t> pa = a.to_rgba(), pb = b.to_rgba();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &pa[(static_cast<size_t>(y) * w + x) * 4];
                // Column x of the plain picture belongs at x + w / 2 in the shifted one: with w =
                // 2048, column 1500 is compared with 2524 % 2048 = 476.
                const uint8_t* q = &pb[(static_cast<size_t>(y) * w + (x + w / 2) % w) * 4];
                if (p[3] != q[3] || (p[3] && !std::equal(p, p + 3, q))) {
                    faults[j] = world + " layer " + std::to_string(layer) + " differs at " + std::to_string(x) + "," +
                                std::to_string(y);
                    // A mismatch still returns true, because false is kept for a failed paint. The
                    // text left in faults fails the test afterwards.
                    return true;
                }
            }
        }
        return true;
    });
    ASSERT_TRUE(ok);
    for (const std::string& f : faults) EXPECT_EQ(f, "");
}

TEST(Panoramas, StayUnderTheirTopEdge) {
    for (const WorldPalette& w : world_palettes()) {
        for (const char* name : {"bg_mid_1.png", "bg_mid_2.png"}) {
            SCOPED_TRACE(std::string(w.id) + "/" + name);
            const Decoded d = decode(WORLDS / w.id / name);
            ASSERT_EQ(d.w, 2048);
            ASSERT_EQ(d.h, std::string(name) == "bg_mid_1.png" ? MID1_H : MID2_H);
            int top = 0;
            for (int x = 0; x < d.w; ++x) top = std::max<int>(top, d.at(x, 0)[3]);
            EXPECT_LT(top, 16) << "nothing is cut off at the top";
        }
        EXPECT_EQ(std::filesystem::exists(WORLDS / w.id / "bg_far.png"), std::string(w.id) == "w12")
            << "other worlds show the procedural sky";
    }
}

TEST(Panoramas, TheFarPaintingHoldsItsBlackHolesWhereTheLensLooks) {
    const Decoded d = decode(WORLDS / "w12/bg_far.png");
    ASSERT_EQ(d.w, FAR_W);
    ASSERT_EQ(d.h, FAR_H);
    expect_seamless(d);
    for (size_t i = 0; i < d.px.size(); i += 4) ASSERT_EQ(d.px[i + 3], 255);
    for (const Hole& h : SINGULARITY_HOLES) {
        SCOPED_TRACE(h.u);
        const int cx = static_cast<int>(h.u * d.w), cy = static_cast<int>(h.v * d.h);
        const int r = static_cast<int>(h.r * d.h);
        EXPECT_LT(d.at(cx, cy)[0] + d.at(cx, cy)[1] + d.at(cx, cy)[2], 10) << "the horizon is black";
        // Somewhere on the ring around it the light is bright.
        int brightest = 0;
        for (int a = 0; a < 360; a += 5) {
            // The ring may cross the picture's side, so x wraps; adding d.w first keeps the
            // remainder from going negative. 0.47 is the radius at which the painter draws the
            // bright ring.
            const int x = (cx + static_cast<int>(std::lround(0.47 * r * std::cos(a * 0.0174533))) + d.w) % d.w;
            const int y = cy + static_cast<int>(std::lround(0.47 * r * std::sin(a * 0.0174533)));
            brightest = std::max(brightest, static_cast<int>(d.at(x, y)[1]));
        }
        EXPECT_GT(brightest, 200);
    }
    // The lower fifth, under the floor line, is dark ground.
    double below = 0;
    // Averages the green channel along a single row near the bottom, taking every fourth column.
    for (int x = 0; x < d.w; x += 4) below += d.at(x, d.h - 20)[1];
    EXPECT_LT(below / (d.w / 4), 40.0);
}

}  // namespace
}  // namespace quenlark::gen
