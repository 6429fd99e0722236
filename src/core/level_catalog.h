#pragma once

#include "base/json.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::core {

/// One level of the catalogue, with every key's default filled in.
struct CatalogEntry {
    std::string id;              ///< a plain id: the level file and the song are named by it
    bool coming = false;         ///< listed but never playable or unlocked
    std::string world = "w1";    ///< art world folder
    int32_t stars = 0;           ///< stars a normal clear earns, 0..99
    int32_t coins = 3;           ///< coin slots, 0..3
    bool bonus = false;
    std::string unlock_after;    ///< level to clear first; "" for none
    int32_t unlock_coins = 0;    ///< main-level coins needed
    int32_t difficulty = 1;
    std::string tier;            ///< one of LevelCatalog::TIERS
    int32_t bpm = 0;
    std::string theme;           ///< palette source; the id when absent
    Json raw = Json::object();   ///< the entry as written (titles, keys other readers use)

    /// title_<language>, else title_en, else the id.
    std::string title(std::string_view language) const;
};

/// The ordered list of the game's levels, read from levels/catalog.json of the resource tree. Its
/// order is the level select's, the unlock order and the benchmark order.
class LevelCatalog {
public:
    static constexpr const char* PATH = "levels/catalog.json";
    /// The nine difficulty tiers, easiest first.
    static constexpr std::array<const char*, 9> TIERS{"tutorial", "easy",       "normal",       "hard",     "harder",
                                                      "insane",   "easy_demon", "medium_demon", "hard_demon"};

    /// The resource tree's catalogue; empty when the file is missing or not a catalogue.
    static LevelCatalog load();
    static LevelCatalog from_text(std::string_view text);
    /// Entries that are not objects, lack an id or whose id is not a plain id are dropped with a
    /// warning; the rest keep their order.
    static LevelCatalog from_json(const Json& doc);

    static bool is_tier(std::string_view name);
    /// The tier a difficulty number stands for when an entry names none.
    static std::string tier_for_difficulty(int64_t difficulty);

    const std::vector<CatalogEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    /// The first entry with the id, or null.
    const CatalogEntry* find(std::string_view id) const;

private:
    std::vector<CatalogEntry> entries_;
};

}  // namespace quenlark::core
