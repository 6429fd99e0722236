// The committed level catalogue, read as the game reads it: its entries, their titles in every
// language with a table, and the unlocks and achievements a player meets going through it.

#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/level_meta.h"
#include "core/locale/l.h"
#include "core/locale/text_table.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core_env.h"
#include "engine/files/res_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::core {
namespace {

/// The former edition's levels, their title keys and difficulties.
struct FormerLevel {
    const char* id;
    const char* title_key;
    int difficulty;
    const char* tier;
};
const FormerLevel FORMER[] = {{"l1_neon_city", "LVL_L1", 2, "easy"},
                              {"l2_cyber_pulse", "LVL_L2", 4, "normal"},
                              {"l3_digital_void", "LVL_L3", 6, "hard"},
                              {"l4_hyper_wave", "LVL_L4", 8, "insane"}};

std::vector<const TextTable*> registered_tables() {
    std::vector<const TextTable*> out{&L::EN, &L::RU};
    for (const L::MoreTable& more : L::MORE) {
        if (more.table) out.push_back(more.table);
    }
    return out;
}

TEST(ShippedCatalogue, FormerLevelsCloseItAsOpenBonusLevelsWithoutCoins) {
    const LevelCatalog catalog = LevelCatalog::load();
    ASSERT_GE(catalog.size(), 4u);
    const size_t first = catalog.size() - 4;
    std::string before;  // the first is open from the start; each other after the one before
    for (size_t i = 0; i < 4; ++i) {
        const FormerLevel& f = FORMER[i];
        const CatalogEntry& e = catalog.entries()[first + i];
        SCOPED_TRACE(f.id);
        EXPECT_EQ(e.id, f.id);
        EXPECT_FALSE(e.coming);
        EXPECT_TRUE(e.bonus);
        EXPECT_EQ(e.coins, 0);
        EXPECT_EQ(e.world, "w1");
        EXPECT_EQ(json_get(e.raw, "tier"), nullptr);  // derived from the difficulty
        EXPECT_EQ(LevelMeta::tier(e), f.tier);
        EXPECT_EQ(e.difficulty, f.difficulty);
        EXPECT_EQ(e.stars, f.difficulty);
        ASSERT_NE(json_get(e.raw, "unlock_after"), nullptr);
        EXPECT_EQ(e.unlock_after, before);
        before = f.id;
    }
}

TEST(ShippedCatalogue, EveryLevelHasATitleInEveryLanguageWithATable) {
    const LevelCatalog catalog = LevelCatalog::load();
    ASSERT_FALSE(catalog.empty());
    Settings settings;
    L::set_sources({nullptr, &settings, &catalog});
    for (const TextTable* table : registered_tables()) {
        const std::string code(table->code());
        SCOPED_TRACE(code);
        settings.set_value("language", code, false);
        ASSERT_EQ(L::lang(), code);
        for (const CatalogEntry& e : catalog.entries()) {
            SCOPED_TRACE(e.id);
            const std::string title = L::level_title(e.id);
            EXPECT_FALSE(title.empty());
            EXPECT_NE(title, e.id);
            const FormerLevel* former = nullptr;
            for (const FormerLevel& f : FORMER) {
                if (e.id == f.id) former = &f;
            }
            if (former != nullptr) {
                // Their titles are text keys; a catalogue title would never be shown.
                EXPECT_EQ(title, L::t(former->title_key));
                for (const auto& [key, value] : e.raw.items()) EXPECT_FALSE(key.starts_with("title_")) << key;
            } else {
                EXPECT_EQ(title, json_string(e.raw, "title_" + code, ""));
            }
        }
    }
    L::set_sources({});
}

TEST(ShippedCatalogue, ListsEveryLevelOnceWithItsLevelFileAndCoinSlots) {
    const LevelCatalog catalog = LevelCatalog::load();
    const std::vector<std::string> want = {
        "l01_neon_city",  "l02_cyber_pulse", "l03_crystal_mines", "l04_abyss",       "l05_solar_wind",
        "l06_clockwork",  "l07_frost_spire", "l08_reactor_core",  "l09_mirage",      "l10_storm_front",
        "l11_eclipse",    "l12_singularity", "b1_hyper_wave",     "b2_pulsar",       "b3_overclock",
        "l1_neon_city",   "l2_cyber_pulse",  "l3_digital_void",   "l4_hyper_wave"};
    std::vector<std::string> ids;
    for (const CatalogEntry& e : catalog.entries()) ids.push_back(e.id);
    EXPECT_EQ(ids, want);
    for (const CatalogEntry& e : catalog.entries()) {
        SCOPED_TRACE(e.id);
        EXPECT_FALSE(e.coming);
        // The star value the menus show is what a clear earns.
        ASSERT_NE(json_get(e.raw, "stars"), nullptr);
        EXPECT_EQ(e.stars, e.difficulty);
        const std::optional<std::string> text = engine::ResTree::read("levels/build/" + e.id + ".json");
        ASSERT_TRUE(text.has_value());
        const std::optional<Json> level = json_parse(*text);
        ASSERT_TRUE(level.has_value());
        const Json* meta = json_object(*level, "meta");
        const Json* coins = meta != nullptr ? json_array(*meta, "coins") : nullptr;
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(static_cast<int32_t>(coins->size()), e.coins);
    }
}

/// A progress service over the committed catalogue in a temporary user folder.
class ShippedCatalogueProgress : public test::CoreEnv {
protected:
    void SetUp() override {
        CoreEnv::SetUp();
        catalog_ = LevelCatalog::load();
        ASSERT_FALSE(catalog_.empty());
        settings_.set_value("language", "en", false);
        L::set_sources({nullptr, &settings_, &catalog_});
        progress_ = std::make_unique<Progress>(cli_, catalog_, settings_);
        progress_->start();
    }
    void TearDown() override {
        progress_.reset();
        L::set_sources({});
        CoreEnv::TearDown();
    }
    /// A clear of the level taking the given coin slots.
    void clear(const std::string& id, Json coins = Json::array()) {
        progress_->on_attempt_end(id, 100.0, 10, 60.0, false, true, 0, coins);
    }
    std::vector<std::string> open_levels() const {
        std::vector<std::string> out;
        for (const CatalogEntry& e : catalog_.entries()) {
            if (progress_->is_unlocked(e.id)) out.push_back(e.id);
        }
        return out;
    }

    Settings settings_;
    LaunchOptions cli_;
    LevelCatalog catalog_;
    std::unique_ptr<Progress> progress_;
};

TEST_F(ShippedCatalogueProgress, APlayerOpensTheLevelsAndEarnsTheAchievementsInOrder) {
    Progress& p = *progress_;
    EXPECT_EQ(open_levels(), (std::vector<std::string>{"l01_neon_city", "l1_neon_city"}));

    // Eleven main-level coins over l01 to l08: b1 waits for its twelfth.
    const Json all = Json::array({0, 1, 2});
    const std::vector<Json> coins = {all, all, all, Json::array({0, 1}), Json::array(), Json::array(),
                                     Json::array(), Json::array()};
    for (int i = 0; i < 8; ++i) clear(catalog_.entries()[static_cast<size_t>(i)].id, coins[static_cast<size_t>(i)]);
    EXPECT_EQ(p.total_coins(true), 11);
    const CatalogEntry& b1 = *catalog_.find("b1_hyper_wave");
    const std::vector<std::string>& opened = p.data().global.unlocked;
    auto b1_opened = [&] { return std::find(opened.begin(), opened.end(), b1.id) != opened.end(); };
    EXPECT_FALSE(b1_opened());
    EXPECT_FALSE(p.is_unlocked(b1.id));
    EXPECT_EQ(LevelMeta::unlock_lines(p, b1), (std::vector<std::string>{"Coins: 11 of 12"}));
    clear("l05_solar_wind", Json::array({2}));
    EXPECT_TRUE(b1_opened());
    EXPECT_EQ(p.is_unlocked(b1.id), !b1.coming);  // playable once its chart is in

    // The twelve main levels grant trilogy; beyond waits for every bonus and former level.
    for (const char* id : {"l09_mirage", "l10_storm_front", "l11_eclipse"}) clear(id);
    EXPECT_FALSE(p.has_achievement("trilogy"));
    clear("l12_singularity");
    EXPECT_TRUE(p.has_achievement("trilogy"));
    for (const char* id : {"b1_hyper_wave", "b2_pulsar", "b3_overclock", "l1_neon_city", "l2_cyber_pulse",
                           "l3_digital_void"}) {
        clear(id);
        EXPECT_FALSE(p.has_achievement("beyond")) << id;
    }
    clear("l4_hyper_wave");
    EXPECT_TRUE(p.has_achievement("beyond"));

    // Every coin of the main and bonus levels; the former levels have none.
    EXPECT_FALSE(p.has_achievement("collector"));
    for (size_t i = 0; i < 15; ++i) clear(catalog_.entries()[i].id, all);
    EXPECT_TRUE(p.has_achievement("collector"));
    EXPECT_EQ(p.total_coins(), 45);
}

}  // namespace
}  // namespace quenlark::core
