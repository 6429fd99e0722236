#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quenlark::gen {

constexpr int POSTER_W = 960, POSTER_H = 540;

struct PosterLevel {
    const char* id;
    const char* world;
};

/// The levels of the catalogue, each with its art world.
std::span<const PosterLevel> poster_levels();

/// A level's poster, opaque 8-bit RGBA rows: its world's sky and panoramas, a stretch of floor with
/// the world's own blocks and the common spikes, and a player figure on a jump with its trail, laid
/// out from a seed of the level's id. No text.
std::vector<uint8_t> paint_poster(const PosterLevel& level);

}  // namespace quenlark::gen
