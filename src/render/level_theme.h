#pragma once

#include "base/color.h"
#include "sim/level_data.h"

#include <array>
#include <string_view>
#include <vector>

namespace quenlark::render {

/// The fixed colours of the game's elements and the table of colour themes: per theme id, its phases
/// of four colours each (background, lines and rims, fills, decoration). Holds no state.
class LevelTheme {
public:
    LevelTheme() = delete;

    static constexpr Color HAZARD{1.0f, 0x6B / 255.0f, 0x3D / 255.0f};                ///< #FF6B3D
    static constexpr Color HAZARD_EDGE{1.0f, 0xD9 / 255.0f, 0xC9 / 255.0f};           ///< #FFD9C9
    static constexpr Color HAZARD_CORE{0x2A / 255.0f, 0x0D / 255.0f, 0x06 / 255.0f};  ///< #2A0D06
    static constexpr Color PLAYER{0xF2 / 255.0f, 1.0f, 0xF9 / 255.0f};                ///< #F2FFF9
    static constexpr Color PLAYER_GLOW{0xBF / 255.0f, 0xF6 / 255.0f, 1.0f};           ///< #BFF6FF
    static constexpr Color IMPULSE{1.0f, 0x4F / 255.0f, 0xD8 / 255.0f};               ///< #FF4FD8

    /// One phase as hex texts in the order bg, line, fill, deco.
    using PhaseHex = std::array<std::string_view, 4>;
    struct Theme {
        std::string_view id;
        std::string_view name;
        std::vector<PhaseHex> phases;
    };
    /// The theme table; "lab" is the fallback of every id it lacks.
    static const std::vector<Theme>& themes();

    /// The phases of a theme in table order, a new list each call; an id the table lacks gives the
    /// phases of "lab".
    static std::vector<sim::PhaseColors> phases_of(std::string_view theme_id);
};

}  // namespace quenlark::render
