#include "engine/canvas/canvas_item.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "render/fx.h"
#include "render/interactive_layer.h"
#include "render/mask_pass.h"
#include "render/render_profile.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

namespace quenlark::render {
namespace {

using RenderTest = test::ServicesTest;

TEST_F(RenderTest, TheProfileFollowsTheQualityRowAndTheGraphicsSwitches) {
    core::Settings& s = start({}).settings;
    struct Case {
        int quality;
        bool lighting, reflection;
        double render_scale;
        QualityProfile want;
    };
    const Case cases[] = {
        {0, true, true, 1.0, {540, 0, false, 0, 1.0}},
        {2, true, true, 0.7, {1080, 2, true, 2, 0.7}},
        {7, true, true, 1.0, {1440, 3, true, 3, 1.0}},  // above the table: the top row
        {3, false, true, 1.0, {1440, 0, true, 3, 1.0}},
        {3, true, false, 1.0, {1440, 3, false, 3, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        s.set_value("quality", c.quality, false);
        s.set_value("lighting", c.lighting, false);
        s.set_value("floor_reflection", c.reflection, false);
        s.set_value("render_scale", c.render_scale, false);
        const QualityProfile p = RenderProfile::current();
        EXPECT_EQ(p.res_h, c.want.res_h);
        EXPECT_EQ(p.lights, c.want.lights);
        EXPECT_EQ(p.reflection, c.want.reflection);
        EXPECT_EQ(p.quality, c.want.quality);
        EXPECT_EQ(p.render_scale, c.want.render_scale);
    }
}

TEST_F(RenderTest, SparksFollowTheParticleSettings) {
    core::Settings& s = start({}).settings;
    struct Case {
        bool particles;
        int quality;
        double effects;
        int orb, portal;  ///< sparks; 0 for none
    };
    const Case cases[] = {
        {true, 3, 1.0, 12, 21},  // × 1.5
        {true, 1, 1.0, 5, 8},    // × 0.6: 4.8 and 8.4 rounded
        {true, 0, 0.0, 0, 0},    // × 0.3 × 0.2: 0.48 and 0.84, below 2
        {false, 3, 1.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.particles << " q" << c.quality << " fx" << c.effects);
        s.set_value("particles", c.particles, false);
        s.set_value("quality", c.quality, false);
        s.set_value("effects_intensity", c.effects, false);
        auto orb = InteractiveLayer::make_sparks(InteractiveLayer::Kind::ORB);
        auto portal = InteractiveLayer::make_sparks(InteractiveLayer::Kind::PORTAL);
        EXPECT_EQ(orb ? orb->amount : 0, c.orb);
        EXPECT_EQ(portal ? portal->amount : 0, c.portal);
    }
}

TEST(Fx, TheGlowTextureFadesFromTheCentreToTheRim) {
    const engine::Image& img = Fx::glow()->image();
    ASSERT_EQ(img.width(), 128);
    ASSERT_EQ(img.height(), 128);
    // Pixel centres lie half a pixel off the centre on both axes, and alpha is kept in 8 bits.
    EXPECT_NEAR(img.get_pixel(64, 64).a, 0.9f, 0.03f);
    EXPECT_NEAR(img.get_pixel(64 + 16, 64).a, 0.45f, 0.02f);  // a quarter of the radius
    EXPECT_EQ(img.get_pixel(0, 0).a, 0.0f);
    EXPECT_EQ(img.get_pixel(64, 64).r, 1.0f);
    EXPECT_EQ(Fx::glow(), Fx::glow());
    EXPECT_EQ(Fx::add_material()->blend(), engine::BlendMode::ADD);
}

TEST_F(RenderTest, TheMaskHidesItsGroupAndRestoresWhatWasThere) {
    start({});
    engine::Viewport& vp = *tree().viewport();
    vp.clear_color = Color(0.2f, 0.3f, 0.4f, 1);
    engine::Node* root = tree().root();
    auto* shown = root->add_child(std::make_unique<engine::CanvasItem>("shown"));
    auto* hidden = root->add_child(std::make_unique<engine::CanvasItem>("hidden"));
    auto* layer = root->add_child(std::make_unique<engine::CanvasLayer>(5));
    auto* freed = root->add_child(std::make_unique<engine::CanvasItem>("freed"));
    auto* kept = root->add_child(std::make_unique<engine::CanvasItem>("not in the group"));
    hidden->visible = false;
    for (engine::Node* n : std::initializer_list<engine::Node*>{shown, hidden, layer, freed})
        n->add_to_group(MaskPass::GROUP_HIDE);

    MaskPass::set_enabled(tree(), true);
    EXPECT_TRUE(MaskPass::on());
    EXPECT_TRUE(engine::shader_globals().class_mask);
    EXPECT_EQ(vp.clear_color, MaskPass::BG);
    EXPECT_FALSE(shown->visible);
    EXPECT_FALSE(layer->visible);
    EXPECT_TRUE(kept->visible);
    shown->visible = true;  // switching on again changes nothing
    MaskPass::set_enabled(tree(), true);
    EXPECT_TRUE(shown->visible);

    freed->queue_free();
    frames(1);
    MaskPass::set_enabled(tree(), false);
    EXPECT_FALSE(MaskPass::on());
    EXPECT_FALSE(engine::shader_globals().class_mask);
    EXPECT_EQ(vp.clear_color, Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_TRUE(shown->visible);
    EXPECT_FALSE(hidden->visible);  // hidden before the mask, hidden after it
    EXPECT_TRUE(layer->visible);
}

}  // namespace
}  // namespace quenlark::render
