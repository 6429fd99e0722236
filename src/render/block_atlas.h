#pragma once

#include "base/color.h"
#include "engine/geometry.h"
#include "engine/gfx/texture.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    /// The side bits alone: a mask without its corners.
    static constexpr int SIDES = N | E | S | W;

    static constexpr const char* FORMAT = "quenlark-block-atlas";
    /// px trimmed from every side of a rectangle before it becomes texture coordinates, so linear
    /// filtering never reaches the neighbouring tile's gutter.
    static constexpr double INSET = 2.0;

    /// The atlas a description file of the resource tree names, or null when it cannot be loaded (the
    /// fault logged). The normal and specular passes load only when the render profile uses lights.
    static std::unique_ptr<BlockAtlas> load_from(std::string_view path);
    /// The mask of eight neighbours in the order above, above right, right, below right, below, below
    /// left, left, above left.
    static int blob_mask(bool n, bool ne, bool e, bool se, bool s, bool sw, bool w, bool nw);

    /// The rectangle in texture pixels that draws a cell of this mask: a variant of its own tiles, else
    /// of its side-only mask, else of mask 0 (which every loaded atlas has).
    engine::Rect2 block_rect(int mask, int variant = 0) const;
    /// The rectangle that draws a slab piece, by whether the slab goes on to its left and right.
    engine::Rect2 plate_rect(bool left, bool right) const;
    /// A rectangle as fractions of the texture: left, top, width, height in the four channels, after
    /// INSET is trimmed from each side (a size never below 0).
    Color uv_of(const engine::Rect2& rect) const;

    std::string path;
    std::shared_ptr<engine::Texture> color, normal, glow, spec;  ///< only `color` is always there
    /// The colour pass with the normal and specular maps that are there, for the 2D lights.
    engine::CanvasTexture canvas_tex;
    engine::Vec2 size;  ///< px of the colour pass
    Color glow_color{0x29 / 255.0f, 0xE6 / 255.0f, 1.0f};
    double glow_energy = 0.5;
    std::array<double, 3> body_lift{0.035, 0.04, 0.06};

    /// Block tiles by mask, each list in file order (its variants).
    const std::map<int, std::vector<engine::Rect2>>& tiles() const { return tiles_; }
    /// Plates by key (`single`, `mid`, `end_left`, `end_right`).
    const std::map<std::string, engine::Rect2, std::less<>>& plates() const { return plates_; }

private:
    BlockAtlas() = default;

    std::map<int, std::vector<engine::Rect2>> tiles_;
    std::map<std::string, engine::Rect2, std::less<>> plates_;
};

}  // namespace quenlark::render
