/*
 * Draws signed-distance shapes into two parallel arrays, brightness and straight alpha, with one
 * double per pixel. The shape methods go through each, which walks the pixels near a shape's
 * bounds, and coverage turns the distance at a pixel centre into an anti-aliased weight. Painting
 * blends through over, shading changes brightness alone, and cutting or fading changes alpha
 * alone. Later calls work on what earlier ones left, so their order matters; to_rgba rounds the
 * result to bytes.
 */
#include "canvas.h"

#include "picture.h"

#include "base/hash.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {

// Cubic ease: falloff(0.5) is 0.125, so a halo drops quickly near the outline and meets zero
// without a visible edge.
double falloff(double t) {
    if (t <= 0.0) return 1.0;
    if (t >= 1.0) return 0.0;
    const double u = 1.0 - t;
    return u * u * u;
}

// The ramp is centred on the outline: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
double coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

double value_noise(double x, double y, double cell, uint64_t seed) {
    const double gx = x / cell, gy = y / cell;
    // Floor, not truncation, keeps cells even across zero: x = -3 with cell 10 lies in cell -1 at
    // tx = 0.7.
    const double fx = std::floor(gx), fy = std::floor(gy);
    const auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    auto at = [seed](int64_t i, int64_t j) {
        return static_cast<double>(hash_pair(hash_pair(i, j), static_cast<int64_t>(seed)) >> 11) * 0x1.0p-53;
    };
    const double tx = gx - fx, ty = gy - fy;
    // Smoothstep weights have zero slope at both ends, so no crease shows along the lattice lines.
    const double sx = tx * tx * (3.0 - 2.0 * tx), sy = ty * ty * (3.0 - 2.0 * ty);
    const double a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return a + (b - a) * sy;
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), lum_(static_cast<size_t>(width) * height, 0.0), alpha_(lum_.size(), 0.0) {}

// A box wholly off the canvas leaves the first index above the last, so f is not called.
template <class F>
void Canvas::each(const Box& b, F&& f) {
    // Pixel centres inside the box, one pixel of margin for the anti-aliased edge.
    const int c0 = std::max(0, static_cast<int>(std::floor(b.x0 - 1.0 + w_ * 0.5)));
    const int c1 = std::min(w_ - 1, static_cast<int>(std::ceil(b.x1 + 1.0 + w_ * 0.5)));
    // Rows count down while y counts up, so the top of the box, y1, gives the first row.
    const int r0 = std::max(0, static_cast<int>(std::floor(h_ - b.y1 - 1.0)));
    const int r1 = std::min(h_ - 1, static_cast<int>(std::ceil(h_ - b.y0 + 1.0)));
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) f(index(col, row), centre(col, row));
    }
}

void Canvas::over(size_t i, double lum, double a) {
    if (a <= 0.0) return;
    a = std::min(a, 1.0);
    const double da = alpha_[i];
    // Here a is above 0, so out is too and the division is defined. Half-opaque white over
    // half-opaque black gives out = 0.75 and brightness 0.5 / 0.75 = 0.67.
    const double out = a + da * (1.0 - a);
    lum_[i] = (lum * a + lum_[i] * da * (1.0 - a)) / out;
    alpha_[i] = out;
}

void Canvas::fill(const Shape& s, double lum, double alpha) {
    each(s.bounds, [&](size_t i, Vec p) { over(i, lum, coverage(s.sdf(p)) * alpha); });
}

void Canvas::glow(const Shape& s, double radius, double alpha, double lum) {
    each(s.bounds.grown(radius), [&](size_t i, Vec p) {
        const double d = s.sdf(p);
        over(i, lum, alpha * (d <= 0.0 ? 1.0 : falloff(d / radius)));
    });
}

// The halo goes first because it also covers the inside; drawn last, it would dull the white core.
void Canvas::neon(const Shape& s, double glow_radius, double glow_alpha) {
    glow(s, glow_radius, glow_alpha, 0.92);
    fill(s, 1.0, 1.0);
}

void Canvas::fill_with(const Shape& s, const std::function<double(Vec)>& alpha_at, double lum) {
    each(s.bounds, [&](size_t i, Vec p) {
        const double c = coverage(s.sdf(p));
        if (c > 0.0) over(i, lum, c * std::clamp(alpha_at(p), 0.0, 1.0));
    });
}

// Pixels with zero alpha gain nothing visible: over weights old brightness by old alpha, so shade
// after painting.
void Canvas::shade(const Shape& s, double lum, double amount) {
    each(s.bounds, [&](size_t i, Vec p) {
        const double c = coverage(s.sdf(p)) * amount;
        if (c > 0.0) lum_[i] += (lum - lum_[i]) * c;
    });
}

void Canvas::shade_with(const Shape& s, const std::function<double(Vec)>& lum_at) {
    each(s.bounds, [&](size_t i, Vec p) {
        const double c = coverage(s.sdf(p));
        if (c > 0.0) lum_[i] += (std::clamp(lum_at(p), 0.0, 1.0) - lum_[i]) * c;
    });
}

void Canvas::rim(const Shape& s, double width, double lum, double amount) {
    each(s.bounds, [&](size_t i, Vec p) {
        const double d = s.sdf(p);
        if (d > 0.5) return;
        // Strongest at the outline and gone at depth width: with width 4, a depth of 2 gives 0.125
        // of amount.
        const double t = falloff(std::max(0.0, -d) / width) * coverage(d) * amount;
        lum_[i] += (lum - lum_[i]) * t;
    });
}

// Cuts multiply, so two cuts of 0.5 leave a quarter of the alpha.
void Canvas::cut(const Shape& s, double amount) {
    each(s.bounds, [&](size_t i, Vec p) { alpha_[i] *= 1.0 - coverage(s.sdf(p)) * amount; });
}

void Canvas::fade_with(const std::function<double(Vec)>& factor_at) {
    for (int row = 0; row < h_; ++row) {
        for (int col = 0; col < w_; ++col) {
            const size_t i = index(col, row);
            if (alpha_[i] > 0.0) alpha_[i] *= std::clamp(factor_at(centre(col, row)), 0.0, 1.0);
        }
    }
}

void Canvas::tone_with(const std::function<double(Vec)>& factor_at) {
    for (int row = 0; row < h_; ++row) {
        for (int col = 0; col < w_; ++col) {
            const size_t i = index(col, row);
            // The factor may exceed 1 to brighten; only the product is clamped.
            if (alpha_[i] > 0.0) lum_[i] = std::clamp(lum_[i] * factor_at(centre(col, row)), 0.0, 1.0);
        }
    }
}

double Canvas::edge_alpha(bool top, bool bottom, bool sides) const {
    double m = 0.0;
    for (int col = 0; col < w_; ++col) {
        if (top) m = std::max(m, alpha_[index(col, 0)]);
        if (bottom) m = std::max(m, alpha_[index(col, h_ - 1)]);
    }
    if (sides) {
        for (int row = 0; row < h_; ++row) m = std::max({m, alpha_[index(0, row)], alpha_[index(w_ - 1, row)]});
    }
    return m;
}

std::vector<uint8_t> Canvas::to_rgba() const {
    std::vector<uint8_t> out(lum_.size() * 4);
    for (size_t i = 0; i < lum_.size(); ++i) {
        // Alpha is rounded first, since bleed_into_clear treats a zero alpha byte as clear and
        // fills in its grey.
        const uint8_t a = to_byte(alpha_[i]);
        const uint8_t g = a ? to_byte(lum_[i]) : 0;
        out[i * 4 + 0] = g;
        out[i * 4 + 1] = g;
        out[i * 4 + 2] = g;
        out[i * 4 + 3] = a;
    }
    bleed_into_clear(out, w_, h_);
    return out;
}

}  // namespace quenlark::gen
