#pragma once

#include "shape.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quenlark::gen {

/// A grey picture with straight (not premultiplied) alpha, drawn in sprite space (see shape.h).
/// Decoration is coloured by a channel colour at draw time, so a sprite carries only brightness:
/// white takes the channel's full colour, grey a darker shade of it.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    /// Paints the shape, anti-aliased, over what is there.
    void fill(const Shape& s, double lum, double alpha = 1.0);
    /// A halo that fades from alpha at the outline to nothing at radius px outside it (full alpha inside).
    void glow(const Shape& s, double radius, double alpha, double lum = 1.0);
    /// A neon tube: the shape's area as a white core with a halo around it.
    void neon(const Shape& s, double glow_radius = 14.0, double glow_alpha = 0.55);
    /// Paints the shape with an alpha that varies by position (light cones, gradients).
    void fill_with(const Shape& s, const std::function<double(Vec)>& alpha_at, double lum);
    /// Recolours what is already drawn inside the shape, leaving its alpha.
    void shade(const Shape& s, double lum, double amount = 1.0);
    /// Recolours with a brightness that varies by position.
    void shade_with(const Shape& s, const std::function<double(Vec)>& lum_at);
    /// Lightens a band of the given width along the inside of the outline (a rim light).
    void rim(const Shape& s, double width, double lum, double amount = 1.0);
    /// Erases the shape (a hole), fully or partly.
    void cut(const Shape& s, double amount = 1.0);
    /// Multiplies the brightness of everything by a factor that varies by position (shading).
    void tone_with(const std::function<double(Vec)>& factor_at);
    /// Multiplies the alpha of everything by a factor that varies by position (fades).
    void fade_with(const std::function<double(Vec)>& factor_at);

    double lum_at(int col, int row) const { return lum_[index(col, row)]; }
    double alpha_at(int col, int row) const { return alpha_[index(col, row)]; }
    /// The largest alpha on the chosen edges (a sprite should fade out before its free edges).
    double edge_alpha(bool top, bool bottom, bool sides) const;

    /// 8-bit RGBA rows, top row first. Fully transparent pixels take the grey of their drawn
    /// neighbours, a few pixels deep, so filtering and mipmaps do not pull dark fringes into edges.
    std::vector<uint8_t> to_rgba() const;

private:
    size_t index(int col, int row) const { return static_cast<size_t>(row) * w_ + col; }
    Vec centre(int col, int row) const { return {col + 0.5 - w_ * 0.5, h_ - (row + 0.5)}; }
    template <class F>
    void each(const Box& b, F&& f);
    void over(size_t i, double lum, double a);

    int w_;
    int h_;
    std::vector<double> lum_;
    std::vector<double> alpha_;
};

/// Smooth compact falloff: 1 at t <= 0, 0 at t >= 1.
double falloff(double t);
/// Coverage of a pixel by a shape at signed distance d (one pixel of anti-aliasing).
double coverage(double d);
/// Smooth 0..1 value noise on a lattice of the given cell size, fixed by the seed.
double value_noise(double x, double y, double cell, uint64_t seed);

}  // namespace quenlark::gen
