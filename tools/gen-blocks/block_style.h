#pragma once

#include "rgb.h"

#include <span>
#include <string_view>

namespace quenlark::gen {

/// The body pattern of a world's blocks. Every pattern repeats every 64 px both ways, so joined cells
/// continue one another.
enum class Motif {
    WINDOWS,   // city: panel seams and a grid of windows, some lit
    CIRCUIT,   // traces and pads
    FACETS,    // crystal facets of varying shade
    PORES,     // organic stone with pores
    CELLS,     // solar cells
    RIVETS,    // brass plates with rivets
    ICE,       // frosted glass, cracks
    HEX,       // honeycomb plating
    BRICKS,    // sandstone courses
    TREAD,     // steel with diagonal tread
    RUNES,     // mottled obsidian, carved runes
    VOID,      // black glass with specks
    BARS,      // equaliser bars
    STARS,     // dot grid with sparkles
    CHIP,      // silicon die: fine grid and pins
};

struct BlockStyle {
    const char* world;
    Motif motif;
    const char* body;    ///< the body's base colour (dark, in the world's hue)
    const char* panel;   ///< the pattern's lighter colour
    const char* rim;     ///< the neon rim, also the atlas's glow colour
    const char* accent;  ///< small lights in the pattern
    double gloss;        ///< specular strength of the body, 0..1
};

/// Every world's style: w1 .. w12, b1 .. b3, in the hues of the world's palette.
std::span<const BlockStyle> block_styles();
const BlockStyle* block_style(std::string_view world);

}  // namespace quenlark::gen
