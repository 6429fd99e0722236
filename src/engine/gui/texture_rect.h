#pragma once

#include "engine/gui/control.h"

#include <memory>

namespace quenlark::engine {

class Texture;

/// How a picture meets the rectangle of a TextureRect.
enum class StretchMode : uint8_t {
    SCALE,                 ///< stretched over the whole rectangle
    KEEP_CENTERED,         ///< at its own size, centred
    KEEP_ASPECT_CENTERED,  ///< as large as fits with its proportions, centred
    KEEP_ASPECT_COVERED,   ///< as small as covers the rectangle with its proportions, centred and cut
};

/// A picture in a rectangle, tinted by self_modulate. Its minimum size is the picture's unless
/// `expand` lets the rectangle be any size. Lets the pointer pass to what holds it.
class TextureRect : public Control {
public:
    explicit TextureRect(std::string name = "TextureRect");

    void set_texture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void set_stretch_mode(StretchMode mode);
    StretchMode stretch_mode() const { return mode_; }
    void set_expand(bool on);
    /// Where the picture lands in the control's space and which part of it shows (in its pixels).
    void placement(Rect2& dst, Rect2& region) const;

protected:
    Vec2 minimum_size() const override;
    void draw(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> texture_;
    StretchMode mode_ = StretchMode::SCALE;
    bool expand_ = false;
};

/// A rectangle of one colour.
class ColorRect : public Control {
public:
    explicit ColorRect(Color color = {1, 1, 1, 1}, std::string name = "ColorRect");

    void set_color(const Color& c);
    const Color& color() const { return color_; }

protected:
    void draw(Canvas& canvas) override;

private:
    Color color_;
};

}  // namespace quenlark::engine
