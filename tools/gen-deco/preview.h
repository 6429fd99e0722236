#pragma once

#include "atlas.h"

#include <string>

namespace quenlark::gen {

// Pictures for people, never shipped: the atlas tinted as the game would tint it, on the world's
// background, and a mock stretch of level with the decor scattered roughly as the level build does.
// Both are opaque RGBA PNG bytes.
Result<std::string> preview_sheet(const World& world, const PackedAtlas& packed);
Result<std::string> preview_scene(const World& world);

}  // namespace quenlark::gen
