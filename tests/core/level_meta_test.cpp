/*
 * Checks what LevelMeta derives from a catalogue entry and the player's progress: tier, star
 * value, prerequisite, coin slots, lock lines and the entry to show first. Entries come from short
 * JSON texts parsed by LevelCatalog, so the expectations cover parsing and LevelMeta together. The
 * progress fixture ties one small catalogue, the settings and a Progress object together; its
 * tests write level records and then read the derived values. The last test reads the shipped
 * catalogue from the resource tree instead.
 */
#include "core/level_meta.h"

#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/locale/l.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/files/res_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenlark::core {
namespace {

// Returns the entry by value because the local catalogue is gone once the function ends. If the
// parser drops the entry, the result is an empty CatalogEntry, as front() on an empty list would
// be undefined.
CatalogEntry entry_of(const std::string& json) {
    const LevelCatalog c = LevelCatalog::from_text(R"({"levels": [)" + json + "]}");
    return c.empty() ? CatalogEntry{} : c.entries().front();
}

TEST(LevelMeta, TierAndStarValueOfAnEntry) {
    struct Case {
        const char* entry;
        const char* tier;
        int index;
        int stars;
    };
    // A tier counts only as an exact known name: "Hard" with difficulty 3 gives normal, and the
    // number 5 with difficulty 6 gives hard. Stars come from the "stars" key whenever it is
    // present, even as the string "5", which reads as 0; otherwise the difficulty stands in. A
    // "stars" value is capped, 500 becoming 99, while a difficulty standing in is not: 12 stays 12
    // and 1e30 saturates at 2147483647. Fractions are cut, so 7.9 is 7.
    const Case cases[] = {
        {R"({"id": "a"})", "easy", 1, 0},
        {R"({"id": "a", "tier": "Hard", "difficulty": 3})", "normal", 2, 3},
        {R"({"id": "a", "tier": "hard", "difficulty": 9})", "hard", 3, 9},
        {R"({"id": "a", "tier": "medium_demon"})", "medium_demon", 7, 0},
        {R"({"id": "a", "tier": 5, "difficulty": 6})", "hard", 3, 6},
        {R"({"id": "a", "difficulty": 0})", "tutorial", 0, 0},
        {R"({"id": "a", "difficulty": -4})", "tutorial", 0, -4},
        {R"({"id": "a", "difficulty": 2})", "easy", 1, 2},
        {R"({"id": "a", "difficulty": 6})", "hard", 3, 6},
        {R"({"id": "a", "difficulty": 7})", "harder", 4, 7},
        {R"({"id": "a", "difficulty": 9})", "insane", 5, 9},
        {R"({"id": "a", "difficulty": 12})", "easy_demon", 6, 12},
        {R"({"id": "a", "difficulty": 7.9})", "harder", 4, 7},
        {R"({"id": "a", "difficulty": 1e30})", "easy_demon", 6, 2147483647},
        {R"({"id": "a", "difficulty": "7"})", "easy", 1, 0},
        {R"({"id": "a", "stars": 0, "difficulty": 7})", "harder", 4, 0},
        {R"({"id": "a", "stars": 4, "difficulty": 7})", "harder", 4, 4},
        {R"({"id": "a", "stars": "5", "difficulty": 7})", "harder", 4, 0},
        {R"({"id": "a", "stars": 500})", "easy", 1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const CatalogEntry e = entry_of(c.entry);
        EXPECT_EQ(LevelMeta::tier(e), c.tier);
        EXPECT_EQ(LevelMeta::tier_index(e), c.index);
        EXPECT_EQ(LevelMeta::stars(e), c.stars);
    }
    // A position past the end: the empty entry.
    EXPECT_EQ(LevelMeta::tier(CatalogEntry{}), "easy");
    EXPECT_EQ(LevelMeta::stars(CatalogEntry{}), 0);
}

class LevelMetaProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests address these entries by position, so new ones belong at the end. Position 1
        // relies on the default prerequisite, 2 switches it off with an empty string, 3 names its
        // own, 4 asks for coins, 5 asks for both, and 6 is not released yet.
        catalog_ = LevelCatalog::from_text(R"({"levels": [
            {"id": "l01_neon_city", "title_en": "Neon City", "title_ru": "Неоновый город", "stars": 3},
            {"id": "l02_cyber_pulse", "title_en": "Cyber Pulse", "coins": 2},
            {"id": "l03_crystal_mines", "title_en": "Crystal Mines", "unlock_after": ""},
            {"id": "b1_hyper_wave", "bonus": true, "unlock_after": "l01_neon_city"},
            {"id": "l04_deep_core", "title_en": "Deep Core", "unlock_coins": 12},
            {"id": "l05_solar_wind", "unlock_after": "l02_cyber_pulse", "unlock_coins": 4},
            {"id": "l06_clockwork", "coming": true}
        ]})");
        // The helper at() indexes without a range check, so a dropped entry has to stop the test
        // here.
        ASSERT_EQ(catalog_.size(), 7u);
        settings_.set_value("language", "en", false);
        L::set_sources({nullptr, &settings_, &catalog_});
        // Built here and not as a plain member, so that the catalogue is already filled when
        // Progress receives it.
        progress_ = std::make_unique<Progress>(cli_, catalog_, settings_);
    }
    // L was given the addresses of fixture members, so they are withdrawn before those members are
    // destroyed.
    void TearDown() override { L::set_sources({}); }

    const CatalogEntry& at(int i) const { return catalog_.entries()[static_cast<size_t>(i)]; }
    // Sets the first n of three slots and clears the others, so a second call replaces the earlier
    // count and does not add to it. An n above 3 still fills only three.
    void give_coins(std::string_view id, int n) {
        LevelRecord& r = progress_->level(id);
        for (int i = 0; i < 3; ++i) r.coins[static_cast<size_t>(i)] = i < n;
    }

    Settings settings_;
    LaunchOptions cli_;
    LevelCatalog catalog_;
    // Declared last and therefore destroyed first, ahead of the objects it was constructed from.
    std::unique_ptr<Progress> progress_;
};

TEST_F(LevelMetaProgressTest, PrerequisitesCoinSlotsAndPositions) {
    EXPECT_EQ(LevelMeta::unlock_after(at(0)), "");               // the first entry
    EXPECT_EQ(LevelMeta::unlock_after(at(1)), "l01_neon_city");  // the entry before it
    EXPECT_EQ(LevelMeta::unlock_after(at(2)), "");               // an empty unlock_after, anywhere
    EXPECT_EQ(LevelMeta::unlock_after(at(3)), "l01_neon_city");  // its own
    EXPECT_EQ(LevelMeta::unlock_after(CatalogEntry{}), "");
    // An entry's own "coins" value sets the number of slots; an entry without one has three.
    EXPECT_EQ(LevelMeta::coin_slots(*progress_, at(1)), 2);
    EXPECT_EQ(LevelMeta::coin_slots(*progress_, at(0)), 3);
    EXPECT_EQ(LevelMeta::coin_slots(*progress_, CatalogEntry{}), 3);  // no id
    EXPECT_EQ(LevelMeta::index_of(catalog_, "l04_deep_core"), 4);
    EXPECT_EQ(LevelMeta::index_of(catalog_, "zz"), -1);
    EXPECT_EQ(LevelMeta::index_of(catalog_, ""), -1);
    EXPECT_EQ(LevelMeta::tier_name(entry_of(R"({"id": "a", "tier": "easy_demon"})")), "Easy Demon");
    settings_.set_value("language", "ru", false);
    EXPECT_EQ(LevelMeta::tier_name(entry_of(R"({"id": "a", "difficulty": 5})")), L::t("TIER_HARD"));
    // Guards the comparison above, which would also hold if both sides had fallen back to the
    // English text.
    EXPECT_NE(L::t("TIER_HARD"), "Hard");
}

TEST_F(LevelMetaProgressTest, LockLinesNameWhatIsStillMissing) {
    struct Case {
        const char* name;
        int entry;
        bool prior_normal, prior_practice;  // the prerequisite's record
        int main_coins, bonus_coins;
        std::vector<std::string> lines;
    };
    // A practice clear is enough to satisfy the prerequisite here, and only main coins count: 9
    // main and 5 bonus coins read as 9 of 12. "Opens later" is the line given when nothing is
    // missing.
    const Case cases[] = {
        {"prerequisite not cleared", 1, false, false, 0, 0, {"Clear “Neon City”"}},
        {"cleared in practice only, no coins needed", 1, false, true, 0, 0, {"Opens later"}},
        {"cleared normally", 1, true, false, 0, 0, {"Opens later"}},
        {"9 main and 5 bonus coins against 12", 4, true, false, 9, 5, {"Coins: 9 of 12"}},
        {"12 main coins", 4, true, false, 12, 0, {"Opens later"}},
        {"both missing, in that order", 5, false, false, 3, 3, {"Clear “Cyber Pulse”", "Coins: 3 of 4"}},
        {"its own prerequisite", 3, false, false, 0, 0, {"Clear “Neon City”"}},
        {"no prerequisite and no coins", 2, false, false, 0, 0, {"Opens later"}},
    };
    // Coins are spread over main levels with three slots; bonus coins sit on the one bonus level.
    const char* main_levels[] = {"l01_neon_city", "l03_crystal_mines", "l04_deep_core", "l05_solar_wind"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one Progress, so the records of the previous row have to go first.
        progress_->data().levels.clear();
        const std::string before = LevelMeta::unlock_after(at(c.entry));
        if (!before.empty()) {
            progress_->level(before).completed = c.prior_normal;
            progress_->level(before).practice_completed = c.prior_practice;
        }
        int left = c.main_coins;
        for (const char* id : main_levels) {
            if (id == before) continue;  // keep the prerequisite's record as the case says
            // Each level takes at most three coins. For entry 5 with 3 main coins, l01_neon_city
            // takes all three and the levels after it are written with none.
            give_coins(id, std::min(left, 3));
            left -= std::min(left, 3);
        }
        if (left > 0) {
            give_coins("l02_cyber_pulse", left);  // the rest on a level with a record of its own
        }
        give_coins("b1_hyper_wave", std::min(c.bonus_coins, 3));
        if (c.bonus_coins > 3) give_coins("zz_unknown", c.bonus_coins - 3);  // ids outside the catalogue
        // Checks the setup itself before the lock lines: the total has to leave out coins on the
        // bonus level and on ids the catalogue does not know. With 5 bonus coins, 3 sit on
        // b1_hyper_wave and 2 on zz_unknown.
        ASSERT_EQ(progress_->total_coins(true), c.main_coins);
        EXPECT_EQ(LevelMeta::unlock_lines(*progress_, at(c.entry)), c.lines);
    }
}

TEST_F(LevelMetaProgressTest, StartIndex) {
    Progress& p = *progress_;
    // Position 6, l06_clockwork, is listed as unlocked on purpose: its "coming" flag must still
    // keep it from being chosen.
    p.data().global.unlocked = {"l01_neon_city", "l02_cyber_pulse", "l06_clockwork"};
    // The preferred id wins even for a locked entry; then the last level shown.
    EXPECT_EQ(LevelMeta::start_index(catalog_, "l01_neon_city", p, "l03_crystal_mines"), 2);
    // An unknown preferred id is passed over, and the last level shown is taken although it is not
    // in the unlocked list.
    EXPECT_EQ(LevelMeta::start_index(catalog_, "l04_deep_core", p, "zz"), 4);
    // Both answers so far were found by id alone, so no level record may have been created.
    EXPECT_TRUE(p.data().levels.empty());
    // Else the first open entry not cleared normally; reading passes leave blank records.
    p.level("l01_neon_city").completed = true;
    p.level("l02_cyber_pulse").practice_completed = true;
    EXPECT_EQ(LevelMeta::start_index(catalog_, "", p), 1);
    p.level("l02_cyber_pulse").completed = true;
    EXPECT_EQ(LevelMeta::start_index(catalog_, "zz", p, ""), 0);  // every open entry is cleared
    // A third record would mean that l06_clockwork had been looked at as an open level.
    EXPECT_EQ(p.data().levels.size(), 2u);                        // a coming entry is never open
    p.data().global.unlocked = {"l01_neon_city", "l02_cyber_pulse", "l03_crystal_mines"};
    p.data().levels.erase("l01_neon_city");
    p.data().levels.erase("l02_cyber_pulse");
    p.level("l02_cyber_pulse").completed = true;
    EXPECT_EQ(LevelMeta::start_index(catalog_, "", p), 0);
    EXPECT_EQ(p.data().levels.count("l01_neon_city"), 1u);  // a blank record, for the next save
    EXPECT_FALSE(p.data().levels.at("l01_neon_city").completed);
    // An empty catalogue gives 0 even with a preferred id, so 0 alone does not prove that an entry
    // exists at that position.
    EXPECT_EQ(LevelMeta::start_index(LevelCatalog{}, "", p, "l01_neon_city"), 0);
}

TEST(LevelMeta, TheShippedCatalogueGivesEveryPlayableLevelItsStars) {
    // Without the key the menus show the difficulty as the level's worth, while a clear earns nothing.
    const std::optional<std::string> text = engine::ResTree::read(LevelCatalog::PATH);
    ASSERT_TRUE(text.has_value());
    const LevelCatalog catalog = LevelCatalog::from_text(*text);
    ASSERT_FALSE(catalog.empty());
    for (const CatalogEntry& e : catalog.entries()) {
        if (!e.coming) {
            // Looks in the raw JSON because the question is whether the key is written at all; an
            // explicit 0 passes.
            EXPECT_NE(json_get(e.raw, "stars"), nullptr) << e.id;
        }
    }
}

}  // namespace
}  // namespace quenlark::core
