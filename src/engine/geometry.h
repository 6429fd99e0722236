#pragma once

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

/// A 2D point or vector in floats: window pixels for input, canvas units for drawing.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    // Vector maths for drawing.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float k) const { return {x / k, y / k}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float k) { x *= k; y *= k; return *this; }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr float length_squared() const { return x * x + y * y; }
    float length() const { return std::sqrt(x * x + y * y); }
    /// The unit vector along this one; zero stays zero.
    Vec2 normalized() const {
        const float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    /// Turned a quarter turn: clockwise on a y-down screen.
    constexpr Vec2 perpendicular() const { return {-y, x}; }
    Vec2 rotated(float radians) const {
        const float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    float angle() const { return std::atan2(y, x); }
};

/// Whole-pixel sizes and positions (window and drawable sizes).
struct Vec2i {
    int x = 0;
    int y = 0;

    constexpr bool operator==(const Vec2i&) const = default;
};

/// An axis-aligned rectangle: top-left corner and size.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr bool contains(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    /// The rectangle with every edge moved outward by `by` (inward when negative).
    constexpr Rect2 grown(float by) const {
        return {{position.x - by, position.y - by}, {size.x + 2 * by, size.y + 2 * by}};
    }
    constexpr bool operator==(const Rect2&) const = default;

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    /// The overlap; a rectangle without area when there is none.
    Rect2 intersection(const Rect2& o) const {
        const float x0 = std::max(position.x, o.position.x), y0 = std::max(position.y, o.position.y);
        const float x1 = std::min(end().x, o.end().x), y1 = std::min(end().y, o.end().y);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    /// The smallest rectangle holding both.
    Rect2 merged(const Rect2& o) const {
        const float x0 = std::min(position.x, o.position.x), y0 = std::min(position.y, o.position.y);
        const float x1 = std::max(end().x, o.end().x), y1 = std::max(end().y, o.end().y);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace quenlark::engine
