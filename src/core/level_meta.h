#pragma once

#include <string_view>

namespace quenlark::core {

class Game;
class Progress;

/// The rules of the level catalogue that screens and the start-up share.
class LevelMeta {
public:
    LevelMeta() = delete;

    /// The catalogue index to start from: of `prefer` when catalogued, else of the game's level_id
    /// when catalogued, else of the first entry that is unlocked and not completed, else 0. Reading
    /// the records creates blank ones for the entries it passes, as any read of a level's record does.
    static int start_index(const Game& game, Progress& progress, std::string_view prefer = "");
};

}  // namespace quenlark::core
