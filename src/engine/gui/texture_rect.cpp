/*
 * Draws a picture or a flat colour over a control's rectangle. For pictures, placement() turns
 * picture size, control size and stretch mode into a target rectangle and a source region, which
 * draw() hands to the canvas. Setters store a value, then ask for a redraw, a new minimum size or
 * both.
 */
#include "engine/gui/texture_rect.h"

#include "engine/gfx/texture.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

TextureRect::TextureRect(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::PASS; }

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    update_minimum_size();
    queue_redraw();
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    mode_ = mode;
    queue_redraw();
}

void TextureRect::set_expand(bool on) {
    expand_ = on;
    update_minimum_size();
}

Vec2 TextureRect::minimum_size() const { return texture_ && !expand_ ? texture_->size() : Vec2{}; }

void TextureRect::placement(Rect2& dst, Rect2& region) const {
    const Vec2 pic = texture_ ? texture_->size() : Vec2{};
    const Vec2 box = size();
    region = {{0, 0}, pic};
    dst = {{0, 0}, box};
    // An empty picture keeps the defaults set above, because the scales below divide by its width
    // and height.
    if (pic.x <= 0 || pic.y <= 0) return;
    switch (mode_) {
        case StretchMode::SCALE: break;
        case StretchMode::KEEP_CENTERED:
            // Flooring keeps the offset whole: a box 101 wide and a picture 50 wide give 25, not
            // 25.5. A picture larger than the box gets a negative offset.
            dst = {std::floor((box.x - pic.x) * 0.5f), std::floor((box.y - pic.y) * 0.5f), pic.x, pic.y};
            break;
        case StretchMode::KEEP_ASPECT_CENTERED: {
            // The smaller ratio fits both axes: a 50x50 picture in a 200x100 box gives min(4, 2) =
            // 2, so it lands at (50, 0) as 100x100.
            const float k = std::min(box.x / pic.x, box.y / pic.y);
            const Vec2 s = pic * k;
            dst = {(box.x - s.x) * 0.5f, (box.y - s.y) * 0.5f, s.x, s.y};
            break;
        }
        case StretchMode::KEEP_ASPECT_COVERED: {
            // The whole box, showing the centred part of the picture with the box's proportions.
            const float k = std::max(box.x / pic.x, box.y / pic.y);
            // Dividing by the scale turns the box into picture pixels: 50x50 in a 200x100 box has
            // k = 4 and shows 50x25 from (0, 12.5). A box of zero width and height makes k zero,
            // which must not be divided by.
            const Vec2 shown = k > 0 ? Vec2{box.x / k, box.y / k} : pic;
            region = {(pic.x - shown.x) * 0.5f, (pic.y - shown.y) * 0.5f, shown.x, shown.y};
            break;
        }
    }
}

void TextureRect::draw(Canvas& canvas) {
    if (!texture_) return;
    Rect2 dst, region;
    placement(dst, region);
    canvas.draw_texture_rect_region(texture_, dst, region);
}

ColorRect::ColorRect(Color color, std::string name) : Control(std::move(name)), color_(color) {}

void ColorRect::set_color(const Color& c) {
    color_ = c;
    queue_redraw();
}

void ColorRect::draw(Canvas& canvas) { canvas.draw_rect({{0, 0}, size()}, color_); }

}  // namespace quenlark::engine
