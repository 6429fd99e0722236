#pragma once

#include "base/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::gen {

struct WorldPanoramas {
    std::string world;
    std::vector<uint8_t> mid1, mid2, far;  ///< 8-bit RGBA; far empty when the world has none
};

// Pictures for people, never shipped: every world's backdrop as the game lays it out in a 1280 × 720
// view with the floor line at 600 px (the far picture or a plain sky, both panoramas tinted, the seam
// of each in view), as one sheet at half size.
Result<std::string> preview_backdrops(const std::vector<WorldPanoramas>& worlds);

}  // namespace quenlark::gen
