#pragma once

#include "core/level_catalog.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::core {

class Game;
class Progress;

/// The rules that turn a catalogue entry into what the menus show about it (tier, star value, coin
/// slots, why it is still locked) and the position a menu opens at. It writes nothing; the only
/// side effect is the blank level records that reading a record creates. A default-made entry stands
/// for a position past the end of the catalogue.
class LevelMeta {
public:
    LevelMeta() = delete;

    static constexpr const std::array<const char*, 9>& TIERS = LevelCatalog::TIERS;
    /// Tier indices from here on are the demon tiers.
    static constexpr int FIRST_DEMON = 6;

    /// The entry's tier when it names one of TIERS exactly, else the one its difficulty stands for.
    static std::string tier(const CatalogEntry& entry);
    /// 0..8.
    static int tier_index(const CatalogEntry& entry);
    /// The text of "TIER_" and the tier in upper case.
    static std::string tier_name(const CatalogEntry& entry);
    /// The entry's `stars` when the catalogue gives the key, else its difficulty when it gives that,
    /// else 0. What a clear earns is the catalogue's `stars` alone (0 without the key).
    static int32_t stars(const CatalogEntry& entry);
    /// The coin slots (0..3) of the level with the entry's id; 3 for an id the catalogue lacks.
    static int coin_slots(const Progress& progress, const CatalogEntry& entry);
    /// The first position with the id, or -1.
    static int index_of(const LevelCatalog& catalog, std::string_view id);
    /// The level to clear first: the entry's own `unlock_after`, else the entry before it; "" for none.
    static std::string unlock_after(const CatalogEntry& entry);
    /// Why a locked entry is locked: the prerequisite to clear, the main-level coins still missing,
    /// or, when neither is missing, the one generic line. Never empty.
    static std::vector<std::string> unlock_lines(const Progress& progress, const CatalogEntry& entry);

    /// The position a menu opens at: of `prefer` when catalogued, else of the game's level_id when
    /// catalogued, else of the first open entry not cleared in normal mode, else 0 (also for an empty
    /// catalogue: callers check before indexing). The records of the open entries it passes are read,
    /// which creates blank ones.
    static int start_index(const Game& game, Progress& progress, std::string_view prefer = "");
    static int start_index(const LevelCatalog& catalog, std::string_view level_id, Progress& progress,
                           std::string_view prefer = "");
};

}  // namespace quenlark::core
