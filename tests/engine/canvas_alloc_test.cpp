// A steady canvas frame allocates nothing, counted by the test program's allocator.

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "support/allocations.h"

#include <gtest/gtest.h>

namespace quenlark::engine {
namespace {

// Renders one layer that mixes plain shapes, instanced quads, a light, a scrolling picture,
// particles, a stroke and a screen-reading material, and counts allocations around a single frame.
// The first 120 frames let the node and renderer lists reach their full size, and only then is the
// count taken. The scroll offset, the stroke points and the particle time change in each frame, so
// the measured one still does real work and not a replay.
class Panel : public CanvasItem {
protected:
    void draw(Canvas& c) override {
        StyleBox box;
        for (float& r : box.corner_radius) r = 8;
        c.draw_style_box(box, {0, 0, 80, 40});
        c.draw_circle({10, 10}, 5, {1, 1, 1, 1});
    }
};

TEST(CanvasFrame, ASteadySceneAllocatesNothingPerFrame) {
    CanvasLayer layer;
    auto tex = Texture::from_image(Image::filled(8, 8, {1, 1, 1, 1}));
    for (int i = 0; i < 20; ++i) layer.add_child(std::make_unique<Panel>())->position = {float(i * 10), 0};
    auto batch = std::make_unique<QuadBatch>();
    for (int i = 0; i < 100; ++i)
        batch->edit_instances().push_back(Instance::of(Transform2D::translation({float(i), 0})));
    layer.add_child(std::move(batch));
    auto light = std::make_unique<PointLight>();
    light->light_texture = tex;
    layer.add_child(std::move(light));
    auto pic = std::make_unique<RepeatedPicture>();
    pic->set_texture(tex);
    // The layer takes ownership and hands back a raw pointer of the child's own type, which the
    // frame lambda uses later to change the node.
    RepeatedPicture* scroll = layer.add_child(std::move(pic));
    auto sparks = std::make_unique<CpuParticles>();
    sparks->amount = 30;
    sparks->texture = tex;
    CpuParticles* p = layer.add_child(std::move(sparks));
    p->restart();
    auto trail = std::make_unique<Polyline>();
    Polyline* line = layer.add_child(std::move(trail));
    auto reader = Shader::from_source("reads", "void fragment() { COLOR = texture(SCREEN_TEXTURE, SCREEN_UV); }");
    layer.add_child(std::make_unique<Panel>())->material = std::make_shared<Material>(reader.value);

    Viewport v;
    CanvasRenderer renderer;
    NullBackend backend;
    CanvasLayer* list[] = {&layer};
    const Vec2 pts[] = {{0, 0}, {50, 20}, {100, 0}};
    auto frame = [&](int i) {
        scroll->offset.x = float(-i);
        line->set_points(pts);  // re-recorded every frame, like a trail
        p->advance(1.0 / 60.0);
        renderer.render(v, list, backend, float(i) / 60.0f);
    };
    for (int i = 0; i < 120; ++i) frame(i);  // lists grow to the scene's size
    long before = allocations_so_far();
    frame(120);
    EXPECT_EQ(allocations_so_far() - before, 0);
    // A frame that drew nothing would also allocate nothing, so the scene must be seen to reach
    // the backend as real draws.
    EXPECT_GT(backend.last_frame().draw_count(), 3u);
}

}  // namespace
}  // namespace quenlark::engine
