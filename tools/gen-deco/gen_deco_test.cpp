/*
 * Checks the shelf packer on blank sprites, then the atlas files stored in the source tree. The
 * packer tests look at spacing and bounds rather than exact positions, so another packing order
 * may still pass. The stored atlases are read back from disk, which means a change to sprite
 * names, roles or the scale needs the files regenerated before the last test passes.
 */
#include "atlas.h"

#include "base/json.h"
#include "base/paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace quenlark::gen {
namespace {

Sprite blank(const std::string& name, int w, int h) { return Sprite{name, Canvas(w, h), Blend::NORMAL, BOTTOM_EDGE}; }

TEST(PackSprites, KeepsEverySpriteInsideAndApart) {
    std::vector<Sprite> sprites;
    // The steps 37 and 53 scatter the sizes without randomness. The widths add up to 4281 px, so
    // the sprites need at least five shelves and wrapping is exercised.
    for (int i = 0; i < 23; ++i) {
        std::string name = "s";
        name += std::to_string(i);
        sprites.push_back(blank(name, 40 + (i * 37) % 300, 30 + (i * 53) % 400));
    }
    constexpr int PAD = 8;
    Result<PackedAtlas> packed = pack_sprites(sprites, 1024, PAD);
    ASSERT_TRUE(packed.ok);
    const PackedAtlas& a = packed.value;
    EXPECT_EQ(a.height % 64, 0);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Placement& p = a.places[i];
        EXPECT_EQ(p.w, sprites[i].art.width());
        EXPECT_EQ(p.h, sprites[i].art.height());
        EXPECT_GE(p.x, PAD);
        EXPECT_GE(p.y, PAD);
        EXPECT_LE(p.x + p.w + PAD, a.width);
        EXPECT_LE(p.y + p.h + PAD, a.height);
        for (size_t j = 0; j < i; ++j) {
            const Placement& q = a.places[j];
            // Two rectangles are far enough apart when a gap of PAD separates them on at least one
            // axis. The inner loop stops at i, so each pair is tested once.
            const bool apart = p.x + p.w + PAD <= q.x || q.x + q.w + PAD <= p.x || p.y + p.h + PAD <= q.y || q.y + q.h + PAD <= p.y;
            EXPECT_TRUE(apart) << sprites[i].name << " and " << sprites[j].name << " are closer than the padding";
        }
    }
}

TEST(PackSprites, RefusesASpriteWiderThanTheAtlas) {
    // The sprite alone would fit, but with a pad on both sides it needs 1036 px.
    EXPECT_EQ(pack_sprites({blank("wide", 1020, 10)}, 1024, 8).error, "too_wide");
}

// The committed atlases, as the automatic decor and the charts read them: the names they place exist,
// every role names a sprite, and every rectangle lies inside the picture.
int png_dimension(const std::string& png, size_t offset) {
    // A truncated file gives -1, which makes the bounds checks on the rectangles fail instead of
    // reading past the end.
    if (png.size() < offset + 4) return -1;
    // PNG stores numbers with the highest byte first, so the bytes 0, 0, 4, 0 give 1024. The casts
    // keep bytes of 128 and above from turning negative where char is signed.
    return (static_cast<uint8_t>(png[offset]) << 24) | (static_cast<uint8_t>(png[offset + 1]) << 16) |
           (static_cast<uint8_t>(png[offset + 2]) << 8) | static_cast<uint8_t>(png[offset + 3]);
}

TEST(CommittedAtlases, ServeTheDecorAndTheCharts) {
    namespace fs = std::filesystem;
    const fs::path worlds = fs::path(QL_SOURCE_DIR) / "res" / "art" / "game" / "worlds";
    const std::vector<std::string> city = {"antenna",   "water_tank", "billboard",  "pipes",      "sign_rect", "sign_tall",
                                           "sign_round", "spot_beam", "neon_arch", "neon_wires", "pillar"};
    const std::vector<std::string> themed = {"prop1", "prop2", "prop3", "prop4", "sign1", "sign2",
                                             "sign3", "beam",  "pillar", "arch", "fg"};
    for (const std::string id : {"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w12", "b1", "b2", "b3"}) {
        SCOPED_TRACE(id);
        const std::optional<std::string> text = read_text_file(worlds / id / "deco_atlas.json");
        const std::optional<std::string> png = read_text_file(worlds / id / "deco_atlas.png");
        // The ASSERT checks leave the whole test, so worlds after a missing or broken file are not
        // examined; the EXPECT checks carry on.
        ASSERT_TRUE(text && png);
        const std::optional<Json> doc = json_parse(*text);
        ASSERT_TRUE(doc && doc->is_object());
        // Compared exactly, so it has to change together with NATURAL_SCALE in atlas.cpp.
        EXPECT_EQ(json_double(*doc, "natural_scale", 0.0), 0.6667);
        EXPECT_EQ(json_string(*json_object(*doc, "passes"), "color", ""), "deco_atlas.png");
        const Json* sprites = json_object(*doc, "sprites");
        ASSERT_NE(sprites, nullptr);
        // The eight signature bytes, then the length and type of the header chunk, put the width
        // at byte 16 and the height at byte 20.
        const int w = png_dimension(*png, 16), h = png_dimension(*png, 20);
        for (const auto& [name, r] : sprites->items()) {
            SCOPED_TRACE(name);
            // The defaults are chosen to fail: a missing x or y reads as -1 and a missing w or h
            // as 0.
            EXPECT_GE(json_i64(r, "x", -1), 0);
            EXPECT_GE(json_i64(r, "y", -1), 0);
            EXPECT_GT(json_i64(r, "w", 0), 0);
            EXPECT_GT(json_i64(r, "h", 0), 0);
            EXPECT_LE(json_i64(r, "x", 0) + json_i64(r, "w", 0), w);
            EXPECT_LE(json_i64(r, "y", 0) + json_i64(r, "h", 0), h);
        }
        const bool is_city = id == "w1";
        for (const std::string& name : is_city ? city : themed) EXPECT_TRUE(sprites->contains(name)) << name;
        const Json* roles = json_object(*doc, "roles");
        // Roles must be absent for w1 and present for the other worlds.
        EXPECT_EQ(roles == nullptr, is_city);
        if (!roles) continue;
        for (const char* list : {"props", "signs"}) {
            const Json* names = json_array(*roles, list);
            ASSERT_NE(names, nullptr);
            EXPECT_FALSE(names->empty()) << list;
            // An entry that is not a string becomes an empty name, which the atlas is not expected
            // to hold.
            for (const Json& n : *names) EXPECT_TRUE(sprites->contains(as_string(n, ""))) << list << " " << n;
        }
        for (const char* one : {"beam", "arch", "fg"}) EXPECT_TRUE(sprites->contains(json_string(*roles, one, ""))) << one;
    }
}

}  // namespace
}  // namespace quenlark::gen
