/*
 * Turns progress digests into JSON and back, and compares and merges them. from_cloud is the way
 * in for a peer's data and drops what it does not recognise. canonical brings a digest to one
 * form, and join, within and digest_text pass their arguments through it first, so callers may
 * hand them unsorted or repeated ids. The functions keep no state between calls and leave their
 * arguments unchanged.
 */
#include "sync/cloud_snapshot.h"

#include <algorithm>
#include <optional>

namespace quenlark::sync {
namespace {

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void append_unique(std::vector<std::string>& list, std::string_view id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.emplace_back(id);
}

std::array<bool, 3> coin_flags(const Json& value) {
    std::array<bool, 3> out{};
    if (!value.is_array()) return out;
    // A short array leaves the remaining flags false and extra entries are ignored: [true, 1]
    // gives true, false, false, as the number 1 is not a boolean.
    for (size_t i = 0; i < out.size() && i < value.size(); ++i) out[i] = value[i].is_boolean() && value[i].get<bool>();
    return out;
}

std::vector<std::string> sorted_unique(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

SnapshotLevel clean_level(SnapshotLevel l) {
    // Only a done level may read 100: an open one at 120 becomes 99 and one at -5 becomes 0, while
    // a done level gets 100 whatever it stored.
    l.pct = l.done ? 100 : std::clamp(l.pct, 0, MAX_OPEN_PCT);
    return l;
}

/// Every id of `big` holds every id of `small`; both sorted.
bool includes(const std::vector<std::string>& small, const std::vector<std::string>& big) {
    return std::includes(big.begin(), big.end(), small.begin(), small.end());
}

}  // namespace

bool SnapshotLevel::empty() const { return !done && pct <= 0 && !coins[0] && !coins[1] && !coins[2]; }

Json CloudSnapshot::to_json() const {
    Json lv = Json::object();
    for (const auto& [id, l] : levels) lv[id] = Json{{"done", l.done}, {"coins", l.coins}, {"pct", l.pct}};
    Json j = Json::object();
    j["levels"] = std::move(lv);
    j["achievements"] = achievements;
    j["items"] = items;
    return j;
}

CloudSnapshot from_cloud(const Json& value) {
    CloudSnapshot out;
    if (!value.is_object()) return out;
    if (const Json* levels = json_object(value, "levels")) {
        // Walks the fixed list rather than the peer's keys, so unknown ids are not read and the
        // result has at most one entry for each known level.
        for (std::string_view id : LEVELS) {
            const Json* in = json_object(*levels, id);
            if (!in) continue;
            SnapshotLevel l;
            const Json* done = json_get(*in, "done");
            l.done = done && done->is_boolean() && done->get<bool>();
            if (l.done) {
                l.pct = 100;
            } else if (const Json* pct = json_get(*in, "pct")) {
                const std::optional<double> n = json_number(*pct);
                // The clamp runs on the 64-bit value before the cast, so a huge number ends at 99
                // instead of overflowing int32_t; 57.9 becomes 57, and a value that is no number
                // becomes 0.
                l.pct = n ? static_cast<int32_t>(std::clamp<int64_t>(saturate_i64(*n, 0), 0, MAX_OPEN_PCT)) : 0;
            }
            if (const Json* coins = json_get(*in, "coins")) l.coins = coin_flags(*coins);
            out.levels.emplace(std::string(id), l);
        }
    }
    const auto texts = [&](std::string_view key, const auto& list, std::vector<std::string>& into) {
        const Json* arr = json_array(value, key);
        if (!arr) return;
        for (const Json& v : *arr) {
            if (v.is_string() && listed(list, v.get_ref<const std::string&>())) {
                append_unique(into, v.get_ref<const std::string&>());
            }
        }
    };
    texts("achievements", ACHIEVEMENTS, out.achievements);
    texts("items", ITEMS, out.items);
    return out;
}

CloudSnapshot canonical(const CloudSnapshot& s) {
    CloudSnapshot out;
    for (const auto& [id, l] : s.levels) {
        const SnapshotLevel c = clean_level(l);
        // An empty level is dropped because it means the same as an absent one; kept, it would
        // make two digests of equal progress compare and print differently.
        if (!c.empty() && listed(LEVELS, id)) out.levels.emplace(id, c);
    }
    for (const std::string& a : s.achievements) {
        if (listed(ACHIEVEMENTS, a)) out.achievements.push_back(a);
    }
    for (const std::string& i : s.items) {
        if (listed(ITEMS, i)) out.items.push_back(i);
    }
    out.achievements = sorted_unique(std::move(out.achievements));
    out.items = sorted_unique(std::move(out.items));
    return out;
}

CloudSnapshot join(const CloudSnapshot& a, const CloudSnapshot& b) {
    CloudSnapshot out = canonical(a);
    const CloudSnapshot cb = canonical(b);
    for (const auto& [id, l] : cb.levels) {
        // operator[] adds a default level when only b has this id, and merging into that yields
        // b's values. With 40 % open here and done in b the result is done at 100 %; 40 % against
        // 70 % gives 70 %.
        SnapshotLevel& mine = out.levels[id];
        mine.done = mine.done || l.done;
        for (size_t i = 0; i < mine.coins.size(); ++i) mine.coins[i] = mine.coins[i] || l.coins[i];
        mine.pct = mine.done ? 100 : std::max(mine.pct, l.pct);
    }
    out.achievements.insert(out.achievements.end(), cb.achievements.begin(), cb.achievements.end());
    out.items.insert(out.items.end(), cb.items.begin(), cb.items.end());
    out.achievements = sorted_unique(std::move(out.achievements));
    out.items = sorted_unique(std::move(out.items));
    return out;
}

bool within(const CloudSnapshot& a, const CloudSnapshot& b) {
    const CloudSnapshot ca = canonical(a);
    const CloudSnapshot cb = canonical(b);
    for (const auto& [id, l] : ca.levels) {
        const auto it = cb.levels.find(id);
        if (it == cb.levels.end()) return false;
        const SnapshotLevel& o = it->second;
        if (l.done && !o.done) return false;
        if (l.pct > o.pct) return false;
        for (size_t i = 0; i < l.coins.size(); ++i) {
            if (l.coins[i] && !o.coins[i]) return false;
        }
    }
    return includes(ca.achievements, cb.achievements) && includes(ca.items, cb.items);
}

std::string digest_text(const CloudSnapshot& s) {
    // Going through canonical first makes the order of the ids in s irrelevant; a failed write
    // gives an empty text.
    Result<std::string> text = json_write(canonical(s).to_json(), JsonWriteOptions{-1, ' ', true});
    return text.ok ? std::move(text.value) : std::string();
}

}  // namespace quenlark::sync
