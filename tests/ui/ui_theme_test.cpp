/*
 * Pins down what the theme and the older style kit answer for given settings, platform facts and
 * level ids, and how their animations move a control. Cases that need settings, a renderer or
 * frames run on the shared fixture; fonts, labels and the safe rectangle are tested without it. A
 * fixture case writes the setting first and then calls the static function, which must go by the
 * new value at once. Animations set their start state inside the call and advance as the test runs
 * frames.
 */
#include "ui/ui_theme.h"

#include "core/platform_facts.h"
#include "engine/canvas/viewport.h"
#include "engine/gui/label.h"
#include "engine/text/font.h"
#include "ui/ui_style.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::ui {
namespace {

using engine::Rect2;
using engine::Vec2;

class UiThemeTest : public test::UiTest {};

TEST_F(UiThemeTest, ReducedMotionHalvesOrDropsDurationsAndTheBoundsBelongToTheStrongerLevel) {
    struct Case {
        double effects;
        int flashes;
        int level;
        double panel;  // dur(D_PANEL)
    };
    // The rows sit on the bounds: effects of 0.011 still give level 0 and the full 0.32 s, 0.01
    // gives level 2. Flashes of 0 alone give level 1 and 0.16 s; in the fourth row both conditions
    // hold and level 2 wins, so the duration is 0.0, not 0.16.
    const Case cases[] = {
        {1.0, 2, 0, 0.32}, {1.0, 0, 1, 0.16}, {0.011, 1, 0, 0.32}, {0.01, 0, 2, 0.0}, {0.0, 2, 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effects << " " << c.flashes);
        settings().set_value("effects_intensity", c.effects, false);
        settings().set_value("flashes", c.flashes, false);
        EXPECT_EQ(UiTheme::reduced_motion(), c.level);
        EXPECT_DOUBLE_EQ(UiTheme::dur(UiTheme::D_PANEL), c.panel);
    }
}

TEST_F(UiThemeTest, SlideInEndsWhereTheControlStoodAndAtLevelTwoChangesNothing) {
    auto* c = add(std::make_unique<engine::Control>(), {100, 200}, {50, 50});
    motion(2);
    UiTheme::slide_in(*c, {0, 28}, 0.5);
    EXPECT_EQ(c->modulate.a, 1.0f);
    EXPECT_EQ(c->position, (Vec2{100, 200}));
    frame();
    EXPECT_EQ(c->position, (Vec2{100, 200}));  // nothing runs afterwards either

    motion(0);
    // The offset and the zero alpha apply within the call, before any frame: 100 - 24 = 76. The
    // two times add up to 0.28 s, so running 0.4 s goes past the end.
    UiTheme::slide_in(*c, {-24, 0}, 0.02, 0.26);
    EXPECT_EQ(c->modulate.a, 0.0f);
    EXPECT_EQ(c->position, (Vec2{76, 200}));
    run_for(0.4);
    EXPECT_EQ(c->modulate.a, 1.0f);
    EXPECT_EQ(c->position, (Vec2{100, 200}));

    // The pivot must be the middle of the 50 x 50 control, (25, 25), or it would grow out of its
    // corner.
    UiTheme::pop_in(*c, 0.1);
    EXPECT_EQ(c->scale, (Vec2{0.92f, 0.92f}));
    run_for(0.5);
    EXPECT_EQ(c->scale, (Vec2{1, 1}));
    EXPECT_EQ(c->pivot, (Vec2{25, 25}));
}

TEST_F(UiThemeTest, LightAlphaIsKeptWithHdrAndGammaRaisedWithout) {
    // Without HDR the alpha is raised to the power 1/2.2: 0.4 becomes 0.659 and 0.68 becomes
    // 0.839. An input above 1 ends at 1.
    EXPECT_NEAR(UiTheme::light_alpha(0.4f), 0.659f, 0.001);
    EXPECT_NEAR(UiTheme::light_alpha(0.68f), 0.839f, 0.001);
    EXPECT_EQ(UiTheme::light_alpha(2.0f), 1.0f);
    EXPECT_NEAR(UiTheme::text_faint().a, 0.659f, 0.001);
    renderer().viewport().hdr_2d = true;
    EXPECT_EQ(UiTheme::light_alpha(0.4f), 0.4f);
    renderer().viewport().hdr_2d = false;
}

TEST(UiThemeFonts, EachRoleWeightAndSpacingIsBuiltOnceFromItsFile) {
    const engine::Font* num = UiTheme::font("num", 700);
    ASSERT_NE(num, nullptr);
    // Pointers are compared on purpose: the same role and weight must give the same object, while
    // another spacing needs an entry of its own.
    EXPECT_EQ(UiTheme::font("num", 700), num);
    EXPECT_NE(UiTheme::font("num", 700, 2), num);
    ASSERT_EQ(num->features().size(), 1u);
    EXPECT_EQ(num->features()[0].tag, "tnum");
    EXPECT_NE(num->face().path().find("Exo2.ttf"), std::string::npos);
    EXPECT_EQ(num->fallbacks(), std::vector<const engine::Font*>{UiTheme::cjk(700)});

    const engine::Font* alt = UiTheme::font("display_alt", 300);
    ASSERT_NE(alt, nullptr);
    EXPECT_NE(alt->face().path().find("RussoOne.ttf"), std::string::npos);
    EXPECT_FALSE(alt->face().has_weight_axis());
    // Asked for weight 300, yet the fallback is the one of 700: this face has no weight axis, so
    // the asked weight does not carry over to the Chinese glyphs.
    EXPECT_EQ(alt->fallbacks(), std::vector<const engine::Font*>{UiTheme::cjk(700)});
    EXPECT_NE(UiTheme::font("display", 500)->face().path().find("Unbounded.ttf"), std::string::npos);
    EXPECT_NE(UiTheme::font("anything", 500)->face().path().find("Exo2.ttf"), std::string::npos);

    // The Chinese fallback: cached by the weight as asked, varied within its axis's 300..900.
    EXPECT_EQ(UiTheme::cjk(1000)->face().weight(), 900);
    EXPECT_EQ(UiTheme::cjk(200)->face().weight(), 300);
    // Both end at weight 900 on the axis but stay two objects, because the key is the weight
    // before clamping.
    EXPECT_NE(UiTheme::cjk(1000), UiTheme::cjk(900));

    // The older kit: Tektur for "tektur", Exo 2 for every other family, one entry per family name.
    const engine::Font* exo = UiStyle::font("exo", 700);
    const engine::Font* other = UiStyle::font("whatever", 700);
    EXPECT_NE(exo->face().path().find("Exo2.ttf"), std::string::npos);
    EXPECT_NE(other->face().path().find("Exo2.ttf"), std::string::npos);
    EXPECT_NE(exo, other);
    EXPECT_EQ(UiStyle::font("exo", 700), exo);
    EXPECT_NE(UiStyle::font("tektur", 800)->face().path().find("Tektur.ttf"), std::string::npos);
    EXPECT_EQ(UiStyle::font("tektur", 800)->fallbacks(), std::vector<const engine::Font*>{UiTheme::cjk(800)});
}

TEST(UiThemeLabels, CapsAreUpperCaseAndSpacedByTheirSize) {
    auto big = UiTheme::caps("Mixed Case");
    EXPECT_EQ(big->text(), "MIXED CASE");
    EXPECT_EQ(big->font()->spacing(), 3.0f);
    EXPECT_EQ(UiTheme::caps("x", 6)->font()->spacing(), 2.0f);
    EXPECT_EQ(big->mouse_filter, engine::MouseFilter::IGNORE);

    auto l = UiTheme::label("A rather long caption", 30);
    // Shrinks from 30 until the text fits 120 px, stopping at 14. Which of the two ends it depends
    // on the font's widths, so the check below accepts either.
    UiTheme::fit(*l, 120, 14);
    EXPECT_GE(l->font_size(), 14);
    EXPECT_TRUE(l->font_size() == 14 || l->font()->string_width(l->text(), l->font_size()) <= 120);
    auto tiny = UiTheme::label("An impossibly long caption for so little room", 30);
    UiTheme::fit(*tiny, 10, 20);
    EXPECT_EQ(tiny->font_size(), 20);  // still too wide, but never below the floor
}

TEST_F(UiThemeTest, SetLevelRecordsTheWorldAsWrittenAndNothingElseChanges) {
    UiTheme::set_level("l01_neon_city");
    EXPECT_EQ(UiTheme::world_id(), "w1");
    UiTheme::set_level("l02_cyber_pulse");
    EXPECT_EQ(UiTheme::world_id(), "w2");
    // A level outside the worlds gets an id made of "lvl:" and its own name.
    UiTheme::set_level("lab");
    EXPECT_EQ(UiTheme::world_id(), "lvl:lab");
    UiTheme::blend_to_level("l1_neon_city", nullptr, 0.25);  // the former id, from the table
    EXPECT_EQ(UiTheme::world_id(), "w1");
    EXPECT_EQ(UiTheme::accent, UiTheme::UI_ACCENT);
    EXPECT_EQ(UiTheme::accent.to_hex(), "#f2c48d");
}

TEST_F(UiThemeTest, GlassBlursFromQualityOneOnDesktopAndFromTwoOnPhones) {
    settings().set_value("quality", 1, false);
    EXPECT_TRUE(UiTheme::glass_blur());
    // A copy with one field changed, so the other facts stay as they were. The quality is still 1
    // here, which makes the platform alone turn the blur off.
    core::PlatformFacts phone = core::PlatformFacts::get();
    phone.native_phone = true;
    core::PlatformFacts::set(phone);
    EXPECT_FALSE(UiTheme::glass_blur());
    settings().set_value("quality", 2, false);
    EXPECT_TRUE(UiTheme::glass_blur());
    EXPECT_FALSE(UiTheme::has_quit());
}

TEST(UiStyleSafeRect, OnlyAndroidCutsTheVisibleRectangleToAReportedSafeArea) {
    const Rect2 full{0, 0, 1280, 720};
    struct Case {
        const char* what;
        Rect2 safe;
        Vec2 window;
        bool android;
        Rect2 want;
    };
    // The safe area is in window pixels and is scaled to the visible rectangle. For the notch the
    // factor is 1280 / 2560 = 0.5, so x 40 becomes 20 and width 2440 becomes 1220. An area
    // reaching past the window is cut back to the full rectangle, and a window or safe area
    // without extent leaves it whole.
    const Case cases[] = {
        {"desktop with a safe area", {40, 0, 2320, 1440}, {2560, 1440}, false, full},
        {"android notch", {40, 0, 2440, 1440}, {2560, 1440}, true, {20, 0, 1220, 720}},
        {"android beyond the edge", {-100, 0, 2800, 1500}, {2560, 1440}, true, full},
        {"window of width 0", {40, 0, 2320, 1440}, {0, 1440}, true, full},
        {"window of height 0", {40, 0, 2320, 1440}, {2560, 0}, true, full},
        {"no safe area", {0, 0, 0, 0}, {2560, 1440}, true, full},
        {"safe area of height 0", {40, 0, 2320, 0}, {2560, 1440}, true, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UiStyle::safe_rect(full, c.safe, c.window, c.android), c.want);
    }
}

TEST_F(UiThemeTest, PressSquashRunsOnlyWithEffects) {
    auto* c = add(std::make_unique<engine::Control>(), {0, 0}, {100, 40});
    settings().set_value("effects_intensity", 0.0, false);
    UiStyle::press_anim(*c);
    frame(0.03);
    EXPECT_EQ(c->scale, (Vec2{1, 1}));
    settings().set_value("effects_intensity", 1.0, false);
    UiStyle::press_anim(*c);
    // Short enough to catch the squash under way; the 0.3 s further down let it return to full
    // scale.
    frame(0.03);
    EXPECT_LT(c->scale.x, 1.0f);
    EXPECT_EQ(c->pivot, (Vec2{50, 20}));
    run_for(0.3);
    EXPECT_EQ(c->scale, (Vec2{1, 1}));
}

}  // namespace
}  // namespace quenlark::ui
