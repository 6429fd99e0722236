#pragma once

#include "atlas.h"
#include "canvas.h"

#include <cstdint>
#include <string>

namespace quenlark::gen {

// The house style of the decoration, shared by every world. Props (drawn with normal blending) are
// light grey bodies with a brighter rim and white lights, so a dark channel colour still reads;
// glowing pieces (additive) are white neon cores in soft halos that fade to nothing well inside the
// sprite's edges.

/// A solid body: grey fill with a rim light along its outline.
void body(Canvas& c, const Shape& s, double lum = 0.62, double rim_lum = 0.95, double rim_width = 3.0);
/// A grid of windows inside the box, about `lit` of them lit (white), the rest dark; fixed by seed.
void windows(Canvas& c, Box area, int cols, int rows, double gap, uint64_t seed, double lit = 0.6);
/// A small light with a halo.
void lamp(Canvas& c, Vec at, double r, double halo = 10.0, double halo_alpha = 0.55);
/// A faint glass fill with a soft glow inside its outline (the body of a neon sign).
void glass(Canvas& c, const Shape& s, double alpha = 0.10);
/// A cone of light from a lamp at base, widening upward (negative height: downward), fading out
/// toward its far end and soft at its sides.
void light_cone(Canvas& c, Vec base, double w_base, double w_far, double height, double alpha, double soft = 24.0);
/// A four-pointed twinkle: two thin crossed flares and a bright dot.
void sparkle(Canvas& c, Vec at, double r, double alpha = 1.0);
/// The braces of a lattice between two rails (for masts, pylons and bridges), as one shape.
Shape lattice(Vec a0, Vec a1, Vec b0, Vec b1, int bays, double r);

/// A lattice column the full height of the canvas: two rails (half_width out, rail wide) and braces.
void lattice_column(Canvas& c, double half_width, double rail, int bays, double brace_r);
/// Points of a sine-like wave from x0 to x1 around y (deterministic sine).
std::vector<Vec> wave_points(double x0, double x1, double y, double amp, double period, double phase_deg = 0.0);
/// Points of a wave running upward from (x, y0) to y1, swaying sideways.
std::vector<Vec> sway_points(double x, double y0, double y1, double amp, double period, double phase_deg = 0.0);
/// Fades a strip's ends to nothing over `over` px, so copies laid end to end read as segments.
void fade_ends(Canvas& c, double over);

/// Outline of a crystal standing at base along the direction deg (90 = up): a prism of the given
/// width narrowing to a point over its last quarter.
std::vector<Vec> crystal_points(Vec base, double length, double width, double deg);
/// A faceted crystal: body, a lighter face on one side of its ridge, and a bright ridge line.
void crystal(Canvas& c, Vec base, double length, double width, double deg, double lum = 0.62);

/// A sprite with its picture already drawn.
Sprite sprite(std::string name, Canvas art, Blend blend, unsigned open_edges = BOTTOM_EDGE);
/// Darkens a prop toward its foot, so it sits in the haze above the ground (full brightness from y_full up).
void ground_haze(Canvas& c, double y_full, double foot = 0.72);

}  // namespace quenlark::gen
