#pragma once

// A drawn picture held to its golden image in tests/data/golden; QL_UPDATE_GOLDEN=1 rewrites the
// golden instead (and skips the test), for a reviewed change of the picture.

#include "engine/gfx/image.h"
#include "engine/platform/image_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quenlark::test {

inline void write_png_file(const std::filesystem::path& p, const engine::Image& image) {
    const Result<std::string> png = engine::encode_png(image);
    ASSERT_TRUE(png.ok);
    std::ofstream(p, std::ios::binary) << png.value;
}

/// Software rasterisers may differ by a few levels on edges and in blurred reads: a pixel counts as
/// different only past 24 levels in a channel, and a few such pixels (0.5 %) are allowed. A failure
/// leaves the picture beside the temporary folder's <name>.actual.png.
inline void expect_like_golden(const engine::Image& shot, const std::string& name) {
    const std::filesystem::path golden = std::filesystem::path(QL_TEST_DATA_DIR) / "golden" / name;
    if (std::getenv("QL_UPDATE_GOLDEN")) {
        write_png_file(golden, shot);
        GTEST_SKIP() << "golden image written";
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const Result<engine::Image> want = engine::decode_image(bytes);
    ASSERT_TRUE(want.ok);
    ASSERT_EQ(want.value.width(), shot.width());
    ASSERT_EQ(want.value.height(), shot.height());
    size_t differing = 0;
    double total = 0;
    const auto& a = shot.pixels();
    const auto& b = want.value.pixels();
    for (size_t i = 0; i < a.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(a[i + c]) - int(b[i + c]));
            worst = std::max(worst, d);
            total += d;
        }
        differing += worst > 24;
    }
    const double pixels = double(a.size() / 4);
    const double mean = total / (pixels * 3);
    if (differing > pixels * 0.005 || mean > 1.5) {
        const auto out = std::filesystem::temp_directory_path() / (name + ".actual.png");
        write_png_file(out, shot);
        ADD_FAILURE() << differing << " pixels differ, mean difference " << mean << "; the picture is in " << out;
    }
}

}  // namespace quenlark::test
