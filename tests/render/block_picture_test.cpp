// The block layer drawn with OpenGL (Xvfb in CI): a lit fixture of the first world's atlas against its
// golden image.

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/render_backend.h"
#include "engine/window.h"
#include "level/level_builder.h"
#include "render/block_atlas.h"
#include "render/block_layer.h"
#include "render/fx.h"
#include "sim/level_data.h"
#include "support/golden_image.h"
#include "support/gl_services_env.h"

#include <gtest/gtest.h>

namespace quenlark::render {
namespace {

using level::LevelBuilder;
using VT = LevelBuilder::VT;

class BlockPictureTest : public test::GlServicesTest {
protected:
    void SetUp() override {
        GlServicesTest::SetUp();
        if (IsSkipped()) return;
        services().settings.set_value("quality", 3, false);
        services().settings.set_value("lighting", true, false);
    }
};

TEST_F(BlockPictureTest, TheLitFixtureLooksAsBefore) {
    const auto atlas = BlockAtlas::load_from("art/game/worlds/w1/blocks.atlas.json");
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->normal);
    LevelBuilder b;
    b._add_vis(VT::BLOCK, 128, 0, 192, 192);  // 3 x 3
    b._add_vis(VT::BLOCK, 448, 0, 128, 128);  // 2 x 2
    b._add_vis(VT::SLAB, 640, 192, 192, 32);  // a run of three plates
    b._add_vis(VT::SLAB, 838, 192, 64, 32);   // and one more, 6 px on
    b._add_vis(VT::BLOCK, 960, 64, 64, 64);   // a block with a decoy beside it
    b.set_groups({3});
    b._add_vis(VT::BLOCK, 1024, 64, 64, 64);
    const sim::LevelData level = b.build();

    engine::CanvasLayer root(0);
    auto* sky = root.add_child(std::make_unique<engine::MaterialRect>());
    sky->set_size({1280, 720});
    sky->set_color(Color(0.04f, 0.03f, 0.09f, 1));
    sky->light_mask = 0;  // the light shows on the blocks alone
    auto* world = root.add_child(std::make_unique<engine::CanvasItem>("world"));
    world->position = {40, 560};  // level y 0 lies here
    auto* layer = world->add_child(std::make_unique<BlockLayer>());
    layer->build(level, atlas.get());
    layer->update_view(0, 1280);
    layer->set_colors(atlas->glow_color, 0.4);
    layer->set_decoy_flash(Color(0, 0, 0, 0), 1.0);
    auto* light = world->add_child(std::make_unique<engine::PointLight>());
    light->light_texture = Fx::glow();
    light->texture_scale = 4;
    light->color = Color(1.0f, 0.85f, 0.4f, 1);
    light->energy = 3.0f;
    light->height = 40;
    light->position = {420, -110};

    engine::Viewport viewport;
    engine::CanvasRenderer renderer;
    engine::CanvasLayer* layers[] = {&root};
    renderer.render(viewport, layers, *backend_, 1.0f);
    test::expect_like_golden(backend_->capture(), "blocks_lit.png");
}

}  // namespace
}  // namespace quenlark::render
