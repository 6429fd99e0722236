// The committed level catalogue, read as the game reads it: its entries, their titles in every
// language with a table, and the unlocks and achievements a player meets going through it.

#include "core/level_catalog.h"
#include "core/level_meta.h"
#include "core/locale/l.h"
#include "core/locale/text_table.h"
#include "core/settings.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quenlark::core
