#pragma once

#include "base/color.h"
#include "engine/geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace quenlark::render {

/// A world's block atlas: which texture rectangle draws a block cell for its eight-neighbour mask or
/// a slab piece, and how a rectangle packs as texture coordinates for instanced drawing.
class BlockAtlas {
public:
    // Neighbour bits of a mask; north is up in level space, east the running direction.
    static constexpr int N = 1;
    static constexpr int NE = 2;
    static constexpr int E = 4;
    static constexpr int SE = 8;
    static constexpr int S = 16;
    static constexpr int SW = 32;
    static constexpr int W = 64;
    static constexpr int NW = 128;

    /// The atlas a description file names, or null when it cannot be loaded.
    static std::unique_ptr<BlockAtlas> load_from(std::string_view path);
    /// The mask of eight neighbours in the order above, above right, right, below right, below, below
    /// left, left, above left.
    static int blob_mask(bool n, bool ne, bool e, bool se, bool s, bool sw, bool w, bool nw);

    /// The rectangle in texture pixels that draws a cell of this mask.
    engine::Rect2 block_rect(int mask, int variant = 0) const;
    /// The rectangle that draws a slab piece, by whether the slab goes on to its left and right.
    engine::Rect2 plate_rect(bool left, bool right) const;
    /// A rectangle as fractions of the texture: left, top, width, height in the four channels.
    Color uv_of(const engine::Rect2& rect) const;

    std::string path;

private:
    BlockAtlas() = default;
};

}  // namespace quenlark::render
