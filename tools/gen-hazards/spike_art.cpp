#include "spike_art.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

constexpr double OUTLINE = 3.4;    // px, the hot outline inside the edge (the plain one is 3.5 wide)
constexpr double HALO = 9.0;       // px the glow reaches beyond the edge

double seg_dist(Vec p, Vec a, Vec b) {
    const double ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    return std::sqrt((wx - ex * t) * (wx - ex * t) + (wy - ey * t) * (wy - ey * t));
}

/// Signed distance to the triangle, negative inside.
double triangle_sd(const std::array<Vec, 3>& t, Vec p) {
    const double d = std::min({seg_dist(p, t[0], t[1]), seg_dist(p, t[1], t[2]), seg_dist(p, t[2], t[0])});
    auto side = [&](Vec a, Vec b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    const bool in = side(t[0], t[1]) >= 0 && side(t[1], t[2]) >= 0 && side(t[2], t[0]) >= 0;
    return in ? -d : d;
}

double cover(double d, double texel) { return std::clamp(0.5 - d / texel, 0.0, 1.0); }

}  // namespace

std::array<Vec, 3> spike_triangle(bool small) {
    const double tip = small ? 0.44 * SPIKE_CELL : SPIKE_CELL - 8.0;
    return {Vec{BASE_INSET, 0.0}, Vec{SPIKE_CELL - BASE_INSET, 0.0}, Vec{SPIKE_CELL * 0.5, tip}};
}

std::array<Rgba, 2> paint_spike(bool small, Vec p, double texel) {
    const std::array<Vec, 3> tri = spike_triangle(small);
    const double d = triangle_sd(tri, p);
    const Rgb hazard = hex(HAZARD), edge = hex(HAZARD_EDGE), core = hex(HAZARD_CORE);
    const Vec tip = tri[2];
    const Vec centroid{(tri[0].x + tri[1].x + tri[2].x) / 3.0, (tri[0].y + tri[1].y + tri[2].y) / 3.0};
    const double height = tip.y;

    // Body: the dark core, warming toward the tip and split into a lit and a shaded face along the
    // spine, so the spike reads as a sharp solid point and not a flat sign.
    const double up = std::clamp(p.y / height, 0.0, 1.0);
    const bool lit_face = p.x < tip.x;
    Rgb c = mix(core, hazard * 0.55, 0.15 + 0.45 * up * up);
    if (lit_face) c = mix(c, hazard, 0.12);
    // The hot outline just inside the edge, white at its heart.
    const double outline = cover(std::abs(d + OUTLINE * 0.5) - OUTLINE * 0.5, texel);
    const double heart = cover(std::abs(d + OUTLINE * 0.5) - 0.55, texel);
    // The base is the floor's business: the outline there is only a faint line.
    const double base_mute = 1.0 - 0.65 * std::clamp(1.0 - p.y / (OUTLINE + 1.0), 0.0, 1.0);
    c = mix(c, mix(hazard, mix(hazard, edge, 0.75), heart), outline * base_mute);
    // A glint along the lit edge, inside the outline, from near the tip halfway down.
    const Vec in_dir{(centroid.x - tri[0].x), (centroid.y - tri[0].y)};
    const double in_len = std::sqrt(in_dir.x * in_dir.x + in_dir.y * in_dir.y);
    const Vec shift{in_dir.x / in_len * (OUTLINE + 2.2), in_dir.y / in_len * (OUTLINE + 2.2)};
    const Vec g0 = lerp(tip, tri[0], 0.16), g1 = lerp(tip, tri[0], 0.55);
    const double hl = cover(seg_dist(p, {g0.x + shift.x * 0.6, g0.y + shift.y * 0.6}, {g1.x + shift.x, g1.y + shift.y}) - 0.8, texel) *
                      0.7 * (1.0 - 0.6 * std::clamp((tip.y - p.y) / tip.y, 0.0, 1.0));
    c = mix(c, edge, hl);
    const double alpha = cover(d, texel);

    const double halo = d <= 0.0 ? 1.0 : (1.0 - std::min(1.0, d / HALO)) * (1.0 - std::min(1.0, d / HALO));
    // The glow is strongest near the tip, where the danger is.
    const double glow = std::clamp(halo * (0.55 + 0.45 * up), 0.0, 1.0);
    return {with_alpha(c, alpha), with_alpha(hazard, glow)};
}

}  // namespace quenlark::gen
