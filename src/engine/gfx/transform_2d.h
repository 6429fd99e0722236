#pragma once

#include "engine/geometry.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

/// A 2D affine transform: columns x and y (the images of the unit axes) and the origin, so that a point
/// maps to x * p.x + y * p.y + origin. Rotation is clockwise on a y-down canvas for positive angles.
struct Transform2D {
    Vec2 x{1, 0};
    Vec2 y{0, 1};
    Vec2 origin{0, 0};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vec2 x_, Vec2 y_, Vec2 o) : x(x_), y(y_), origin(o) {}

    static constexpr Transform2D translation(Vec2 t) { return {{1, 0}, {0, 1}, t}; }
    static constexpr Transform2D scaling(Vec2 s) { return {{s.x, 0}, {0, s.y}, {}}; }
    static Transform2D rotation(float radians) {
        float c = std::cos(radians), s = std::sin(radians);
        return {{c, s}, {-s, c}, {}};
    }
    /// Scale, then rotate, then move: how a node's position, rotation and scale combine.
    static Transform2D from_parts(Vec2 position, float radians, Vec2 scale) {
        float c = std::cos(radians), s = std::sin(radians);
        return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
    }

    constexpr Vec2 xform(Vec2 p) const { return x * p.x + y * p.y + origin; }
    constexpr Vec2 basis_xform(Vec2 v) const { return x * v.x + y * v.y; }
    /// This after other: (a * b).xform(p) == a.xform(b.xform(p)).
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    constexpr float determinant() const { return x.x * y.y - x.y * y.x; }
    /// The inverse; a degenerate transform (zero scale) gives the identity.
    Transform2D affine_inverse() const {
        float det = determinant();
        if (det == 0) return {};
        float id = 1.0f / det;
        Vec2 ix{y.y * id, -x.y * id}, iy{-y.x * id, x.x * id};
        Transform2D inv{ix, iy, {}};
        inv.origin = -inv.basis_xform(origin);
        return inv;
    }
    float rotation_angle() const { return std::atan2(x.y, x.x); }
    Vec2 scale() const { return {x.length(), (determinant() < 0 ? -1.0f : 1.0f) * y.length()}; }
    /// The bounding box of a rectangle under this transform.
    Rect2 xform_rect(const Rect2& r) const {
        Vec2 p[4] = {xform(r.position), xform(r.position + Vec2{r.size.x, 0}), xform(r.end()),
                     xform(r.position + Vec2{0, r.size.y})};
        Vec2 lo = p[0], hi = p[0];
        for (const Vec2& q : p) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        return {lo, hi - lo};
    }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace quenlark::engine
