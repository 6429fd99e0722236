/*
 * Checks what ScreenFrame builds round a menu screen, how the backdrop darkens, and which inputs
 * leave a screen. The plain tests call static functions or build loose nodes without a game. The
 * fixture tests call begin() to start the headless game, put a framed screen under the root or
 * open a real scene, and run frames before they read node properties. Exits are counted by a
 * callback or seen from the scene that is current afterwards.
 */
#include "ui/screen_frame.h"

#include "engine/gfx/material.h"
#include "engine/gui/label.h"
#include "engine/gui/texture_rect.h"
#include "engine/text/font.h"
#include "menu_fixture.h"
#include "ui/menu_backdrop.h"
#include "ui/placeholder_screen.h"
#include "ui/ui_button.h"
#include "ui/ui_theme.h"

#include <gtest/gtest.h>

namespace quenlark::ui::test {
namespace {

using engine::Key;

// The width is a quarter of the title's, capped at 48: 100 gives 25, 192 reaches the cap exactly,
// 500 gives 48 instead of 125, and a width of 0 gives a line of 0.
TEST(ScreenFrame, TheUnderlineIsAQuarterOfTheTitleUpTo48Px) {
    auto label = UiTheme::title("SETTINGS", UiTheme::FS_H2);
    label->set_position({120, 40});
    struct Case {
        float w;
        float line;
    };
    const Case cases[] = {{100, 25}, {192, 48}, {500, 48}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const std::unique_ptr<engine::Control> u = ScreenFrame::underline(*label, c.w);
        EXPECT_EQ(u->name(), "TitleLine");
        EXPECT_FLOAT_EQ(u->size().x, c.line);
        EXPECT_FLOAT_EQ(u->size().y, 6);
        EXPECT_EQ(u->mouse_filter, engine::MouseFilter::IGNORE);
    }
    // Measured from the label: placed under it, from where it stands when the line is made.
    const engine::Font* f = label->font();
    ASSERT_NE(f, nullptr);
    const std::unique_ptr<engine::Control> u = ScreenFrame::underline(*label);
    EXPECT_FLOAT_EQ(u->size().x, std::min(f->string_width("SETTINGS", UiTheme::FS_H2) * 0.25f, 48.0f));
    // The line starts 2 px right of the label's x of 120, and 2 px below one text line counted
    // from the label's top at 40.
    EXPECT_EQ(u->position, (engine::Vec2{122, 40 + f->height(UiTheme::FS_H2) + 2}));
}

// Calls is_back() on loose events, with no routing. The fourth argument of make_key marks a
// repeat, which must not count, or holding Escape could leave more than one screen.
TEST(ScreenFrame, IsBackTakesTheFirstPressOfCancelOnly) {
    using engine::InputEvent;
    struct Case {
        const char* name;
        InputEvent e;
        bool back;
    };
    const Case cases[] = {
        {"escape", InputEvent::make_key(Key::ESCAPE, true), true},
        {"its repeat", InputEvent::make_key(Key::ESCAPE, true, {}, true), false},
        {"its release", InputEvent::make_key(Key::ESCAPE, false), false},
        {"pad B", InputEvent::make_joy_button(engine::JoyButton::B, true), true},
        {"enter", InputEvent::make_key(Key::ENTER, true), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenFrame::is_back(c.e), c.back) << c.name;
}

// The tint is 1 - 0.55 * dim, with dim held to 0..1: 0.45 gives 1 - 0.2475 = 0.7525, 3 counts as 1
// and gives 0.45, and -1 counts as 0 and gives 1. No frame runs before the checks.
TEST(MenuBackdrop, DimTintsThePaintingAtOnceAndClampsIt) {
    struct Case {
        float dim;
        float k;
    };
    const Case cases[] = {{0, 1}, {0.45f, 0.7525f}, {1, 0.45f}, {3, 0.45f}, {-1, 1}};
    MenuBackdrop b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dim);
        b.set_dim(c.dim);
        EXPECT_FLOAT_EQ(b.painting()->self_modulate.r, c.k);
        EXPECT_FLOAT_EQ(b.painting()->self_modulate.b, c.k);
        EXPECT_FLOAT_EQ(b.painting()->self_modulate.a, 1);
    }
    const Color shade = MenuBackdrop::shade();
    EXPECT_NEAR(shade.r, 0.0188, 1e-3);
    EXPECT_NEAR(shade.g, 0.0267, 1e-3);
    EXPECT_NEAR(shade.b, 0.0376, 1e-3);
    b.set_dim(1);
    b.set_level("l03_crystal_mines");  // changes nothing that is drawn
    EXPECT_FLOAT_EQ(b.painting()->self_modulate.r, 0.45f);
}

// Both pointers are borrowed: the tree owns the screen, and the button goes with it. Call begin()
// before framed(), which adds to the running game's tree.
class ScreenFrameTest : public MenuTest {
protected:
    /// A framed screen at the top of the tree, like a scene.
    engine::Control* framed(std::function<void()> on_back) {
        auto s = std::make_unique<engine::Control>("Screen");
        s->mouse_filter = engine::MouseFilter::IGNORE;
        screen = tree().root()->add_child(std::move(s));
        back = ScreenFrame::build(*screen, "Réglages", std::move(on_back), false, "garage", 0.1f);
        frames(1);
        return screen;
    }
    MenuBackdrop* backdrop() { return dynamic_cast<MenuBackdrop*>(screen->find_child("Backdrop")); }

    engine::Control* screen = nullptr;
    UiButton* back = nullptr;
};

TEST_F(ScreenFrameTest, BuildsTheBackdropTheBackButtonAndTheTitle) {
    begin({});
    framed({});
    ASSERT_EQ(screen->child(0), backdrop());
    EXPECT_EQ(backdrop()->pose, "garage");
    EXPECT_FLOAT_EQ(backdrop()->veil, 0.1f);
    EXPECT_FALSE(backdrop()->show_runner);
    EXPECT_EQ(back->name(), "Back");
    EXPECT_EQ(back->tooltip_text, "BACK");
    EXPECT_EQ(back->size(), (engine::Vec2{72, 72}));
    EXPECT_EQ(back->position, (engine::Vec2{32, 24}));
    auto* title = dynamic_cast<engine::Label*>(screen->find_child("Title"));
    ASSERT_NE(title, nullptr);
    // The accent shows that capitals are made beyond ASCII: é becomes É.
    EXPECT_EQ(title->text(), "RÉGLAGES");
    EXPECT_EQ(title->font_size(), UiTheme::FS_H2);
    frames(30);
    // x is the button's left edge 32, its width 72 and a gap of 24, so 128; y is 8 below the
    // button's top, so 32.
    EXPECT_EQ(title->position, (engine::Vec2{32 + 72 + 24, 24 + 8}));
    EXPECT_NE(screen->find_child("TitleLine"), nullptr);
}

TEST_F(ScreenFrameTest, TheBackButtonPlaysPressThenBackAndLeavesOnce) {
    begin({});
    int left = 0;
    framed([&] { ++left; });
    // Sends motion, press and release to the button's centre. Hover sounds are dropped by the sink
    // set in begin(), so the log holds the two others.
    click(back);
    EXPECT_EQ(heard(), "press back");
    EXPECT_EQ(left, 1);
}

TEST_F(ScreenFrameTest, TheBackRequestLeavesSilentlyWhileTheScreenIsUpAndNoCurtainRuns) {
    begin({});
    int left = 0;
    framed([&] { ++left; });
    heard();
    back_request();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(heard(), "");
    // While the curtain runs, requests are ignored.
    game().goto_scene("levels");
    frames(1);
    ASSERT_TRUE(game().transition_busy());
    // Injected directly, since back_request() runs 20 frames first and the curtain would move on
    // meanwhile.
    app().inject(engine::WindowEvent{engine::WindowEvent::Type::BACK_REQUEST, {}});
    frames(1);
    EXPECT_EQ(left, 1);
    // Once the screen is gone, a request reaches nothing of it.
    settle();
    // The screen hangs from the root, not from the scene that was replaced, so it is freed by
    // hand. Deletion waits for a frame, and `screen` must not be used after it.
    screen->queue_free();
    frames(1);
    back_request();
    EXPECT_EQ(left, 1);
}

TEST_F(ScreenFrameTest, TheBackdropTakesAnEarlyDimAndKeepsTheVignetteRound) {
    begin({});
    auto bd = std::make_unique<MenuBackdrop>();
    // Dim and veil are set before the backdrop enters the tree and must still hold once it is
    // there.
    bd->set_dim(0.45f);
    bd->veil = 0.2f;
    auto holder = std::make_unique<engine::Control>("Holder");
    holder->mouse_filter = engine::MouseFilter::IGNORE;
    engine::Control* h = tree().root()->add_child(std::move(holder));
    h->set_size({1000, 500});
    MenuBackdrop* b = h->add_child(std::move(bd));
    frames(1);
    EXPECT_FLOAT_EQ(b->painting()->self_modulate.g, 0.7525f);
    EXPECT_EQ(b->size(), (engine::Vec2{1000, 500}));
    EXPECT_EQ(b->mouse_filter, engine::MouseFilter::IGNORE);
    EXPECT_TRUE(b->show_behind_parent);
    // First component of a shader parameter; -1 stands for a missing one and matches none of the
    // values expected here.
    const auto param = [&](const char* name) {
        const std::span<const float> v = b->veil_material()->get(name);
        return v.empty() ? -1.0f : v[0];
    };
    // Width over height: 1000 / 500 = 2, later 900 / 300 = 3. A height of 0 counts as 1, so the
    // last case gives 640 and not infinity.
    EXPECT_FLOAT_EQ(param("aspect"), 2.0f);
    EXPECT_FLOAT_EQ(param("veil"), 0.2f);
    h->set_size({900, 300});
    frames(1);
    EXPECT_FLOAT_EQ(param("aspect"), 3.0f);
    h->set_size({640, 0});
    frames(1);
    EXPECT_FLOAT_EQ(param("aspect"), 640.0f);
}

TEST_F(ScreenFrameTest, EveryStandInIsReachedFromItsRowAndLeftEveryWay) {
    begin({});
    struct Case {
        const char* row;
        const char* key;
        const char* title;
    };
    const Case cases[] = {{"Garage", "garage", "GARAGE"},
                          {"Achievements", "achievements", "ACHIEVEMENTS"},
                          {"Settings", "settings", "SETTINGS"}};
    for (const Case& c : cases) {
        // Three ways out for each row: the back button, Escape and the platform's back request.
        // Each round opens the menu anew and waits for the curtain, as back requests are ignored
        // while it runs.
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(std::string(c.key) + " way " + std::to_string(way));
            auto* menu = open<MainMenu>("menu");
            ASSERT_NE(menu, nullptr);
            click(dynamic_cast<engine::Control*>(menu->find_child(c.row)));
            settle();
            auto* stand_in = current<PlaceholderScreen>();
            ASSERT_NE(stand_in, nullptr);
            EXPECT_EQ(game().scene_path(), core::Game::scene_path(c.key));
            auto* title = dynamic_cast<engine::Label*>(stand_in->find_child("Title"));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), c.title);
            EXPECT_NE(stand_in->find_child("Later", true), nullptr);
            heard();
            if (way == 0) click(stand_in->back_button());
            if (way == 1) key(Key::ESCAPE);
            if (way == 2) back_request();
            settle();
            EXPECT_NE(current<MainMenu>(), nullptr);
        }
    }
    // Calibration has no row of its own here; its key opens the stand-in too.
    auto* cal = open<PlaceholderScreen>("calibration");
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(cal->find_child("Title"))->text(), "AUDIO CALIBRATION");
    pad(engine::JoyButton::B);
    settle();
    EXPECT_NE(current<MainMenu>(), nullptr);
}

}  // namespace
}  // namespace quenlark::ui::test
