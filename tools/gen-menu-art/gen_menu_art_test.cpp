#include "menu_painting.h"
#include "poster.h"
#include "webp_writer.h"

#include "base/paths.h"
#include "core/level_catalog.h"

#include <gtest/gtest.h>
#include <webp/decode.h>

#include <filesystem>
#include <optional>
#include <string>

namespace quenlark::gen {
namespace {

const std::filesystem::path RES = std::filesystem::path(QL_SOURCE_DIR) / "res";

// Width and height of a WebP file, or nothing when it is not one.
std::optional<std::pair<int, int>> webp_size(const std::string& bytes) {
    int w = 0, h = 0;
    if (!WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w, &h)) return std::nullopt;
    return std::pair{w, h};
}

TEST(EncodeWebp, GivesTheSameBytesForTheSamePixelsAndRefusesAWrongSize) {
    std::vector<uint8_t> px(64 * 36 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 % 251);
    const Result<std::string> a = encode_webp(64, 36, px, 88.0f), b = encode_webp(64, 36, px, 88.0f);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(webp_size(a.value), (std::pair{64, 36}));
    EXPECT_EQ(encode_webp(64, 35, px, 88.0f).error, "bad_size");
    EXPECT_EQ(encode_webp(0, 0, {}, 88.0f).error, "bad_size");
}

// The level select looks for art/ui/posters/<id>.webp for each catalogue entry: every entry of the
// shipped catalogue has one, painted in its own world, and the menu painting is there at its size.
TEST(MenuArt, PostersCoverTheCatalogueInTheirWorlds) {
    const core::LevelCatalog catalog =
        core::LevelCatalog::from_text(read_text_file(RES / core::LevelCatalog::PATH).value_or(""));
    ASSERT_FALSE(catalog.empty());
    for (const core::CatalogEntry& e : catalog.entries()) {
        SCOPED_TRACE(e.id);
        const PosterLevel* level = nullptr;
        for (const PosterLevel& p : poster_levels()) {
            if (e.id == p.id) level = &p;
        }
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(e.world, level->world);
        const std::optional<std::string> file = read_text_file(RES / "art/ui/posters" / (e.id + ".webp"));
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(webp_size(*file), (std::pair{POSTER_W, POSTER_H}));
    }
    EXPECT_EQ(poster_levels().size(), catalog.size()) << "no poster for a level the catalogue lacks";
    const std::optional<std::string> menu = read_text_file(RES / "art/bg/menu_v4.webp");
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(webp_size(*menu), (std::pair{MENU_W, MENU_H}));
}

}  // namespace
}  // namespace quenlark::gen
