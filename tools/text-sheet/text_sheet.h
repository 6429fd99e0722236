#pragma once

#include "base/color.h"
#include "engine/gfx/image.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::tools {

/// An RGBA picture that text is composited onto on the CPU, straight from the glyph atlases, so that
/// text can be looked at without the canvas renderer; written as a PNG.
class TextSheet {
public:
    TextSheet(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void fill(const Color& c);
    /// A rectangle blended over the picture, clipped to it.
    void rect(int x, int y, int w, int h, const Color& c);
    /// An RGBA8 picture (straight alpha) with its top-left corner at (x, y), each pixel multiplied by
    /// the tint, blended over the sheet and clipped to it.
    void image(const engine::Image& picture, int x, int y, const Color& tint = {1, 1, 1, 1});
    /// The sheet's pixels as an RGBA8 image.
    engine::Image to_image() const;
    /// Draws a laid-out text with its box's top-left corner at (x, y).
    void draw(const engine::TextLayout& layout, float x, float y, const Color& color);
    /// Lays the text out and draws it; returns its height.
    float draw(const engine::Font& font, std::string_view text, float x, float y,
               const engine::TextLayoutOptions& options, const Color& color);

    /// False with SDL's reason in error when the file cannot be written.
    bool save_png(const std::string& path, std::string& error) const;

private:
    void blend(int x, int y, const Color& c, int coverage);

    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
};

}  // namespace quenlark::tools
