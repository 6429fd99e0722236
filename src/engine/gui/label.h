#pragma once

#include "engine/canvas/text_run.h"
#include "engine/gui/control.h"
#include "engine/text/text_layout.h"

#include <string>

namespace quenlark::engine {

class Font;

enum class VAlign : uint8_t { TOP, CENTER, BOTTOM };

/// A text in one font at one size, aligned in the label's rectangle, optionally wrapped at word
/// boundaries to its width, with a shadow (offset, and grown by an outline size) and an outline.
/// Its minimum size is the text's: the widest line and every line's height; a wrapping label asks
/// only for the height its current width needs. It ignores the pointer unless told otherwise.
/// The font must outlive the label.
class Label : public Control {
public:
    explicit Label(std::string text = {}, std::string name = "Label");

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const Font* font() const { return font_; }
    void set_font(const Font* font);
    int font_size() const { return font_size_; }
    void set_font_size(int size);
    const Color& font_color() const { return color_; }
    void set_font_color(const Color& c);
    void set_align(TextAlign h, VAlign v = VAlign::TOP);
    TextAlign h_align() const { return h_align_; }
    VAlign v_align() const { return v_align_; }
    bool autowrap() const { return autowrap_; }
    void set_autowrap(bool on);
    void set_line_spacing(float px);

    /// A copy of the text behind it, moved by offset and grown by outline_size pixels; alpha 0 for none.
    void set_shadow(const Color& color, Vec2 offset, int outline_size = 0);
    const Color& shadow_color() const { return shadow_color_; }
    Vec2 shadow_offset() const { return shadow_offset_; }
    int shadow_outline_size() const { return shadow_outline_; }
    /// A rim of `size` pixels around the glyphs; size 0 for none.
    void set_outline(const Color& color, int size);

    /// The text laid out for the label's current width, as it is drawn.
    const TextLayout& layout() const;
    /// The height the text takes when wrapped to this width (or unwrapped, without autowrap).
    float height_for(float width) const;

    void render(RenderContext& ctx) const override;

protected:
    Vec2 minimum_size() const override;
    void size_changed() override;
    void draw(Canvas& canvas) override;

private:
    TextLayoutOptions options_for(float width) const;
    void changed();

    std::string text_;
    const Font* font_ = nullptr;
    int font_size_ = 22;
    Color color_;
    TextAlign h_align_ = TextAlign::LEFT;
    VAlign v_align_ = VAlign::TOP;
    bool autowrap_ = false;
    float line_spacing_ = 0;
    Color shadow_color_{0, 0, 0, 0};
    Vec2 shadow_offset_;
    int shadow_outline_ = 0;
    Color outline_color_{0, 0, 0, 0};
    int outline_ = 0;

    mutable TextLayout layout_;
    mutable float layout_width_ = -1;  // the width layout_ was made for; -1 when stale
    TextDrawing drawing_;
};

}  // namespace quenlark::engine
