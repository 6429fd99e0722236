/*
 * Drives a PlayerView by frame times the tests choose and checks what it would draw: the jump and
 * landing spring, the morph flash, the touch ring, the model's picture and scale, the trail and
 * the worn colours. A test builds a Stepped view after the fixture has started the services,
 * changes it through its setters, steps it, and reads node properties and shader parameters back.
 * The view never enters the scene tree, so its time moves only with those steps. The last test
 * treats DeathFx alike, except that update() takes the time since firing and not a frame's length.
 */
#include "core/garage.h"
#include "core/progress.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "render/death_fx.h"
#include "render/player_view.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::render {
namespace {

using sim::Mode;

/// A view whose frames the test steps by hand, with frame times of its choosing.
struct Stepped : PlayerView {
    void step(double dt) { process(dt); }
    void steps(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) process(dt);
    }
};

// Gives NAN when the value has no element i. NAN equals nothing and lies near nothing, so a check
// on an absent component fails instead of reading past the span.
float param(const std::shared_ptr<engine::Material>& m, std::string_view name, size_t i = 0) {
    const std::span<const float> v = m->get(name);
    return i < v.size() ? v[i] : NAN;
}

class PlayerViewTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        start({});
    }
};

TEST_F(PlayerViewTest, TheSpringHoldsAJumpThenSwingsPastRestByAboutAQuarter) {
    Stepped v;
    v.on_jump();
    v.steps(3);  // the 0.05 s hold
    EXPECT_DOUBLE_EQ(v.squash(), PlayerView::SQUASH);
    // Starts at rest, so a spring that never crosses to the other side would leave the ratio at 0
    // and fail the check for -0.25.
    double lowest = 0.0;
    // Two seconds of frames: enough for the swing to die down. The exact comparison with 0.0 below
    // relies on the snap, since a damped spring on its own merely creeps towards rest.
    for (int i = 0; i < 120; ++i) {
        v.step(1.0 / 60.0);
        lowest = std::min(lowest, v.squash());
    }
    EXPECT_NEAR(lowest / PlayerView::SQUASH, -0.25, 0.03);
    EXPECT_EQ(v.squash(), 0.0);  // settled and snapped to rest

    // A landing inside the hold ends it at once and starts from the landing's squash.
    v.on_jump();
    v.step(1.0 / 60.0);
    v.on_land();
    EXPECT_DOUBLE_EQ(v.squash(), -PlayerView::SQUASH);
    // A landing has no hold: the very next frame already moves back towards rest.
    v.step(1.0 / 60.0);
    EXPECT_GT(v.squash(), -PlayerView::SQUASH);
    // The factor scales a fresh squash that replaces the one in progress; the two do not add up.
    v.on_land(4.0);  // clamped to 1.5
    EXPECT_DOUBLE_EQ(v.squash(), -1.5 * PlayerView::SQUASH);
}

TEST_F(PlayerViewTest, ALongFrameMovesTheSpringByAClampedStepAndTheFlashAndRingByAll) {
    Stepped a, b;
    for (Stepped* v : {&a, &b}) {
        v->on_land();
        v->set_mode(Mode::SHIP);
        v->touch_ring(true);
    }
    // Four times b's frame, yet the same squash: the spring takes at most 0.05 s from one frame.
    // The flash lasts 0.1 s, so 0.2 s ends it at exactly 0 while b has 0.05 s left, which is the
    // 0.5 in its material.
    a.step(0.2);
    b.step(0.05);
    EXPECT_DOUBLE_EQ(a.squash(), b.squash());
    EXPECT_EQ(a.flash_left(), 0.0);
    EXPECT_NEAR(b.flash_left(), 0.05, 1e-12);
    EXPECT_DOUBLE_EQ(a.ring_t, 0.2);
    EXPECT_FALSE(a.ring()->visible);
    EXPECT_TRUE(b.ring()->visible);
    EXPECT_FLOAT_EQ(param(b.model_material(), "flash"), 0.5f);
}

TEST_F(PlayerViewTest, TheSquashStretchesAlongTheParentsVerticalWhateverTheTurn) {
    Stepped v;
    v.rotation = 0.7f;
    v.on_jump();
    v.step(1.0 / 60.0);
    const engine::Transform2D xf = v.model()->global_transform();
    // Dividing by the picture's real width keeps the expected matrix right for a picture of
    // another size.
    const float k = PlayerView::SIZES[0] / float(v.model()->texture().diffuse->width());
    // The picture's axes turned by 0.7 rad, then scaled 0.97 across and 1.05 down.
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    EXPECT_NEAR(xf.x.x, k * c * 0.97f, 1e-4f);
    EXPECT_NEAR(xf.x.y, k * s * 1.05f, 1e-4f);
    EXPECT_NEAR(xf.y.x, -k * s * 0.97f, 1e-4f);
    EXPECT_NEAR(xf.y.y, k * c * 1.05f, 1e-4f);
    // The screen's up in the picture's frame.
    EXPECT_NEAR(param(v.model_material(), "up", 0), -s, 1e-5f);
    // Y points down, so the screen's up is (0, -1); turned back by 0.7 rad it becomes (-sin,
    // -cos), about (-0.644, -0.765).
    EXPECT_NEAR(param(v.model_material(), "up", 1), -c, 1e-5f);
}

TEST_F(PlayerViewTest, ReversedGravityFlipsEveryModeButTheCubeAndTheBall) {
    for (int m = 0; m < 8; ++m) {
        SCOPED_TRACE(PlayerView::ICONS[size_t(m)]);
        Stepped v;
        v.set_mode(Mode(m));
        v.set_gs(-1);
        const bool upright = m == int(Mode::CUBE) || m == int(Mode::BALL);
        const float k = PlayerView::SIZES[size_t(m)] / 256.0f;
        EXPECT_FLOAT_EQ(v.model()->scale.x, k);
        // The flip is a negative y scale and is there as soon as set_gs returns, before any frame.
        EXPECT_FLOAT_EQ(v.model()->scale.y, upright ? k : -k);
        v.step(1.0 / 60.0);
        // A mirrored picture sees the screen's up along its own +y, so the parameter changes sign
        // together with the scale.
        EXPECT_FLOAT_EQ(param(v.model_material(), "up", 1), upright ? -1.0f : 1.0f);
    }
}

// The base length is 16 points, or 44 for the wave, times the style's length factor. Being small
// leaves the length alone and multiplies the width, halo and model by 0.6: 18 becomes 10.8 and 10
// becomes 6.
TEST_F(PlayerViewTest, TrailLengthsAndWidthsFollowModeSizeAndStyle) {
    struct Case {
        Mode mode;
        bool small;
        const char* item;
        int len;
        float width;
    };
    const Case cases[] = {
        {Mode::WAVE, false, "trail_02", 70, 10.0f},  // round(44 × 1.6)
        {Mode::CUBE, false, "trail_02", 26, 18.0f},  // round(16 × 1.6)
        {Mode::CUBE, true, "trail_01", 16, 10.8f},
        {Mode::WAVE, true, "trail_01", 44, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.len);
        Stepped v;
        v.set_trail_style(core::Garage::trail_style(c.item));
        v.set_mode(c.mode);
        v.set_small(c.small);
        const float halo = 150.0f / 128.0f * (c.small ? 0.6f : 1.0f);
        EXPECT_FLOAT_EQ(v.halo()->scale.x, halo);
        EXPECT_FLOAT_EQ(v.model()->scale.x, PlayerView::SIZES[size_t(c.mode)] / 256.0f * (c.small ? 0.6f : 1.0f));
        EXPECT_EQ(v.trail_len, c.len);
        EXPECT_NEAR(v.trail_width(), c.width * core::Garage::trail_style(c.item).width, 1e-4f);
        // More points than the longest trail holds, so the oldest must drop out. With 70 points
        // kept, x runs from 30 to 99, and points 1 px apart make a path of 69 px, one less than
        // their count.
        for (int i = 0; i < 100; ++i) v.push_trail({float(i), 0.0f});
        ASSERT_EQ(v.trail()->points().size(), size_t(c.len));
        EXPECT_EQ(v.trail()->points().back().x, 99.0f);
        EXPECT_FLOAT_EQ(param(v.trail_material(), "length_px"), float(c.len - 1));
    }
}

TEST_F(PlayerViewTest, TheTrailFadesFromTheSecondaryOrRunsThroughTheSpectrum) {
    Stepped v;
    v.set_secondary(Color(0.1f, 0.2f, 0.3f, 1));
    v.set_glow(Color(0.9f, 0.8f, 0.7f, 1));
    const auto& plain = v.trail_gradient().stops;
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].color, Color(0.1f, 0.2f, 0.3f, 0.0f));
    EXPECT_EQ(plain[1].color, Color(0.9f, 0.8f, 0.7f, 0.45f));

    core::TrailStyle spectrum;
    spectrum.spectrum = true;
    v.set_trail_style(spectrum);
    v.set_mode(Mode::WAVE);
    const auto& stops = v.trail_gradient().stops;
    ASSERT_EQ(stops.size(), 6u);
    // Palette indices in the order the stops must use them. Alpha climbs evenly to 0.7 along the
    // way: stop 2 sits at offset 0.4 with alpha 0.28.
    const int entries[] = {2, 9, 6, 3, 10, 7};
    for (size_t i = 0; i < 6; ++i) {
        Color want = core::Garage::palette()[size_t(entries[i])];
        want.a = 0.7f * float(i) / 5.0f;
        EXPECT_FLOAT_EQ(stops[i].offset, float(i) / 5.0f);
        EXPECT_EQ(stops[i].color, want);
    }
}

TEST_F(PlayerViewTest, AGlowSlotEqualToThePrimaryMeansNoGlowOfItsOwn) {
    core::Progress& p = services().progress;
    Stepped v;
    v.wear_garage();  // the default colours: the glow slot holds the primary's colour
    // Alpha 0 stands for having no glow; the halo and the trail's last stop then take the primary,
    // and the rim is told so through rim_own.
    EXPECT_EQ(v.glow().a, 0.0f);
    EXPECT_EQ(param(v.model_material(), "rim_own"), 0.0f);
    EXPECT_EQ(v.halo()->self_modulate, v.primary());
    EXPECT_EQ(v.trail_gradient().stops.back().color, Color(v.primary().r, v.primary().g, v.primary().b, 0.45f));

    ASSERT_TRUE(p.set_color("glow", 5));
    // Worn again so that the view picks up the slot changed in the progress.
    v.wear_garage();
    EXPECT_EQ(v.glow(), core::Garage::color(5));
    EXPECT_EQ(param(v.model_material(), "rim_own"), 1.0f);
    EXPECT_EQ(v.halo()->self_modulate, core::Garage::color(5));
}

TEST_F(PlayerViewTest, TheSameModeTwiceNeitherFlashesNorRestyles) {
    Stepped v;
    v.set_mode(Mode::SHIP);
    EXPECT_DOUBLE_EQ(v.flash_left(), PlayerView::MORPH_S);
    // Ten frames last about 0.167 s, longer than the 0.1 s flash, so a flash seen afterwards could
    // come only from the next calls.
    v.steps(10);
    // A length no restyle here would produce: if it survives, nothing was recomputed, and the
    // change of size further down must bring back 16.
    v.trail_len = 99;  // as the garage multiplies it
    v.set_mode(Mode::SHIP);
    v.set_small(false);
    EXPECT_EQ(v.flash_left(), 0.0);
    EXPECT_EQ(v.trail_len, 99);
    v.set_small(true);
    EXPECT_DOUBLE_EQ(v.flash_left(), PlayerView::MORPH_S);
    EXPECT_EQ(v.trail_len, 16);
}

TEST_F(PlayerViewTest, TheTouchRingShowsBrieflyAndNeverWithItsSettingOff) {
    Stepped v;
    v.touch_ring(false);
    // Half of the ring's 0.14 s, hence k = 0.5; the next step reaches 0.15 s and is past the end.
    v.step(0.07);
    EXPECT_TRUE(v.ring()->visible);
    EXPECT_FLOAT_EQ(param(v.ring()->material, "k"), 0.5f);
    EXPECT_FLOAT_EQ(param(v.ring()->material, "ring_color", 0), 0.6f);
    v.step(0.08);
    EXPECT_FALSE(v.ring()->visible);

    services().settings.set_value("touch_ring", false, false);
    v.touch_ring(true);
    v.step(0.01);
    EXPECT_FALSE(v.ring()->visible);
    // The setting suppresses the drawing, not the clock, which still advances.
    EXPECT_DOUBLE_EQ(v.ring_t, 0.01);
}

TEST_F(PlayerViewTest, ModelsComeOnlyFromItemsOfTheirKindAndMissingOnesFallBack) {
    Stepped v;
    v.set_mode(Mode::SHIP);
    const engine::Texture* ship = v.model()->texture().diffuse.get();
    // A cube item offered as the ship, and an id that could name a path, change nothing.
    v.set_models({{"ship", "cube_pulse"}, {"ball", "../../x"}});
    EXPECT_EQ(v.model()->texture().diffuse.get(), ship);
    v.set_models({{"ship", "ship_03"}, {"cube", "cube_aurora"}});
    EXPECT_NE(v.model()->texture().diffuse.get(), ship);
    EXPECT_NE(v.model()->texture().diffuse->path().find("ship_03"), std::string::npos);
    // The cube's model was chosen while the ship was worn and appears once the mode changes.
    v.set_mode(Mode::CUBE);
    EXPECT_EQ(param(v.model_material(), "shimmer"), 1.0f);
}

TEST_F(PlayerViewTest, WithoutAnyModelPictureTheFigureIsAPlainSquareOfTheModesWidth) {
    use_res();  // an empty resource tree
    Stepped v;
    v.set_mode(Mode::SHIP);
    const auto& tex = v.model()->texture().diffuse;
    ASSERT_TRUE(tex);
    EXPECT_FLOAT_EQ(v.model()->scale.x * float(tex->width()), 80.0f);
    EXPECT_EQ(tex->image().get_pixel(1, 1), Color(1, 0, 0, 1));  // all primary, fully covered
}

TEST_F(PlayerViewTest, DeathEffectsRingAndFlashOverTheirTime) {
    core::DeathStyle style = core::Garage::death_style("death_fx_04");
    DeathFx fx(style);
    fx.flash_tint = Color(0.2f, 0.4f, 0.6f, 1);
    struct Case {
        double since;
        bool shown;
        float ring_px, flash_px, flash_alpha;
    };
    // The middle case is half way through 0.45 s. The last one is the end itself, where both are
    // already hidden, so its zeros are not compared.
    const Case cases[] = {{0.0, true, 160, 256, 1.0f}, {0.225, true, 440, 448, 0.5f}, {0.45, false, 0, 0, 0}};
    fx.fire({100, -50});
    EXPECT_EQ(fx.fired_at(), engine::Vec2(100, -50));
    // The whole burst must be alive after a single frame, which shows that the shards leave
    // together.
    fx.shards()->advance(1.0 / 60.0);
    EXPECT_EQ(fx.shards()->alive_count(), style.n);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        fx.update(c.since);
        EXPECT_EQ(fx.ring()->visible, c.shown);
        EXPECT_EQ(fx.flash()->visible, c.shown);
        if (!c.shown) continue;
        // Multiplying by 4 and 128 turns the scales into pixels: a ring scale of 40 is 160 px, a
        // flash scale of 2 is 256 px.
        EXPECT_FLOAT_EQ(fx.ring()->scale.x * 4.0f, c.ring_px);
        EXPECT_FLOAT_EQ(fx.flash()->scale.x * 128.0f, c.flash_px);
        EXPECT_FLOAT_EQ(fx.flash()->self_modulate.a, c.flash_alpha);
    }
    // A style without ring and flash shows neither; pixel shards are larger and fall faster.
    DeathFx pixels(core::Garage::death_style("death_fx_03"));
    pixels.fire({});
    EXPECT_FALSE(pixels.ring()->visible);
    EXPECT_FALSE(pixels.flash()->visible);
    EXPECT_EQ(pixels.shards()->amount, 26);
    EXPECT_EQ(pixels.shards()->scale_max, 18.0f);
    EXPECT_EQ(pixels.shards()->gravity.y, 1400.0f);
}

}  // namespace
}  // namespace quenlark::render
