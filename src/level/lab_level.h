#pragma once

namespace quenlark::sim {
class LevelData;
}

namespace quenlark::level {

/// The built-in level "lab": a short course through the basic objects, made in code without a file,
/// a song or a route, so the game always has a level to play.
struct LabLevel {
    LabLevel() = delete;

    /// A new level model; every call gives an identical one.
    static sim::LevelData build();
};

}  // namespace quenlark::level
