#pragma once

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
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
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

    constexpr bool contains(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    /// The rectangle with every edge moved outward by `by` (inward when negative).
    constexpr Rect2 grown(float by) const {
        return {{position.x - by, position.y - by}, {size.x + 2 * by, size.y + 2 * by}};
    }
    constexpr bool operator==(const Rect2&) const = default;
};

}  // namespace quenlark::engine
