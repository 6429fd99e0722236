#pragma once

#include "rgb.h"
#include "shape.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quenlark::gen {

/// A colour picture with straight alpha. Shapes are given in picture space: pixels, x to the right
/// and y up from `origin`, which is itself measured from the picture's bottom left corner (the
/// default puts the origin there; {w / 2, 0} gives the sprite space of shape.h).
class Picture {
public:
    Picture(int width, int height, Vec origin = {});

    int width() const { return w_; }
    int height() const { return h_; }

    /// Paints the shape, anti-aliased, over what is there.
    void fill(const Shape& s, Rgb color, double alpha = 1.0);
    /// Paints the shape with a colour and alpha that vary by position.
    void fill_with(const Shape& s, const std::function<Rgba(Vec)>& color_at);
    /// A halo that fades from alpha at the outline to nothing at radius px outside it (full alpha inside).
    void glow(const Shape& s, double radius, Rgb color, double alpha);
    /// Adds light: colour × strength × coverage is added to the colour and the alpha grows to match, as
    /// an additive blend does over an opaque picture.
    void add(const Shape& s, Rgb color, double strength = 1.0);
    /// A halo of added light fading to nothing at radius px outside the shape.
    void add_glow(const Shape& s, double radius, Rgb color, double strength);
    /// Every pixel through f(position, pixel).
    void each_pixel(const std::function<void(Vec, Rgba&)>& f);
    /// Erases the shape (a hole), fully or partly.
    void cut(const Shape& s, double amount = 1.0);

    /// Pixel by column and row, row 0 at the top.
    Rgba& at(int col, int row) { return px_[static_cast<size_t>(row) * w_ + col]; }
    const Rgba& at(int col, int row) const { return px_[static_cast<size_t>(row) * w_ + col]; }
    /// The position in picture space of a pixel's centre.
    Vec centre(int col, int row) const { return {col + 0.5 - origin_.x, h_ - (row + 0.5) - origin_.y}; }

    /// 8-bit RGBA rows, top row first; transparent pixels take the colour of their drawn neighbours a
    /// few pixels deep (bleed_into_clear).
    std::vector<uint8_t> to_rgba() const;

private:
    template <class F>
    void each(const Box& b, F&& f);

    int w_;
    int h_;
    Vec origin_;
    std::vector<Rgba> px_;
};

/// One channel value in 0..1 as a byte, rounded half up; the same rule everywhere in the kit.
uint8_t to_byte(double v);

/// Fully transparent pixels of 8-bit RGBA rows take the mean colour of their set neighbours, ring by
/// ring, `rings` pixels deep, so that filtering and mipmaps do not pull dark fringes into edges.
void bleed_into_clear(std::vector<uint8_t>& rgba, int width, int height, int rings = 4);

}  // namespace quenlark::gen
