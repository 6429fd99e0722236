#pragma once

#include "models.h"

#include "base/result.h"

#include <string>
#include <vector>

namespace quenlark::gen {

struct PaintedModel {
    const Model* model;
    std::vector<uint8_t> mask, glow;
};

// A picture for people, never shipped: every model coloured as the player shader is meant to colour
// it (colour = (primary × R + secondary × G) × (1 − 0.85 × B), the rim and inner glow added), in the
// standard colours and in a second pair, and at its drawn size in play; the trail's cross-section
// drawn along a curve in both colourings.
Result<std::string> preview_models(const std::vector<PaintedModel>& painted, const std::vector<uint8_t>& trail);

}  // namespace quenlark::gen
