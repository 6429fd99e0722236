#pragma once

#include <string_view>

namespace quenlark::core {

class Game;

/// The rules of the level catalogue that screens and the start-up share.
class LevelMeta {
public:
    LevelMeta() = delete;

    /// The catalogue index to start from: of `prefer` when catalogued, else of the game's level_id
    /// when catalogued, else of the first playable entry, else 0.
    static int start_index(const Game& game, std::string_view prefer = "");
};

}  // namespace quenlark::core
