/*
 * Paints opaque pictures in memory and turns them into 8-bit RGBA or PNG. Drawing lands in one
 * buffer of Rgb pixels, top row first, in call order, so later calls cover or blend with earlier
 * ones. Labels become small squares through fill_rect, which clips to the sheet, and draw() clips
 * for itself, since at() checks no bounds. Both samplers weight colour by alpha and divide it out
 * at the end, so transparent pixels lend no tint to their neighbours.
 */
#include "sheet.h"

#include "picture.h"
#include "png_writer.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

// 3 × 5 glyphs, one row of three bits per digit of the number, top row first.
uint16_t glyph(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The five octal digits after the leading 0 are the rows, and the 4 bit of each is the left
    // column: '1' is 2 6 2 2 7, or 010, 110, 010, 010, 111. Unlisted characters, the space among
    // them, give 0 and draw nothing.
    switch (c) {
        case '0': return 075557; case '1': return 026227; case '2': return 071747; case '3': return 071717;
        case '4': return 055711; case '5': return 074717; case '6': return 074757; case '7': return 071111;
        case '8': return 075757; case '9': return 075717; case 'A': return 025755; case 'B': return 065656;
        case 'C': return 034443; case 'D': return 065556; case 'E': return 074647; case 'F': return 074644;
        case 'G': return 034553; case 'H': return 055755; case 'I': return 072227; case 'J': return 011153;
        case 'K': return 055655; case 'L': return 044447; case 'M': return 057755; case 'N': return 065555;
        case 'O': return 025552; case 'P': return 065644; case 'Q': return 025573; case 'R': return 065655;
        case 'S': return 034216; case 'T': return 072222; case 'U': return 055557; case 'V': return 055522;
        case 'W': return 055775; case 'X': return 055255; case 'Y': return 055222; case 'Z': return 071247;
        case '_': return 000007; case '-': return 000700; case '.': return 000002;
        default: return 0;
    }
}

}  // namespace

Rgba sample_rgba(const std::vector<uint8_t>& px, int w, int h, double x, double y) {
    // Shifts to a grid where pixel centres are whole numbers, so x = 0.5 gives ix 0 and fx 0 and
    // reads column 0 alone.
    x -= 0.5;
    y -= 0.5;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    Rgba out;
    for (int j = 0; j <= 1; ++j) {
        for (int i = 0; i <= 1; ++i) {
            const int cx = std::clamp(ix + i, 0, w - 1), cy = std::clamp(iy + j, 0, h - 1);
            const uint8_t* p = &px[(static_cast<size_t>(cy) * w + cx) * 4];
            const double wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy), a = p[3] / 255.0;
            out.r += wgt * a * p[0] / 255.0;
            out.g += wgt * a * p[1] / 255.0;
            out.b += wgt * a * p[2] / 255.0;
            out.a += wgt * a;
        }
    }
    // Back to straight alpha: an opaque red and a clear pixel, half each, sum to r 0.5 and a 0.5,
    // which gives full red at half alpha.
    if (out.a > 0) out = {out.r / out.a, out.g / out.a, out.b / out.a, out.a};
    return out;
}

Sheet::Sheet(int width, int height, Rgb background)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height, background) {}

void Sheet::fill_rect(int x, int y, int w, int h, Rgb color) {
    for (int r = std::max(0, y); r < std::min(h_, y + h); ++r) {
        for (int c = std::max(0, x); c < std::min(w_, x + w); ++c) at(c, r) = color;
    }
}

void Sheet::draw(const std::vector<uint8_t>& src, int src_w, int src_h, double sx, double sy, double sw, double sh,
                 double dx, double dy, double dw, double dh, Rgb tint, double alpha, Blend blend) {
    // Pixels the target only partly covers get full weight, with no edge anti-aliasing: dx 2.5 and
    // dw 3 give columns 2 to 5.
    const int x0 = std::max(0, static_cast<int>(std::floor(dx))), x1 = std::min(w_, static_cast<int>(std::ceil(dx + dw)));
    const int y0 = std::max(0, static_cast<int>(std::floor(dy))), y1 = std::min(h_, static_cast<int>(std::ceil(dy + dh)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Bilinear, clamped to the source region (as a renderer clamps inside a trimmed tile).
            const double u = sx + (x + 0.5 - dx) / dw * sw - 0.5, v = sy + (y + 0.5 - dy) / dh * sh - 0.5;
            // With sx 0, sw 2, dx 0 and dw 4 the columns get u = -0.25, 0.25, 0.75 and 1.25,
            // clamped to 0..1. At the upper limit of a region with whole coordinates fu is 0, so
            // the pixel beyond it has no weight.
            const double cu = std::clamp(u, sx, sx + sw - 1.0), cv = std::clamp(v, sy, sy + sh - 1.0);
            const int iu = static_cast<int>(std::floor(cu)), iv = static_cast<int>(std::floor(cv));
            const double fu = cu - iu, fv = cv - iv;
            double acc[4] = {0, 0, 0, 0};
            for (int j = 0; j <= 1; ++j) {
                for (int i = 0; i <= 1; ++i) {
                    // iu + 1 can equal src_w even where its weight is 0, and the index must still
                    // be valid.
                    const int px = std::clamp(iu + i, 0, src_w - 1), py = std::clamp(iv + j, 0, src_h - 1);
                    const double wgt = (i ? fu : 1 - fu) * (j ? fv : 1 - fv);
                    const uint8_t* p = &src[(static_cast<size_t>(py) * src_w + px) * 4];
                    const double a = p[3] / 255.0;
                    for (int k = 0; k < 3; ++k) acc[k] += wgt * a * p[k] / 255.0;
                    acc[3] += wgt * a;
                }
            }
            const double a = acc[3] * alpha;
            // Also keeps the divisions by acc[3] below from meeting zero.
            if (a <= 0.0) continue;
            const Rgb c = Rgb{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3]} * tint;
            Rgb& d = at(x, y);
            switch (blend) {
                case Blend::OVER: d = mix(d, c, a); break;
                case Blend::ADD: d = d + c * a; break;
                case Blend::MULTIPLY: d = mix(d, d * c, a); break;
            }
        }
    }
}

void Sheet::text(int x, int y, std::string_view s, Rgb color, int scale) {
    for (size_t i = 0; i < s.size(); ++i) {
        const uint16_t g = glyph(s[i]);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (g >> ((4 - row) * 3 + (2 - col)) & 1) {
                    // Characters advance by 4 columns, 3 for the glyph and 1 blank, so at scale 2
                    // the second one starts 8 px after the first.
                    fill_rect(x + (static_cast<int>(i) * 4 + col) * scale, y + row * scale, scale, scale, color);
                }
            }
        }
    }
}

std::vector<uint8_t> Sheet::rgba() const {
    std::vector<uint8_t> out(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        out[i * 4] = to_byte(px_[i].r);
        out[i * 4 + 1] = to_byte(px_[i].g);
        out[i * 4 + 2] = to_byte(px_[i].b);
        out[i * 4 + 3] = 255;
    }
    return out;
}

Result<std::string> Sheet::png() const { return encode_png(w_, h_, rgba()); }

}  // namespace quenlark::gen
