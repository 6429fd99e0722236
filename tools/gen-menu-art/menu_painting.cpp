/*
 * Paints the whole menu background into a picture, back to front: sky and floor, stars, rings and
 * sun, ridge and skyline, grid, then the blocks, spikes, cube and orb. Later layers cover or
 * brighten earlier ones, so the order of the steps is part of the image. Sizes are mostly
 * fractions of the picture's width and height, with y running up from the bottom, though line
 * widths, stars and windows are in plain pixels. Stars and skyline share one random sequence with
 * a fixed seed, so the same picture size repeats the same scene.
 */
#include "menu_painting.h"

#include "canvas.h"
#include "rgb.h"

#include "base/det_math.h"
#include "base/hash.h"
#include "base/rng.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenlark::gen {
namespace {

// Eases from 0 at e0 to 1 at e1, flat at both ends, and stays clamped outside: smooth(0, 0.25,
// 0.125) has t = 0.5 and gives 0.5. e0 and e1 must differ, as their difference is the divisor.
double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Colours of the menu: the player's standard green and cyan, the interface's magenta and gold.
const Rgb NIGHT = hex("#060418"), DUSK = hex("#2A0B4A"), MAGENTA = hex("#FF3DB5"), CYAN = hex("#29E6FF"),
          GOLD = hex("#FFE040"), GREEN = hex("#2FD070"), EMBER = hex("#FF6B3D");

// x, y is the lower left corner and s the side; every detail scales with s. The glow goes down
// first so that the dark body covers its inner part and only the light around the block remains.
void neon_block(Picture& p, double x, double y, double s) {
    const Shape body = rect(x, y, x + s, y + s, s * 0.08);
    p.add_glow(body, s * 0.35, CYAN, 0.22);
    p.fill(body, hex("#140A2E"));
    p.fill(shell(inflate(body, -s * 0.07), s * 0.03), CYAN * 0.9);
    p.add(shell(inflate(body, -s * 0.07), s * 0.012), {1, 1, 1}, 0.6);
    p.fill(rect(x + s * 0.3, y + s * 0.3, x + s * 0.7, y + s * 0.7, s * 0.04), hex("#1E1240"));
}

// x is the left side of a cell s wide and y the ground line; the base stops 0.06 s short of each
// side and the tip stands at 0.88 s.
void spike(Picture& p, double x, double y, double s) {
    const Shape tri = polygon({{x + s * 0.06, y}, {x + s * 0.94, y}, {x + s * 0.5, y + s * 0.88}});
    p.add_glow(tri, s * 0.3, EMBER, 0.3);
    p.fill(tri, hex("#2A0D06"));
    p.fill(shell(inflate(tri, -s * 0.03), s * 0.025), EMBER);
    p.add(shell(inflate(tri, -s * 0.03), s * 0.008), hex("#FFD9C9"), 0.7);
}

}  // namespace

void paint_menu(Picture& out) {
    const double W = out.width(), H = out.height();
    const double yh = H * 0.40;  // the horizon, from the bottom
    // The centre is 0.17 H above the horizon but the radius is 0.2 H, so the lowest 0.03 H of the
    // disc would hang over the floor; the shapes below are cut with the sky for that reason.
    const Vec sun{W * 0.5, yh + H * 0.17};
    const double R = H * 0.2;

    // Sky and floor.
    out.each_pixel([&](Vec p, Rgba& px) {
        Rgb c;
        if (p.y >= yh) {
            const double t = (p.y - yh) / (H - yh);
            c = mix(mix(DUSK, MAGENTA, 0.35), DUSK, smooth(0.0, 0.25, t));
            c = mix(c, NIGHT, smooth(0.15, 0.85, t));
            // A warm bloom behind the sun.
            const double d = std::sqrt((p.x - sun.x) * (p.x - sun.x) + (p.y - sun.y) * (p.y - sun.y)) / (R * 3.2);
            c = c + MAGENTA * (0.12 * std::max(0.0, 1.0 - d) * std::max(0.0, 1.0 - d));
        } else {
            const double t = (yh - p.y) / yh;
            c = mix(hex("#140628"), hex("#05020F"), smooth(0.0, 0.7, t));
        }
        px = with_alpha(c, 1.0);
    });

    // Stars, fading toward the horizon.
    Rng rng(fnv1a64("menu.stars"));
    // Each star takes three numbers from the sequence that the skyline goes on using, so changing
    // the count or the draws per star also moves the buildings.
    for (int k = 0; k < 700; ++k) {
        const double x = rng.next_double() * W, y = yh + H * 0.12 + rng.next_double() * (H - yh - H * 0.12);
        const double b = rng.next_double();
        const double fade = smooth(yh + H * 0.1, yh + H * 0.4, y);
        // b sets both size and strength; squaring it in the radius keeps most stars small, from
        // 0.7 px up to 2.1 px.
        out.add(circle({x, y}, 0.7 + 1.4 * b * b), mix(CYAN, {1, 1, 1}, 0.7), (0.25 + 0.6 * b) * fade);
    }

    // Beat rings about the sun, then the sun itself: gold above, magenta below, cut by bands.
    const Shape sky = rect(-10, yh, W + 10, H + 10);
    // The radii are 1.28, 1.56 and 1.84 R, and the strength falls with k: 0.32, 0.16, then about
    // 0.11.
    for (int k = 1; k <= 3; ++k) out.add(intersect(ring(sun, R * (1.0 + 0.28 * k), 2.2), sky), CYAN, 0.32 / k);
    out.add_glow(intersect(circle(sun, R), sky), R * 0.7, MAGENTA, 0.35);
    Shape disc = intersect(circle(sun, R), sky);
    for (int k = 0; k < 6; ++k) {
        // The cuts move down by 0.16 R and grow thicker, from 4 px at k = 0 to 26 px at k = 5,
        // where the centre is 0.85 R = 0.17 H below the sun's, right on the horizon.
        const double y = sun.y - R * (0.05 + 0.16 * k);
        disc = subtract(disc, rect(sun.x - R - 2, y - 2.0 - 2.2 * k, sun.x + R + 2, y + 2.0 + 2.2 * k));
    }
    out.fill_with(disc, [&](Vec p) {
        const double t = std::clamp((p.y - (sun.y - R)) / (2 * R), 0.0, 1.0);
        return with_alpha(mix(MAGENTA, GOLD, smooth(0.15, 0.95, t)), 1.0);
    });

    // Far ridge and the skyline, lower in the middle so the sun shows.
    std::vector<Vec> ridge{{-10, yh - 4}};
    for (int i = 0; i <= 64; ++i) {
        const double x = W * i / 64.0;
        const double mid = std::abs(x - W * 0.5) / (W * 0.5);
        // mid is 0 at the centre and 1 at the sides, so the peaks reach at most 0.025 H in the
        // middle and 0.085 H at the edges.
        ridge.push_back({x, yh + H * (0.025 + 0.06 * mid) * (0.6 + 0.4 * std::abs(det_sin(i * 1.7) * det_cos(i * 0.6)))});
    }
    ridge.push_back({W + 10, yh - 4});
    out.fill(polygon(ridge), hex("#1C0A36"));
    out.add(shell(polygon(ridge), 1.2), MAGENTA * 0.6, 0.5);
    for (double x = 0; x < W;) {
        const double mid = std::abs(x - W * 0.5) / (W * 0.5);
        // Width and height are drawn before the test on mid, so buildings left out near the sun
        // still use up their numbers and their space.
        const double bw = rng.range(50, 120);
        const double bh = H * (0.02 + 0.2 * mid * mid) * rng.range(0.6, 1.1);
        if (mid > 0.22) {
            const Shape b = rect(x, yh - 4, x + bw, yh + bh);
            out.fill(b, hex("#0D0520"));
            out.add(rect(x, yh + bh - 2, x + bw, yh + bh), MAGENTA * 0.5, 0.6);
            for (double wy = yh + 14; wy < yh + bh - 12; wy += 16) {
                for (double wx = x + 8; wx < x + bw - 10; wx += 14) {
                    if (rng.next_double() < 0.18) out.add(rect(wx, wy, wx + 6, wy + 7), rng.below(3) ? GOLD : CYAN, 0.55);
                }
            }
        }
        // The step may be up to 8 px less than the width, so neighbours can overlap, but with
        // widths from 50 px x still moves forward and the loop ends.
        x += bw + rng.range(-8, 20);
    }

    // The grid floor: lines in depth and lines to the vanishing point, glowing, fading far away.
    const double focal = W * 0.45, k = H * 0.55;
    out.each_pixel([&](Vec p, Rgba& px) {
        // Skips the sky and keeps dy above 0.5, so the division for the depth below never meets
        // zero.
        if (p.y >= yh - 0.5) return;
        const double dy = yh - p.y;
        const double z = k / dy;  // depth
        const double zf = z / 1.0 - std::floor(z / 1.0);
        // Depth changes by k / dy^2 per pixel, so dividing by that rate turns a distance in depth
        // into screen pixels and keeps the lines equally thin near and far.
        const double line_z = std::min(zf, 1.0 - zf) * dy * dy / k;  // px to the nearest depth line
        // Undoes the perspective: the same sideways offset on screen means a larger X the deeper
        // the point lies. Side lines stand 0.9 apart in X.
        const double X = (p.x - W * 0.5) * z / focal;
        const double xf = X / 0.9 - std::floor(X / 0.9);
        const double line_x = std::min(xf, 1.0 - xf) * 0.9 * focal / z;  // px to the nearest side line
        const double fade = smooth(0.0, H * 0.2, dy);
        // A sharp core that ends at 1.6 px plus a soft tail; on the line itself they add up to
        // 1.35 before the fade, which hides the crowded lines near the horizon.
        const double a = (std::clamp(1.6 - line_z, 0.0, 1.0) + 0.35 * det_exp(-line_z / 6.0)) * fade;
        const double b = (std::clamp(1.6 - line_x, 0.0, 1.0) + 0.35 * det_exp(-line_x / 6.0)) * fade;
        px.r += MAGENTA.r * a * 0.8 + CYAN.r * b * 0.55;
        px.g += MAGENTA.g * a * 0.8 + CYAN.g * b * 0.55;
        px.b += MAGENTA.b * a * 0.8 + CYAN.b * b * 0.55;
    });
    out.add_glow(rect(-10, yh - 1.5, W + 10, yh + 1.5), H * 0.03, MAGENTA, 0.55);
    out.add(rect(-10, yh - 1.5, W + 10, yh + 1.5), mix(MAGENTA, {1, 1, 1}, 0.5), 0.9);

    // The game's shapes, toward the sides.
    neon_block(out, W * 0.05, H * 0.07, H * 0.12);
    neon_block(out, W * 0.05, H * 0.07 + H * 0.12, H * 0.12);
    neon_block(out, W * 0.05 + H * 0.12, H * 0.07, H * 0.12);
    spike(out, W * 0.05 + H * 0.26, H * 0.07, H * 0.1);
    spike(out, W * 0.05 + H * 0.36, H * 0.07, H * 0.1);
    neon_block(out, W * 0.80, H * 0.22, H * 0.1);
    neon_block(out, W * 0.80 + H * 0.1, H * 0.22, H * 0.1);
    neon_block(out, W * 0.80 + H * 0.2, H * 0.22, H * 0.1);
    spike(out, W * 0.84, H * 0.05, H * 0.09);
    spike(out, W * 0.84 + H * 0.09, H * 0.05, H * 0.09);

    // The player's cube at the top of a jump, with its trail.
    const Vec cube{W * 0.27, H * 0.43};
    const double cs = H * 0.085;
    std::vector<Vec> arc;
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const double x = W * 0.13 + (cube.x - W * 0.13) * t;
        // The rise follows 1 - (1 - t)^2, level at t = 1 where the cube sits. Halfway along, three
        // quarters of the height is gained: 0.2 H + 0.75 * 0.23 H = 0.3725 H.
        arc.push_back({x, H * 0.2 + (cube.y - H * 0.2) * (1.0 - (1.0 - t) * (1.0 - t))});
    }
    for (size_t i = 1; i < arc.size(); ++i) {
        // The trail widens, brightens and turns from cyan to green toward the cube.
        const double t = static_cast<double>(i) / arc.size();
        out.add(segment(arc[i - 1], arc[i], cs * 0.16 * (0.3 + 0.7 * t)), mix(CYAN, GREEN, t), 0.5 * t);
    }
    // Each part of the cube is turned by the same -20 degrees about the same centre, so the layers
    // stay aligned.
    const Shape body = rotated(rect(cube.x - cs / 2, cube.y - cs / 2, cube.x + cs / 2, cube.y + cs / 2, cs * 0.1), -20, cube);
    out.add_glow(body, cs * 0.6, GREEN, 0.3);
    out.fill(body, GREEN);
    out.fill(rotated(rect(cube.x - cs * 0.36, cube.y - cs * 0.36, cube.x + cs * 0.36, cube.y + cs * 0.36, cs * 0.06), -20, cube),
             GREEN * 0.18);
    out.fill(rotated(shell(rect(cube.x - cs * 0.2, cube.y - cs * 0.2, cube.x + cs * 0.2, cube.y + cs * 0.2), cs * 0.035), -20, cube),
             CYAN);
    out.fill(rotated(rect(cube.x - cs * 0.07, cube.y - cs * 0.07, cube.x + cs * 0.07, cube.y + cs * 0.07), -20, cube), CYAN);

    // An orb, waiting for a press.
    const Vec orb{W * 0.72, H * 0.5};
    out.add_glow(circle(orb, H * 0.03), H * 0.05, GOLD, 0.35);
    out.fill(ring(orb, H * 0.026, H * 0.006), GOLD);
    out.add(circle(orb, H * 0.012), mix(GOLD, {1, 1, 1}, 0.5), 0.9);
    // Has to stay last: it makes every pixel opaque, whatever alpha the layers above left behind.
    out.each_pixel([](Vec, Rgba& px) { px.a = 1.0; });
}

}  // namespace quenlark::gen
