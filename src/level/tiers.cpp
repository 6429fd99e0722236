/*
 * Finds a tier by a linear search of the constant table and places a clear rate against that
 * tier's band.
 */
#include "level/tiers.h"

#include "sim/level_data.h"

namespace quenlark::level {

std::optional<TierSpec> Tiers::find(std::string_view name) {
    for (const Entry& e : TABLE) {
        if (e.name == name) return e.spec;
    }
    return std::nullopt;
}

std::optional<TierSpec> Tiers::of(const sim::LevelData& level) { return find(json_string(level.meta, "tier", "")); }

std::string Tiers::verdict(const std::optional<TierSpec>& tier, double clear_rate) {
    if (!tier) return "no tier";
    // With a band of 0.25 to 0.5, 0.51 is easier and 0.5 itself is inside.
    if (clear_rate > tier->mc[1]) return "easier";
    if (clear_rate < tier->mc[0]) return "harder";
    return "inside";
}

}  // namespace quenlark::level
