#include "blob.h"
#include "block_art.h"
#include "block_atlas.h"
#include "block_style.h"

#include "base/json.h"
#include "base/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace quenlark::gen {
namespace {

TEST(BlobMask, SetsACornerOnlyWithBothSidesNextToIt) {
    struct Case {
        std::array<bool, 8> present;  // above, above right, right, below right, below, below left, left, above left
        int mask;
    };
    const Case cases[] = {
        {{}, 0},
        {{true, true, true, true, true, true, true, true}, 255},
        {{false, true, false, true, false, true, false, true}, 0},  // corners alone count for nothing
        {{true, true, true, false, false, false, false, false}, 7},  // 2 x 2 on the floor: lower left
        {{true, false, false, false, false, false, true, true}, 193},
        {{false, false, true, true, true, false, false, false}, 28},
        {{false, false, false, false, true, true, true, false}, 112},
        {{true, true, false, false, false, false, false, false}, N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(blob_mask(c.present), c.mask);
    }
    EXPECT_EQ(all_masks().size(), 47u);
}

// The art's promise to the block layer: an open side carries the neon rim and a bevel leaning out;
// a joined side carries neither, so a wall reads as one mass.
TEST(BlockArt, RimsAndBevelsOnlyOnOpenSides) {
    struct Side {
        int bit;
        Vec at;       // 4 px inside the middle of the side, on the rim
        Vec outward;  // the side's direction
    };
    const Side sides[] = {{N, {32, 60}, {0, 1}}, {E, {60, 32}, {1, 0}}, {S, {32, 4}, {0, -1}}, {W, {4, 32}, {-1, 0}}};
    for (const BlockStyle& style : block_styles()) {
        for (int mask : all_masks()) {
            for (const Side& s : sides) {
                SCOPED_TRACE(testing::Message() << style.world << " mask " << mask << " side " << s.bit);
                const TexelPasses px = paint_piece(style, edges_of_mask(mask), 64, 64, 0, s.at, 1.0);
                const double lean = (px[NORMAL].r - 0.5) * s.outward.x + (px[NORMAL].g - 0.5) * s.outward.y;
                if (mask & s.bit) {
                    EXPECT_LT(px[GLOW].a, 0.1);
                } else {
                    EXPECT_GT(px[GLOW].a, 0.9);
                    EXPECT_GT(lean, 0.1);
                }
            }
        }
    }
}

// Cells that touch continue one another across the shared edge, whatever their masks and variants:
// every pair of neighbours that a 3 x 4 patch of blocks can make is checked along its edge.
TEST(BlockArt, JoinedCellsContinueAcrossTheirEdge) {
    std::set<std::pair<int, int>> across, up;  // (left, right) and (below, above) masks
    for (int bits = 0; bits < (1 << 12); ++bits) {
        auto at = [&](int col, int row) {
            return col >= 0 && row >= 0 && col < 4 && row < 3 && ((bits >> (row * 4 + col)) & 1);
        };
        auto mask = [&](int c, int r) {
            return blob_mask({at(c, r + 1), at(c + 1, r + 1), at(c + 1, r), at(c + 1, r - 1), at(c, r - 1),
                              at(c - 1, r - 1), at(c - 1, r), at(c - 1, r + 1)});
        };
        if (at(1, 1) && at(2, 1)) across.insert({mask(1, 1), mask(2, 1)});
        if (at(1, 0) && at(1, 1)) up.insert({mask(1, 0), mask(1, 1)});
    }
    for (const BlockStyle& style : block_styles()) {
        double worst = 0.0;
        for (int va = 0; va < VARIANTS; ++va) {
            const int vb = (va + 1) % VARIANTS;
            for (const auto& [a, b] : across) {
                for (double t = 1.0; t < 64.0; t += 3.0) {
                    const Rgba ca = paint_piece(style, edges_of_mask(a), 64, 64, va, {63.99, t}, 1.0)[COLOR];
                    const Rgba cb = paint_piece(style, edges_of_mask(b), 64, 64, vb, {0.01, t}, 1.0)[COLOR];
                    worst = std::max({worst, std::abs(ca.r - cb.r), std::abs(ca.g - cb.g), std::abs(ca.b - cb.b)});
                }
            }
            for (const auto& [a, b] : up) {
                for (double t = 1.0; t < 64.0; t += 3.0) {
                    const Rgba ca = paint_piece(style, edges_of_mask(a), 64, 64, va, {t, 63.99}, 1.0)[COLOR];
                    const Rgba cb = paint_piece(style, edges_of_mask(b), 64, 64, vb, {t, 0.01}, 1.0)[COLOR];
                    worst = std::max({worst, std::abs(ca.r - cb.r), std::abs(ca.g - cb.g), std::abs(ca.b - cb.b)});
                }
            }
        }
        EXPECT_LT(worst, 0.03) << style.world;
    }
}

// What the game reads: every world's committed atlas holds a tile for each of the 47 masks, the
// four plates and all four passes, with rects that stay apart and inside the picture.
TEST(CommittedAtlases, HoldEveryMaskAndPlateApartInsideThePicture) {
    const std::filesystem::path worlds = std::filesystem::path(QL_SOURCE_DIR) / "res/art/game/worlds";
    for (const BlockStyle& style : block_styles()) {
        SCOPED_TRACE(style.world);
        const std::optional<std::string> text = read_text_file(worlds / style.world / ATLAS_FILE);
        ASSERT_TRUE(text.has_value());
        const Json doc = json_parse(*text).value_or(Json());
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc.value("format", ""), "quenlark-block-atlas");
        for (const char* pass : {"color", "normal", "glow", "spec"}) {
            EXPECT_TRUE(std::filesystem::exists(worlds / style.world / doc["passes"].value(pass, "-"))) << pass;
        }
        EXPECT_EQ(doc["game_hint"].value("glow_color", ""), style.rim);
        std::set<int> masks;
        std::set<std::string> plates;
        std::vector<std::array<int, 4>> rects;
        for (const Json& t : doc["tiles"]) {
            const std::array<int, 4> r{t["rect"][0], t["rect"][1], t["rect"][2], t["rect"][3]};
            EXPECT_GE(r[0], GUTTER);
            EXPECT_GE(r[1], GUTTER);
            EXPECT_LE(r[0] + r[2] + GUTTER, ATLAS_W);
            EXPECT_LE(r[1] + r[3] + GUTTER, 512);
            for (const auto& o : rects) {
                const bool apart = r[0] >= o[0] + o[2] + 2 * GUTTER || o[0] >= r[0] + r[2] + 2 * GUTTER ||
                                   r[1] >= o[1] + o[3] + 2 * GUTTER || o[1] >= r[1] + r[3] + 2 * GUTTER;
                EXPECT_TRUE(apart) << t.dump();
            }
            rects.push_back(r);
            if (t.value("kind", "") == "plate") {
                plates.insert(t.value("name", ""));
            } else {
                masks.insert(t.value("mask8", -1));
            }
        }
        const std::vector<int> all = all_masks();
        EXPECT_EQ(masks, std::set<int>(all.begin(), all.end()));
        EXPECT_EQ(plates, (std::set<std::string>{"plate_single", "plate_mid", "plate_end_left", "plate_end_right"}));
    }
}

}  // namespace
}  // namespace quenlark::gen
