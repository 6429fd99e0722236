/*
 * Computes the trail's pixels row by row from the distance to the middle line and repeats each
 * row's value across all columns, as four bytes a pixel.
 */
#include "trail_art.h"

#include "picture.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {

std::vector<uint8_t> trail_rgba() {
    std::vector<uint8_t> out(static_cast<size_t>(TRAIL_W) * TRAIL_H * 4);
    for (int row = 0; row < TRAIL_H; ++row) {
        // t: 0 on the line's middle, 1 at its edges.
        const double t = std::abs((row + 0.5) / TRAIL_H * 2.0 - 1.0);
        const double bell = (1.0 - t * t) * (1.0 - t * t);
        const double core = std::clamp(1.0 - t / 0.22, 0.0, 1.0);
        // The 0.12 floor keeps the flanks faintly visible, and the second factor fades the last 6
        // % to nothing: the outermost row, at t = 0.984, keeps about a quarter.
        const double alpha = std::clamp(0.12 + 0.88 * bell, 0.0, 1.0) * std::clamp((1.0 - t) / 0.06, 0.0, 1.0);
        const double lum = 0.78 + 0.22 * core;
        for (int col = 0; col < TRAIL_W; ++col) {
            uint8_t* p = &out[(static_cast<size_t>(row) * TRAIL_W + col) * 4];
            p[0] = p[1] = p[2] = to_byte(lum);
            p[3] = to_byte(alpha);
        }
    }
    return out;
}

}  // namespace quenlark::gen
