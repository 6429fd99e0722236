#pragma once

#include "block_art.h"
#include "block_style.h"
#include "picture.h"
#include "tiles.h"

#include "base/json.h"

#include <string>
#include <vector>

namespace quenlark::gen {

constexpr int TILE = 64;           // px, a block cell in the level and in the atlas
constexpr int PLATE_H = 32;        // px, a slab's height in the level
constexpr int GUTTER = 8;          // px of repeated edge around each tile: four mipmap levels stay clean
constexpr int ATLAS_W = 1024;
constexpr double RENDER_INSET = 2.0;  // px the renderer trims from every side of a tile rect
/// Masks painted three times (the variants the block layer picks among by cell position): a lone
/// block, a column, a row, the top of a mass and its inside, the cells a level shows most.
constexpr int VARIANT_MASKS[] = {0, 17, 68, 124, 255};
constexpr int VARIANTS = 3;

struct AtlasTile {
    std::string name;
    bool plate = false;
    int mask = 0;        ///< block tiles
    int variant = 0;
    TileRect rect;
    PieceEdges edges;
    double design_h = TILE;
};

/// Every tile in file order: each of the 47 masks ascending with its variants, then the plates
/// single, mid, end_left, end_right; on a grid of 80 px slots (tile and gutters) from the top left.
std::vector<AtlasTile> atlas_layout();
/// The picture's height for the layout: the rows used, rounded up to a multiple of 64.
int atlas_height(const std::vector<AtlasTile>& tiles);

struct AtlasPasses {
    Picture color, normal, glow, spec;
};

/// All four passes of the world's atlas.
AtlasPasses paint_atlas(const BlockStyle& style, const std::vector<AtlasTile>& tiles);

/// The blocks.atlas.json document.
Json atlas_document(const BlockStyle& style, const std::vector<AtlasTile>& tiles);

/// File names of the passes next to the description.
constexpr const char* PASS_FILES[4] = {"blocks.color.png", "blocks.normal.png", "blocks.glow.png", "blocks.spec.png"};
constexpr const char* ATLAS_FILE = "blocks.atlas.json";

}  // namespace quenlark::gen
