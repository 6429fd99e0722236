/*
 * Feeds ScreenFx with fired effects, level triggers and settings, and reads the outcome from its
 * two rectangles, the effect and the vignette. Firing an effect starts its age at zero; update()
 * then adds dt, weighs fired against triggered strengths, applies the settings and writes the
 * shader parameters. An effect therefore has to be fired before the update that should show it.
 * The fixture puts one ScreenFx into the tree, and the table test reuses it for all its cases.
 */
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/scene_tree.h"
#include "render/mask_pass.h"
#include "render/screen_fx.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace quenlark::render {
namespace {

using engine::Vec2;
using Triggered = sim::TriggerTrack::ScreenFxState;

float param(const engine::MaterialRect& r, std::string_view name, size_t i = 0) {
    const std::span<const float> v = r.material->get(name);
    return i < v.size() ? v[i] : NAN;
}

class ScreenFxTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        start({});
        // The tree owns the node; fx_ only borrows it.
        fx_ = tree().root()->add_child(std::make_unique<ScreenFx>());
    }
    void TearDown() override {
        // The mask is shared state, so it goes off while the tree still exists and cannot leak
        // into the next test.
        MaskPass::set_enabled(tree(), false);
        ServicesTest::TearDown();
    }
    ScreenFx* fx_ = nullptr;
};

TEST_F(ScreenFxTest, StrengthsFollowTheFiredEffectsTriggersQualityAndFlashSettings) {
    struct Case {
        const char* what;
        int flashes, quality;
        bool chroma_setting;
        std::optional<double> fired_k;  ///< a shockwave at (320, 180) px
        bool chroma_hit;
        double dt;
        Triggered triggered;
        float s, r, c, g;
        Vec2 center;
        bool effect_shown, vignette_shown;
    };
    // Half way through its 0.45 s, a shockwave of 0.9 has strength 0.9 × 0.5 = 0.45. The radius is
    // 0.9 × progress whatever the strength, so strict flashes halve the first and leave the
    // second. The chromatic hit is worth 0.4 after 0.15 s and 0.2 with reduced flashes. Fired and
    // triggered strengths compete and the stronger wins; they are not summed.
    const Case cases[] = {
        {"a fired shockwave half way", 2, 3, true, 0.9, false, 0.225, {}, 0.45f, 0.45f, 0, 0, {0.25f, 0.25f}, true, true},
        {"a shockwave over", 2, 3, true, 0.9, false, 0.45, {}, 0, 0, 0, 0, {0.25f, 0.25f}, false, true},
        {"strict flashes: half a shockwave, no chroma, no glitch", 0, 3, true, 0.9, true, 0.225,
         {{"glitch", {0.6, 0.5}}, {"chroma", {0.9, 0.5}}}, 0.225f, 0.45f, 0, 0, {0.25f, 0.25f}, true, true},
        {"reduced flashes", 1, 3, true, std::nullopt, true, 0.15, {{"glitch", {0.6, 0.5}}}, 0, 0, 0.2f, 0.3f,
         {0.5f, 0.5f}, true, true},
        {"quality 0: no chroma and no vignette, a glitch still", 2, 0, true, std::nullopt, true, 0.0,
         {{"chroma", {0.9, 0.5}}, {"glitch", {0.5, 0.2}}}, 0, 0, 0, 0.5f, {0.5f, 0.5f}, true, false},
        {"quality 1 shows the chromatic hit", 2, 1, true, std::nullopt, true, 0.15, {}, 0, 0, 0.4f, 0, {0.5f, 0.5f},
         true, true},
        {"a stronger triggered chroma raises it", 2, 1, true, std::nullopt, true, 0.15, {{"chroma", {0.7, 0.1}}}, 0,
         0, 0.7f, 0, {0.5f, 0.5f}, true, true},
        {"the chroma setting off", 2, 3, false, std::nullopt, true, 0.0, {{"chroma", {0.9, 0.5}}}, 0, 0, 0, 0,
         {0.5f, 0.5f}, false, true},
        {"a weaker triggered shockwave is ignored", 2, 3, true, 0.9, false, 0.0, {{"shockwave", {0.5, 0.8}}}, 0.9f,
         0, 0, 0, {0.25f, 0.25f}, true, true},
        {"a stronger one takes over at (0.5, 0.55)", 2, 3, true, 0.9, false, 0.225, {{"shockwave", {0.6, 0.5}}},
         0.6f, 0.45f, 0, 0, {0.5f, 0.55f}, true, true},
        {"glow and blur do nothing here", 2, 3, true, std::nullopt, false, 0.0,
         {{"glow", {1.0, 0.5}}, {"blur", {1.0, 0.5}}}, 0, 0, 0, 0, {0.5f, 0.5f}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services().settings.set_value("flashes", c.flashes, false);
        services().settings.set_value("quality", c.quality, false);
        services().settings.set_value("chroma", c.chroma_setting, false);
        // An age of 9 s is long past the end of either effect, so nothing fired in an earlier case
        // shows up in this one.
        fx_->shock_age = fx_->chroma_age = 9.0;
        // The centre outlives its shockwave, as the second case expects, and so needs its own
        // reset.
        fx_->shock_center = {0.5f, 0.5f};
        // Positions are given in pixels and stored as fractions of the 1280 × 720 view: (320, 180)
        // becomes (0.25, 0.25).
        if (c.fired_k) fx_->shockwave({320, 180}, *c.fired_k);
        if (c.chroma_hit) fx_->chroma_hit();
        fx_->update(c.dt, 12.5, c.triggered);
        const engine::MaterialRect& e = *fx_->effect();
        EXPECT_NEAR(param(e, "shock_strength"), c.s, 1e-5);
        EXPECT_NEAR(param(e, "shock_radius"), c.r, 1e-5);
        EXPECT_NEAR(param(e, "chroma"), c.c, 1e-5);
        EXPECT_NEAR(param(e, "glitch"), c.g, 1e-5);
        EXPECT_NEAR(param(e, "shock_center", 0), c.center.x, 1e-5);
        EXPECT_NEAR(param(e, "shock_center", 1), c.center.y, 1e-5);
        EXPECT_EQ(e.visible, c.effect_shown);
        EXPECT_EQ(fx_->vignette()->visible, c.vignette_shown);
        // Time and size matter only while the rectangle is drawn, so hidden cases make no claim
        // about them.
        if (c.effect_shown) {
            EXPECT_FLOAT_EQ(param(e, "time"), 12.5f);
            EXPECT_EQ(e.size(), (Vec2{1280, 720}));
        }
        if (c.vignette_shown) {
            EXPECT_FLOAT_EQ(param(*fx_->vignette(), "vignette"), 0.32f);
        }
    }
}

TEST_F(ScreenFxTest, BothRectanglesHideOnceUpdateSeesTheMask) {
    services().settings.set_value("quality", 3, false);
    fx_->shockwave({640, 360}, 1.0);
    fx_->chroma_hit();
    fx_->update(0.01, 0.0, {{"glitch", {1.0, 0.5}}});
    ASSERT_TRUE(fx_->effect()->visible);
    ASSERT_TRUE(fx_->vignette()->visible);
    MaskPass::set_enabled(tree(), true);
    // The same trigger as before: the mask alone must account for the change.
    fx_->update(0.01, 0.0, {{"glitch", {1.0, 0.5}}});
    EXPECT_FALSE(fx_->effect()->visible);
    EXPECT_FALSE(fx_->vignette()->visible);
    MaskPass::set_enabled(tree(), false);
    // Only 0.03 s have passed and the glitch still runs, so the effect has something to show
    // again.
    fx_->update(0.01, 0.0, {{"glitch", {1.0, 0.5}}});
    EXPECT_TRUE(fx_->effect()->visible);
    EXPECT_TRUE(fx_->vignette()->visible);
}

}  // namespace
}  // namespace quenlark::render
