// Text drawn on the canvas from the text service's glyph atlases.

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/text_run.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"

#include <gtest/gtest.h>

namespace quenlark::engine {
namespace {

// Builds text runs through CanvasRenderer and reads the recorded frame, with no GPU backend
// involved. The font is made on the first call and kept for the whole run, so both tests draw with
// the same Font object; the library is static too, as the font pointer comes from it. Each test
// edits a run, calls build() again and then fetches the commands anew, because the counts belong
// to the latest build.
const Font& exo() {
    static FontLibrary library;
    static Font* font = library.make_font({"res://fonts/Exo2.ttf", 600, {}, 0, {}}).value;
    return *font;
}

TEST(TextRun, DrawsEachInkedGlyphFromATextureThatFollowsTheAtlas) {
    ASSERT_NE(&exo(), nullptr);
    Node root;
    auto* title = root.add_child(std::make_unique<TextRun>());
    title->set_font(&exo());
    title->set_text("Quen lark");
    TextLayoutOptions opts;
    opts.size = 40;
    title->set_options(opts);
    title->set_color({1, 0.8f, 0.2f, 1});
    title->position = {100, 50};

    Viewport v;
    CanvasRenderer r;
    r.build(v, root, 0);
    const RenderFrame& f = r.frame();
    ASSERT_EQ(f.draw_count(), 1u);
    const DrawCommand& c = f.commands[0];
    // Nine characters less the space leave 8 quads of two triangles each: 8 * 6 = 48 indices.
    EXPECT_EQ(c.index_count, 8u * 6);  // the space has no ink
    ASSERT_NE(c.texture, nullptr);
    EXPECT_EQ(c.texture->image().format(), ImageFormat::R8);
    // 40 repeats opts.size, so this is the atlas the run's glyphs came from.
    GlyphAtlas& atlas = title->layout().glyphs[0].face->atlas(40);
    EXPECT_EQ(c.texture->width(), atlas.width());
    EXPECT_EQ(c.texture->image().pixels(), atlas.pixels());
    EXPECT_EQ(f.vertices[f.indices[c.first_index]].color, (Color{1, 0.8f, 0.2f, 1}));

    // A second text adds glyphs to the same atlas; the first one's texture takes them at the next frame.
    auto* digits = root.add_child(std::make_unique<TextRun>());
    digits->set_font(&exo());
    digits->set_text("0123456789");
    digits->set_options(opts);
    r.build(v, root, 0);
    EXPECT_EQ(atlas_texture(atlas)->image().pixels(), atlas.pixels());
    EXPECT_EQ(atlas_texture(atlas).get(), r.frame().commands[0].texture);
    // The build has taken over the changed region, so nothing stays marked for a later frame.
    EXPECT_TRUE(atlas.dirty().empty());
}

TEST(TextRun, ChangingTheTextRecordsAgainAndEmptyTextDrawsNothing) {
    Node root;
    auto* t = root.add_child(std::make_unique<TextRun>());
    t->set_font(&exo());
    t->set_text("ab");
    Viewport v;
    CanvasRenderer r;
    r.build(v, root, 0);
    EXPECT_EQ(r.frame().commands[0].index_count, 12u);
    t->set_text("abc");
    r.build(v, root, 0);
    EXPECT_EQ(r.frame().commands[0].index_count, 18u);
    t->set_text("");
    r.build(v, root, 0);
    EXPECT_EQ(r.frame().draw_count(), 0u);
    // Without a font, even text that is not empty records no command.
    t->set_font(nullptr);
    t->set_text("x");
    r.build(v, root, 0);
    EXPECT_EQ(r.frame().draw_count(), 0u);
}

}  // namespace
}  // namespace quenlark::engine
