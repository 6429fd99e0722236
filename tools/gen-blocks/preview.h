#pragma once

#include "block_atlas.h"

#include "base/result.h"

#include <string>

namespace quenlark::gen {

// Pictures for people, never shipped. The sheet shows the four passes (the colour with its glow
// added in the rim colour, each tile labelled with its mask); the wall assembles cells of a mock
// level through blob_mask and the block layer's variant rule, on the world's background.
Result<std::string> preview_sheet(const BlockStyle& style, const std::vector<AtlasTile>& tiles, const AtlasPasses& art);
Result<std::string> preview_wall(const BlockStyle& style, const std::vector<AtlasTile>& tiles, const AtlasPasses& art);

}  // namespace quenlark::gen
