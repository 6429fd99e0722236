#pragma once

#include <functional>
#include <vector>

namespace quenlark::gen {

// Sprite space: pixels, x to the right of the sprite's bottom centre, y up from its bottom edge (the
// anchor of a decoration row), so a prop's ground line is y = 0.
struct Vec {
    double x = 0.0;
    double y = 0.0;
};

struct Box {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    Box grown(double r) const { return {x0 - r, y0 - r, x1 + r, y1 + r}; }
    Box joined(const Box& o) const;
};

/// A region as a signed distance in pixels (negative inside) and a box that holds every point where
/// the distance is not positive. Coverage and glows are computed from the distance, so every shape
/// is anti-aliased and can be haloed.
struct Shape {
    std::function<double(Vec)> sdf;
    Box bounds;
};

Shape circle(Vec c, double r);
Shape ellipse(Vec c, double rx, double ry);
/// Axis-aligned box by its corners, corners rounded by radius.
Shape rect(double x0, double y0, double x1, double y1, double radius = 0.0);
/// A stroke of half-width r from a to b with round caps.
Shape segment(Vec a, Vec b, double r);
Shape polyline(const std::vector<Vec>& points, double r);
/// A closed polygon (any winding, may be concave; not self-intersecting).
Shape polygon(const std::vector<Vec>& points);
Shape ring(Vec c, double r, double half_width);
/// A stroke along the circle of radius r from deg0 to deg1 (counter-clockwise, degrees from +x).
Shape arc(Vec c, double r, double half_width, double deg0, double deg1);
/// A quadratic curve from a through control point m to b, as a stroke.
Shape curve(Vec a, Vec m, Vec b, double r, int steps = 24);

/// Points of a regular n-gon, a star (alternating radii) and a gear (teeth of the given flank width).
std::vector<Vec> regular_points(Vec c, int n, double r, double rot_deg = 90.0);
std::vector<Vec> star_points(Vec c, int n, double r_out, double r_in, double rot_deg = 90.0);
std::vector<Vec> gear_points(Vec c, int teeth, double r_root, double r_tip, double rot_deg = 0.0);

Shape unite(const Shape& a, const Shape& b);
Shape unite(const std::vector<Shape>& shapes);
Shape subtract(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
/// The shape grown (positive) or shrunk (negative) by r px, its corners rounding.
Shape inflate(const Shape& s, double r);
/// The band of half-width w around the shape's outline.
Shape shell(const Shape& s, double w);
Shape rotated(const Shape& s, double deg, Vec pivot);
Shape moved(const Shape& s, double dx, double dy);
/// The shape and its mirror image across x = 0.
Shape mirrored(const Shape& s);

/// Point on the circle of radius r at deg degrees, counter-clockwise from +x.
Vec polar(Vec c, double r, double deg);
Vec lerp(Vec a, Vec b, double t);

}  // namespace quenlark::gen
