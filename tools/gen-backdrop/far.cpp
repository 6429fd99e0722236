/*
 * Paints the far sky of the singularity world into a picture whose left and right edges meet. A
 * per-pixel pass lays sky, nebula and plain from hashed value noise, then shapes go on top from
 * back to front: horizon light, stars, sunken blocks, black holes. The noise wraps its lattice
 * along x, while stars, blocks and holes are drawn again one picture width to either side. Noise
 * seeds are fixed and the scatter comes from one generator with a named seed, so a draw added or
 * removed alters whatever is drawn from that generator after it.
 */
#include "panorama.h"

#include "canvas.h"

#include "base/hash.h"
#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

double hash01(int64_t a, int64_t b, int64_t seed) {
    // Keeps the top 53 bits of the hash, which a double holds exactly, and scales them into 0 up
    // to but not including 1.
    return static_cast<double>(hash_pair(hash_pair(a, b), seed) >> 11) * 0x1.0p-53;
}

/// Value noise whose lattice wraps every `period` cells along x, so the picture repeats.
double wrapped_noise(double x, double y, double cell, int period, int64_t seed) {
    const double gx = x / cell, gy = y / cell;
    const double fx = std::floor(gx), fy = std::floor(gy);
    const int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    // The double modulo also folds negative columns: with a period of 16, column -1 becomes 15.
    // Rows are not folded, as the picture repeats along x only.
    auto at = [&](int64_t i, int64_t j) { return hash01(((i % period) + period) % period, j, seed); };
    const double tx = gx - fx, ty = gy - fy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return a + (b - a) * sy;
}

double fbm(double x, double y, int64_t seed) {
    double sum = 0, amp = 0.5, cell = 256.0;
    for (int o = 0; o < 5; ++o) {
        // Halving the cell doubles the period, so the octaves close at the same width. This needs
        // FAR_W to be a multiple of the largest cell, 256, or the cast would truncate the period
        // and the edges would not meet.
        sum += amp * wrapped_noise(x, y, cell, static_cast<int>(FAR_W / cell), seed + o);
        amp *= 0.5;
        cell *= 0.5;
    }
    // The amplitudes 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125 add up to 0.96875, so this brings the
    // sum back to the 0 to 1 range.
    return sum / 0.96875;
}

double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace

void paint_singularity_far(Picture& out) {
    const double W = out.width(), H = out.height();
    const double horizon = H * 0.2;  // the floor line, 80 % down from the top
    const Rgb deep = hex("#020208"), slate = hex("#262640"), lilac{0.72, 0.72, 0.95}, white{1, 1, 1};

    // Sky, nebula and the plain below the horizon.
    out.each_pixel([&](Vec p, Rgba& px) {
        const double up = std::clamp((p.y - horizon) / (H - horizon), 0.0, 1.0);
        Rgb c = mix(slate * 1.25, deep, smooth(0.0, 0.55, up));
        const double n = fbm(p.x, p.y, 11);
        const double wisps = smooth(0.48, 0.85, n) * (0.35 + 0.65 * smooth(0.1, 0.6, up));
        c = c + mix(slate * 2.2, lilac, smooth(0.7, 0.95, n)) * (wisps * 0.32);
        if (p.y < horizon) {
            const double depth = (horizon - p.y) / horizon;
            // The paler band fades out a third of the way down the plain, where 1 - 3 * depth
            // reaches 0. Noise read at twice x still meets at the edges, since it spans two whole
            // periods.
            c = mix(deep * 1.5, slate * 0.45, std::clamp(1.0 - depth * 3.0, 0.0, 1.0) * 0.6) +
                slate * (0.12 * fbm(p.x * 2.0, p.y * 4.0, 29));
        }
        px = with_alpha(c, 1.0);
    });
    // The horizon's thin light.
    out.add_glow(rect(-10, horizon - 1, W + 10, horizon + 1), 26, lilac * 0.5, 0.35);

    // Stars, fewer near the horizon; a few with glints.
    Rng rng(fnv1a64("w12.far.stars"));
    for (int k = 0; k < 2200; ++k) {
        const double x = rng.next_double() * W, y = horizon + 8 + rng.next_double() * (H - horizon - 8);
        const double b = rng.next_double();
        // Cubing b favours small stars: b = 0.5 gives 0.59 px, b = 1 gives 1.55 px.
        const double size = 0.45 + 1.1 * b * b * b;
        const Rgb c = mix(lilac, white, rng.next_double()) * (0.35 + 0.65 * b);
        for (double dx : {-W, 0.0, W}) {
            // The margin of 8 exceeds the 7 px arm of a glint, so a star just beyond one edge
            // still sends its arm into the picture.
            if (x + dx < -8 || x + dx > W + 8) continue;
            out.add(circle({x + dx, y}, size), c, 1.0);
            if (b > 0.93) {
                out.add_glow(circle({x + dx, y}, size), 7, c, 0.35);
                out.add(segment({x + dx - 7, y}, {x + dx + 7, y}, 0.4), c, 0.7);
                out.add(segment({x + dx, y - 7}, {x + dx, y + 7}, 0.4), c, 0.7);
            }
        }
    }

    // Broken blocks half sunk in the plain.
    for (int k = 0; k < 26; ++k) {
        const double x = rng.next_double() * W, s = 10 + rng.next_double() * 30;
        const Shape sh = rotated(rect(x - s * 0.5, horizon - 30, x + s * 0.5, horizon + s * 0.6), rng.range(-30, 30), {x, horizon});
        for (double dx : {-W, 0.0, W}) {
            const Shape m = moved(sh, dx, 0);
            out.fill(m, deep * 1.2);
            out.add(shell(m, 0.6), slate * 1.6, 0.6);
        }
    }

    // The black holes: glow, the disk's far half, the horizon and photon ring, its near half, and the
    // lensed light arching over the top.
    for (const Hole& h : SINGULARITY_HOLES) {
        const double R = h.r * H;
        for (double dx : {-W, 0.0, W}) {
            // h.v counts down from the top while y grows upward, hence the flip.
            const Vec c{h.u * W + dx, H - h.v * H};
            if (c.x + 2 * R < 0 || c.x - 2 * R > W) continue;
            out.add_glow(circle(c, R * 0.5), R * 1.6, lilac * 0.55, 0.35);
            const double tilt = -14.0;
            const Shape disk = rotated(subtract(ellipse(c, R * 1.15, R * 0.24), ellipse(c, R * 0.62, R * 0.11)), tilt, c);
            // Both halves are cut by rectangles turned by the disk's own tilt about the same
            // centre, so the cut runs along the disk's long axis.
            const Shape back = intersect(disk, rotated(rect(c.x - 2 * R, c.y, c.x + 2 * R, c.y + R), tilt, c));
            const Shape front = intersect(disk, rotated(rect(c.x - 2 * R, c.y - R, c.x + 2 * R, c.y), tilt, c));
            out.fill_with(back, [&](Vec p) {
                const double d = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y)) / R;
                return with_alpha(mix(white, lilac * 0.8, smooth(0.6, 1.15, d)), 0.9);
            });
            out.add(rotated(intersect(ring(c, R * 0.56, R * 0.07), rect(c.x - R, c.y + R * 0.05, c.x + R, c.y + R)), tilt, c),
                    lilac, 0.55);
            // The black circle must come between the two halves: it hides the middle of the far
            // one and is crossed by the near one.
            out.fill(circle(c, R * 0.45), {0, 0, 0});
            out.add(ring(c, R * 0.47, R * 0.018), white, 0.95);
            out.add_glow(ring(c, R * 0.47, R * 0.01), R * 0.08, white, 0.5);
            out.fill_with(front, [&](Vec p) {
                const double d = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y)) / R;
                return with_alpha(mix(white, lilac * 0.85, smooth(0.55, 1.15, d)), 0.95);
            });
            out.add_glow(front, R * 0.12, white * 0.6, 0.3);
        }
    }
    // Everything opaque: added light may have left alpha below 1 nowhere, but make sure.
    out.each_pixel([](Vec, Rgba& px) { px.a = 1.0; });
}

}  // namespace quenlark::gen
