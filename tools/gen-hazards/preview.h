#pragma once

#include "hazard_atlas.h"

#include "base/result.h"

#include <string>

namespace quenlark::gen {

// A picture for people, never shipped: both tiles enlarged, then a mock stretch of level with spikes
// in the four directions on a floor, a ceiling and a wall, the glow added as the hazard shader adds it.
Result<std::string> preview_hazards(const std::vector<HazardTile>& tiles, const HazardPasses& art);

}  // namespace quenlark::gen
