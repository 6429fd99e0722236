// Scene-level behaviour of the canvas, read off the null backend's recorded frame: drawing order by
// layer, z and tree, inherited colour, clipping, lights, screen copies and batching.

#include "base/log.h"
#include "engine/app.h"
#include "engine/canvas/canvas_frame_renderer.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quenlark::engine {
namespace {

// A square that counts how often it is recorded.
class Box : public CanvasItem {
public:
    // In size(size) the outer name is the member and the inner one the parameter that hides it.
    explicit Box(Color c, float size = 10) : color(c), size(size) {}
    Color color;
    float size;
    // Goes up once per draw() call, so a test can tell a fresh recording from the reuse of an old
    // one.
    int recorded = 0;
    // May stay null, in which case the box is a plain rectangle that can merge with its
    // neighbours.
    std::shared_ptr<Texture> texture;

protected:
    // Records in the box's own space, starting at the origin. Position and inherited colour are
    // applied later, which is why moving a box does not call for a new recording.
    void draw(Canvas& canvas) override {
        ++recorded;
        if (texture)
            canvas.draw_texture_rect(texture, {0, 0, size, size}, color);
        else
            canvas.draw_rect({0, 0, size, size}, color);
    }
};

// Holds all that one rendered frame needs. The layers are owned here and passed to the renderer as
// raw pointers in order of creation, not of index, so sorting them is left to the renderer.
struct Scene {
    std::vector<std::unique_ptr<CanvasLayer>> layers;
    std::vector<CanvasLayer*> list;
    Viewport viewport;
    CanvasRenderer renderer;
    NullBackend backend;

    // Each layer sits in its own heap object, so the pointers in list stay valid while the vectors
    // grow.
    CanvasLayer* layer(int index) {
        layers.push_back(std::make_unique<CanvasLayer>(index));
        list.push_back(layers.back().get());
        return list.back();
    }
    // The result is a reference to the backend's last frame, so take what a test needs from it
    // before rendering again.
    const RenderFrame& render(float time = 0) {
        renderer.render(viewport, list, backend, time);
        return backend.last_frame();
    }
};

// The items whose drawing each draw command carries, in order.
std::vector<const void*> sources(const RenderFrame& f) {
    std::vector<const void*> out;
    // Screen copies are passed over. A merged draw covers several items but has a single source,
    // so this gives a full item order only when each item has a command of its own.
    for (const DrawCommand& c : f.commands)
        if (c.type == DrawCommand::Type::DRAW) out.push_back(c.source);
    return out;
}

// Separate textures keep every box in a command of its own, so the order is visible.
std::shared_ptr<Texture> own_texture() { return Texture::from_image(Image::filled(1, 1, {1, 1, 1, 1})); }

// The parent owns the new box; the returned pointer is valid as long as the parent keeps it.
Box* add_box(Node& parent, Color c = {1, 1, 1, 1}) {
    auto b = std::make_unique<Box>(c);
    b->texture = own_texture();
    return parent.add_child(std::move(b));
}

TEST(CanvasScene, DrawsLayersByIndexThenZThenTreeOrderWithBehindParentFirst) {
    Scene s;
    // The front layer is created first on purpose, so drawing in creation order would fail the
    // test.
    CanvasLayer* front = s.layer(10);
    CanvasLayer* back = s.layer(-5);
    Box* in_front = add_box(*front);
    Box* parent = add_box(*back);
    Box* child = add_box(*parent);
    Box* behind = add_box(*parent);
    behind->show_behind_parent = true;
    Box* low = add_box(*back);
    low->z_index = -1;
    Box* raised_child = add_box(*low);
    raised_child->z_index = 2;  // relative: -1 + 2 = 1, above everything at 0
    Box* absolute = add_box(*back);
    absolute->z_index = 0;
    Box* abs_child = add_box(*absolute);
    abs_child->z_as_relative = false;
    abs_child->z_index = -3;

    const RenderFrame& f = s.render();
    // In layer -5 the z values are -3 for abs_child, -1 for low, 0 for behind, parent, child and
    // absolute, and 1 for raised_child. Within z 0 the tree order holds, except that behind goes
    // ahead of its parent. Layer 10 follows whatever its z values are.
    std::vector<const void*> want = {abs_child, low, behind, parent, child, absolute, raised_child, in_front};
    EXPECT_EQ(sources(f), want);
}

TEST(CanvasScene, ColoursMultiplyDownTheTreeAndStayFloat) {
    Scene s;
    CanvasLayer* l = s.layer(0);
    Box* parent = l->add_child(std::make_unique<Box>(Color{1, 1, 1, 1}));
    parent->modulate = {2, 1, 0.5f, 1};
    parent->self_modulate = {0.5f, 0.5f, 0.5f, 1};  // its own drawing only
    Box* child = parent->add_child(std::make_unique<Box>(Color{1, 1, 1, 0.5f}));
    child->modulate = {1, 2, 1, 1};

    const RenderFrame& f = s.render();
    // The unit quad sits first; then parent's 4 vertices, then the child's.
    ASSERT_GE(f.vertices.size(), 12u);
    // The parent's own drawing takes both factors: 2 x 0.5 = 1, 1 x 0.5 = 0.5 and 0.5 x 0.5 =
    // 0.25.
    EXPECT_EQ(f.vertices[4].color, (Color{1, 0.5f, 0.25f, 1}));
    // The child gets the parent's modulate but not its self_modulate: red 1 x 2, green 2 x 1, blue
    // 1 x 0.5, with alpha 0.5 from its own colour. Red and green stay at 2, so nothing clamps to 1
    // on the way.
    EXPECT_EQ(f.vertices[8].color, (Color{2, 2, 0.5f, 0.5f}));
}

TEST(CanvasScene, HiddenItemsAndTheirChildrenDrawNothing) {
    Scene s;
    CanvasLayer* l = s.layer(0);
    Box* parent = add_box(*l);
    add_box(*parent);
    // The child's own visible flag stays set; it is hidden through its parent, as the box in the
    // other layer is hidden through the layer.
    parent->visible = false;
    CanvasLayer* off = s.layer(1);
    add_box(*off);
    off->visible = false;
    EXPECT_EQ(s.render().draw_count(), 0u);
}

TEST(CanvasScene, ClipChildrenScissorsToTheParentsDrawingInTargetPixels) {
    Scene s;
    s.viewport.window_width = 2560;  // canvas items drawn at twice the base size
    s.viewport.window_height = 1440;
    CanvasLayer* l = s.layer(0);
    Box* parent = l->add_child(std::make_unique<Box>(Color{1, 1, 1, 1}, 50));
    parent->position = {100, 40};
    parent->clip_children = true;
    Box* inner = add_box(*parent);
    inner->position = {40, 40};
    Box* nested = add_box(*inner);
    nested->clip_children = true;
    Box* deep = add_box(*nested);

    const RenderFrame& f = s.render();
    ASSERT_EQ(f.draw_count(), 4u);
    // Clipping applies to the children, so the parent's own drawing carries no scissor.
    EXPECT_FALSE(f.commands[0].clip);
    EXPECT_TRUE(f.commands[1].clip);
    // The window is twice the base size, so the parent's square at (100, 40) with side 50 becomes
    // (200, 80) with side 100. Scissors are in target pixels, not canvas units.
    EXPECT_EQ(f.commands[1].scissor, (IRect{200, 80, 100, 100}));
    // Nested clips intersect: the inner box (at 140..150 base units) within the parent's.
    EXPECT_EQ(f.commands[3].scissor, (IRect{280, 160, 20, 20}));
    (void)deep;
}

TEST(CanvasScene, LightsShadeTheItemsOfTheirLayerThatShareAMask) {
    Scene s;
    CanvasLayer* l = s.layer(0);
    auto glow = Texture::from_image(Image::filled(8, 8, {1, 1, 1, 1}));
    Box* lit = add_box(*l);
    Box* unlit = add_box(*l);
    // Lights here keep their default mask, which has to share no bit with 2 for this box to stay
    // unlit.
    unlit->light_mask = 2;
    auto light = std::make_unique<PointLight>();
    light->light_texture = glow;
    light->texture_scale = 4;
    light->energy = 1.5f;
    light->height = 10;
    light->position = {30, 20};
    light->scale = {2, 2};
    l->add_child(std::move(light));
    auto off = std::make_unique<PointLight>();
    off->light_texture = glow;
    off->enabled = false;
    l->add_child(std::move(off));
    CanvasLayer* other = s.layer(1);
    Box* elsewhere = add_box(*other);

    const RenderFrame& f = s.render();
    // A disabled light is left out of the frame's list altogether, so one entry remains of the two
    // nodes.
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_EQ(f.lights[0].position, (Vec2{30, 20}));
    EXPECT_EQ(f.lights[0].size, (Vec2{64, 64}));  // 8 px x 4 x the light's own scale 2
    // Height follows the light's scale as its size does: 10 x 2 = 20.
    EXPECT_FLOAT_EQ(f.lights[0].height, 20);
    for (const DrawCommand& c : f.commands) {
        if (c.source == lit) {
            EXPECT_TRUE(c.lit);
            EXPECT_EQ(c.light_count, 1);
        }
        if (c.source == unlit || c.source == elsewhere) {
            EXPECT_FALSE(c.lit);
        }
    }
}

TEST(CanvasScene, EachItemIsShadedOnlyByTheLightsWhoseMaskItShares) {
    Scene s;
    CanvasLayer* l = s.layer(0);
    auto glow = Texture::from_image(Image::filled(8, 8, {1, 1, 1, 1}));
    const auto add_light = [&](Vec2 at, uint32_t mask) {
        auto light = std::make_unique<PointLight>();
        light->light_texture = glow;
        light->position = at;
        light->item_cull_mask = mask;
        l->add_child(std::move(light));
    };
    add_light({10, 0}, 1);
    add_light({20, 0}, 2);
    struct Case {
        uint32_t mask;
        std::vector<float> light_xs;  // the lights' x positions, in order
    };
    // Masks are matched bit by bit: 3 holds bits 1 and 2 and so meets both lights, while 4 meets
    // neither and leaves the item unlit.
    const Case cases[] = {{1, {10}}, {2, {20}}, {3, {10, 20}}, {4, {}}};
    std::vector<Box*> boxes;
    for (const Case& c : cases) {
        boxes.push_back(add_box(*l));
        boxes.back()->light_mask = c.mask;
    }

    const RenderFrame& f = s.render();
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].mask);
        // Each box has its own texture and so its own command, which lets the source pointer find
        // it.
        const auto it = std::find_if(f.commands.begin(), f.commands.end(),
                                     [&](const DrawCommand& c) { return c.source == boxes[i]; });
        ASSERT_NE(it, f.commands.end());
        EXPECT_EQ(it->lit, !cases[i].light_xs.empty());
        std::vector<float> xs;
        if (it->lit) {
            // A draw names its lights as a run in the frame's shared list: light_count entries
            // from light_first on.
            for (int k = 0; k < it->light_count; ++k) xs.push_back(f.lights[size_t(it->light_first) + k].position.x);
        }
        EXPECT_EQ(xs, cases[i].light_xs);
    }
}

TEST(CanvasScene, ALayerShadesWithItsFirstLightsUpToTheLimitAndSaysSoOnce) {
    // Capturing has to begin before the first render, since the message is expected a single time.
    quenlark::LogCapture log;
    Scene s;
    CanvasLayer* l = s.layer(0);
    auto glow = Texture::from_image(Image::filled(8, 8, {1, 1, 1, 1}));
    for (int i = 0; i < MAX_LIGHTS + 2; ++i) {
        auto light = std::make_unique<PointLight>();
        light->light_texture = glow;
        // Each light's x is its index, so a position read back from the frame tells which light
        // was kept.
        light->position = {float(i), 0};
        l->add_child(std::move(light));
    }
    Box* box = add_box(*l);
    for (int frame = 0; frame < 2; ++frame) {
        const RenderFrame& f = s.render();
        const auto it =
            std::find_if(f.commands.begin(), f.commands.end(), [&](const DrawCommand& c) { return c.source == box; });
        ASSERT_NE(it, f.commands.end());
        ASSERT_EQ(it->light_count, MAX_LIGHTS);
        // The last kept entry is light number MAX_LIGHTS - 1, so the two lights added last are the
        // ones dropped.
        EXPECT_EQ(f.lights[size_t(it->light_first) + MAX_LIGHTS - 1].position.x, float(MAX_LIGHTS - 1));
    }
    const std::string said = log.text();
    const std::string line = "more than 8 lights in one layer";
    ASSERT_NE(said.find(line), std::string::npos);
    // Searching again from one character past the first match finds nothing, although two frames
    // went over the limit.
    EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos);
}

TEST(CanvasScene, EachScreenReadingDrawSeesAFreshCopyOfWhatCameBefore) {
    // Reading SCREEN_TEXTURE in the shader is what makes a draw need a copy of the screen first.
    auto shader = Shader::from_source("reads", "void fragment() { COLOR = texture(SCREEN_TEXTURE, SCREEN_UV); }");
    ASSERT_TRUE(shader.ok);
    auto reader = std::make_shared<Material>(shader.value);
    Scene s;
    CanvasLayer* l = s.layer(0);
    add_box(*l);
    Box* r1 = add_box(*l);
    r1->material = reader;
    Box* r2 = add_box(*l);  // sees r1's drawing too
    r2->material = reader;
    add_box(*l);
    l->add_child(std::make_unique<ScreenCopy>());  // an explicit copy already is fresh
    Box* r3 = add_box(*l);
    r3->material = reader;

    const RenderFrame& f = s.render();
    std::vector<DrawCommand::Type> types;
    for (const DrawCommand& c : f.commands) types.push_back(c.type);
    using T = DrawCommand::Type;
    // The first box draws, then r1 and r2 each get a copy of their own, because r1 has changed the
    // screen in between. The plain box needs none. The ScreenCopy node supplies the third copy,
    // and as nothing is drawn after it, r3 uses it without a fourth.
    std::vector<T> want = {T::DRAW, T::COPY_SCREEN, T::DRAW, T::COPY_SCREEN, T::DRAW, T::DRAW, T::COPY_SCREEN, T::DRAW};
    EXPECT_EQ(types, want);
    EXPECT_TRUE(f.commands[1].copy_mipmaps);
    // A copy made for a reader covers the whole target, here the 1280 x 720 base size.
    EXPECT_EQ(f.commands[1].copy_rect, (Rect2{0, 0, 1280, 720}));

    // The clear comes before everything: a reader that draws first gets a copy of it, not whatever the
    // screen texture held from the last frame.
    Scene first;
    Box* r0 = add_box(*first.layer(-1));
    r0->material = reader;
    add_box(*first.layer(0));
    types.clear();
    for (const DrawCommand& c : first.render().commands) types.push_back(c.type);
    EXPECT_EQ(types, (std::vector<T>{T::COPY_SCREEN, T::DRAW, T::DRAW}));
}

TEST(CanvasScene, AScreenCopyNodeCopiesItsRectInTargetPixels) {
    Scene s;
    s.viewport.mode = ContentScaleMode::VIEWPORT;
    CanvasLayer* l = s.layer(0);
    l->offset = {10, 0};
    auto copy = std::make_unique<ScreenCopy>();
    copy->full_screen = false;
    copy->rect = {-50, 100, 200, 50};
    copy->mipmaps = false;
    l->add_child(std::move(copy));
    const RenderFrame& f = s.render();
    // The node yields its copy and no draw command.
    ASSERT_EQ(f.commands.size(), 1u);
    EXPECT_EQ(f.commands[0].type, DrawCommand::Type::COPY_SCREEN);
    // The layer offset moves the rectangle's left edge from -50 to -40, so it spans -40 to 160.
    // Cutting at 0 leaves a width of 160; the height is untouched.
    EXPECT_EQ(f.commands[0].copy_rect, (Rect2{0, 100, 160, 50}));  // cut to the target
    EXPECT_FALSE(f.commands[0].copy_mipmaps);
}

TEST(CanvasScene, EqualStateItemsShareOneDrawAndABatchOfThousandsIsOneDraw) {
    Scene s;
    CanvasLayer* l = s.layer(0);
    for (int i = 0; i < 500; ++i) l->add_child(std::make_unique<Box>(Color{1, 0, 0, 1}))->position = {float(i), 0};
    auto batch = std::make_unique<QuadBatch>();
    // The reference points into the batch object, which stays where it is when the unique pointer
    // is moved into the layer.
    auto& inst = batch->edit_instances();
    for (int i = 0; i < 20000; ++i)
        inst.push_back(Instance::of(Transform2D::translation({float(i % 100), float(i / 100)})));
    QuadBatch* b = l->add_child(std::move(batch));
    auto add = std::make_shared<Material>();
    add->set_blend(BlendMode::ADD);
    Box* additive = l->add_child(std::make_unique<Box>(Color{1, 1, 1, 1}));
    additive->material = add;

    const RenderFrame& f = s.render();
    ASSERT_EQ(f.draw_count(), 3u);
    // The 500 untextured boxes merge in spite of their different positions, at six indices per
    // quad.
    EXPECT_EQ(f.commands[0].index_count, 500u * 6);
    EXPECT_EQ(f.commands[1].instance_count, 20000u);
    EXPECT_EQ(f.commands[1].source, b);
    // A different blend mode cannot join an earlier draw, so the last box is the third command.
    EXPECT_EQ(f.commands[2].blend, BlendMode::ADD);

    b->set_visible_count(10);
    // The visible count limits how many instances are drawn while the list keeps all 20000.
    EXPECT_EQ(s.render().commands[1].instance_count, 10u);
}

TEST(CanvasScene, DrawingIsRecordedOnceUntilARedrawIsAsked) {
    Scene s;
    Box* box = s.layer(0)->add_child(std::make_unique<Box>(Color{1, 1, 1, 1}));
    s.render();
    box->position = {5, 5};  // moving needs no new recording
    s.render();
    // Two frames have been rendered by now, and the second used the first one's recording.
    EXPECT_EQ(box->recorded, 1);
    box->queue_redraw();
    s.render();
    EXPECT_EQ(box->recorded, 2);
    // Reusing a recording does not skip a frame: three reached the backend for two recordings.
    EXPECT_EQ(s.backend.frames(), 3);
}

TEST(CanvasScene, AVertexStageShaderKeepsItsGeometryLocalAndDrawsAlone) {
    auto shader = Shader::from_source("sway", "void vertex() { VERTEX.x += 1.0; }");
    ASSERT_TRUE(shader.ok);
    auto mat = std::make_shared<Material>(shader.value);
    Scene s;
    CanvasLayer* l = s.layer(0);
    Box* a = l->add_child(std::make_unique<Box>(Color{1, 1, 1, 1}));
    a->material = mat;
    a->position = {100, 0};
    Box* b = l->add_child(std::make_unique<Box>(Color{1, 1, 1, 1}));
    b->material = mat;
    const RenderFrame& f = s.render();
    // The boxes have the same material, but each needs its own transform in the command, so they
    // cannot merge as plain boxes do.
    ASSERT_EQ(f.draw_count(), 2u);
    EXPECT_EQ(f.commands[0].transform.origin, (Vec2{100, 0}));
    for (uint32_t k = 0; k < f.commands[0].index_count; ++k) {
        // Command indices point into the frame's shared vertex list, so each is looked up from
        // first_index on.
        Vec2 p = f.vertices[f.indices[f.commands[0].first_index + k]].pos;
        EXPECT_LE(p.x, 10);  // still in the box's own space, not moved to x 100
    }
}

TEST(Viewport, ScalesTheBaseSizeToTheWindowInBothModes) {
    struct Case {
        ContentScaleMode mode;
        ContentScaleAspect aspect;
        int w, h;
        Rect2 visible;
        // The size in pixels that the canvas is drawn at. In VIEWPORT mode it equals the visible
        // size; in CANVAS_ITEMS mode it equals the size shown in the window.
        Vec2 target;
        IRect present;
    };
    using M = ContentScaleMode;
    using A = ContentScaleAspect;
    // The scale is the smaller of width / 1280 and height / 720. For 2560 x 1080 that is 1.5:
    // EXPAND widens the view to 2560 / 1.5 = 1706.67 units, while KEEP shows 1920 x 1080 between
    // bars of (2560 - 1920) / 2 = 320. At 1280 x 1024 the bars are (1024 - 720) / 2 = 152 high.
    const Case cases[] = {
        {M::CANVAS_ITEMS, A::EXPAND, 1920, 1080, {0, 0, 1280, 720}, {1920, 1080}, {0, 0, 1920, 1080}},
        {M::VIEWPORT, A::EXPAND, 1920, 1080, {0, 0, 1280, 720}, {1280, 720}, {0, 0, 1920, 1080}},
        {M::CANVAS_ITEMS, A::EXPAND, 2560, 1080, {0, 0, 1706.6666f, 720}, {2560, 1080}, {0, 0, 2560, 1080}},
        {M::VIEWPORT, A::EXPAND, 1280, 1024, {0, 0, 1280, 1024}, {1280, 1024}, {0, 0, 1280, 1024}},
        {M::VIEWPORT, A::KEEP, 1280, 1024, {0, 0, 1280, 720}, {1280, 720}, {0, 152, 1280, 720}},
        {M::CANVAS_ITEMS, A::KEEP, 2560, 1080, {0, 0, 1280, 720}, {1920, 1080}, {320, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " mode " << int(c.mode) << " aspect " << int(c.aspect));
        Viewport v;
        v.mode = c.mode;
        v.aspect = c.aspect;
        v.window_width = c.w;
        v.window_height = c.h;
        EXPECT_NEAR(v.visible_rect().size.x, c.visible.size.x, 0.01);
        EXPECT_NEAR(v.visible_rect().size.y, c.visible.size.y, 0.01);
        EXPECT_EQ(v.target_size(), c.target);
        EXPECT_EQ(v.present_rect(), c.present);
        // The canvas's far corner lands on the target's, whatever the mode.
        Vec2 corner = v.canvas_transform().xform(v.visible_rect().end());
        EXPECT_NEAR(corner.x, c.target.x, 0.01);
        EXPECT_NEAR(corner.y, c.target.y, 0.01);
    }
}

TEST(Viewport, MapsPointerPositionsInWindowCoordinatesToCanvasUnits) {
    struct Case {
        ContentScaleAspect aspect;
        int drawable_w, drawable_h;
        int window_w, window_h;  // 0: the same as the drawable
        Vec2 pointer, canvas;
    };
    using A = ContentScaleAspect;
    // A pointer is scaled from window to drawable pixels, loses the bar's offset and is divided by
    // the canvas scale. In the last case (640, 270) doubles to (1280, 540), becomes (960, 540)
    // without the 320 bar, and over 1.5 gives (640, 360).
    const Case cases[] = {
        {A::KEEP, 2560, 1080, 0, 0, {320, 0}, {0, 0}},  // left of the picture: the black bar
        {A::KEEP, 2560, 1080, 0, 0, {1280, 540}, {640, 360}},
        // A high-density display: events come in half the drawable's pixels.
        {A::EXPAND, 2560, 1440, 1280, 720, {640, 360}, {640, 360}},
        {A::EXPAND, 2560, 1440, 1280, 720, {1280, 720}, {1280, 720}},
        {A::KEEP, 2560, 1080, 1280, 540, {160, 0}, {0, 0}},
        {A::KEEP, 2560, 1080, 1280, 540, {640, 270}, {640, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drawable " << c.drawable_w << "x" << c.drawable_h << ", window "
                                        << c.window_w << "x" << c.window_h << ", pointer " << c.pointer.x << ","
                                        << c.pointer.y);
        Viewport v;
        v.aspect = c.aspect;
        v.window_width = c.drawable_w;
        v.window_height = c.drawable_h;
        v.logical_width = c.window_w;
        v.logical_height = c.window_h;
        Vec2 got = v.window_to_canvas(c.pointer);
        EXPECT_NEAR(got.x, c.canvas.x, 0.01);
        EXPECT_NEAR(got.y, c.canvas.y, 0.01);
    }
}

TEST(CanvasTree, ItemsOutsideLayersDrawOnTheDefaultCanvasAndPlainNodesRestartTheChain) {
    Node root("root");
    Box* top = add_box(root);  // default canvas, layer 0
    top->position = {10, 0};
    // A node that is not a canvas item breaks the chain of transforms, so the box below it starts
    // again from the origin.
    Node* plain = top->add_child(std::make_unique<Node>("plain"));
    Box* under_plain = add_box(*plain);  // not moved by `top`
    auto* hud = root.add_child(std::make_unique<CanvasLayer>(0));
    Box* in_hud = add_box(*hud);
    auto* back = root.add_child(std::make_unique<CanvasLayer>(-1));
    back->offset = {0, 50};
    Box* in_back = add_box(*back);
    auto* nested = in_back->add_child(std::make_unique<CanvasLayer>(5));
    Box* in_nested = add_box(*nested);  // its own layer: not moved by `back`
    Viewport v;
    CanvasRenderer r;
    // Here build() is given the root of a tree and finds the layers itself, where other tests pass
    // a ready list.
    r.build(v, root, 0);
    const RenderFrame& f = r.frame();
    // Layers run -1, 0, 0, 5. At the shared index 0 the default canvas goes ahead of the hud, and
    // the nested layer is sorted by its own index, not by its place under in_back.
    std::vector<const void*> want = {in_back, top, under_plain, in_hud, in_nested};
    EXPECT_EQ(sources(f), want);
    auto first_vertex = [&](const void* src) {
        for (const DrawCommand& c : f.commands)
            if (c.source == src) return f.vertices[f.indices[c.first_index]].pos;
        // Lies outside the positions used here, so a source without a draw does not pass for a box
        // at the origin.
        return Vec2{-1, -1};
    };
    EXPECT_EQ(first_vertex(under_plain).x, first_vertex(in_hud).x);
    // The nested layer sits under in_back in the tree, yet the outer layer's offset of 50 does not
    // reach it.
    EXPECT_EQ(first_vertex(in_back).y, first_vertex(in_nested).y + 50);
    EXPECT_EQ(under_plain->global_transform().origin, (Vec2{0, 0}));
    EXPECT_EQ(top->global_transform_inverse().xform({10, 0}), (Vec2{0, 0}));
}

TEST(CanvasTree, TheAppsDrawingStepRecordsTheTreeHeadless) {
    AppConfig config;
    config.headless = true;
    auto app = App::create(config);
    ASSERT_TRUE(app.ok);
    CanvasFrameRenderer renderer(app.value->window());
    EXPECT_FALSE(renderer.has_gpu());
    app.value->set_renderer(&renderer);
    auto sparks = std::make_unique<CpuParticles>();
    sparks->amount = 5;
    sparks->explosiveness = 1;
    sparks->set_process(true);  // moved on by the tree's frames
    CpuParticles* p = app.value->tree().root()->add_child(std::move(sparks));
    p->restart();
    add_box(*app.value->tree().root());
    // Each step processes the tree and then draws it, so the particles advance without a direct
    // call to advance().
    for (int i = 0; i < 3; ++i) app.value->step();
    EXPECT_EQ(p->alive_count(), 5);
    // The cast is valid because has_gpu() was false above, which means the renderer is running on
    // the null backend.
    const auto& null = static_cast<NullBackend&>(renderer.backend());
    EXPECT_EQ(null.frames(), 3);
    // One draw for the particles and one for the textured box.
    EXPECT_EQ(null.last_frame().draw_count(), 2u);
    EXPECT_EQ(renderer.capture().width(), 1280);
}

TEST(CanvasTree, TheAppsDrawingStepMapsPointersOfAHighDensityWindow) {
    AppConfig config;
    config.headless = true;
    auto app = App::create(config);
    ASSERT_TRUE(app.ok);
    CanvasFrameRenderer renderer(app.value->window());
    FrameInfo info;
    info.drawable_size = {2560, 1440};
    info.window_size = {1280, 720};
    // Rendering is called directly, without App::step(), so the test can supply sizes that a
    // headless window would not report.
    renderer.render(app.value->tree(), info);
    EXPECT_EQ(renderer.frame().target_size, (Vec2{2560, 1440}));
    // The pointer doubles to (1280, 720) in drawable pixels, and the canvas scale of 2 brings it
    // back to (640, 360).
    EXPECT_EQ(renderer.viewport().window_to_canvas({640, 360}), (Vec2{640, 360}));
}

}  // namespace
}  // namespace quenlark::engine
