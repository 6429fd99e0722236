#pragma once

#include "rgb.h"

#include "base/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::gen {

/// A bilinear sample of 8-bit RGBA rows (w × h) at (x, y) in pixels, pixel centres at +0.5, clamped
/// to the picture; straight alpha, the colours weighted by it.
Rgba sample_rgba(const std::vector<uint8_t>& px, int w, int h, double x, double y);

/// An opaque picture for people to look at (contact sheets, mock scenes), never shipped: pixels, row 0
/// at the top.
class Sheet {
public:
    enum class Blend { OVER, ADD, MULTIPLY };

    Sheet(int width, int height, Rgb background);

    int width() const { return w_; }
    int height() const { return h_; }
    Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }

    void fill_rect(int x, int y, int w, int h, Rgb color);
    /// Draws the region (sx, sy, sw, sh) of 8-bit RGBA rows `src` (src_w wide) into the rectangle
    /// (dx, dy, dw, dh), filtered linearly, its colour multiplied by tint and its alpha by alpha.
    void draw(const std::vector<uint8_t>& src, int src_w, int src_h, double sx, double sy, double sw, double sh,
              double dx, double dy, double dw, double dh, Rgb tint = {1, 1, 1}, double alpha = 1.0,
              Blend blend = Blend::OVER);
    /// A label in a 3 × 5 pixel font at the given pixel scale: digits, letters (as capitals), '_', '-', '.'.
    void text(int x, int y, std::string_view s, Rgb color, int scale = 2);

    /// 8-bit RGBA rows (opaque), to draw this sheet into another.
    std::vector<uint8_t> rgba() const;
    Result<std::string> png() const;

private:
    int w_, h_;
    std::vector<Rgb> px_;
};

}  // namespace quenlark::gen
