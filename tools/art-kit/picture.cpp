/*
 * Draws signed-distance shapes in colour into one array of straight-alpha pixels, and holds the
 * byte rounding and edge bleeding that Canvas also uses. The shape methods pass through each,
 * which turns a shape's bounds into a range of pixels and gives the callback a reference to change
 * in place. Painting blends with over, while add and add_glow sum light instead. Channels are kept
 * unclamped until to_rgba converts them, so light may build up past 1 in between.
 */
#include "picture.h"

#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {

// Clamping comes before the cast, because converting an out-of-range double to a byte is
// undefined. For example 0.5 becomes floor(127.5 + 0.5) = 128.
uint8_t to_byte(double v) { return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5)); }

void bleed_into_clear(std::vector<uint8_t>& rgba, int width, int height, int rings) {
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<uint8_t> known(n);
    // Alpha alone decides which pixels are sources, and it is never changed here, so filled pixels
    // stay transparent.
    for (size_t i = 0; i < n; ++i) known[i] = rgba[i * 4 + 3] ? 1 : 0;
    for (int ring = 0; ring < rings; ++ring) {
        // Each ring reads the old buffers and writes copies. Filling in place would let a new
        // colour feed the next pixel in the same pass and smear along the scan direction.
        std::vector<uint8_t> next_known = known;
        std::vector<uint8_t> next = rgba;
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const size_t i = static_cast<size_t>(row) * width + col;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int r = row + dr, c = col + dc;
                        if (r < 0 || c < 0 || r >= height || c >= width) continue;
                        const size_t j = static_cast<size_t>(r) * width + c;
                        if (!known[j]) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += rgba[j * 4 + k];
                        ++count;
                    }
                }
                if (count > 0) {
                    // Adding half the count rounds the mean to nearest: a sum of 301 over 2
                    // neighbours gives 302 / 2 = 151.
                    for (int k = 0; k < 3; ++k) next[i * 4 + k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
                    next_known[i] = 1;
                }
            }
        }
        known.swap(next_known);
        rgba.swap(next);
    }
}

Picture::Picture(int width, int height, Vec origin)
    : w_(width), h_(height), origin_(origin), px_(static_cast<size_t>(width) * height) {}

template <class F>
void Picture::each(const Box& b, F&& f) {
    // Pixel centres inside the box, one pixel of margin for the anti-aliased edge.
    const int c0 = std::max(0, static_cast<int>(std::floor(b.x0 - 1.0 + origin_.x)));
    const int c1 = std::min(w_ - 1, static_cast<int>(std::ceil(b.x1 + 1.0 + origin_.x)));
    // Undoes centre for y: with height 100, origin y 20 and y1 = 30, the first row is 49, whose
    // centre lies at 30.5, just above the box.
    const int r0 = std::max(0, static_cast<int>(std::floor(h_ - origin_.y - b.y1 - 1.0)));
    const int r1 = std::min(h_ - 1, static_cast<int>(std::ceil(h_ - origin_.y - b.y0 + 1.0)));
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) f(at(col, row), centre(col, row));
    }
}

void Picture::fill(const Shape& s, Rgb color, double alpha) {
    each(s.bounds, [&](Rgba& px, Vec p) {
        const double c = coverage(s.sdf(p)) * alpha;
        if (c > 0.0) px = over(px, with_alpha(color, c));
    });
}

void Picture::fill_with(const Shape& s, const std::function<Rgba(Vec)>& color_at) {
    each(s.bounds, [&](Rgba& px, Vec p) {
        const double c = coverage(s.sdf(p));
        if (c <= 0.0) return;
        Rgba src = color_at(p);
        // Coverage scales the callback's own alpha, so a varying fill keeps an anti-aliased
        // outline.
        src.a *= c;
        px = over(px, src);
    });
}

void Picture::glow(const Shape& s, double radius, Rgb color, double alpha) {
    // The bounds grow by radius because the halo reaches that far; otherwise it would be clipped
    // at the shape's box.
    each(s.bounds.grown(radius), [&](Rgba& px, Vec p) {
        const double d = s.sdf(p);
        const double a = alpha * (d <= 0.0 ? 1.0 : falloff(d / radius));
        if (a > 0.0) px = over(px, with_alpha(color, a));
    });
}

void Picture::add(const Shape& s, Rgb color, double strength) {
    each(s.bounds, [&](Rgba& px, Vec p) {
        const double c = coverage(s.sdf(p)) * strength;
        if (c <= 0.0) return;
        // Premultiply, add, divide again: an additive blend in straight alpha.
        const double a = std::min(1.0, px.a + c * std::max({color.r, color.g, color.b}));
        // Colour (1, 0.5, 0) at c = 0.5 on a clear pixel gives a = 0.5 and k = 2, so the full
        // colour is stored at half alpha. Black light on a clear pixel leaves a at 0, where k = 0
        // avoids dividing by it.
        const double k = a > 0.0 ? 1.0 / a : 0.0;
        px = {(px.r * px.a + color.r * c) * k, (px.g * px.a + color.g * c) * k, (px.b * px.a + color.b * c) * k, a};
    });
}

void Picture::add_glow(const Shape& s, double radius, Rgb color, double strength) {
    each(s.bounds.grown(radius), [&](Rgba& px, Vec p) {
        const double d = s.sdf(p);
        const double c = strength * (d <= 0.0 ? 1.0 : falloff(d / radius));
        if (c <= 0.0) return;
        // Alpha grows by the brightest channel, so until it is capped at 1 the division cannot
        // push channels that were within range above 1.
        const double a = std::min(1.0, px.a + c * std::max({color.r, color.g, color.b}));
        const double k = a > 0.0 ? 1.0 / a : 0.0;
        px = {(px.r * px.a + color.r * c) * k, (px.g * px.a + color.g * c) * k, (px.b * px.a + color.b * c) * k, a};
    });
}

// Clear pixels are visited too, and f may change colour and alpha freely.
void Picture::each_pixel(const std::function<void(Vec, Rgba&)>& f) {
    for (int row = 0; row < h_; ++row) {
        for (int col = 0; col < w_; ++col) f(centre(col, row), at(col, row));
    }
}

void Picture::cut(const Shape& s, double amount) {
    each(s.bounds, [&](Rgba& px, Vec p) { px.a *= 1.0 - coverage(s.sdf(p)) * amount; });
}

std::vector<uint8_t> Picture::to_rgba() const {
    std::vector<uint8_t> out(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba& p = px_[i];
        const uint8_t a = to_byte(p.a);
        out[i * 4 + 0] = a ? to_byte(p.r) : 0;
        out[i * 4 + 1] = a ? to_byte(p.g) : 0;
        out[i * 4 + 2] = a ? to_byte(p.b) : 0;
        out[i * 4 + 3] = a;
    }
    bleed_into_clear(out, w_, h_);
    return out;
}

}  // namespace quenlark::gen
