#pragma once

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_item.h"
#include "engine/text/text_layout.h"

#include <memory>
#include <string>
#include <vector>

namespace quenlark::engine {

class Font;
class GlyphAtlas;
class Texture;

/// Records laid-out text into a canvas from the glyph atlases, one run per atlas, and tells when the
/// atlases have moved its glyphs so that it must be recorded again. What text items share.
class TextDrawing {
public:
    /// Forgets what was recorded (call before recording an item's drawing anew).
    void clear() { uses_.clear(); }
    /// Draws the layout with its box's top-left corner at `offset` (whole pixels keep glyphs sharp);
    /// with an outline, the glyphs grown by that many pixels.
    void record(Canvas& canvas, const TextLayout& layout, Vec2 offset, const Color& color, int outline = 0);
    /// An atlas used grew or was cleared since the recording: the glyphs' places are void.
    bool stale() const;
    /// Brings the atlas textures up to date with glyphs that other texts added.
    void refresh_textures() const;

private:
    struct AtlasUse {
        GlyphAtlas* atlas;
        uint32_t generation;
        int width, height;
    };
    std::vector<AtlasUse> uses_;
    std::vector<GlyphRect> rects_;
};

/// Text drawn from the text service's glyph atlases: laid out and recorded when it changes, its
/// glyphs sampled from textures that follow the atlases as glyphs are added. The font must outlive
/// the item (fonts live as long as their library).
class TextRun : public CanvasItem {
public:
    explicit TextRun(std::string name = "TextRun") : CanvasItem(std::move(name)) {}

    void set_font(const Font* font);
    void set_text(std::string text);
    void set_options(const TextLayoutOptions& options);
    void set_color(const Color& color);
    const std::string& text() const { return text_; }
    /// The layout of the last recording.
    const TextLayout& layout() const { return layout_; }

    void render(RenderContext& ctx) const override;

protected:
    void draw(Canvas& canvas) override;

private:
    const Font* font_ = nullptr;
    std::string text_;
    TextLayoutOptions options_;
    Color color_;
    TextLayout layout_;
    TextDrawing drawing_;
};

/// The texture that mirrors a glyph atlas, brought up to date with it: one per atlas, shared by every
/// text that draws from it while any holds it.
std::shared_ptr<Texture> atlas_texture(GlyphAtlas& atlas);

}  // namespace quenlark::engine
