#include "core/garage.h"

#include "core/progress.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace quenlark::core {
namespace {

const ItemSpec* find_item(std::string_view item) {
    for (const ItemSpec& s : Garage::ITEMS) {
        if (s.id == item) return &s;
    }
    return nullptr;
}

const LegacySkin* find_skin(std::string_view id) {
    for (const LegacySkin& s : Skins::LIST) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

/// The whole number a rule's argument names; nothing for any other text, so such a rule is never met.
std::optional<int64_t> rule_number(std::string_view arg) {
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
    if (ec != std::errc() || end != arg.data() + arg.size()) return std::nullopt;
    return n;
}

}  // namespace

std::vector<std::string> Garage::ids(std::string_view kind) {
    std::vector<std::string> out;
    for (const ItemSpec& s : ITEMS) {
        if (s.kind == kind) out.emplace_back(s.id);
    }
    return out;
}

std::string Garage::kind_of(std::string_view item) {
    const ItemSpec* s = find_item(item);
    return s ? std::string(s->kind) : std::string();
}

std::string Garage::unlock_of(std::string_view item) {
    const ItemSpec* s = find_item(item);
    return s ? std::string(s->unlock) : std::string();
}

bool Garage::condition_met(const Progress& progress, std::string_view rule) {
    if (rule.empty()) return true;
    const size_t colon = rule.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view prefix = rule.substr(0, colon);
    const std::string_view arg = rule.substr(colon + 1);
    if (prefix == "ach") return progress.has_achievement(arg);
    if (prefix == "badge") return progress.has_badge(arg);
    if (prefix == "clear") {
        const LevelRecord* rec = progress.find_level(arg);
        return rec && rec->completed;
    }
    if (prefix == "coins" || prefix == "stars") {
        const std::optional<int64_t> n = rule_number(arg);
        const GlobalTotals& g = progress.data().global;
        return n && (prefix == "coins" ? g.coins : g.stars) >= *n;
    }
    return false;  // "gift" and anything unknown
}

std::vector<std::string> Garage::sync(Progress& progress, bool announce) {
    std::vector<std::string> added;
    for (const ItemSpec& s : ITEMS) {
        if (progress.has_item(s.kind, s.id) || !condition_met(progress, s.unlock)) continue;
        if (progress._add_item(s.kind, s.id, announce)) added.emplace_back(s.id);
    }
    return added;
}

std::vector<std::string> Skins::ids() {
    std::vector<std::string> out;
    for (const LegacySkin& s : LIST) out.emplace_back(s.id);
    return out;
}

std::string Skins::unlock_of(std::string_view id) {
    const LegacySkin* s = find_skin(id);
    return s ? std::string(s->unlock) : std::string();
}

bool Skins::is_skin(std::string_view id) { return find_skin(id) != nullptr; }

bool Skins::is_unlocked(const Progress& progress, std::string_view id) {
    const std::string unlock = unlock_of(id);
    return unlock.empty() || progress.has_achievement(unlock) || progress.has_item("cube", "cube_" + std::string(id)) ||
           progress.dev_unlock_all();
}

}  // namespace quenlark::core
