/*
 * Converts, mixes and composites colours held as doubles. The functions keep no state, and apart
 * from the alpha clamp in over they do not limit their inputs to 0..1.
 */
#include "rgb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quenlark::gen {

Rgb hex(const char* text) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (!text || std::strlen(text) != 7 || text[0] != '#') return {1.0, 1.0, 1.0};
    double ch[3];
    for (int i = 0; i < 3; ++i) {
        // Channel i starts at character 1 + 2i, after the '#'. "80" gives 128 / 255, about 0.502.
        const int hi = digit(text[1 + 2 * i]), lo = digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return {1.0, 1.0, 1.0};
        ch[i] = (hi * 16 + lo) / 255.0;
    }
    return {ch[0], ch[1], ch[2]};
}

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb hsv(double h, double s, double v) {
    h -= std::floor(h);
    const double x = h * 6.0;
    // A tiny negative hue can round up to exactly 1 after the wrap, giving x = 6; the cap keeps it
    // in the last sector, where f = 1 yields red.
    const int i = std::min(5, static_cast<int>(x));
    const double f = x - i;
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// Scales all channels alike: (0.2, 0.4, 0.1) at 0.8 becomes (0.4, 0.8, 0.2). Black has no hue to
// keep, so it turns grey.
Rgb at_value(Rgb c, double v) {
    const double m = std::max({c.r, c.g, c.b});
    if (m <= 0.0) return {v, v, v};
    return c * (v / m);
}

double luma(Rgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

Rgba over(Rgba dst, Rgba src) {
    const double a = std::clamp(src.a, 0.0, 1.0);
    // Returning early also keeps out above 0 for the divisions below.
    if (a <= 0.0) return dst;
    const double out = a + dst.a * (1.0 - a);
    const double k = dst.a * (1.0 - a);
    return {(src.r * a + dst.r * k) / out, (src.g * a + dst.g * k) / out, (src.b * a + dst.b * k) / out, out};
}

}  // namespace quenlark::gen
