#pragma once

// The sound effects by name: the game loads res://audio/sfx/<name>.wav for each, and the sound
// generator writes exactly these files, so the two lists cannot drift apart. Header-only, so the
// generator needs none of the game's libraries.

#include <array>
#include <string_view>

namespace quenlark::core::sounds {

/// Loaded at start when their file exists, in this order.
inline constexpr std::array<std::string_view, 27> NAMES{
    "sfx_death",
    "sfx_pad",
    "sfx_orb",
    "sfx_orb_weak",
    "sfx_orb_gravity",
    "sfx_portal_mode",
    "sfx_portal_mode_cube",
    "sfx_portal_gravity",
    "sfx_speed_up",
    "sfx_finish_l1",
    "sfx_finish_l2",
    "sfx_finish_l3",
    "sfx_finish_l4",
    "sfx_checkpoint",
    "sfx_checkpoint_remove",
    "sfx_new_best",
    "sfx_achievement",
    "sfx_unlock",
    "ui_tap",
    "ui_back",
    "ui_toggle",
    "ui_slider",
    "ui_pause",
    "ui_resume",
    "calib_tick",
    "calib_tick_accent",
    "count_beat",
};

/// Interface sounds that replace an event's fallback sound when their file exists.
inline constexpr std::array<std::string_view, 8> OPTIONAL{
    "ui_hover", "ui_open", "ui_close", "ui_error", "ui_tab", "ui_carousel", "ui_select", "ui_unlock",
};

/// Names beginning with this play on the interface bus.
inline constexpr std::string_view UI_PREFIX = "ui_";

}  // namespace quenlark::core::sounds
