// The OpenGL backend under a real context (Xvfb in CI): pixels as captured, GPU names given back,
// every shader file of the resource tree compiling, and the demo scene against its golden image.

#include "demo_scene.h"

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_backend.h"
#include "engine/platform/image_codec.h"
#include "engine/window.h"

#include "base/log.h"
#include "base/paths.h"
#include "support/golden_image.h"

#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace quenlark::engine {
namespace {

// Shares one hidden window and one backend across the suite, while each test gets its own
// viewport, renderer and layers. A test fills layers through layer() and calls render(), which
// draws one frame and reads its pixels back. GPU state therefore carries over from test to test,
// but scene content does not.
class GlTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowConfig config;
        config.hidden = true;
        config.vsync = false;
        auto opened = open_gl_window(config);
        // Leaves backend_ null, which makes SetUp skip each test instead of failing it.
        if (!opened.ok) return;
        window_ = opened.value.release();
        backend_ = make_gl_backend(*window_).release();
    }
    static void TearDownTestSuite() {
        // The backend was made on the window's context, so it goes first. The pointers are nulled
        // because reopen() may fail to make new ones, and the old values would then dangle.
        delete backend_;
        delete window_;
        backend_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!backend_) GTEST_SKIP() << "no OpenGL 3.3 context (no display?)";
    }
    // A new window, context and backend, as after a context loss or a re-created window: nothing
    // uploaded to the old context exists on the new one.
    static void reopen() {
        TearDownTestSuite();
        SetUpTestSuite();
    }

    // layers_ owns the layers and list_ holds plain pointers to them for the renderer, so the two
    // must be cleared together. The layers sit behind unique_ptr so that their addresses stay the
    // same when the vector grows.
    CanvasLayer* layer(int index = 0) {
        layers_.push_back(std::make_unique<CanvasLayer>(index));
        list_.push_back(layers_.back().get());
        return list_.back();
    }
    Image render(float time = 0) {
        renderer_.render(viewport_, list_, *backend_, time);
        return backend_->capture();
    }

    static Window* window_;
    static RenderBackend* backend_;
    Viewport viewport_;
    CanvasRenderer renderer_;
    std::vector<std::unique_ptr<CanvasLayer>> layers_;
    std::vector<CanvasLayer*> list_;
};
Window* GlTest::window_ = nullptr;
RenderBackend* GlTest::backend_ = nullptr;

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
// one. The shader's error text goes into the failure message.
std::shared_ptr<Material> material_of(const char* src) {
    auto sh = Shader::from_source("test", src);
    EXPECT_TRUE(sh.ok) << sh.error;
    return std::make_shared<Material>(sh.value);
}

// The layer takes ownership. The returned pointer lets the caller set a material or modulate
// before the frame is drawn.
MaterialRect* rect(CanvasLayer& l, Rect2 r, Color c) {
    auto m = std::make_unique<MaterialRect>();
    m->position = r.position;
    m->set_size(r.size);
    m->set_color(c);
    return l.add_child(std::move(m));
}

// Reads one byte of a four-channel image stored row by row, with c from 0 to 3 for red, green,
// blue and alpha. In a capture 1280 wide, (5, 5) red is byte (5 * 1280 + 5) * 4 = 25620. x and y
// must lie inside the image.
uint8_t channel(const Image& img, int x, int y, int c) { return img.pixels()[(size_t(y) * img.width() + x) * 4 + c]; }

TEST_F(GlTest, CapturesTopRowFirstWithFloatColoursBlendsAndCoverage) {
    viewport_.clear_color = {0, 0, 0, 1};
    CanvasLayer* l = layer();
    rect(*l, {0, 0, 20, 10}, {1, 0, 0, 1});
    // 2.0 times 0.5: a colour clamped to 1 before the multiply would give 128.
    MaterialRect* bright = rect(*l, {100, 100, 10, 10}, {2, 0, 0, 1});
    bright->self_modulate = {0.5f, 1, 1, 1};
    auto add = std::make_shared<Material>();
    add->set_blend(BlendMode::ADD);
    // The two greens add up to 0.5 + 0.25 = 0.75, which is 191 of 255. Ordinary blending of the
    // second, opaque one would leave 64.
    rect(*l, {200, 200, 10, 10}, {0, 0.5f, 0, 1});
    rect(*l, {200, 200, 10, 10}, {0, 0.25f, 0, 1})->material = add;
    // A coverage atlas draws as white with the coverage as alpha.
    Image cov = Image::blank(2, 1, ImageFormat::R8);
    // The colour is black and only the alpha is 1, so a blue glyph on screen proves that coverage
    // was stored. The right texel stays at zero coverage.
    cov.set_pixel(0, 0, {0, 0, 0, 1});
    // Nearest filtering keeps the two texels apart; with blending between them the empty right
    // glyph would pick up coverage from the left.
    auto atlas = Texture::from_image(std::move(cov), {TextureFilter::NEAREST, TextureWrap::CLAMP, false, true});
    struct Glyphs : CanvasItem {
        std::shared_ptr<Texture> atlas;
        void draw(Canvas& c) override {
            // Each entry pairs a rectangle on the canvas with its source in fractions of the
            // atlas: the left half, then the right half.
            const GlyphRect q[] = {{{300, 300, 10, 10}, {0, 0, 0.5f, 1}}, {{310, 300, 10, 10}, {0.5f, 0, 0.5f, 1}}};
            c.draw_glyphs(atlas, q, {0, 0, 1, 1});
        }
    };
    auto glyphs = std::make_unique<Glyphs>();
    glyphs->atlas = atlas;
    l->add_child(std::move(glyphs));

    Image img = render();
    ASSERT_EQ(img.width(), 1280);
    EXPECT_EQ(channel(img, 5, 5, 0), 255);
    // Row 15 is below the 10 pixel high red bar. Together with the check at row 5 it shows that
    // the first captured row is the top of the picture.
    EXPECT_EQ(channel(img, 5, 15, 0), 0);
    EXPECT_EQ(channel(img, 105, 105, 0), 255);
    EXPECT_NEAR(channel(img, 205, 205, 1), 191, 1);
    EXPECT_EQ(channel(img, 305, 305, 2), 255);
    EXPECT_EQ(channel(img, 315, 305, 2), 0);

    // A glyph added to the atlas in place shows at the next frame.
    Image dot = Image::blank(1, 1, ImageFormat::R8);
    dot.fill({1, 1, 1, 1});
    // Fills the right texel, which the second glyph samples, without making a new texture.
    ASSERT_TRUE(atlas->update_region(dot, 1, 0));
    img = render();
    EXPECT_EQ(channel(img, 315, 305, 2), 255);
}

TEST_F(GlTest, SamplingChangesKeepTheUploadedPixels) {
    viewport_.clear_color = {0, 0, 0, 1};
    auto tex = Texture::from_image(Image::filled(64, 64, {1, 0, 0, 1}));  // pixels dropped after upload
    auto sprite = std::make_unique<Sprite>();
    sprite->set_texture(tex);
    sprite->set_centered(false);
    // 64 * 0.25 gives 16 pixels on screen, so (8, 8) is the middle of the sprite.
    sprite->scale = {0.25f, 0.25f};  // minified: sampled from the mipmaps once they exist
    layer()->add_child(std::move(sprite));
    render();
    // From here on the only copy of the pixels is on the GPU. The new options must be applied to
    // that texture, since a fresh upload would have nothing to send.
    EXPECT_TRUE(tex->image().empty());
    TextureOptions o = tex->options();
    o.mipmaps = true;
    o.wrap = TextureWrap::REPEAT;
    tex->set_options(o);
    Image img = render();
    EXPECT_EQ(channel(img, 8, 8, 0), 255);
}

TEST_F(GlTest, VideoMemoryCountsTargetsBuffersAndTexturesUntilTheyAreReleased) {
    EXPECT_EQ(backend_->method(), "gl33");
    render();
    // The baseline is taken after a frame, when the target and buffers exist.
    const size_t bare = backend_->video_bytes();
    // The target and the screen copy with its mipmaps, at least.
    const Vec2 size = viewport_.target_size();
    // Two surfaces at 4 bytes a pixel; at 1280 by 720 that is 7,372,800 bytes.
    EXPECT_GE(bare, size_t(size.x) * size_t(size.y) * 4 * 2);
    auto tex = Texture::from_image(Image::filled(64, 64, {1, 0, 0, 1}));
    auto sprite = std::make_unique<Sprite>();
    sprite->set_texture(tex);
    CanvasLayer* l = layer();
    Sprite* raw = l->add_child(std::move(sprite));
    render();
    const size_t with = backend_->video_bytes();
    // The texture takes 64 * 64 * 4 = 16,384 bytes. The check is a lower bound because drawing a
    // sprite may also enlarge buffers.
    EXPECT_GE(with, bare + 64 * 64 * 4);
    (void)l->remove_child(raw);
    // The sprite and this pointer both hold the texture. The removed sprite is destroyed with the
    // discarded result, so this drops the last reference.
    tex.reset();
    render();  // the next frame deletes what was released
    // Exactly the texture's bytes are gone, while the buffers keep their size.
    EXPECT_EQ(backend_->video_bytes(), with - 64 * 64 * 4);
}

TEST_F(GlTest, ANewContextUploadsTexturesAgainOrRefusesThoseWithoutPixels) {
    viewport_.clear_color = {0, 0, 0, 1};
    CanvasLayer* l = layer();
    rect(*l, {0, 0, 10, 10}, {1, 0, 0, 1});  // untextured: samples the white texture
    auto sprite_at = [&](float x, std::shared_ptr<Texture> tex) {
        auto s = std::make_unique<Sprite>();
        s->set_texture(std::move(tex));
        s->set_centered(false);
        s->position = {x, 0};
        l->add_child(std::move(s));
    };
    TextureOptions keep;
    // This texture keeps its pixels in memory after the upload and so can be sent to a new
    // context. The blue one below uses the defaults and loses them.
    keep.keep_image = true;
    sprite_at(20, Texture::from_image(Image::filled(8, 8, {0, 1, 0, 1}), keep));
    auto dropped = Texture::from_image(Image::filled(8, 8, {0, 0, 1, 1}));
    sprite_at(40, dropped);
    Image img = render();
    EXPECT_EQ(channel(img, 5, 5, 0), 255);
    EXPECT_EQ(channel(img, 25, 5, 1), 255);
    EXPECT_EQ(channel(img, 45, 5, 2), 255);
    ASSERT_TRUE(dropped->image().empty());

    reopen();
    ASSERT_TRUE(backend_);
    // Starts after the reopening, so it holds what the two frames below log. Two are drawn so that
    // a warning repeated per frame would be found twice.
    LogCapture log;
    render();
    img = render();
    EXPECT_EQ(channel(img, 5, 5, 0), 255);
    EXPECT_EQ(channel(img, 25, 5, 1), 255);
    // The dropped texture draws as a missing one does, white, instead of as undefined storage.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(channel(img, 45, 5, c), 255) << "channel " << c;
    const std::string warning = "GlBackend: texture made in memory (8x8) has no pixels left";
    std::string text = log.text();
    size_t first = text.find(warning);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(warning, first + 1), std::string::npos) << "warned more than once:\n" << text;
}

TEST_F(GlTest, AFrameDrawsRightWhateverStateAnotherGlUserLeft) {
    // GL functions are fetched by name from the window, since they belong to its context.
    auto proc = [](const char* name) { return window_->gl_proc_address(name); };
    auto enable = reinterpret_cast<PFNGLENABLEPROC>(proc("glEnable"));
    auto disable = reinterpret_cast<PFNGLDISABLEPROC>(proc("glDisable"));
    auto cull_face = reinterpret_cast<PFNGLCULLFACEPROC>(proc("glCullFace"));
    auto color_mask = reinterpret_cast<PFNGLCOLORMASKPROC>(proc("glColorMask"));
    auto blend_equation = reinterpret_cast<PFNGLBLENDEQUATIONPROC>(proc("glBlendEquation"));
    auto scissor = reinterpret_cast<PFNGLSCISSORPROC>(proc("glScissor"));
    ASSERT_TRUE(enable && disable && cull_face && color_mask && blend_equation && scissor);

    CanvasLayer* l = layer();
    rect(*l, {0, 0, 40, 20}, {1, 0, 0, 1});
    rect(*l, {0, 0, 20, 20}, {0, 1, 0, 0.5f});  // blended over the red
    // What a 3D pass or an overlay might leave behind, and how to put it back for the next case.
    struct Case {
        const char* left;
        std::function<void()> leave, undo;
    };
    // Each case would spoil the picture in its own way if the backend trusted the old state.
    // Without blending, the overlap at (10, 10) has no red; with GL_MAX its red stays 255. Culling
    // drops the rectangles, the colour mask keeps the previous frame, and the scissor box limits
    // drawing to one pixel.
    const Case cases[] = {
        {"blending off", [&] { disable(GL_BLEND); }, [&] { enable(GL_BLEND); }},
        {"max blending", [&] { blend_equation(GL_MAX); }, [&] { blend_equation(GL_FUNC_ADD); }},
        {"every face culled", [&] { enable(GL_CULL_FACE), cull_face(GL_FRONT_AND_BACK); },
         [&] { disable(GL_CULL_FACE), cull_face(GL_BACK); }},
        {"colour writes off", [&] { color_mask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); },
         [&] { color_mask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); }},
        {"a scissor box", [&] { enable(GL_SCISSOR_TEST), scissor(0, 0, 1, 1); }, [&] { disable(GL_SCISSOR_TEST); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        viewport_.clear_color = {0, 0, 1, 1};
        render();
        c.leave();
        viewport_.clear_color = {0, 0, 0.5f, 1};  // a frame that writes nothing still shows the last one
        Image img = render();
        // Puts the state back before the next case, so that each case tests one leftover alone.
        c.undo();
        // Half-clear green over red gives 0.5 of each, or 128. At x 30 only the red lies, and (30,
        // 30) shows the new clear colour instead of the full blue of the frame before.
        EXPECT_NEAR(channel(img, 10, 10, 0), 128, 1);
        EXPECT_NEAR(channel(img, 10, 10, 1), 128, 1);
        EXPECT_EQ(channel(img, 30, 10, 0), 255);
        EXPECT_NEAR(channel(img, 30, 30, 2), 128, 1);
    }
}

TEST_F(GlTest, AfterPresentAnotherGlUserDrawsIntoTheWindowNotTheTarget) {
    auto clear_color = reinterpret_cast<PFNGLCLEARCOLORPROC>(window_->gl_proc_address("glClearColor"));
    auto clear = reinterpret_cast<PFNGLCLEARPROC>(window_->gl_proc_address("glClear"));
    ASSERT_TRUE(clear_color && clear);
    viewport_.clear_color = {0, 0, 1, 1};
    rect(*layer(), {0, 0, 40, 20}, {1, 0, 0, 1});
    render();
    // Must leave the window's framebuffer bound. Were the target still bound, the white clear
    // below would wipe the picture that capture() reads.
    backend_->present(1280, 720, viewport_.present_rect());
    clear_color(1, 1, 1, 1);  // e.g. a debug overlay starting its own pass
    clear(GL_COLOR_BUFFER_BIT);
    Image img = backend_->capture();
    // The target still holds the red bar and the blue background, with no white in either.
    EXPECT_EQ(channel(img, 10, 10, 0), 255);
    EXPECT_EQ(channel(img, 10, 10, 1), 0);
    EXPECT_EQ(channel(img, 30, 30, 0), 0);
    EXPECT_EQ(channel(img, 30, 30, 2), 255);
}

TEST_F(GlTest, ScreenReadsSeeEverythingDrawnBeforeThem) {
    viewport_.clear_color = {0, 0, 0, 1};
    CanvasLayer* l = layer();
    // Shows what lies 50 pixels higher on the screen, so a rectangle at y 50 to 90 copies rows 0
    // to 40.
    auto mirror = material_of(
        "void fragment() { COLOR = texture(SCREEN_TEXTURE, SCREEN_UV + vec2(0.0, -50.0) * SCREEN_PIXEL_SIZE); }");
    rect(*l, {0, 0, 40, 40}, {1, 0, 0, 1});
    rect(*l, {0, 50, 40, 40}, {1, 1, 1, 1})->material = mirror;  // copies the red above
    // Drawn after the first mirror, which must keep the red it has read, and before the second,
    // which needs a newer copy of the screen.
    rect(*l, {0, 0, 40, 40}, {0, 1, 0, 1});
    rect(*l, {50, 50, 40, 40}, {1, 1, 1, 1})->material = mirror;  // sees the green now, at x 50..90: black
    rect(*l, {0, 100, 40, 40}, {1, 1, 1, 1})->material = mirror;  // sees the first mirror's red
    Image img = render();
    EXPECT_EQ(channel(img, 20, 70, 0), 255);
    EXPECT_EQ(channel(img, 20, 70, 1), 0);
    EXPECT_EQ(channel(img, 70, 70, 1), 0);
    // (20, 120) reads (20, 70), which the first mirror had filled from the red at (20, 20): a
    // mirror of a mirror.
    EXPECT_EQ(channel(img, 20, 120, 0), 255);
    EXPECT_EQ(channel(img, 20, 20, 1), 255);

    // Next frame a mirror draws first: it sees the clear, not the green left in the last frame's copy.
    layers_.clear();
    list_.clear();
    rect(*layer(), {0, 50, 40, 40}, {1, 1, 1, 1})->material = mirror;
    img = render();
    // (20, 70) reads (20, 20), which was green at the end of the last frame and is black after the
    // clear.
    EXPECT_EQ(channel(img, 20, 70, 1), 0);
}

TEST_F(GlTest, FragmentsReadTheVertexColourBeforeTheTextureMultipliesIt) {
    viewport_.clear_color = {0, 0, 0, 1};
    CanvasLayer* l = layer();
    // The colour carries data (0.25 would read as a channel index); a dark, half-clear picture must
    // not change it, while COLOR still starts as picture times colour.
    auto dark = Texture::from_image(Image::filled(4, 4, {0.5f, 0.5f, 0.5f, 0.5f}));
    // Both shaders write an alpha of 1, so blending with the background cannot change the numbers
    // checked below.
    auto raw = material_of("void fragment() { COLOR = vec4(VERTEX_COLOR.rgb, 1.0); }");
    auto mixed = material_of("void fragment() { COLOR = vec4(COLOR.rgb, 1.0); }");
    auto sprite = [&](Vec2 at, std::shared_ptr<Material> m) {
        auto s = std::make_unique<Sprite>();
        s->set_texture(dark);
        s->set_centered(false);
        s->position = at;
        // 4 texels times 10 make 40 pixels, so the probes at (20, 20) and (70, 20) hit the middle
        // of each sprite.
        s->scale = {10, 10};
        s->modulate = {1, 0.25f, 0, 1};
        s->material = std::move(m);
        l->add_child(std::move(s));
    };
    sprite({0, 0}, raw);
    sprite({50, 0}, mixed);
    // In an instanced draw it is the vertex, instance and item colours together, after vertex().
    auto batch = std::make_unique<QuadBatch>();
    batch->set_texture(dark);
    // Item times instance colour is (0.5, 0.5, 0.75). The vertex function then halves blue to
    // 0.375, giving 128, 128 and 96, and the dark texture leaves no trace.
    batch->self_modulate = {0.5f, 1, 1, 1};
    batch->edit_instances().push_back(
        Instance::of(Transform2D::from_parts({100, 0}, 0, {40, 40}), {1, 0.5f, 0.75f, 1}));
    batch->material = material_of(
        "void vertex() { COLOR.b *= 0.5; }\n"
        "void fragment() { COLOR = vec4(VERTEX_COLOR.rgb, 1.0); }");
    l->add_child(std::move(batch));

    Image img = render();
    EXPECT_EQ(channel(img, 20, 20, 0), 255);
    // The raw sprite keeps green at 0.25, or 64. The mixed one is multiplied by the picture's 0.5,
    // which gives red 128 and green 32.
    EXPECT_NEAR(channel(img, 20, 20, 1), 64, 1);
    EXPECT_NEAR(channel(img, 70, 20, 0), 128, 1);
    EXPECT_NEAR(channel(img, 70, 20, 1), 32, 1);
    EXPECT_NEAR(channel(img, 120, 20, 0), 128, 1);
    EXPECT_NEAR(channel(img, 120, 20, 1), 128, 1);
    EXPECT_NEAR(channel(img, 120, 20, 2), 96, 1);
}

TEST_F(GlTest, PointLightsBrightenWhatTheyReachOnly) {
    viewport_.clear_color = {0, 0, 0, 1};
    CanvasLayer* l = layer();
    rect(*l, {0, 0, 400, 100}, {0.25f, 0.25f, 0.25f, 1});
    auto light = std::make_unique<PointLight>();
    light->light_texture = Texture::from_image(Image::filled(4, 4, {1, 1, 1, 1}));
    // 4 texels times 20 make the 80 pixels. Centred on x 100, the light reaches from 60 to 140.
    light->texture_scale = 20;  // 80 px across
    light->color = {1, 0.5f, 0, 1};
    light->energy = 2;
    light->height = 1000;  // from straight above: full strength
    light->position = {100, 50};
    l->add_child(std::move(light));
    Image img = render();
    EXPECT_NEAR(channel(img, 100, 50, 0), 191, 2);  // 0.25 + 0.25 * 1 * 2
    // The light has no blue, so the grey keeps its 0.25, or 64. At x 300 the bar lies beyond the
    // light and red is unchanged as well.
    EXPECT_NEAR(channel(img, 100, 50, 2), 64, 1);
    EXPECT_NEAR(channel(img, 300, 50, 0), 64, 1);
}

TEST_F(GlTest, ADestroyedInstanceBatchGivesBackItsBufferAndVertexArray) {
    auto is_buffer = reinterpret_cast<PFNGLISBUFFERPROC>(window_->gl_proc_address("glIsBuffer"));
    auto is_vertex_array = reinterpret_cast<PFNGLISVERTEXARRAYPROC>(window_->gl_proc_address("glIsVertexArray"));
    ASSERT_TRUE(is_buffer && is_vertex_array);
    struct Batch : CanvasItem {
        InstanceBuffer instances;
        void render(RenderContext& ctx) const override { ctx.draw_instances(instances, 1, nullptr); }
    };
    CanvasLayer* l = layer();
    auto made = std::make_unique<Batch>();
    made->instances.edit().push_back(Instance::of(Transform2D::from_parts({0, 0}, 0, {10, 10})));
    Batch* batch = l->add_child(std::move(made));
    render();
    // A copy, because the batch and its buffer are destroyed before the names are asked about
    // again. They exist only after the frame above has drawn the batch.
    const InstanceBuffer::Gpu names = batch->instances.gpu();
    ASSERT_TRUE(is_buffer(names.buffer));
    ASSERT_TRUE(is_vertex_array(names.vao));
    // remove_child() hands back ownership, and reset() destroys the batch at once. The GL objects
    // outlive it until the next frame.
    l->remove_child(batch).reset();
    render();  // the backend deletes the names given back since its last frame
    EXPECT_FALSE(is_buffer(names.buffer));
    EXPECT_FALSE(is_vertex_array(names.vao));
}

TEST_F(GlTest, EveryShaderInTheResourceTreeCompiles) {
    std::filesystem::path root = std::filesystem::path(QL_SOURCE_DIR) / "res";
    int checked = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "shaders")) {
        if (e.path().extension() != ".glsl") continue;
        // The name is the path below res without its extension, so res/shaders/x.glsl becomes
        // "shaders/x".
        std::string rel = std::filesystem::relative(e.path(), root).replace_extension().generic_string();
        SCOPED_TRACE(rel);
        auto text = read_text_file(e.path());
        ASSERT_TRUE(text);
        auto sh = Shader::from_source(rel, *text);
        ASSERT_TRUE(sh.ok) << sh.error;
        layers_.clear();
        list_.clear();
        // from_source() alone does not show that the driver accepts the code, so the shader has to
        // be drawn with once. The layers are emptied first, so each frame holds a single shader's
        // rectangle.
        rect(*layer(), {0, 0, 10, 10}, {1, 1, 1, 1})->material = std::make_shared<Material>(sh.value);
        render();
        EXPECT_FALSE(sh.value->gpu().failed);
        EXPECT_NE(sh.value->gpu().program, 0u);
        ++checked;
    }
    // Without this, a folder with no shaders in it would pass.
    EXPECT_GT(checked, 0);
}

TEST_F(GlTest, TheDemoSceneMatchesItsGoldenImage) {
    viewport_.clear_color = {0.05f, 0.05f, 0.1f, 1};
    demo::DemoScene scene = demo::build_demo_scene();
    for (int f = 0; f < demo::DEMO_FRAMES; ++f) {
        // A fixed step instead of the clock gives the same scene times on each run, which
        // comparing with a stored picture needs.
        scene.advance(1.0 / 60.0);
        // Draws the scene's own layers in place of the fixture's list_. Each step is rendered, so
        // anything carried from frame to frame is part of the result, and only the last frame is
        // compared.
        renderer_.render(viewport_, scene.layer_list, *backend_, float(scene.time));
    }
    quenlark::test::expect_like_golden(backend_->capture(), "canvas_demo.png");
}

}  // namespace
}  // namespace quenlark::engine
