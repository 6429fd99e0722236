#pragma once

#include "base/color.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {
class Texture;
}

namespace quenlark::core {

class Progress;

/// One garage item and the rule that unlocks it: "" (free) or "<prefix>:<argument>" with the prefix
/// ach, clear, coins, stars, badge or gift.
struct ItemSpec {
    std::string_view kind;
    std::string_view id;
    std::string_view unlock;
};

enum class TrailPattern : uint8_t { SOLID, DASHES, DOTS };

/// How a trail item draws the player view's trail.
struct TrailStyle {
    float width = 1.0f;  ///< multiplier of the base trail's width
    float len = 1.0f;    ///< multiplier of the base trail's length
    TrailPattern pattern = TrailPattern::SOLID;
    bool spectrum = false;  ///< coloured from the palette's first tone instead of the player's colours

    bool operator==(const TrailStyle&) const = default;
};

/// How a death effect bursts.
struct DeathStyle {
    int32_t n = 12;        ///< particles
    float speed = 420.0f;  ///< px/s
    float life = 0.45f;    ///< seconds
    bool pixels = false;   ///< square pixels instead of streaks
    bool ring = false;     ///< an expanding ring
    bool flash = false;

    bool operator==(const DeathStyle&) const = default;
};

/// The mask and glow pictures of an item's player figure.
struct IconTextures {
    std::shared_ptr<engine::Texture> mask;
    std::shared_ptr<engine::Texture> glow;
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

    struct TrailRow {
        std::string_view item;
        TrailStyle style;
    };
    static constexpr std::array<TrailRow, 5> TRAILS{{
        {"trail_01", {1.0f, 1.0f, TrailPattern::SOLID, false}},
        {"trail_02", {0.45f, 1.6f, TrailPattern::SOLID, false}},
        {"trail_03", {0.8f, 1.4f, TrailPattern::DASHES, false}},
        {"trail_04", {1.1f, 1.2f, TrailPattern::DOTS, false}},
        {"trail_05", {0.9f, 1.5f, TrailPattern::SOLID, true}},
    }};

    struct DeathRow {
        std::string_view item;
        DeathStyle style;
    };
    static constexpr std::array<DeathRow, 4> DEATHS{{
        {"death_fx_01", {12, 420.0f, 0.45f, false, false, false}},
        {"death_fx_02", {6, 260.0f, 0.4f, false, true, false}},
        {"death_fx_03", {26, 520.0f, 0.6f, true, false, false}},
        {"death_fx_04", {10, 360.0f, 0.5f, false, true, true}},
    }};

    /// Icon shimmer strength of the items that have one; every other item has 0.
    struct ShimmerRow {
        std::string_view item;
        float strength;
    };
    static constexpr std::array<ShimmerRow, 1> SHIMMER{{{"cube_aurora", 1.0f}}};

    /// An icon is <base>.png (the mask) and <base>.glow.png in this resource folder.
    static constexpr std::string_view ICON_DIR = "art/game/common/player/";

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

    /// The table lists the item under the kind, and dev_unlock_all is on, the item is owned or its
    /// rule is met. Ids the table does not list are never open.
    static bool is_open(const Progress& progress, std::string_view kind, std::string_view item);
    static std::string selected(const Progress& progress, std::string_view kind);
    /// False unless open; otherwise owns the item without announcement and selects it, which saves at
    /// once.
    static bool select(Progress& progress, std::string_view kind, std::string_view item);

    /// The item's name in the interface language.
    static std::string item_name(std::string_view item);
    /// How the item unlocks, in the interface language; "" for a free item, one outside the table and
    /// a rule with another prefix.
    static std::string unlock_text(std::string_view item);

    static float shimmer(std::string_view item);
    /// trail_01's style for any item without a row.
    static TrailStyle trail_style(std::string_view item);
    /// death_fx_01's style for any item without a row.
    static DeathStyle death_style(std::string_view item);

    /// The icon file base of an item of the table: "cube" for cube_signal, the kind for a kind's
    /// "_01" item, else the id. Any other id gets cube_signal's, since ids from a save are outside
    /// input and must not name files.
    static std::string icon_base(std::string_view item);
    /// The item's pictures from ICON_DIR; when either file is missing or unreadable, the pair of its
    /// kind's default item (of cube_signal for an id outside the table). Null pointers when the
    /// default's files are missing too.
    static IconTextures icon_textures(std::string_view item);

    /// The 40 player colours, each component on the 8-bit grid.
    static const std::array<Color, 40>& palette();
    /// The colour at the index clamped to the palette.
    static Color color(int64_t index);
    /// The colours of the primary, secondary and glow slots.
    static std::array<Color, 3> player_colors(const Progress& progress);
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
