/*
 * Binds each menu scene path to a factory that makes a new screen whenever it is called.
 */
#include "ui/menu_scenes.h"

#include "core/game.h"
#include "ui/level_select.h"
#include "ui/main_menu.h"
#include "ui/placeholder_screen.h"

namespace quenlark::ui {

void register_menu_scenes(core::Game& game) {
    game.register_scene(MainMenu::PATH, [] { return std::make_unique<MainMenu>(); });
    game.register_scene(LevelSelect::PATH, [] { return std::make_unique<LevelSelect>(); });
    for (const PlaceholderScreen::Look& look : PlaceholderScreen::LOOKS) {
        // The factory keeps a reference to the table entry, not a copy, so LOOKS must outlive the
        // registration.
        game.register_scene(core::Game::scene_path(look.key),
                            [&look] { return std::make_unique<PlaceholderScreen>(look); });
    }
}

}  // namespace quenlark::ui
