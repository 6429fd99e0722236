#pragma once

#include "engine/canvas/canvas_item.h"
#include "engine/text/text_layout.h"

#include <memory>
#include <string>
#include <vector>

namespace quenlark::engine {

class Font;
class GlyphAtlas;
class Texture;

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
    struct AtlasUse {
        GlyphAtlas* atlas;
        uint32_t generation;
        int width, height;
    };
    const Font* font_ = nullptr;
    std::string text_;
    TextLayoutOptions options_;
    Color color_;
    TextLayout layout_;
    std::vector<AtlasUse> uses_;
};

/// The texture that mirrors a glyph atlas, brought up to date with it: one per atlas, shared by every
/// text that draws from it while any holds it.
std::shared_ptr<Texture> atlas_texture(GlyphAtlas& atlas);

}  // namespace quenlark::engine
