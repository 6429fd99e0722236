/*
 * Turns the catalogue's JSON text into an ordered list of level entries and answers lookups on it.
 * Loading runs as a chain from resource text to parsed document to entries, and a failure at
 * either of the first two steps yields an empty catalogue instead of an error. Order matters while
 * reading, because an entry's default prerequisite is the entry kept just before it.
 */
#include "core/level_catalog.h"

#include "base/log.h"
#include "base/paths.h"
#include "engine/files/res_tree.h"

#include <algorithm>

namespace quenlark::core {
namespace {

CatalogEntry read_entry(const Json& e, std::string id, const std::string& previous_id) {
    CatalogEntry out;
    out.id = std::move(id);
    out.coming = json_bool(e, "coming", false);
    out.world = json_string(e, "world", "w1");
    if (!is_plain_id(out.world)) {
        log_warn("LevelCatalog: level %s has a bad world; using w1", out.id.c_str());
        out.world = "w1";
    }
    out.stars = std::clamp(json_i32(e, "stars", 0), 0, 99);
    out.coins = std::clamp(json_i32(e, "coins", 3), 0, 3);
    out.bonus = json_bool(e, "bonus", false);
    // Only a default: the first kept entry gets "" here and so has no prerequisite.
    out.unlock_after = json_string(e, "unlock_after", previous_id);
    out.unlock_coins = json_i32(e, "unlock_coins", 0);
    out.difficulty = json_i32(e, "difficulty", 1);
    const std::string tier = json_string(e, "tier", "");
    out.tier = LevelCatalog::is_tier(tier) ? tier : LevelCatalog::tier_for_difficulty(out.difficulty);
    out.bpm = json_i32(e, "bpm", 0);
    out.theme = json_string(e, "theme", out.id);
    // Kept whole because title() looks up its language keys here, and LevelMeta::stars needs to
    // tell an absent key from a defaulted 0.
    out.raw = e;
    return out;
}

}  // namespace

std::string CatalogEntry::title(std::string_view language) const {
    const std::string own = json_string(raw, "title_" + std::string(language), "");
    if (!own.empty()) return own;
    const std::string en = json_string(raw, "title_en", "");
    return en.empty() ? id : en;
}

bool LevelCatalog::is_tier(std::string_view name) {
    return std::find(TIERS.begin(), TIERS.end(), name) != TIERS.end();
}

// Never yields "medium_demon" or "hard_demon": 10 and above give "easy_demon", so an entry must
// name those two tiers itself.
std::string LevelCatalog::tier_for_difficulty(int64_t d) {
    if (d <= 0) return "tutorial";
    if (d <= 2) return "easy";
    if (d <= 4) return "normal";
    if (d <= 6) return "hard";
    if (d == 7) return "harder";
    if (d <= 9) return "insane";
    return "easy_demon";
}

LevelCatalog LevelCatalog::load() {
    const std::optional<std::string> text = engine::ResTree::read(PATH, JSON_MAX_BYTES);
    return text ? from_text(*text) : LevelCatalog{};
}

LevelCatalog LevelCatalog::from_text(std::string_view text) {
    const std::optional<Json> doc = json_parse(text);
    return doc ? from_json(*doc) : LevelCatalog{};
}

LevelCatalog LevelCatalog::from_json(const Json& doc) {
    LevelCatalog out;
    const Json* levels = json_array(doc, "levels");
    if (!levels) return out;
    int index = 0;
    for (const Json& e : *levels) {
        // Counted before the checks, so a warning gives the position in the file even after
        // earlier entries were dropped.
        const int i = index++;
        if (!e.is_object()) {
            log_warn("LevelCatalog: entry %d is not an object", i);
            continue;
        }
        const Json* id = json_get(e, "id");
        if (!id || !id->is_string()) {
            log_warn("LevelCatalog: entry %d has no id", i);
            continue;
        }
        if (!is_plain_id(id->get_ref<const std::string&>())) {
            log_warn("LevelCatalog: entry %d has an id that is not a plain level id", i);
            continue;
        }
        // The last entry kept, not the last one written: with a, a dropped entry, then c, c
        // defaults to unlocking after a.
        const std::string previous = out.entries_.empty() ? std::string() : out.entries_.back().id;
        out.entries_.push_back(read_entry(e, id->get<std::string>(), previous));
    }
    return out;
}

// The pointer refers into entries_, so it must not outlive this catalogue.
const CatalogEntry* LevelCatalog::find(std::string_view id) const {
    for (const CatalogEntry& e : entries_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

}  // namespace quenlark::core
