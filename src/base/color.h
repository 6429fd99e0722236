#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenlark {

/// RGBA colour in floats, 0..1 per component for ordinary colours; values above 1 are allowed (glow,
/// HDR) and survive every operation but `to_hex`, which clamps to 8 bits.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    /// "#RRGGBB" or "#RRGGBBAA", either case; empty for any other text.
    static std::optional<Color> from_hex(std::string_view text);
    /// Hue, saturation and value, hue in turns (any real; wrapped into [0, 1)); value may exceed 1.
    static Color from_hsv(float h, float s, float v, float a = 1.0f);

    /// "#rrggbb" (and "aa" when asked), lower case, each component rounded to 8 bits and clamped.
    std::string to_hex(bool with_alpha = false) const;

    float hue() const;         ///< in turns, [0, 1); 0 for greys
    float saturation() const;  ///< 0 for black and greys
    float value() const;       ///< the largest of r, g, b

    /// The linear blend of all four components: this at t = 0, other at t = 1.
    Color lerp(const Color& other, float t) const;

    bool operator==(const Color&) const = default;
};

}  // namespace quenlark
