#pragma once

#include "canvas.h"
#include "world_palette.h"

#include "base/json.h"
#include "base/result.h"

#include <optional>
#include <string>
#include <vector>

namespace quenlark::gen {

/// How a sprite is meant to be drawn; only the previews read it (the atlas file does not say).
enum class Blend { NORMAL, ADD };

/// Edges of a sprite that its picture may touch by design: a prop stands on its bottom edge, a pillar
/// also meets the block above it, a strip continues into the next one. Every other edge must be clear.
enum Edges : unsigned { NO_EDGE = 0, BOTTOM_EDGE = 1, TOP_EDGE = 2, SIDE_EDGES = 4 };

struct Sprite {
    std::string name;
    Canvas art;
    Blend blend = Blend::NORMAL;
    unsigned open_edges = BOTTOM_EDGE;
};

/// The automatic decor's role lists; worlds without them get the fixed city names instead.
struct Roles {
    std::vector<std::string> props;
    std::vector<std::string> signs;
    std::string beam;
    std::string arch;
    std::string fg;
};

struct World {
    std::string id;
    std::vector<Sprite> sprites;
    std::optional<Roles> roles;
    WorldPalette palette;  ///< tints the previews only
};

struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
};

struct PackedAtlas {
    int width = 0;
    int height = 0;
    std::vector<Placement> places;  ///< one per sprite, in the sprites' order
};

/// Shelf packing, tallest first (ties by name), with a transparent gap of `pad` px around each
/// sprite so that mipmaps of one never bleed into another. The height is rounded up to a multiple of 64.
/// "too_wide" when a sprite cannot fit the width.
Result<PackedAtlas> pack_sprites(const std::vector<Sprite>& sprites, int width, int pad);

/// The sprites copied into one RGBA picture (top row first) at their places.
std::vector<uint8_t> compose_atlas(const std::vector<Sprite>& sprites, const PackedAtlas& packed);

/// The deco_atlas.json document: "natural_scale", "passes", "roles" when the world has them, and
/// "sprites" (by name, in name order).
Json atlas_document(const World& world, const PackedAtlas& packed, const std::string& picture_name);

}  // namespace quenlark::gen
