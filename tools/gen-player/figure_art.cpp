/*
 * Rasterises signed-distance shapes into five planes of doubles: primary weight, secondary weight,
 * dark detail, coverage and inner glow. Each painting call first passes its shape through the
 * current frame, then blends it into the pixels near its bounds. Body, trim and cut also remember
 * their shapes, because glow_rgba measures the rim from the whole silhouette once painting is
 * done. The two export methods change nothing, so they can be called in either order.
 */
#include "figure_art.h"

#include "canvas.h"
#include "picture.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

constexpr double RIM_W = 13.0;  // px of image: about 3 px of figure at the cube's size

}  // namespace

// The other planes take their size from prim_, which works because prim_ is declared first in the
// class.
FigureArt::FigureArt()
    : prim_(SIZE * SIZE, 0.0), sec_(prim_.size(), 0.0), dark_(prim_.size(), 0.0), cover_(prim_.size(), 0.0),
      inner_(prim_.size(), 0.0) {}

// Calls f for the pixels of a box, with a one-pixel margin for the soft edge. Bounds from -124 to
// 124 give columns and rows 3 to 253; a box outside the picture gives an empty loop.
template <class F>
void FigureArt::each(const Box& b, F&& f) {
    const double half = SIZE * 0.5;
    const int c0 = std::max(0, static_cast<int>(std::floor(b.x0 - 1.0 + half)));
    const int c1 = std::min(SIZE - 1, static_cast<int>(std::ceil(b.x1 + 1.0 + half)));
    const int r0 = std::max(0, static_cast<int>(std::floor(half - b.y1 - 1.0)));
    const int r1 = std::min(SIZE - 1, static_cast<int>(std::ceil(half - b.y0 + 1.0)));
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) f(index(col, row), Vec{col + 0.5 - half, half - (row + 0.5)});
    }
}

// Replaces the earlier frame instead of adding to it, and leaves shapes already painted alone. The
// factors must be positive, since placed divides by them and scales the bounds in order.
void FigureArt::frame(double sx, double sy, double dx, double dy) {
    sx_ = sx;
    sy_ = sy;
    dx_ = dx;
    dy_ = dy;
}

Shape FigureArt::placed(const Shape& s) const {
    if (sx_ == 1.0 && sy_ == 1.0 && dx_ == 0.0 && dy_ == 0.0) return s;
    const double sx = sx_, sy = sy_, dx = dx_, dy = dy_;
    // A stretched distance is not exact; scaled by the smaller factor it never overstates it, which
    // is all the one-pixel edge needs.
    const double k = std::min(sx, sy);
    const Box& b = s.bounds;
    // The shape is captured by value because the result is stored in parts_ or holes_ and outlives
    // the argument.
    return {[s, sx, sy, dx, dy, k](Vec p) { return s.sdf({(p.x - dx) / sx, (p.y - dy) / sy}) * k; },
            {b.x0 * sx + dx, b.y0 * sy + dy, b.x1 * sx + dx, b.y1 * sy + dy}};
}

void FigureArt::body(const Shape& shape) {
    const Shape s = placed(shape);
    parts_.push_back(s);
    each(s.bounds, [&](size_t i, Vec p) {
        const double c = coverage(s.sdf(p));
        if (c <= 0.0) return;
        // The weights blend like paint, so primary and secondary never sum to more than 1: trim at
        // 0.25 over full body leaves 0.75 and 0.25.
        prim_[i] = prim_[i] * (1 - c) + c;
        sec_[i] *= 1 - c;
        dark_[i] *= 1 - c;
        cover_[i] = c + cover_[i] * (1 - c);
    });
}

void FigureArt::trim(const Shape& shape) {
    const Shape s = placed(shape);
    parts_.push_back(s);
    each(s.bounds, [&](size_t i, Vec p) {
        const double c = coverage(s.sdf(p));
        if (c <= 0.0) return;
        sec_[i] = sec_[i] * (1 - c) + c;
        prim_[i] *= 1 - c;
        dark_[i] *= 1 - c;
        cover_[i] = c + cover_[i] * (1 - c);
    });
}

void FigureArt::dark(const Shape& shape, double amount) {
    const Shape s = placed(shape);
    each(s.bounds, [&](size_t i, Vec p) {
        const double c = coverage(s.sdf(p)) * amount;
        if (c > 0.0) dark_[i] = dark_[i] * (1 - c) + c;
    });
}

void FigureArt::light(const Shape& shape, double strength) {
    const Shape s = placed(shape);
    // The stronger light wins where two overlap. Later body or trim does not erase it; coverage
    // limits it on export.
    each(s.bounds, [&](size_t i, Vec p) { inner_[i] = std::max(inner_[i], coverage(s.sdf(p)) * strength); });
}

void FigureArt::cut(const Shape& shape) {
    const Shape s = placed(shape);
    holes_.push_back(s);
    // Lowers the coverage painted so far, whereas the rim applies holes to all parts whatever the
    // order.
    each(s.bounds, [&](size_t i, Vec p) { cover_[i] *= 1.0 - coverage(s.sdf(p)); });
}

std::vector<uint8_t> FigureArt::mask_rgba() const {
    std::vector<uint8_t> out(prim_.size() * 4);
    for (size_t i = 0; i < prim_.size(); ++i) {
        const uint8_t a = to_byte(cover_[i]);
        out[i * 4 + 0] = a ? to_byte(prim_[i]) : 0;
        out[i * 4 + 1] = a ? to_byte(sec_[i]) : 0;
        out[i * 4 + 2] = a ? to_byte(dark_[i]) : 0;
        out[i * 4 + 3] = a;
    }
    bleed_into_clear(out, SIZE, SIZE);
    return out;
}

std::vector<uint8_t> FigureArt::glow_rgba() const {
    std::vector<uint8_t> out(prim_.size() * 4);
    const double half = SIZE * 0.5;
    for (int row = 0; row < SIZE; ++row) {
        for (int col = 0; col < SIZE; ++col) {
            const size_t i = index(col, row);
            double rim = 0.0;
            if (cover_[i] > 0.0) {
                const Vec p{col + 0.5 - half, half - (row + 0.5)};
                double d = 1e300;
                // The nearest part gives the union, so seams between overlapping parts get no rim;
                // the holes are then taken out of it. Coverage above zero means parts_ is not
                // empty.
                for (const Shape& s : parts_) d = std::min(d, s.sdf(p));
                for (const Shape& h : holes_) d = std::max(d, -h.sdf(p));
                rim = cover_[i] * falloff(std::max(0.0, -d) / RIM_W);
            }
            const double inner = inner_[i] * cover_[i];
            out[i * 4 + 0] = to_byte(rim);
            out[i * 4 + 1] = to_byte(inner);
            out[i * 4 + 2] = 0;
            out[i * 4 + 3] = to_byte(std::max(rim, inner));
        }
    }
    bleed_into_clear(out, SIZE, SIZE);
    return out;
}

}  // namespace quenlark::gen
