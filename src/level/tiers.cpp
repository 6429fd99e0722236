#include "level/tiers.h"

namespace quenlark::level {

std::optional<TierSpec> Tiers::find(std::string_view name) {
    for (const Entry& e : TABLE) {
        if (e.name == name) return e.spec;
    }
    return std::nullopt;
}

std::string Tiers::verdict(const std::optional<TierSpec>& tier, double clear_rate) {
    if (!tier) return "no tier";
    if (clear_rate > tier->mc[1]) return "easier";
    if (clear_rate < tier->mc[0]) return "harder";
    return "inside";
}

}  // namespace quenlark::level
