#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::sim {
class LevelData;
}

namespace quenlark::level {

/// How forgiving a level of one difficulty tier must be.
struct TierSpec {
    double min_ms = 0.0;         // narrowest acceptable press window of any measured press
    double med_ms = 0.0;         // least acceptable median press window
    double ship_gap = 0.0;       // blocks: least corridor gap of ship, ufo and swing sections
    double wave_gap = 0.0;       // blocks: least corridor gap of a normal-size wave section
    double wave_mini_gap = 0.0;  // blocks: the same at mini size
    double sigma_ms = 0.0;       // spread of the simulated player's reaction in flight trials
    std::array<double, 2> mc{};    // expected clear-rate band [low, high], 0..1
    std::array<double, 2> taps{};  // expected taps per second of each "drop" section [low, high]
    bool operator==(const TierSpec&) const = default;
};

/// The nine difficulty tiers that levels are written and judged against, and the sighting lead times.
struct Tiers {
    Tiers() = delete;

    struct Entry {
        std::string_view name;
        TierSpec spec;
    };
    static constexpr int COUNT = 9;

    /// Tier name -> spec, easiest first. Names are compared case-sensitively.
    static constexpr std::array<Entry, COUNT> TABLE = {{
        {"tutorial", {150.0, 250.0, 5.0, 5.0, 4.5, 35.0, {0.85, 1.0}, {0.4, 0.8}}},
        {"easy", {100.0, 180.0, 4.0, 4.0, 3.5, 30.0, {0.4, 0.7}, {0.7, 0.9}}},
        {"normal", {80.0, 150.0, 3.5, 3.5, 3.0, 25.0, {0.25, 0.5}, {0.8, 1.0}}},
        {"hard", {60.0, 120.0, 3.0, 3.0, 2.5, 20.0, {0.15, 0.35}, {0.9, 1.1}}},
        {"harder", {50.0, 100.0, 2.5, 2.5, 2.0, 18.0, {0.1, 0.25}, {1.0, 1.2}}},
        {"insane", {40.0, 80.0, 2.0, 2.0, 1.5, 15.0, {0.05, 0.2}, {1.2, 1.5}}},
        {"easy_demon", {33.0, 70.0, 1.75, 1.75, 1.25, 12.0, {0.04, 0.15}, {1.5, 2.0}}},
        {"medium_demon", {25.0, 60.0, 1.5, 1.5, 1.0, 10.0, {0.03, 0.12}, {1.5, 2.2}}},
        {"hard_demon", {20.0, 50.0, 1.25, 1.0, 1.0, 8.0, {0.02, 0.1}, {1.5, 2.5}}},
    }};

    /// Least time (s) a hazard, orb or pad must have been in view before the player reaches it,
    /// indexed by Speed; the same for every tier.
    static constexpr std::array<double, 5> VIS_S = {1.1, 0.95, 0.75, 0.6, 0.5};

    /// The row of `TABLE` with exactly this name; empty for any other text.
    static std::optional<TierSpec> find(std::string_view name);
    /// The row named by the level's meta "tier"; empty when it has none or names no tier, which the
    /// validator takes as "judge by the difficulty number".
    static std::optional<TierSpec> of(const sim::LevelData& level);
    /// "no tier" for an empty spec; "easier" above the clear-rate band, "harder" below it, "inside"
    /// within it (both ends included).
    static std::string verdict(const std::optional<TierSpec>& tier, double clear_rate);
};

}  // namespace quenlark::level
