#pragma once

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float k) const { return {x / k, y / k}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float k) { x *= k; y *= k; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    /// The unit vector along this one; zero stays zero.
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    /// Turned a quarter turn: clockwise on a y-down screen.
    constexpr Vec2 perpendicular() const { return {-y, x}; }
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    float angle() const { return std::atan2(y, x); }
};

/// An axis-aligned rectangle: position is the top-left corner on a y-down canvas.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    /// The overlap; a rectangle without area when there is none.
    Rect2 intersection(const Rect2& o) const {
        float x0 = std::max(position.x, o.position.x), y0 = std::max(position.y, o.position.y);
        float x1 = std::min(end().x, o.end().x), y1 = std::min(end().y, o.end().y);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    Rect2 merged(const Rect2& o) const {
        float x0 = std::min(position.x, o.position.x), y0 = std::min(position.y, o.position.y);
        float x1 = std::max(end().x, o.end().x), y1 = std::max(end().y, o.end().y);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect2 grown(float by) const { return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}}; }
    constexpr bool operator==(const Rect2&) const = default;
};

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
