#pragma once

namespace quenlark::core {
class Game;
}

namespace quenlark::ui {

/// Registers the menu screens' scene paths with the application service: the main menu, the level
/// select, and the stand-ins for the screens a later version brings.
void register_menu_scenes(core::Game& game);

}  // namespace quenlark::ui
