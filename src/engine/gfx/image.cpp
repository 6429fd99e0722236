/*
 * Keeps pictures as one tightly packed byte array and paints colour gradients into them. Float
 * colours pass through to_unorm8 on the way in and are divided by 255 on the way out. The
 * factories answer unusable sizes with an empty image. The gradient painters create a blank image,
 * sample the gradient once per pixel centre and store the result with set_pixel.
 */
#include "engine/gfx/image.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

uint8_t to_unorm8(float v) {
    // Written as a negated comparison because v <= 0 is false for NaN, which would then reach
    // lround.
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    // Rounds to nearest: 0.5 * 255 = 127.5 becomes 128, where a bare cast would give 127.
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

Image Image::blank(int width, int height, ImageFormat format) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width_ = width;
    img.height_ = height;
    img.format_ = format;
    // The cast makes the whole product size_t, so large sizes do not overflow int. format_ must be
    // set by now, as bytes_per_pixel() reads it.
    img.pixels_.assign(static_cast<size_t>(width) * height * img.bytes_per_pixel(), 0);
    return img;
}

Image Image::filled(int width, int height, const Color& color) {
    Image img = blank(width, height);
    img.fill(color);
    return img;
}

Image Image::from_pixels(int width, int height, ImageFormat format, std::vector<uint8_t> pixels) {
    Image img;
    size_t bpp = format == ImageFormat::RGBA8 ? 4 : 1;
    // get_pixel and set_pixel index by width and height alone, so the data must match exactly: 2 x
    // 2 RGBA8 needs 16 bytes.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * bpp) return img;
    img.width_ = width;
    img.height_ = height;
    img.format_ = format;
    img.pixels_ = std::move(pixels);
    return img;
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * width_ + x) * bytes_per_pixel();
    if (format_ == ImageFormat::R8) return {1, 1, 1, pixels_[i] / 255.0f};
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Image::set_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * width_ + x) * bytes_per_pixel();
    if (format_ == ImageFormat::R8) {
        pixels_[i] = to_unorm8(c.a);
        return;
    }
    pixels_[i] = to_unorm8(c.r);
    pixels_[i + 1] = to_unorm8(c.g);
    pixels_[i + 2] = to_unorm8(c.b);
    pixels_[i + 3] = to_unorm8(c.a);
}

void Image::fill(const Color& c) {
    if (format_ == ImageFormat::R8) {
        std::fill(pixels_.begin(), pixels_.end(), to_unorm8(c.a));
        return;
    }
    const uint8_t px[4] = {to_unorm8(c.r), to_unorm8(c.g), to_unorm8(c.b), to_unorm8(c.a)};
    // Adding to i, not subtracting from size(), avoids unsigned wrap-around on an empty image.
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + i);
}

Image Image::to_rgba8() const {
    if (format_ == ImageFormat::RGBA8) return *this;
    Image out = blank(width_, height_);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        out.pixels_[i * 4] = out.pixels_[i * 4 + 1] = out.pixels_[i * 4 + 2] = 255;
        out.pixels_[i * 4 + 3] = pixels_[i];
    }
    return out;
}

Gradient& Gradient::add(float offset, const Color& color) {
    // upper_bound puts a new stop after those of equal offset. Two stops added at 0.5 therefore
    // make a hard edge: t = 0.5 gives the first colour, anything just above starts from the
    // second.
    auto at = std::upper_bound(stops.begin(), stops.end(), offset, [](float o, const Stop& s) { return o < s.offset; });
    stops.insert(at, Stop{offset, color});
    return *this;
}

Color Gradient::sample(float t) const {
    if (stops.empty()) return {0, 0, 0, 1};
    if (t <= stops.front().offset) return stops.front().color;
    if (t >= stops.back().offset) return stops.back().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].offset) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            float span = b.offset - a.offset;
            // With stops at 0.2 and 0.6, t = 0.3 gives a weight of 0.1 / 0.4 = 0.25.
            return span > 0 ? a.color.lerp(b.color, (t - a.offset) / span) : b.color;
        }
    }
    // A NaN t ends here, since every comparison above is false for it.
    return stops.back().color;
}

Image gradient_image_1d(const Gradient& gradient, int width) {
    Image img = Image::blank(width, 1);
    for (int x = 0; x < width; ++x) img.set_pixel(x, 0, gradient.sample((x + 0.5f) / width));
    return img;
}

Image gradient_image_radial(const Gradient& gradient, int width, int height, Vec2 from, Vec2 to) {
    Image img = Image::blank(width, height);
    float reach = (to - from).length();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Vec2 uv{(x + 0.5f) / width, (y + 0.5f) / height};
            // Distance is measured in texture coordinates, so a non-square image shows an ellipse.
            // When both points coincide, t stays 0 everywhere and the division is avoided.
            float t = reach > 0 ? (uv - from).length() / reach : 0.0f;
            img.set_pixel(x, y, gradient.sample(t));
        }
    }
    return img;
}

}  // namespace quenlark::engine
