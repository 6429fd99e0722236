/*
 * Builds shapes as a pair: a function giving the signed distance from a point, negative inside,
 * and a box that bounds the area. Basic shapes compute the distance directly; outlines such as
 * arcs, curves and ellipses become point lists for polyline or polygon. Combining functions wrap
 * the functions of their inputs and work out a new box. The closures capture copies, so a shape
 * does not depend on the arguments that made it. Drawing code visits only pixels near the box, so
 * a box that is too small clips the shape.
 */
#include "shape.h"

#include "base/det_math.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

double len(double x, double y) { return std::sqrt(x * x + y * y); }

double segment_distance(Vec p, Vec a, Vec b) {
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double wx = p.x - a.x, wy = p.y - a.y;
    const double ee = ex * ex + ey * ey;
    // t is the nearest place along the segment, held to its ends. From (0,0) to (10,0), the point
    // (13,4) gives t = 1 and distance 5. When both ends coincide, t = 0 measures to that point.
    const double t = ee > 0.0 ? std::clamp((wx * ex + wy * ey) / ee, 0.0, 1.0) : 0.0;
    return len(wx - ex * t, wy - ey * t);
}

// Starts from the first point, so the list must not be empty.
Box points_box(const std::vector<Vec>& pts) {
    Box b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Vec& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Takes the cosine and sine of the angle; negating s gives the reverse turn, which rotated relies
// on.
Vec rotate_about(Vec p, Vec pivot, double c, double s) {
    const double dx = p.x - pivot.x, dy = p.y - pivot.y;
    return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}

}  // namespace

Box Box::joined(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Vec polar(Vec c, double r, double deg) {
    const double a = det_radians(deg);
    return {c.x + r * det_cos(a), c.y + r * det_sin(a)};
}

Vec lerp(Vec a, Vec b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Shape circle(Vec c, double r) {
    return {[c, r](Vec p) { return len(p.x - c.x, p.y - c.y) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(Vec c, double rx, double ry) {
    // As a fine polygon: its distance is exact, so glows round thin ellipses fade evenly. (The usual
    // closed-form estimates shrink the distance far from thin ellipses, and their glow runs into the
    // bounding box.)
    constexpr int SIDES = 96;
    std::vector<Vec> pts;
    pts.reserve(SIDES);
    // The corners lie on the ellipse and the sides cut just inside it, by about 0.05 at a radius
    // of 100.
    for (int i = 0; i < SIDES; ++i) {
        const double a = det_radians(360.0 * i / SIDES);
        pts.push_back({c.x + rx * det_cos(a), c.y + ry * det_sin(a)});
    }
    return polygon(pts);
}

Shape rect(double x0, double y0, double x1, double y1, double radius) {
    const double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5;
    const double hw = std::abs(x1 - x0) * 0.5, hh = std::abs(y1 - y0) * 0.5;
    // The corner radius is held to half the shorter side, beyond which the inner box would turn
    // inside out.
    const double r = std::min({radius, hw, hh});
    return {[cx, cy, hw, hh, r](Vec p) {
                const double qx = std::abs(p.x - cx) - (hw - r);
                const double qy = std::abs(p.y - cy) - (hh - r);
                // The first term measures outside the inner box, the second inside it. With hw =
                // 10, hh = 5, r = 2 and a point 13 to the right of the centre, qx = 5 and qy = -3,
                // giving 5 + 0 - 2 = 3.
                return len(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
            },
            {cx - hw, cy - hh, cx + hw, cy + hh}};
}

Shape segment(Vec a, Vec b, double r) {
    return {[a, b, r](Vec p) { return segment_distance(p, a, b) - r; },
            Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}.grown(r)};
}

// The nearest segment decides the distance, which makes joints and ends round. The path is not
// closed.
Shape polyline(const std::vector<Vec>& points, double r) {
    if (points.size() == 1) return circle(points[0], r);
    return {[points, r](Vec p) {
                double d = 1e300;
                for (size_t i = 1; i < points.size(); ++i) d = std::min(d, segment_distance(p, points[i - 1], points[i]));
                return d - r;
            },
            points_box(points).grown(r)};
}

Shape polygon(const std::vector<Vec>& v) {
    return {[v](Vec p) {
                // Distances stay squared through the loop, so one square root at the end is
                // enough.
                double d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
                double s = 1.0;
                const size_t n = v.size();
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    const double ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
                    const double wx = p.x - v[i].x, wy = p.y - v[i].y;
                    const double ee = ex * ex + ey * ey;
                    const double t = ee > 0.0 ? std::clamp((wx * ex + wy * ey) / ee, 0.0, 1.0) : 0.0;
                    const double bx = wx - ex * t, by = wy - ey * t;
                    d = std::min(d, bx * bx + by * by);
                    // Each edge that crosses the horizontal line through p on one side of it flips
                    // the sign, so an odd count means inside, whichever way the points run.
                    // Testing >= at one end and < at the other counts a shared corner once. In a
                    // square from (0,0) to (10,10), the point (5,5) flips only at the right edge
                    // and ends at -5.
                    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = ex * wy > ey * wx;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            points_box(v)};
}

Shape ring(Vec c, double r, double half_width) {
    const double o = r + half_width;
    return {[c, r, half_width](Vec p) { return std::abs(len(p.x - c.x, p.y - c.y) - r) - half_width; },
            {c.x - o, c.y - o, c.x + o, c.y + o}};
}

Shape arc(Vec c, double r, double half_width, double deg0, double deg1) {
    // About one step per 4 degrees, and at least 4: a 90 degree arc gets 22. deg1 may be below
    // deg0, as only the count uses the absolute value.
    const int steps = std::max(4, static_cast<int>(std::abs(deg1 - deg0) / 4.0));
    std::vector<Vec> pts;
    for (int i = 0; i <= steps; ++i) pts.push_back(polar(c, r, deg0 + (deg1 - deg0) * i / steps));
    return polyline(pts, half_width);
}

Shape curve(Vec a, Vec m, Vec b, double r, int steps) {
    std::vector<Vec> pts;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // Three lerps trace a quadratic Bézier curve: m pulls the line without lying on it in
        // general, and t = 0.5 gives a/4 + m/2 + b/4. steps must be at least 1.
        pts.push_back(lerp(lerp(a, m, t), lerp(m, b, t), t));
    }
    return polyline(pts, r);
}

std::vector<Vec> regular_points(Vec c, int n, double r, double rot_deg) {
    std::vector<Vec> pts;
    for (int i = 0; i < n; ++i) pts.push_back(polar(c, r, rot_deg + 360.0 * i / n));
    return pts;
}

std::vector<Vec> star_points(Vec c, int n, double r_out, double r_in, double rot_deg) {
    std::vector<Vec> pts;
    // Even points are outer and odd ones inner, starting with an outer point at rot_deg; five rays
    // place them 36 degrees apart.
    for (int i = 0; i < 2 * n; ++i) pts.push_back(polar(c, i % 2 == 0 ? r_out : r_in, rot_deg + 180.0 * i / n));
    return pts;
}

std::vector<Vec> gear_points(Vec c, int teeth, double r_root, double r_tip, double rot_deg) {
    // Each tooth: root, flank up, flat tip, flank down; the tip is narrower than the root gap.
    std::vector<Vec> pts;
    const double step = 360.0 / teeth;
    for (int i = 0; i < teeth; ++i) {
        // a is the middle of the tooth. With 12 teeth the step is 30 degrees, the tip spans 10.2
        // and the gap between roots 12.
        const double a = rot_deg + step * i;
        pts.push_back(polar(c, r_root, a - step * 0.30));
        pts.push_back(polar(c, r_tip, a - step * 0.17));
        pts.push_back(polar(c, r_tip, a + step * 0.17));
        pts.push_back(polar(c, r_root, a + step * 0.30));
    }
    return pts;
}

Shape unite(const Shape& a, const Shape& b) {
    return {[a, b](Vec p) { return std::min(a.sdf(p), b.sdf(p)); }, a.bounds.joined(b.bounds)};
}

Shape unite(const std::vector<Shape>& shapes) {
    // at(0) throws std::out_of_range for an empty list, which has no box to start from.
    Box b = shapes.at(0).bounds;
    for (const Shape& s : shapes) b = b.joined(s.bounds);
    return {[shapes](Vec p) {
                double d = 1e300;
                for (const Shape& s : shapes) d = std::min(d, s.sdf(p));
                return d;
            },
            b};
}

// Negating b swaps its inside and outside, and max keeps points inside both. The result never
// leaves a, so a's box still holds.
Shape subtract(const Shape& a, const Shape& b) {
    return {[a, b](Vec p) { return std::max(a.sdf(p), -b.sdf(p)); }, a.bounds};
}

Shape intersect(const Shape& a, const Shape& b) {
    const Box& x = a.bounds;
    const Box& y = b.bounds;
    Box box{std::max(x.x0, y.x0), std::max(x.y0, y.y0), std::min(x.x1, y.x1), std::min(x.y1, y.y1)};
    // Boxes that do not meet would leave the ends reversed; an empty box at the origin keeps them
    // in order.
    if (box.x1 < box.x0 || box.y1 < box.y0) box = {0, 0, 0, 0};
    return {[a, b](Vec p) { return std::max(a.sdf(p), b.sdf(p)); }, box};
}

// A negative r shrinks the shape; the box then stays as it was, which still encloses it.
Shape inflate(const Shape& s, double r) {
    return {[s, r](Vec p) { return s.sdf(p) - r; }, s.bounds.grown(std::max(r, 0.0))};
}

// The band runs w to either side of the outline, 2w across.
Shape shell(const Shape& s, double w) {
    return {[s, w](Vec p) { return std::abs(s.sdf(p)) - w; }, s.bounds.grown(w)};
}

Shape rotated(const Shape& s, double deg, Vec pivot) {
    const double a = det_radians(deg);
    const double c = det_cos(a), sn = det_sin(a);
    const Box& b = s.bounds;
    const std::vector<Vec> corners = {rotate_about({b.x0, b.y0}, pivot, c, sn), rotate_about({b.x1, b.y0}, pivot, c, sn),
                                      rotate_about({b.x0, b.y1}, pivot, c, sn), rotate_about({b.x1, b.y1}, pivot, c, sn)};
    // Turns the query point back instead of turning the shape, which leaves distances unchanged.
    // The new box encloses the four turned corners, so it can be looser than the shape.
    return {[s, pivot, c, sn](Vec p) { return s.sdf(rotate_about(p, pivot, c, -sn)); }, points_box(corners)};
}

Shape moved(const Shape& s, double dx, double dy) {
    const Box& b = s.bounds;
    return {[s, dx, dy](Vec p) { return s.sdf({p.x - dx, p.y - dy}); }, {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}};
}

Shape mirrored(const Shape& s) {
    const Box& b = s.bounds;
    // Joins the shape with its reflection in x = 0. The reflected box swaps and negates its x
    // ends: 3..8 becomes -8..-3, and the join spans -8..8.
    return {[s](Vec p) { return std::min(s.sdf(p), s.sdf({-p.x, p.y})); }, b.joined({-b.x1, b.y0, -b.x0, b.y1})};
}

}  // namespace quenlark::gen
