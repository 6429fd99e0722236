#pragma once

#include "block_style.h"
#include "rgb.h"
#include "shape.h"

#include <array>

namespace quenlark::gen {

/// Which edges of a drawn piece are open (no solid beyond them) and which corners are inner corners
/// (both sides joined, the diagonal neighbour missing).
struct PieceEdges {
    bool open_n = false, open_e = false, open_s = false, open_w = false;
    bool notch_ne = false, notch_se = false, notch_sw = false, notch_nw = false;
};

/// The edges of a block cell with the given neighbour mask.
PieceEdges edges_of_mask(int mask);
/// A slab piece: always open above and below; open at an end that no slab continues.
PieceEdges edges_of_plate(bool continues_left, bool continues_right);

/// What every pass holds at one design point: colour (opaque), normal (encoded, opaque), glow
/// (white, alpha its strength) and specular (grey strength, alpha the shininess).
using TexelPasses = std::array<Rgba, 4>;
enum Pass { COLOR = 0, NORMAL = 1, GLOW = 2, SPEC = 3 };

/// Paints a piece of w × h design px (64 × 64 for a cell, 64 × 32 for a plate) at design point p
/// (u right, v up from the bottom edge) in the style, with a variant (0 .. 2) that adds a detail
/// well inside the piece. texel: design px per atlas pixel, for anti-aliasing.
TexelPasses paint_piece(const BlockStyle& style, const PieceEdges& edges, double w, double h, int variant, Vec p,
                        double texel);

/// Distance from p inside the piece to the nearest open edge (rounded outer corners, rounded inner
/// corners); large when nothing is open within reach, negative beyond an open edge.
double open_distance(const PieceEdges& e, double w, double h, Vec p);

}  // namespace quenlark::gen
