#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::core {

class Progress;

/// One garage item and the rule that unlocks it: "" (free) or "<prefix>:<argument>" with the prefix
/// ach, clear, coins, stars, badge or gift.
struct ItemSpec {
    std::string_view kind;
    std::string_view id;
    std::string_view unlock;
};

/// The cosmetic items of the garage. Ownership and selection live in the save; sync turns met rules
/// into ownership.
class Garage {
public:
    Garage() = delete;

    /// The garage kinds of the eight player modes (ufo before wave).
    static constexpr std::array<std::string_view, 8> MODE_KINDS{"cube", "ship",  "ball",   "ufo",
                                                                "wave", "robot", "spider", "swing"};

    /// By kind in garage tab order, each kind in tile order; a kind's first item is free and its default.
    static constexpr std::array<ItemSpec, 43> ITEMS{{
        {"cube", "cube_signal", ""},
        {"cube", "cube_pulse", "ach:first_signal"},
        {"cube", "cube_prism", "ach:trilogy"},
        {"cube", "cube_core", "ach:thousand_jumps"},
        {"cube", "cube_veteran", "badge:veteran_1x"},
        {"cube", "cube_aurora", "gift:app"},
        {"ship", "ship_01", ""},
        {"ship", "ship_02", "clear:l02_cyber_pulse"},
        {"ship", "ship_03", "coins:9"},
        {"ship", "ship_04", "ach:pilot"},
        {"ball", "ball_01", ""},
        {"ball", "ball_02", "clear:l03_crystal_mines"},
        {"ball", "ball_03", "coins:12"},
        {"ball", "ball_04", "stars:30"},
        {"ufo", "ufo_01", ""},
        {"ufo", "ufo_02", "clear:l04_abyss"},
        {"ufo", "ufo_03", "coins:15"},
        {"ufo", "ufo_04", "stars:40"},
        {"wave", "wave_01", ""},
        {"wave", "wave_02", "clear:l05_solar_wind"},
        {"wave", "wave_03", "coins:18"},
        {"wave", "wave_04", "ach:flipper"},
        {"robot", "robot_01", ""},
        {"robot", "robot_02", "clear:l06_clockwork"},
        {"robot", "robot_03", "coins:21"},
        {"robot", "robot_04", "stars:50"},
        {"spider", "spider_01", ""},
        {"spider", "spider_02", "clear:l07_frost_spire"},
        {"spider", "spider_03", "coins:24"},
        {"spider", "spider_04", "ach:cool_head"},
        {"swing", "swing_01", ""},
        {"swing", "swing_02", "clear:l08_reactor_core"},
        {"swing", "swing_03", "coins:27"},
        {"swing", "swing_04", "stars:60"},
        {"trail", "trail_01", ""},
        {"trail", "trail_02", "clear:l01_neon_city"},
        {"trail", "trail_03", "coins:3"},
        {"trail", "trail_04", "ach:in_rhythm"},
        {"trail", "trail_05", "clear:l12_singularity"},
        {"death_fx", "death_fx_01", ""},
        {"death_fx", "death_fx_02", "ach:persistence"},
        {"death_fx", "death_fx_03", "coins:6"},
        {"death_fx", "death_fx_04", "ach:beyond"},
    }};

    /// The kind's item ids in tile order; empty for a text that is not a kind.
    static std::vector<std::string> ids(std::string_view kind);
    /// The kind that lists the item, or "".
    static std::string kind_of(std::string_view item);
    /// The item's rule; "" for a free item or one outside the table.
    static std::string unlock_of(std::string_view item);
    /// "" is met; "gift:" never is, nor a rule without ":" or with another prefix. "coins:" counts the
    /// coins of every level, bonus levels included.
    static bool condition_met(const Progress& progress, std::string_view rule);
    /// Owns every item, in table order, whose rule is met and that is not owned yet, announcing each
    /// when asked; returns the ids newly owned.
    static std::vector<std::string> sync(Progress& progress, bool announce = true);
};

/// One cube skin of the former edition, owned through its cube item "cube_<id>".
struct LegacySkin {
    std::string_view id;
    std::string_view unlock;  ///< the achievement that opens it, "" when free
};

class Skins {
public:
    Skins() = delete;

    static constexpr std::array<LegacySkin, 4> LIST{{
        {"signal", ""},
        {"pulse", "first_signal"},
        {"prism", "trilogy"},
        {"core", "thousand_jumps"},
    }};

    static std::vector<std::string> ids();
    /// The achievement that opens the skin; "" for a free skin or an id outside LIST.
    static std::string unlock_of(std::string_view id);
    /// True for a free skin (and an id outside LIST), a held achievement, an owned cube item, or with
    /// dev_unlock_all on.
    static bool is_unlocked(const Progress& progress, std::string_view id);
    static bool is_skin(std::string_view id);
};

}  // namespace quenlark::core
