#pragma once

#include "shape.h"

#include <cstdint>
#include <vector>

namespace quenlark::gen {

/// A player model in the planes the player shader reads: weights of the primary and the secondary
/// colour, dark detail, coverage, and for the glow picture the rim along the silhouette's edge and the
/// parts that glow from within. Shapes are in image pixels from the picture's centre, y up. Painting
/// a body or trim shape covers what lies under it (weights and dark detail alike).
class FigureArt {
public:
    static constexpr int SIZE = 256;  // px square; the width is the mode's drawn width

    FigureArt();

    void body(const Shape& s);                         ///< in the primary colour
    void trim(const Shape& s);                         ///< in the secondary colour
    void dark(const Shape& s, double amount = 1.0);    ///< darkens what is covered, adds no coverage
    void light(const Shape& s, double strength = 1.0); ///< glows from within, where covered
    void cut(const Shape& s);                          ///< a hole through everything
    /// Later shapes are stretched by (sx, sy) and then moved by (dx, dy): fits a design to the
    /// mode's box without redrawing it.
    void frame(double sx, double sy, double dx, double dy);

    /// The mask picture: R primary weight, G secondary weight, B dark detail, A coverage.
    std::vector<uint8_t> mask_rgba() const;
    /// The glow picture: R the rim, G the inner glow, A the larger of the two.
    std::vector<uint8_t> glow_rgba() const;

    /// Coverage of a pixel (row 0 at the top), for checks.
    double coverage_at(int col, int row) const { return cover_[index(col, row)]; }

private:
    size_t index(int col, int row) const { return static_cast<size_t>(row) * SIZE + col; }
    template <class F>
    void each(const Box& b, F&& f);
    Shape placed(const Shape& s) const;

    std::vector<double> prim_, sec_, dark_, cover_, inner_;
    std::vector<Shape> parts_, holes_;  // the silhouette, for the rim
    double sx_ = 1.0, sy_ = 1.0, dx_ = 0.0, dy_ = 0.0;
};

}  // namespace quenlark::gen
