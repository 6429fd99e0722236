/*
 * Loads a fixture catalogue and small inline texts through LevelCatalog and checks what is kept,
 * what is dropped with a log line, and which defaults are filled in. LevelCatalog::load() finds
 * its file through the process-wide resource root, so the tests that redirect that root put the
 * old one back when they are done.
 */
#include "core/level_catalog.h"

#include "base/log.h"
#include "base/paths.h"

#include <gtest/gtest.h>

#include <climits>

namespace quenlark::core {
namespace {

class LevelCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_root_ = res_root();
        // The macro has to expand to a string literal, because the folder name is joined to it by
        // literal concatenation.
        set_res_root(QL_TEST_DATA_DIR "/catalog_res");
    }
    void TearDown() override { set_res_root(old_root_); }
    std::filesystem::path old_root_;
};

TEST_F(LevelCatalogTest, BadEntriesAreDroppedAndDefaultsFilledIn) {
    // The capture has to exist before load() runs, since the messages checked below are written
    // during loading.
    LogCapture log;
    const LevelCatalog cat = LevelCatalog::load();
    std::vector<std::string> ids;
    for (const CatalogEntry& e : cat.entries()) ids.push_back(e.id);
    // File order is kept, and a repeated id is not removed: l01_neon_city stands both first and
    // last.
    EXPECT_EQ(ids, (std::vector<std::string>{"l01_neon_city", "l02_cyber_pulse", "b1_hyper_wave", "l03_crystal_mines",
                                             "l01_neon_city"}));
    EXPECT_TRUE(log.contains("LevelCatalog: entry 1 is not an object"));
    EXPECT_TRUE(log.contains("LevelCatalog: entry 2 has no id"));
    EXPECT_TRUE(log.contains("LevelCatalog: entry 3 has an id that is not a plain level id"));
    EXPECT_TRUE(log.contains("LevelCatalog: entry 4 has an id that is not a plain level id"));
    EXPECT_TRUE(log.contains("LevelCatalog: entry 5 has no id"));

    const CatalogEntry& a = cat.entries()[0];
    EXPECT_EQ(a.unlock_after, "");  // the first entry has no prerequisite
    EXPECT_EQ(a.coins, 3);
    EXPECT_EQ(a.tier, "easy");
    EXPECT_EQ(a.theme, "l01_neon_city");
    EXPECT_EQ(a.title("ru"), "Неоновый город");
    EXPECT_EQ(a.title("de"), "Neon City");

    const CatalogEntry& b = cat.entries()[1];
    EXPECT_EQ(b.stars, 99);
    EXPECT_EQ(b.coins, 3);
    EXPECT_EQ(b.tier, "harder");  // "Hard" is not a tier name: from difficulty 7
    EXPECT_EQ(b.unlock_coins, 2);
    EXPECT_EQ(b.unlock_after, "l01_neon_city");  // the previous kept entry
    EXPECT_EQ(b.world, "w1");
    EXPECT_EQ(b.title("en"), "l02_cyber_pulse");

    const CatalogEntry& c = cat.entries()[2];
    EXPECT_TRUE(c.bonus);
    EXPECT_TRUE(c.coming);
    EXPECT_EQ(c.coins, 0);
    EXPECT_EQ(c.stars, 0);
    EXPECT_EQ(c.unlock_after, "");
    EXPECT_EQ(c.world, "w1");  // a world that would leave its folder
    EXPECT_EQ(c.tier, "medium_demon");

    const CatalogEntry& d = cat.entries()[3];
    EXPECT_EQ(d.bpm, INT32_MAX);
    EXPECT_EQ(d.tier, "easy_demon");
    EXPECT_EQ(d.theme, "mines");

    EXPECT_EQ(cat.find("l01_neon_city")->stars, 2);  // the first match
    EXPECT_EQ(cat.find("nope"), nullptr);
}

TEST(LevelCatalog, TierFromDifficulty) {
    // Difficulty alone stops at easy_demon, so 12 gives the same tier as 10, and anything below
    // zero is treated like 0.
    const std::pair<int64_t, const char*> cases[] = {{-3, "tutorial"}, {0, "tutorial"}, {1, "easy"}, {2, "easy"},
                                                     {3, "normal"},    {4, "normal"},   {5, "hard"}, {6, "hard"},
                                                     {7, "harder"},    {8, "insane"},   {9, "insane"}, {10, "easy_demon"},
                                                     {12, "easy_demon"}};
    for (const auto& [d, tier] : cases) EXPECT_EQ(LevelCatalog::tier_for_difficulty(d), tier) << d;
    // A missing difficulty is not the same as 0: it gives "easy", while 0 gives "tutorial".
    EXPECT_EQ(LevelCatalog::from_text(R"({"levels": [{"id": "x"}]})").entries()[0].tier, "easy");
}

TEST(LevelCatalog, FilesThatAreNotCataloguesGiveAnEmptyOne) {
    // Covers unparsable text, a top level that is no object, a "levels" value that is no array,
    // and a missing "levels" key.
    for (const char* text : {"", "not json", "[]", R"({"levels": {}})", R"({"other": []})"}) {
        EXPECT_TRUE(LevelCatalog::from_text(text).empty()) << text;
    }
    // This test has no fixture, so it restores the root by hand. The check in between is an
    // EXPECT, which lets a failing run still reach the restore.
    const std::filesystem::path old = res_root();
    set_res_root("/nonexistent/res");
    EXPECT_TRUE(LevelCatalog::load().empty());
    set_res_root(old);
}

}  // namespace
}  // namespace quenlark::core
