/*
 * Checks how settings steer rendering: the quality profile, the spark counts and the world
 * environment's glow, along with the shared glow texture, the screen pulse, particle bursts and
 * the mask pass. The settings tests write values into running services and then call the static
 * functions that read them, so those calls must come after the writes. Functions that need no
 * services are tested with plain TEST. The mask test builds a small scene in the fixture's tree,
 * because the mask acts on groups, a shader global and the viewport's clear colour together, and
 * must put them back when switched off.
 */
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
#include "render/world_env.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace quenlark::render {
namespace {

using RenderTest = test::ServicesTest;

// The quality row alone picks the height. Lights and reflection need both a row of at least 2 and
// their own switch, so row 1 has neither even with both switches on. The render scale is held
// between 0.5 and 1.0: 0.3 becomes 0.5 and 1.4 becomes 1.0.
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
        {1, true, true, 0.7, {720, 0, false, 1, 0.7}},
        {2, true, true, 0.7, {1080, 2, true, 2, 0.7}},
        {5, true, true, 1.0, {1440, 3, true, 3, 1.0}},  // above the table (the settings clamp it too): the top row
        {-2, true, true, 1.0, {540, 0, false, 0, 1.0}},
        {0, false, false, 0.3, {540, 0, false, 0, 0.5}},
        {1, false, false, 1.4, {720, 0, false, 1, 1.0}},
        {2, false, false, 0.5, {1080, 0, false, 2, 0.5}},
        {3, false, false, 1.0, {1440, 0, false, 3, 1.0}},
        {3, false, true, 1.0, {1440, 0, true, 3, 1.0}},
        {3, true, false, 1.0, {1440, 3, false, 3, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "q" << c.quality << " lighting " << c.lighting << " reflection "
                                        << c.reflection << " scale " << c.render_scale);
        // The settings object lives through the whole loop, so a case writes all four values and
        // inherits none from the case before.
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
        EXPECT_EQ(Fx::quality(), s.get_int("quality"));  // the setting as it stands
    }
}

TEST_F(RenderTest, ApplyingTheProfileTurnsHdrAndMultisamplingOffAndLeavesTheDesktopWindowAlone) {
    start({});
    engine::Viewport& vp = *tree().viewport();
    // Both are switched on first, so finding them off afterwards proves that apply() cleared them.
    vp.hdr_2d = true;
    vp.msaa_2d = 4;
    const engine::ContentScaleMode mode = vp.mode;
    const QualityProfile p = RenderProfile::apply(&vp);
    EXPECT_EQ(p.quality, RenderProfile::current().quality);
    EXPECT_FALSE(vp.hdr_2d);
    EXPECT_EQ(vp.msaa_2d, 0);
    EXPECT_EQ(vp.mode, mode);
    RenderProfile::apply_resolution();
    // Even a low profile at half scale must not change how the desktop window stretches.
    RenderProfile::apply_resolution(QualityProfile{540, 0, false, 0, 0.5});
    EXPECT_EQ(vp.mode, mode);
    // The choice itself is a plain function of the height and can be checked without a window: 720
    // gives the viewport mode, 1080 the canvas items mode.
    EXPECT_EQ(RenderProfile::native_stretch(720), engine::ContentScaleMode::VIEWPORT);
    EXPECT_EQ(RenderProfile::native_stretch(1080), engine::ContentScaleMode::CANVAS_ITEMS);
}

TEST(RenderProfile, BurstsTakeTheirColourFromTheRampAloneOnlyUnderHdr) {
    EXPECT_FALSE(RenderProfile::hdr_on(nullptr));
    engine::Viewport hdr;
    hdr.hdr_2d = true;
    EXPECT_TRUE(RenderProfile::hdr_on(&hdr));
    const Color c(1, 0.5f, 0.25f, 1);
    // No viewport counts as no HDR, so this is the plain variant of the same burst.
    const auto plain = RenderProfile::burst(nullptr, 12, 0.5, 300, c);
    const auto bright = RenderProfile::burst(&hdr, 12, 0.5, 300, c);
    for (const auto* p : {plain.get(), bright.get()}) {
        EXPECT_EQ(p->amount, 12);
        EXPECT_TRUE(p->one_shot);
        // The burst comes back idle; whoever asked for it has to start it.
        EXPECT_FALSE(p->is_emitting());
        EXPECT_EQ(p->explosiveness, 1.0f);
        EXPECT_EQ(p->spread_degrees, 180.0f);
        // The slowest particle has 0.4 of the top speed: 0.4 × 300 = 120.
        EXPECT_FLOAT_EQ(p->speed_min, 120.0f);
        EXPECT_EQ(p->speed_max, 300.0f);
        EXPECT_EQ(p->gravity, engine::Vec2(0, 900));
        EXPECT_EQ(p->light_mask, 0u);
        ASSERT_EQ(p->color_ramp.stops.size(), 2u);
        EXPECT_EQ(p->color_ramp.stops[0].color, c);
        // The ramp ends in the same colour with alpha 0, so particles fade without shifting
        // towards black.
        EXPECT_EQ(p->color_ramp.stops[1].color, Color(1, 0.5f, 0.25f, 0));
    }
    // Without HDR the base colour and the ramp both carry c. Under HDR the base is white and
    // leaves the colour to the ramp.
    EXPECT_EQ(plain->color, c);
    EXPECT_EQ(bright->color, Color(1, 1, 1, 1));
}

// The counts start from 8 for an orb and 14 for a portal and are multiplied by a quality factor
// and an intensity factor. Intensity 0 still counts as 0.2, so at quality 0 an orb has 8 × 0.3 ×
// 0.2 = 0.48.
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
        // A result below 2, or particles switched off, gives a null pointer and not an emitter
        // with amount 0.
        EXPECT_EQ(orb ? orb->amount : 0, c.orb);
        EXPECT_EQ(portal ? portal->amount : 0, c.portal);
    }
}

TEST(Fx, TheGlowTextureFollowsItsStopsFromTheCentreToTheRim) {
    const std::shared_ptr<engine::Texture>& tex = Fx::glow();
    // The same pointer on both calls: the texture is made once and shared.
    EXPECT_EQ(tex, Fx::glow());
    EXPECT_TRUE(tex->options().mipmaps);
    const engine::Image& img = tex->image();
    ASSERT_EQ(img.width(), 128);
    ASSERT_EQ(img.height(), 128);
    const double stops[][2] = {{0.0, 0.9}, {0.25, 0.45}, {0.6, 0.1}, {1.0, 0.0}};
    // Straight lines between neighbouring stops. For t = 0.425 the segment is 0.25 to 0.6, f is
    // 0.5, and the alpha is 0.45 - 0.35 × 0.5 = 0.275.
    const auto alpha_at = [&](double t) {
        // Must come before the search: past the last stop the loop would run off the end of the
        // table.
        if (t >= 1.0) return 0.0;
        int i = 0;
        while (t > stops[i + 1][0]) ++i;
        const double f = (t - stops[i][0]) / (stops[i + 1][0] - stops[i][0]);
        return stops[i][1] + (stops[i + 1][1] - stops[i][1]) * f;
    };
    // Counts the wrong pixels so that a bad texture gives one failure and not up to 16384.
    int off = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The radius is half the width: the centre (0.5, 0.5) to the middle of the right edge.
            const double t = std::hypot((x + 0.5) / 128 - 0.5, (y + 0.5) / 128 - 0.5) / 0.5;
            const Color px = img.get_pixel(x, y);
            // Alpha may be off by one step of 8 bits. The colour must be pure white even where the
            // alpha is 0, so that the shape lies in the alpha alone.
            off += std::abs(px.a - alpha_at(t)) > 1.0 / 255 + 1e-6 || px.r != 1.0f || px.g != 1.0f || px.b != 1.0f;
        }
    }
    EXPECT_EQ(off, 0);
    // A corner lies about 1.4 radii out, beyond the last stop, and must be exactly clear or the
    // square's outline would show.
    EXPECT_EQ(img.get_pixel(0, 0).a, 0.0f);
    EXPECT_EQ(img.get_pixel(127, 127).a, 0.0f);
    EXPECT_EQ(Fx::add_material(), Fx::add_material());
    EXPECT_EQ(Fx::add_material()->blend(), engine::BlendMode::ADD);
    EXPECT_FALSE(Fx::add_material()->has_shader());
}

// The pulse is 0.02 × mul × exp(-phase / 0.12), with a negative phase taken as 0. At 0.12 s it has
// dropped to 1/e of the peak, about 0.0074.
TEST(Fx, TheScreenPulseFadesFromTheBeat) {
    struct Case {
        double phase, mul, want;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.02},
        {-0.5, 1.5, 0.03},  // before the beat: the peak
        {0.12, 1.0, 0.02 * std::exp(-1.0)},
        {0.3, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        EXPECT_DOUBLE_EQ(Fx::screen_pulse(c.phase, c.mul), c.want);
    }
}

TEST_F(RenderTest, TheWorldEnvironmentGlowsByQualityButNotWithoutHdr) {
    core::Settings& s = start({}).settings;
    EXPECT_FALSE(WorldEnv::hdr());
    engine::Viewport hdr_vp;
    hdr_vp.hdr_2d = true;
    EXPECT_FALSE(WorldEnv::hdr(&hdr_vp));  // the compatibility renderer never glows
    EXPECT_FALSE(WorldEnv::make()->environment);
    struct Case {
        int quality;
        double intensity;
        std::array<bool, 7> levels;
    };
    // Level 1 glows in every row; row 2 adds levels 2 and 3, row 3 also level 4 and the higher
    // intensity.
    const Case cases[] = {
        {0, 0.8, {false, true, false, false, false, false, false}},
        {1, 0.8, {false, true, false, false, false, false, false}},
        {2, 0.8, {false, true, true, true, false, false, false}},
        {3, 1.0, {false, true, true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        s.set_value("quality", c.quality, false);
        // Glow and level 6 start switched on, neither of which any row wants, so apply() has to
        // clear old values and not merely set new ones.
        Environment env;
        env.glow = true;
        env.levels[6] = true;
        WorldEnv::apply(env);
        EXPECT_EQ(env.background, Environment::Background::CANVAS);
        EXPECT_FALSE(env.glow);  // glow needs HDR 2D
        EXPECT_EQ(env.intensity, c.intensity);
        EXPECT_EQ(std::vector<bool>(std::begin(env.levels), std::end(env.levels)),
                  std::vector<bool>(c.levels.begin(), c.levels.end()));
        EXPECT_FALSE(env.glow_normalized);
        EXPECT_EQ(env.hdr_threshold, 1.0);
        EXPECT_EQ(env.hdr_scale, 2.0);
        EXPECT_EQ(env.strength, 1.0);
        EXPECT_EQ(env.bloom, 0.0);
        EXPECT_TRUE(env.additive);
        EXPECT_TRUE(env.tonemap_linear);
    }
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
    // Environments anywhere under the root: their glow goes off under the mask and comes back as it was.
    auto* glowing = root->add_child(std::make_unique<WorldEnvironment>());
    glowing->environment = std::make_unique<Environment>();
    glowing->environment->glow = true;
    auto* dark = shown->add_child(std::make_unique<WorldEnvironment>());
    dark->environment = std::make_unique<Environment>();
    // A node without an environment: the walk that turns glow off has to pass over it.
    auto* empty = root->add_child(std::make_unique<WorldEnvironment>());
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
    EXPECT_FALSE(glowing->environment->glow);
    // The earlier glow is kept on the node itself as metadata, and switching off reads it back.
    EXPECT_EQ(*glowing->meta("glow_before_mask"), Json(true));
    EXPECT_FALSE(dark->environment->glow);
    EXPECT_FALSE(empty->environment);
    shown->visible = true;  // switching on again changes nothing
    // A second pass through the switch would record the masked state as the original, and the
    // clear colour would later come back as BG.
    MaskPass::set_enabled(tree(), true);
    EXPECT_TRUE(shown->visible);

    // The deletion takes effect in the next frame, so one runs before the mask goes off. Restoring
    // must then cope with a node that was hidden and no longer exists.
    freed->queue_free();
    frames(1);
    MaskPass::set_enabled(tree(), false);
    EXPECT_FALSE(MaskPass::on());
    EXPECT_FALSE(engine::shader_globals().class_mask);
    EXPECT_EQ(vp.clear_color, Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_TRUE(shown->visible);
    EXPECT_FALSE(hidden->visible);  // hidden before the mask, hidden after it
    EXPECT_TRUE(layer->visible);
    EXPECT_TRUE(glowing->environment->glow);
    // Its glow was off before the mask, so restoring must not turn it on.
    EXPECT_FALSE(dark->environment->glow);
}

}  // namespace
}  // namespace quenlark::render
