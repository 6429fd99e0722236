#include "core/level_meta.h"

#include "base/json.h"
#include "core/game.h"
#include "core/locale/l.h"
#include "core/progress.h"
#include "engine/text/text_case.h"
#include "engine/text/text_format.h"

#include <algorithm>

namespace quenlark::core {

std::string LevelMeta::tier(const CatalogEntry& entry) {
    // The catalogue reader already resolves the tier; a made-up entry may still carry any text.
    return LevelCatalog::is_tier(entry.tier) ? entry.tier : LevelCatalog::tier_for_difficulty(entry.difficulty);
}

int LevelMeta::tier_index(const CatalogEntry& entry) {
    const std::string t = tier(entry);
    for (size_t i = 0; i < TIERS.size(); ++i) {
        if (t == TIERS[i]) return static_cast<int>(i);
    }
    return 1;
}

std::string LevelMeta::tier_name(const CatalogEntry& entry) {
    return L::t("TIER_" + engine::to_upper_text(tier(entry)));
}

int32_t LevelMeta::stars(const CatalogEntry& entry) {
    if (json_get(entry.raw, "stars")) return entry.stars;
    // A difficulty of the wrong type counts as absent here, as it does for the tier.
    const Json* d = json_get(entry.raw, "difficulty");
    return d && d->is_number() ? entry.difficulty : 0;
}

int LevelMeta::coin_slots(const Progress& progress, const CatalogEntry& entry) { return progress.coin_slots(entry.id); }

int LevelMeta::index_of(const LevelCatalog& catalog, std::string_view id) {
    const std::vector<CatalogEntry>& e = catalog.entries();
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

std::string LevelMeta::unlock_after(const CatalogEntry& entry) {
    // The reader gives an entry without the key the id of the entry before it, which is the
    // prerequisite the progress service opens levels by.
    return entry.unlock_after;
}

std::vector<std::string> LevelMeta::unlock_lines(const Progress& progress, const CatalogEntry& entry) {
    std::vector<std::string> lines;
    const std::string before = unlock_after(entry);
    if (!before.empty() && !progress._cleared(before)) {
        lines.push_back(engine::format_text(L::t("UNLOCK_CLEAR"), {L::level_title(before)}));
    }
    if (entry.unlock_coins > 0) {
        const int64_t held = progress.total_coins(true);
        if (held < entry.unlock_coins) {
            lines.push_back(engine::format_text(L::t("UNLOCK_COINS"), {held, int64_t{entry.unlock_coins}}));
        }
    }
    if (lines.empty()) lines.push_back(L::t("LOCKED_GENERIC"));
    return lines;
}

int LevelMeta::start_index(const Game& game, Progress& progress, std::string_view prefer) {
    return start_index(game.catalog, game.level_id, progress, prefer);
}

int LevelMeta::start_index(const LevelCatalog& catalog, std::string_view level_id, Progress& progress,
                           std::string_view prefer) {
    for (std::string_view id : {prefer, level_id}) {
        if (const int i = index_of(catalog, id); i >= 0) return i;
    }
    const std::vector<CatalogEntry>& e = catalog.entries();
    for (size_t i = 0; i < e.size(); ++i) {
        if (progress.is_unlocked(e[i].id) && !progress.level(e[i].id).completed) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace quenlark::core
