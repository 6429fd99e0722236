#include "figure_art.h"
#include "models.h"

#include "core/garage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace quenlark::gen {
namespace {

// Extent of what a model covers, in image px from the centre, y up.
struct Extent {
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    bool touches_border = false;
};

Extent extent_of(const FigureArt& art) {
    Extent e;
    const int n = FigureArt::SIZE;
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            if (art.coverage_at(col, row) < 0.5) continue;
            const double x = col + 0.5 - n / 2.0, y = n / 2.0 - (row + 0.5);
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.bottom = std::min(e.bottom, y);
            e.top = std::max(e.top, y);
            if (row < 3 || col < 3 || row >= n - 3 || col >= n - 3) e.touches_border = true;
        }
    }
    return e;
}

// The figure stands for the player's 64 px box: cubes and balls fill it, robots and spiders stand on
// its floor line, and nothing is cut off at the picture's edge.
TEST(Models, FitTheirBoxInsideThePicture) {
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        FigureArt art;
        m.paint(art);
        const Extent e = extent_of(art);
        SCOPED_TRACE(testing::Message() << "x " << e.left << ".." << e.right << ", y " << e.bottom << ".." << e.top);
        EXPECT_FALSE(e.touches_border);
        EXPECT_GT(e.right - e.left, FigureArt::SIZE * 0.6) << "a figure as wide as its mode's drawn width";
        const double px_per_level_px = FigureArt::SIZE / static_cast<double>(m.drawn_width);
        const double box_floor = -32.0 * px_per_level_px;
        const std::string mode = m.mode;
        if (mode == "cube" || mode == "ball") {
            EXPECT_LT(e.bottom, box_floor + 1.5 * px_per_level_px);
            EXPECT_GT(e.top - e.bottom, 62.0 * px_per_level_px - 4.0);
        }
        if (mode == "robot" || mode == "spider") {
            EXPECT_NEAR(e.bottom, box_floor, 1.0 * px_per_level_px);
        }
    }
}

TEST(Models, MaskAndGlowKeepTheirChannelLayout) {
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        FigureArt art;
        m.paint(art);
        const std::vector<uint8_t> mask = art.mask_rgba(), glow = art.glow_rgba();
        int rim = 0, secondary = 0;
        for (size_t i = 0; i < mask.size(); i += 4) {
            if (mask[i + 3] == 0) continue;
            ASSERT_LE(mask[i] + mask[i + 1], 256) << "the two colour weights share one pixel";
            if (glow[i] > 200) ++rim;
            if (mask[i + 1] > 200) ++secondary;
            if (glow[i + 3] > 0) {
                ASSERT_EQ(glow[i + 3], std::max(glow[i], glow[i + 1]));
            }
        }
        EXPECT_GT(rim, 200) << "a rim along the silhouette";
        EXPECT_GT(secondary, 200) << "details in the secondary colour";
    }
}

// The garage names a picture for each item of the eight mode kinds; every one must be painted, and
// the committed files must be there.
TEST(Models, PaintEveryIconTheGarageNames) {
    std::set<std::string> wanted;
    for (std::string_view kind : core::Garage::MODE_KINDS) {
        for (const std::string& item : core::Garage::ids(kind)) wanted.insert(core::Garage::icon_base(item));
    }
    std::set<std::string> painted;
    for (const Model& m : models()) painted.insert(m.name);
    EXPECT_EQ(painted, wanted);
    const std::filesystem::path dir = std::filesystem::path(QL_SOURCE_DIR) / "res" / core::Garage::ICON_DIR;
    for (const std::string& name : wanted) {
        EXPECT_TRUE(std::filesystem::exists(dir / (name + ".png"))) << name;
        EXPECT_TRUE(std::filesystem::exists(dir / (name + ".glow.png"))) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "trail.png"));
}

}  // namespace
}  // namespace quenlark::gen
