/*
 * Paints the recurring pieces of the decoration onto a Canvas as brightness and opacity, leaving
 * colour to whoever draws the sprite. Coordinates have x = 0 in the middle of the canvas and y = 0
 * at its foot, growing upward. Later strokes cover earlier ones, so the order of calls inside a
 * helper matters. Random choices come from the caller's seed and waves from a deterministic sine,
 * which keeps the output repeatable.
 */
#include "kit.h"

#include "base/det_math.h"
#include "base/rng.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenlark::gen {

void body(Canvas& c, const Shape& s, double lum, double rim_lum, double rim_width) {
    c.fill(s, lum);
    // Comes after the fill, which would otherwise paint over the rim.
    c.rim(s, rim_width, rim_lum);
}

void windows(Canvas& c, Box area, int cols, int rows, double gap, uint64_t seed, double lit) {
    Rng rng(seed);
    // What the gaps leave is shared out evenly: a box 100 wide with 4 columns and a gap of 4 gives
    // windows 22 wide. Both counts must be at least 1.
    const double cw = (area.x1 - area.x0 - gap * (cols - 1)) / cols;
    const double rh = (area.y1 - area.y0 - gap * (rows - 1)) / rows;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < cols; ++k) {
            const double x0 = area.x0 + k * (cw + gap), y0 = area.y0 + r * (rh + gap);
            // One number is drawn per window, lit or not, so raising lit adds lights without
            // moving those already on. Changing cols reshuffles the pattern.
            const bool on = rng.next_double() < lit;
            const Shape w = rect(x0, y0, x0 + cw, y0 + rh, 1.0);
            if (on) {
                c.fill(w, 1.0);
            } else {
                c.shade(w, 0.32);
            }
        }
    }
}

void lamp(Canvas& c, Vec at, double r, double halo, double halo_alpha) {
    const Shape dot = circle(at, r);
    c.glow(dot, halo, halo_alpha, 1.0);
    c.fill(dot, 1.0);
}

void glass(Canvas& c, const Shape& s, double alpha) {
    c.fill(s, 1.0, alpha);
    // A soft glow inward from the outline, as light scattered in the glass.
    c.fill_with(s, [&s, alpha](Vec p) { return alpha * 1.6 * falloff(-s.sdf(p) / 18.0); }, 1.0);
}

void light_cone(Canvas& c, Vec base, double w_base, double w_far, double height, double alpha, double soft) {
    const double top = base.y + height;
    const Shape cone = polygon({{base.x - w_base / 2, base.y}, {base.x + w_base / 2, base.y}, {base.x + w_far / 2, top},
                                {base.x - w_far / 2, top}});
    c.fill_with(cone,
                [&](Vec p) {
                    // Runs from 0 at the lamp to 1 at the far end. For a downward cone both the
                    // difference and the height are negative, so the ratio still holds; a height
                    // of zero is not allowed.
                    const double t = std::clamp((p.y - base.y) / height, 0.0, 1.0);
                    // Falls faster than a straight line: halfway along it is 0.25 * 0.825, about
                    // 0.21.
                    const double along = (1.0 - t) * (1.0 - t) * (0.65 + 0.35 * (1.0 - t));
                    // The depth inside the outline over soft, squared on use: with soft 24, a
                    // point 12 px inside keeps a quarter of the light.
                    const double side = std::clamp(-cone.sdf(p) / soft, 0.0, 1.0);
                    // Stays at 1 for the first five sixths, then drops to zero at the far end.
                    const double fade_far = std::clamp((1.0 - t) * 6.0, 0.0, 1.0);
                    return alpha * along * side * side * fade_far;
                },
                1.0);
}

void sparkle(Canvas& c, Vec at, double r, double alpha) {
    const double w = r * 0.08;
    const Shape h = polygon({{at.x - r, at.y}, {at.x, at.y - w}, {at.x + r, at.y}, {at.x, at.y + w}});
    const Shape v = polygon({{at.x, at.y - r}, {at.x + w, at.y}, {at.x, at.y + r}, {at.x - w, at.y}});
    c.glow(unite(h, v), r * 0.35, 0.45 * alpha, 1.0);
    c.fill(unite(h, v), 1.0, alpha);
    c.glow(circle(at, r * 0.12), r * 0.5, 0.8 * alpha, 1.0);
}

// Each bay adds two crossing diagonals and a bar at its far end, so 4 bays make 12 segments and no
// bar at the start. Both rails must be given in the same direction, or the bars would cross too.
Shape lattice(Vec a0, Vec a1, Vec b0, Vec b1, int bays, double r) {
    std::vector<Shape> parts;
    for (int i = 0; i < bays; ++i) {
        const double t0 = static_cast<double>(i) / bays, t1 = static_cast<double>(i + 1) / bays;
        const Vec p = lerp(a0, a1, t0), q = lerp(b0, b1, t1);
        const Vec p2 = lerp(b0, b1, t0), q2 = lerp(a0, a1, t1);
        parts.push_back(segment(p, q, r));
        parts.push_back(segment(p2, q2, r));
        parts.push_back(segment(lerp(a0, a1, t1), lerp(b0, b1, t1), r));
    }
    return unite(parts);
}

void lattice_column(Canvas& c, double half_width, double rail, int bays, double brace_r) {
    const double h = c.height(), inner = half_width - rail;
    body(c, unite(rect(-half_width, 0, -inner, h), rect(inner, 0, half_width, h)), 0.65, 1.0, 2.0);
    c.fill(lattice({-inner, 0}, {-inner, h}, {inner, 0}, {inner, h}, bays, brace_r), 0.6);
}

std::vector<Vec> wave_points(double x0, double x1, double y, double amp, double period, double phase_deg) {
    std::vector<Vec> pts;
    // About one point every 4 px and never fewer than 8 steps; 100 px gives 25 steps and 26
    // points, both ends included.
    const int steps = std::max(8, static_cast<int>(std::abs(x1 - x0) / 4.0));
    for (int i = 0; i <= steps; ++i) {
        const double x = x0 + (x1 - x0) * i / steps;
        pts.push_back({x, y + amp * det_sin(det_radians(phase_deg + 360.0 * (x - x0) / period))});
    }
    return pts;
}

std::vector<Vec> sway_points(double x, double y0, double y1, double amp, double period, double phase_deg) {
    std::vector<Vec> pts;
    const int steps = std::max(8, static_cast<int>(std::abs(y1 - y0) / 4.0));
    for (int i = 0; i <= steps; ++i) {
        const double y = y0 + (y1 - y0) * i / steps;
        pts.push_back({x + amp * det_sin(det_radians(phase_deg + 360.0 * (y - y0) / period)), y});
    }
    return pts;
}

void fade_ends(Canvas& c, double over) {
    // The fade reaches zero one pixel before the edge. On a 256 px strip with over = 40, half is
    // 127 and a point at x = 107 keeps half its opacity.
    const double half = c.width() / 2.0 - 1.0;
    c.fade_with([half, over](Vec p) { return std::min(1.0, (half - std::abs(p.x)) / over); });
}

std::vector<Vec> crystal_points(Vec base, double length, double width, double deg) {
    const Vec dir = polar({0, 0}, 1.0, deg);
    const Vec side{-dir.y, dir.x};
    auto at = [&](double along, double across) {
        return Vec{base.x + dir.x * along + side.x * across, base.y + dir.y * along + side.y * across};
    };
    // Starts at one base corner and goes round through the tip, which is index 2; crystal() relies
    // on these positions. The shoulders sit at 72% of the length, and the base is 84% of the full
    // width.
    return {at(0, -width * 0.42), at(length * 0.72, -width * 0.5), at(length, 0), at(length * 0.72, width * 0.5),
            at(0, width * 0.42)};
}

void crystal(Canvas& c, Vec base, double length, double width, double deg, double lum) {
    const std::vector<Vec> pts = crystal_points(base, length, width, deg);
    const Shape whole = polygon(pts);
    body(c, whole, lum, 0.95, 2.5);
    const Vec mid_base = lerp(pts[0], pts[4], 0.5);
    const Vec ridge_top = lerp(pts[1], pts[3], 0.5);
    // Covers the half between the ridge and points 3 and 4, the left one when the crystal stands
    // upright. Must follow body(), which would hide it.
    c.shade(polygon({mid_base, pts[4], pts[3], pts[2], ridge_top}), std::min(1.0, lum + 0.22));
    c.fill(polyline({mid_base, ridge_top, pts[2]}, 1.3), 1.0, 0.85);
}

Sprite sprite(std::string name, Canvas art, Blend blend, unsigned open_edges) {
    return Sprite{std::move(name), std::move(art), blend, open_edges};
}

void ground_haze(Canvas& c, double y_full, double foot) {
    // With foot 0.72 and y_full 100, the tone at y = 50 is 0.86. y_full must be above zero.
    c.tone_with([y_full, foot](Vec p) { return foot + (1.0 - foot) * std::clamp(p.y / y_full, 0.0, 1.0); });
}

}  // namespace quenlark::gen
