/*
 * Measures, lays out and draws a label's text. Setters that can alter the text's extent go through
 * changed(), which drops the cached layout and asks for a new minimum size; a new colour, shadow
 * or outline just queues a redraw. layout() rebuilds the cache when the width differs from the one
 * it was made for. draw() records that layout into drawing_, and render() checks the recording for
 * staleness before passing the canvas on.
 */
#include "engine/gui/label.h"

#include "engine/canvas/canvas_renderer.h"
#include "engine/text/font.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

Label::Label(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    mouse_filter = MouseFilter::IGNORE;
}

void Label::changed() {
    layout_width_ = -1;
    update_minimum_size();
    queue_redraw();
}

void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void Label::set_font(const Font* font) {
    if (font == font_) return;
    font_ = font;
    changed();
}

void Label::set_font_size(int size) {
    size = std::max(1, size);
    if (size == font_size_) return;
    font_size_ = size;
    changed();
}

void Label::set_font_color(const Color& c) {
    color_ = c;
    queue_redraw();
}

void Label::set_align(TextAlign h, VAlign v) {
    h_align_ = h;
    v_align_ = v;
    // Horizontal alignment goes into the layout options, so the cached layout no longer holds. The
    // minimum size is left alone, since it comes from line widths and heights.
    layout_width_ = -1;
    queue_redraw();
}

void Label::set_autowrap(bool on) {
    if (on == autowrap_) return;
    autowrap_ = on;
    changed();
}

void Label::set_line_spacing(float px) {
    line_spacing_ = px;
    changed();
}

void Label::set_shadow(const Color& color, Vec2 offset, int outline_size) {
    shadow_color_ = color;
    shadow_offset_ = offset;
    shadow_outline_ = std::max(0, outline_size);
    queue_redraw();
}

void Label::set_outline(const Color& color, int size) {
    outline_color_ = color;
    outline_ = std::max(0, size);
    queue_redraw();
}

TextLayoutOptions Label::options_for(float width) const {
    TextLayoutOptions o;
    o.size = font_size_;
    // A wrap width of 0 stands for no wrapping, so a wrapping label that has no width yet uses 1
    // instead of falling into the unwrapped case.
    o.wrap_width = autowrap_ ? std::max(1.0f, width) : 0;
    o.box_width = width;
    o.align = h_align_;
    o.line_spacing = line_spacing_;
    return o;
}

const TextLayout& Label::layout() const {
    const float w = size().x;
    if (layout_width_ != w) {
        // Without a font or text the cache holds an empty layout, and the width is still noted, so
        // the next call returns it directly.
        layout_ = font_ && !text_.empty() ? layout_text(*font_, text_, options_for(w)) : TextLayout{};
        layout_width_ = w;
    }
    return layout_;
}

float Label::height_for(float width) const {
    if (!font_) return 0;
    const float line = font_->height(font_size_);
    if (text_.empty()) return line;
    return std::max(line, layout_text(*font_, text_, options_for(width)).height);
}

Vec2 Label::minimum_size() const {
    if (!font_) return {};
    if (autowrap_) return {1, height_for(size().x)};  // any width: the text wraps to it
    const float line = font_->height(font_size_);
    if (text_.empty()) return {0, line};
    const TextLayout l = layout_text(*font_, text_, options_for(0));
    float w = 0;
    // A line's own width is used, not the box width passed in, which is 0 here. Rounding up keeps
    // the text from being short of room: 41.2 asks for 42.
    for (const TextLine& ln : l.lines) w = std::max(w, ln.width);
    return {std::ceil(w), std::max(line, l.height)};
}

void Label::size_changed() {
    if (autowrap_) update_minimum_size();  // the height follows the width
}

void Label::draw(Canvas& canvas) {
    drawing_.clear();
    if (!font_ || text_.empty()) return;
    const TextLayout& l = layout();
    float y = 0;
    // Negative when the text is taller than the label. With a height of 20 and a layout of 30,
    // CENTER starts at -5 and BOTTOM at -10. The floor keeps the text on whole pixels.
    const float free_h = size().y - l.height;
    if (v_align_ == VAlign::CENTER) y = std::floor(free_h * 0.5f);
    if (v_align_ == VAlign::BOTTOM) y = std::floor(free_h);
    const Vec2 at{0, y};
    // Recorded from back to front: shadow, outline, then the text itself.
    if (shadow_color_.a > 0)
        drawing_.record(canvas, l, at + Vec2{std::round(shadow_offset_.x), std::round(shadow_offset_.y)}, shadow_color_,
                        shadow_outline_);
    if (outline_ > 0 && outline_color_.a > 0) drawing_.record(canvas, l, at, outline_color_, outline_);
    drawing_.record(canvas, l, at, color_);
}

void Label::render(RenderContext& ctx) const {
    if (drawing_.stale()) const_cast<Label*>(this)->queue_redraw();
    const Canvas& recorded = canvas();
    drawing_.refresh_textures();
    ctx.draw_canvas(recorded);
}

}  // namespace quenlark::engine
