/*
 * Turns text into glyph quads on a canvas and keeps textures that copy the glyph atlases those
 * quads sample. The setters store a value and queue a redraw; draw() then lays the text out and
 * hands it to TextDrawing::record(), which notes the generation and size of each atlas used. At
 * render time those notes decide whether the recording still holds, and the textures are refreshed
 * before the canvas is drawn.
 */
#include "engine/canvas/text_run.h"

#include "engine/canvas/canvas_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"

#include <cstring>
#include <unordered_map>

namespace quenlark::engine {
namespace {

// The texture is held weakly, so the table alone never keeps it alive; version is the atlas
// version last uploaded to it.
struct Mirror {
    std::weak_ptr<Texture> texture;
    uint64_t version = 0;
};

// Keyed by address; an entry whose texture nobody holds any more is made anew, so a later atlas at
// the same address never inherits an old picture.
std::unordered_map<const GlyphAtlas*, Mirror>& mirrors() {
    static std::unordered_map<const GlyphAtlas*, Mirror> m;
    return m;
}

// Copies row by row because a row of the region is r.w bytes and a row of the atlas is
// atlas.width() bytes. With an atlas 256 wide and a region at x 10, y 2, row 1 starts at 3 * 256 +
// 10 = 778.
Image copy_of(const GlyphAtlas& atlas, const AtlasRect& r) {
    Image img = Image::blank(r.w, r.h, ImageFormat::R8);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(img.pixels().data() + size_t(y) * r.w,
                    atlas.pixels().data() + size_t(r.y + y) * atlas.width() + r.x, size_t(r.w));
    return img;
}

}  // namespace

std::shared_ptr<Texture> atlas_texture(GlyphAtlas& atlas) {
    Mirror& m = mirrors()[&atlas];
    std::shared_ptr<Texture> tex = m.texture.lock();
    if (!tex) {
        tex = Texture::from_image(copy_of(atlas, {0, 0, atlas.width(), atlas.height()}),
                                  {TextureFilter::LINEAR, TextureWrap::CLAMP, false, true});
        m.texture = tex;
        m.version = atlas.version();
        atlas.clear_dirty();
        return tex;
    }
    if (m.version == atlas.version()) return tex;
    AtlasRect dirty = atlas.dirty();
    // A partial upload needs a texture of the atlas's size and a known region; otherwise the whole
    // picture is sent.
    if (tex->width() != atlas.width() || tex->height() != atlas.height() || dirty.empty())
        tex->set_image(copy_of(atlas, {0, 0, atlas.width(), atlas.height()}));
    else
        (void)tex->update_region(copy_of(atlas, dirty), dirty.x, dirty.y);
    atlas.clear_dirty();
    m.version = atlas.version();
    return tex;
}

void TextRun::set_font(const Font* font) {
    font_ = font;
    queue_redraw();
}

void TextRun::set_text(std::string text) {
    text_ = std::move(text);
    queue_redraw();
}

void TextRun::set_options(const TextLayoutOptions& options) {
    options_ = options;
    queue_redraw();
}

void TextRun::set_color(const Color& color) {
    color_ = color;
    queue_redraw();
}

void TextDrawing::record(Canvas& canvas, const TextLayout& layout, Vec2 offset, const Color& color, int outline) {
    const std::vector<GlyphQuad> quads = text_quads(layout, outline);
    // uses_ may already hold runs of earlier record() calls; searching only from here keeps their
    // atlases from hiding this layout's quads.
    const size_t first_use = uses_.size();
    // One run per atlas: quads of a fallback face sample another texture.
    for (size_t i = 0; i < quads.size(); ++i) {
        GlyphAtlas* atlas = quads[i].atlas;
        bool seen = false;
        for (size_t u = first_use; u < uses_.size(); ++u) seen |= uses_[u].atlas == atlas;
        if (seen || !atlas) continue;
        rects_.clear();
        const float w = float(atlas->width()), h = float(atlas->height());
        // No quad before i has this atlas, or it would have been seen, so the scan can start here.
        for (size_t k = i; k < quads.size(); ++k) {
            const GlyphQuad& q = quads[k];
            if (q.atlas != atlas) continue;
            // Texture coordinates are fractions of the atlas size: x 64 in an atlas 256 wide gives
            // 0.25, which no longer fits once the atlas grows.
            rects_.push_back({{offset.x + float(q.x), offset.y + float(q.y), float(q.src.w), float(q.src.h)},
                              {q.src.x / w, q.src.y / h, q.src.w / w, q.src.h / h}});
        }
        uses_.push_back({atlas, atlas->generation(), atlas->width(), atlas->height()});
        canvas.draw_glyphs(atlas_texture(*atlas), rects_, color);
    }
}

// Reads through the stored pointers, so each atlas must outlive the recording that used it.
bool TextDrawing::stale() const {
    for (const AtlasUse& u : uses_)
        if (u.generation != u.atlas->generation() || u.width != u.atlas->width() || u.height != u.atlas->height())
            return true;
    return false;
}

void TextDrawing::refresh_textures() const {
    for (const AtlasUse& u : uses_) (void)atlas_texture(*u.atlas);
}

void TextRun::draw(Canvas& canvas) {
    // Reset before the early return, so a null font or empty text leaves no atlas to check and an
    // empty layout.
    drawing_.clear();
    layout_ = TextLayout{};
    if (!font_ || text_.empty()) return;
    layout_ = layout_text(*font_, text_, options_);
    drawing_.record(canvas, layout_, {0, 0}, color_);
}

void TextRun::render(RenderContext& ctx) const {
    // An atlas that grew or was cleared moved every glyph's texture coordinates: record again.
    if (drawing_.stale()) const_cast<TextRun*>(this)->queue_redraw();
    const Canvas& recorded = canvas();
    drawing_.refresh_textures();  // glyphs added by other texts
    ctx.draw_canvas(recorded);
}

}  // namespace quenlark::engine
