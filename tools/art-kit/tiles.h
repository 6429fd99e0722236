#pragma once

#include "picture.h"

#include <array>
#include <cstddef>

namespace quenlark::gen {

/// A tile's rectangle in an atlas picture: pixels, row 0 at the top.
struct TileRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// How the renderer maps a tile onto what it draws: it trims `inset` px from every side of the rect
/// and stretches the rest over a design_w × design_h area. Painting through the same mapping makes
/// the drawn picture exactly the design, whatever the inset.
struct TileMapping {
    TileRect rect;
    double inset = 0.0;
    double design_w = 64.0, design_h = 64.0;

    /// Design space (u right, v up from the drawn area's bottom edge) of a point given in pixels from
    /// the rect's top left corner. Points in the trimmed border land outside 0..design.
    Vec design_of(double px, double py) const;
    /// Design units per atlas pixel across (for anti-aliasing widths).
    double texel() const { return design_w / (rect.w - 2.0 * inset); }
};

/// Sets each pixel of the rect in N pictures from f(design point) → N colours, averaged (with
/// premultiplied alpha) over samples × samples points per pixel.
template <size_t N, class F>
void paint_tile(std::array<Picture*, N> passes, const TileMapping& m, int samples, F&& f) {
    const double step = 1.0 / samples;
    for (int row = 0; row < m.rect.h; ++row) {
        for (int col = 0; col < m.rect.w; ++col) {
            std::array<Rgba, N> sum{};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const std::array<Rgba, N> s = f(m.design_of(col + (sx + 0.5) * step, row + (sy + 0.5) * step));
                    for (size_t k = 0; k < N; ++k) {
                        sum[k].r += s[k].r * s[k].a;
                        sum[k].g += s[k].g * s[k].a;
                        sum[k].b += s[k].b * s[k].a;
                        sum[k].a += s[k].a;
                    }
                }
            }
            const double n = static_cast<double>(samples) * samples;
            for (size_t k = 0; k < N; ++k) {
                const Rgba& s = sum[k];
                passes[k]->at(m.rect.x + col, m.rect.y + row) =
                    s.a > 0.0 ? Rgba{s.r / s.a, s.g / s.a, s.b / s.a, s.a / n} : Rgba{};
            }
        }
    }
}

/// Copies the rect's edge pixels outward `gutter` px on every side (corners take the corner pixel),
/// so that filtering and mipmaps near the edge see the tile's own colours.
void repeat_edges(Picture& p, const TileRect& r, int gutter);

}  // namespace quenlark::gen
