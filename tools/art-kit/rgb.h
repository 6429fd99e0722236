#pragma once

namespace quenlark::gen {

/// A colour in 0..1 per channel, in the picture's own (sRGB) values; sums may leave the range and are
/// clamped when a picture is encoded.
struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;
};

/// A colour with straight (not premultiplied) alpha.
struct Rgba {
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
    Rgb rgb() const { return {r, g, b}; }
};

inline Rgb operator+(Rgb x, Rgb y) { return {x.r + y.r, x.g + y.g, x.b + y.b}; }
inline Rgb operator*(Rgb x, double k) { return {x.r * k, x.g * k, x.b * k}; }
inline Rgb operator*(Rgb x, Rgb y) { return {x.r * y.r, x.g * y.g, x.b * y.b}; }
inline Rgba with_alpha(Rgb c, double a) { return {c.r, c.g, c.b, a}; }

/// "#RRGGBB"; white for anything else, so a typo shows at once in a preview.
Rgb hex(const char* text);
Rgb mix(Rgb a, Rgb b, double t);
/// Hue as a fraction of the circle, saturation and value 0..1.
Rgb hsv(double h, double s, double v);
/// The same hue and saturation at another brightness: max channel set to v.
Rgb at_value(Rgb c, double v);
double luma(Rgb c);
/// Source over destination, both straight alpha.
Rgba over(Rgba dst, Rgba src);

}  // namespace quenlark::gen
