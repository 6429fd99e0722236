#pragma once

#include <array>
#include <vector>

namespace quenlark::gen {

// The eight neighbour bits of a block cell, north up (level y grows upward), east to the right.
constexpr int N = 1, NE = 2, E = 4, SE = 8, S = 16, SW = 32, W = 64, NW = 128;
/// The four side bits: a mask AND this clears the corners.
constexpr int SIDES = N | E | S | W;

/// The mask of a cell from its eight neighbours (above, above right, right, below right, below,
/// below left, left, above left): a corner counts only when both sides next to it are present, so
/// only the 47 masks of all_masks() can occur.
int blob_mask(const std::array<bool, 8>& present);

/// The 47 masks that blob_mask can give, ascending.
std::vector<int> all_masks();

}  // namespace quenlark::gen
