/*
 * Converts colours between floats, hex text and hue, saturation and value. Parsing and printing
 * share the 0..255 scale, and only printing clamps. `from_hsv` and `hue` both split the colour
 * circle into sixths, counted from red.
 */
#include "base/color.h"

#include <algorithm>
#include <cmath>

namespace quenlark {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int to_byte(float v) {
    // Written as a negated test because every comparison with NaN is false. Above zero, 0.5
    // becomes 127.5 and rounds to 128, printed as "80".
    if (!(v > 0.0f)) return 0;  // also NaN
    return std::min(255, static_cast<int>(std::lround(std::min(v, 1.0f) * 255.0f)));
}

}  // namespace

std::optional<Color> Color::from_hex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Seven characters give three passes and nine give four, so alpha keeps its 1.0 when the text
    // has none.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = hex_digit(text[1 + i * 2]);
        const int lo = hex_digit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
}

std::string Color::to_hex(bool with_alpha) const {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out = "#";
    const float parts[4] = {r, g, b, a};
    const int n = with_alpha ? 4 : 3;
    for (int i = 0; i < n; ++i) {
        const int v = to_byte(parts[i]);
        out += DIGITS[v >> 4];
        out += DIGITS[v & 15];
    }
    return out;
}

Color Color::from_hsv(float h, float s, float v, float alpha) {
    // Grey ignores the hue, so a non-finite one does no harm here.
    if (s == 0.0f) return Color(v, v, v, alpha);
    h = h - std::floor(h);
    const float h6 = h * 6.0f;
    // A tiny negative hue can wrap to exactly 1.0 by rounding, giving 6; the cap keeps it in the
    // last sixth, where f = 1 yields red. A hue of 0.5 gives i = 3 and f = 0, which is cyan at
    // full saturation.
    const int i = std::min(5, static_cast<int>(std::floor(h6)));
    const float f = h6 - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0: return Color(v, t, p, alpha);
        case 1: return Color(q, v, p, alpha);
        case 2: return Color(p, v, t, alpha);
        case 3: return Color(p, q, v, alpha);
        case 4: return Color(t, p, v, alpha);
        default: return Color(v, p, q, alpha);
    }
}

float Color::hue() const {
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    const float delta = mx - mn;
    if (delta == 0.0f) return 0.0f;
    float h = 0.0f;
    if (r == mx) {
        h = (g - b) / delta;
    } else if (g == mx) {
        h = 2.0f + (b - r) / delta;
    } else {
        h = 4.0f + (r - g) / delta;
    }
    h /= 6.0f;
    // Magenta has g - b = -1, so -1/6 wraps to 5/6. Adding 1 to a tiny negative can round to 1.0,
    // which the return turns into 0.
    if (h < 0.0f) h += 1.0f;
    return h >= 1.0f ? 0.0f : h;
}

float Color::saturation() const {
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    // Black would divide by zero.
    return mx == 0.0f ? 0.0f : (mx - mn) / mx;
}

float Color::value() const { return std::max({r, g, b}); }

Color Color::lerp(const Color& o, float t) const {
    // t is not clamped, so values outside 0..1 extrapolate.
    return Color(r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t);
}

}  // namespace quenlark
