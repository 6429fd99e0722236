#pragma once

#include <string>
#include <string_view>

namespace quenlark::ui {

/// The interface theme. So far it records the world of the level being played.
class UiTheme {
public:
    UiTheme() = delete;

    /// Records the level's world: its catalogue entry's `world` as written, else the built-in table
    /// (LEVEL_WORLD), else "lvl:" and the id.
    static void set_level(std::string_view id);
    /// "w1" until set_level.
    static const std::string& world_id();
    /// The built-in level-to-world table; "" for an id it lacks.
    static std::string_view level_world(std::string_view id);
};

}  // namespace quenlark::ui
