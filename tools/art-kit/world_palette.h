#pragma once

#include <span>
#include <string_view>

namespace quenlark::gen {

/// The colours of a world's first level that the art is painted in (and its previews tinted with).
struct WorldPalette {
    const char* id;
    const char* bg;     ///< the background
    const char* props;  ///< the prop channel: C5 (C3 in the city)
    const char* signs;  ///< the neon sign channel: C6 (C1 in the city)
    const char* beam;   ///< the light beam channel: C7 (C4 in the city)
};

/// Every world: w1 .. w12, then b1 .. b3.
std::span<const WorldPalette> world_palettes();
/// The world's palette, or null for an id that is not a world.
const WorldPalette* world_palette(std::string_view id);

}  // namespace quenlark::gen
