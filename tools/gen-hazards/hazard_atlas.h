#pragma once

#include "picture.h"
#include "tiles.h"

#include "base/json.h"

#include <string>
#include <vector>

namespace quenlark::gen {

constexpr int HAZARD_TILE = 64;        // px, a spike cell
constexpr int HAZARD_GUTTER = 8;       // px of repeated edge around each tile
constexpr double HAZARD_INSET = 1.0;   // px the renderer trims from every side of a tile rect
constexpr const char* HAZARD_DIR = "art/game/common";
constexpr const char* HAZARD_ATLAS = "hazards.atlas.json";
constexpr const char* HAZARD_COLOR = "hazards.color.png";
constexpr const char* HAZARD_GLOW = "hazards.glow.png";

struct HazardTile {
    std::string name;
    bool small = false;
    TileRect rect;
};

/// "spike" then "spike_small", side by side in 80 px slots.
std::vector<HazardTile> hazard_layout();

struct HazardPasses {
    Picture color, glow;
};
HazardPasses paint_hazards(const std::vector<HazardTile>& tiles);

/// The hazards.atlas.json document.
Json hazard_document(const std::vector<HazardTile>& tiles);

}  // namespace quenlark::gen
