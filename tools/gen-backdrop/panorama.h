#pragma once

#include "picture.h"
#include "rgb.h"

#include <string>

namespace quenlark::gen {

constexpr int MID1_W = 2048, MID1_H = 640;  // px; drawn 0.775 × the floor line's height tall
constexpr int MID2_W = 2048, MID2_H = 512;  // px; drawn 0.5625 × the floor line's height tall
constexpr int FAR_W = 2048, FAR_H = 1024;   // px; drawn from the top of the view to below the floor

/// The two panorama layers of a world: 1 the far, taller silhouettes, 2 the nearer, lower ones. Both
/// stand on the picture's bottom edge (the floor line), are clear above, and repeat seamlessly along x.
/// `shift` (whole px) moves the scenery along x around the repeat, which only a seamless picture
/// survives unchanged. False for a world without panoramas.
bool paint_mid(const std::string& world, int layer, Picture& out, int shift = 0);

/// The singularity's far painting: deep space with the two black holes the lens bends around, at
/// (0.579, 0.435) and (0.011, 0.39) of the picture (from its top left) with radii 0.15 and 0.11 of its
/// height; its lower fifth lies under the floor line. Opaque, and seamless along x.
void paint_singularity_far(Picture& out);

/// Where the black holes of the far painting lie: (u, v, r) as fractions.
struct Hole {
    double u, v, r;
};
constexpr Hole SINGULARITY_HOLES[] = {{0.579, 0.435, 0.15}, {0.011, 0.39, 0.11}};

}  // namespace quenlark::gen
