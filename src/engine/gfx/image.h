#pragma once

#include "base/color.h"
#include "base/result.h"
#include "engine/gfx/transform_2d.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {

enum class ImageFormat : uint8_t {
    RGBA8,  ///< 8-bit sRGB-encoded colour with straight alpha
    R8,     ///< one 8-bit channel: coverage (glyph atlases) or a mask
};

/// Pixels in memory, top row first. Colours are stored as they are shown (sRGB-encoded), as the 2D
/// pipeline blends them.
class Image {
public:
    Image() = default;
    /// All zero (transparent black).
    static Image blank(int width, int height, ImageFormat format = ImageFormat::RGBA8);
    /// Every pixel the colour, clamped to 8 bits.
    static Image filled(int width, int height, const Color& color);
    /// Takes pixels as they are; empty when the size does not match the data.
    static Image from_pixels(int width, int height, ImageFormat format, std::vector<uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    ImageFormat format() const { return format_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int bytes_per_pixel() const { return format_ == ImageFormat::RGBA8 ? 4 : 1; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

    /// Out-of-range coordinates read transparent black and write nothing.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, const Color& color);
    void fill(const Color& color);
    /// The same picture as RGBA8 (an R8 image becomes white with its channel as alpha).
    Image to_rgba8() const;

private:
    int width_ = 0;
    int height_ = 0;
    ImageFormat format_ = ImageFormat::RGBA8;
    std::vector<uint8_t> pixels_;
};

/// Colour stops over 0..1, sampled linearly between neighbours and held flat beyond the ends.
struct Gradient {
    struct Stop {
        float offset = 0;
        Color color;
    };
    std::vector<Stop> stops;  ///< kept sorted by offset by add()

    Gradient& add(float offset, const Color& color);
    /// Black when there are no stops.
    Color sample(float t) const;
};

/// A 1D gradient as a width x 1 picture, pixel centres sampled.
Image gradient_image_1d(const Gradient& gradient, int width);
/// A radial gradient: t = distance from `from` / distance from `from` to `to`, both in 0..1 texture
/// coordinates (so from (0.5, 0.5) to (1, 0.5) fills a disc touching the edges' middles).
Image gradient_image_radial(const Gradient& gradient, int width, int height, Vec2 from, Vec2 to);

uint8_t to_unorm8(float v);

}  // namespace quenlark::engine
