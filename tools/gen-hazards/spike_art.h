#pragma once

#include "rgb.h"
#include "shape.h"

#include <array>

namespace quenlark::gen {

// The hazard colours of the level theme: outline and glow, highlight, body.
constexpr const char* HAZARD = "#FF6B3D";
constexpr const char* HAZARD_EDGE = "#FFD9C9";
constexpr const char* HAZARD_CORE = "#2A0D06";

constexpr double SPIKE_CELL = 64.0;  // px, the spike's visual cell
constexpr double BASE_INSET = 4.0;   // px the base stops short of each side of the cell

/// The spike's triangle pointing up in its cell (u right, v up from the cell's bottom edge): the base
/// on the bottom edge inset 4 px at both ends, the tip h - 8 above it, or 0.44 h for a small spike,
/// as the plain drawing places it. Corners: base start, base end, tip.
std::array<Vec, 3> spike_triangle(bool small);

/// Colour (straight alpha) and glow (the hazard colour, alpha its strength) at a design point.
/// texel: design px per atlas pixel, for anti-aliasing.
std::array<Rgba, 2> paint_spike(bool small, Vec p, double texel);

}  // namespace quenlark::gen
