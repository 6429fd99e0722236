#include "ui/ui_transition.h"

#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "ui/ui_theme.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace quenlark::ui {
namespace {

using engine::InputEvent;

/// A curtain of its own on the headless game's tree, with frames of any length. Its owner here
/// changes the scene on `covered` when asked to, as Game does.
class CurtainTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tree().change_scene(std::make_unique<engine::Node>("old"));
        frame();
        curtain = tree().root()->add_child(std::make_unique<UiTransition>());
        curtain->covered.connect([this] {
            log.push_back("covered");
            if (change_on_cover) tree().change_scene(std::make_unique<engine::Node>("new"));
        });
        curtain->opening.connect([this] { log.push_back("opening"); });
    }
    /// Frames of dt until the curtain is idle again (at most n); how many ran.
    int until_idle(double dt = 1.0 / 60.0, int n = 200) {
        int i = 0;
        while (curtain->busy() && i < n) {
            frame(dt);
            ++i;
        }
        return i;
    }
    /// Frames of dt until `opening` (at most n); how many ran.
    int until_opening(double dt = 1.0 / 60.0, int n = 100) {
        int i = 0;
        while (std::find(log.begin(), log.end(), "opening") == log.end() && i < n) {
            frame(dt);
            ++i;
        }
        return i;
    }
    bool click_stopped() {
        return route(InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, {300, 300}));
    }

    UiTransition* curtain = nullptr;
    bool change_on_cover = true;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(CurtainTest, ARunCoversSettlesOnTheNewSceneAndOpensWithItsColoursSet) {
    curtain->run();
    const engine::Material& m = *curtain->material();
    EXPECT_EQ(m.get("accent")[0], UiTheme::accent.r);
    EXPECT_EQ(m.get("accent2")[2], UiTheme::accent2.b);
    EXPECT_EQ(m.get("base")[1], UiTheme::base.g);
    EXPECT_EQ(m.get("sun_mid")[0], UiTheme::SUN_MID.r);
    EXPECT_EQ(m.get("edge_energy")[0], UiTheme::EDGE_ENERGY);
    EXPECT_TRUE(curtain->busy());
    EXPECT_TRUE(curtain->rect()->visible);
    EXPECT_EQ(curtain->progress(), 0.0f);
    frame(0.1);
    EXPECT_GT(curtain->progress(), 0.0f);
    EXPECT_LT(curtain->progress(), 1.0f);
    EXPECT_TRUE(log.empty());
    frame(0.06);  // the 0.15 s cover is over
    EXPECT_EQ(log, (Log{"covered"}));
    EXPECT_EQ(curtain->progress(), 1.0f);
    frame();  // the new scene: its first calm frame
    frame();  // the second
    EXPECT_EQ(log, (Log{"covered", "opening"}));
    frame(0.2);
    EXPECT_GT(curtain->reveal(), 0.5f);
    EXPECT_TRUE(curtain->busy());
    frame(0.06);
    EXPECT_FALSE(curtain->busy());
    EXPECT_FALSE(curtain->rect()->visible);
}

TEST_F(CurtainTest, FromCoveredItIsClosedAtOnceAndCoversWithoutAnimation) {
    curtain->run(true);
    EXPECT_EQ(curtain->progress(), 1.0f);  // what the next frame draws
    frame();
    EXPECT_EQ(log, (Log{"covered"}));
}

TEST_F(CurtainTest, ReducedMotionHalvesTheCoverAndRevealOrSkipsThem) {
    motion(1);
    curtain->run();
    frame(0.07);
    EXPECT_TRUE(log.empty());
    frame(0.01);  // 0.075 s
    EXPECT_EQ(log, (Log{"covered"}));
    until_opening(0.001);  // the reveal starts in the frame that opens
    frame(0.12);
    EXPECT_TRUE(curtain->busy());
    frame(0.01);  // 0.125 s
    EXPECT_FALSE(curtain->busy());

    log.clear();
    motion(2);
    curtain->run();
    frame();
    EXPECT_EQ(log, (Log{"covered"}));
    frame();
    frame();
    EXPECT_EQ(log, (Log{"covered", "opening"}));
    EXPECT_FALSE(curtain->rect()->visible);  // nothing to reveal: gone right after opening
    EXPECT_FALSE(curtain->busy());
}

TEST_F(CurtainTest, OnlyFramesUnderATenthOfASecondOfTheNewSceneCountAsCalm) {
    motion(2);
    struct Case {
        const char* what;
        std::vector<double> frames;  // after the one that covers
        size_t opening_after;        // frames until `opening`
    };
    const Case cases[] = {
        {"two short frames", {0.016, 0.016, 0.016}, 2},
        {"exactly 0.1 s resets the count", {0.016, 0.1, 0.016, 0.016, 0.016}, 4},
        {"a long first frame, then two short", {0.25, 0.016, 0.016, 0.016}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        curtain->run();
        frame();
        ASSERT_EQ(log, (Log{"covered"}));
        size_t n = 0;
        for (double dt : c.frames) {
            if (log.size() == 2) break;
            frame(dt);
            ++n;
        }
        EXPECT_EQ(log, (Log{"covered", "opening"}));
        EXPECT_EQ(n, c.opening_after);
        until_idle();
    }
}

TEST_F(CurtainTest, AnOwnerThatKeepsTheOldSceneIsOpenedAfterThirtyFrames) {
    motion(2);
    change_on_cover = false;
    curtain->run();
    frame();
    ASSERT_EQ(log, (Log{"covered"}));
    // Frames of the old scene count toward the cap but are never calm.
    EXPECT_EQ(until_opening(), UiTransition::SETTLE_MAX);
}

TEST_F(CurtainTest, ItRunsWhileTheTreeIsPaused) {
    tree().set_paused(true);
    curtain->run();
    EXPECT_LT(until_idle(), 60);
    EXPECT_EQ(log, (Log{"covered", "opening"}));
    tree().set_paused(false);
}

TEST_F(CurtainTest, ASecondRunWhileSettlingStartsOverWithOneCoveredAndOneOpening) {
    curtain->run();
    frame(0.16);
    ASSERT_EQ(log, (Log{"covered"}));
    log.clear();
    curtain->run();  // the first wait must stay silent from now on
    EXPECT_EQ(curtain->progress(), 0.0f);
    EXPECT_TRUE(curtain->blocks_pointer());
    until_idle();
    EXPECT_EQ(log, (Log{"covered", "opening"}));
}

TEST_F(CurtainTest, PointerInputStopsWhileClosingAndUntilTheSceneHasChanged) {
    change_on_cover = false;
    curtain->run();
    frame(0.05);
    EXPECT_TRUE(click_stopped());  // closing
    frame(0.11);
    ASSERT_EQ(log, (Log{"covered"}));
    // Covered, but the owner has not changed the scene yet (a web page does so two frames late):
    // a click would still reach the old screen.
    EXPECT_TRUE(click_stopped());
    frame();
    EXPECT_TRUE(click_stopped());
    tree().change_scene(std::make_unique<engine::Node>("late"));
    frame();
    EXPECT_FALSE(click_stopped());  // the new scene's controls get it, the curtain still drawn
    EXPECT_TRUE(curtain->rect()->visible);
    EXPECT_FALSE(route(InputEvent::make_key(engine::Key::A, true)));  // keys were never stopped
}

TEST_F(CurtainTest, ThePointerIsFreedAfterThirtyFramesEvenIfTheSceneNeverChanges) {
    change_on_cover = false;
    curtain->run(true);
    for (int i = 0; i < UiTransition::SETTLE_MAX; ++i) frame();  // covering, then 29 of the wait
    EXPECT_TRUE(click_stopped());
    frame();
    EXPECT_FALSE(click_stopped());
}

}  // namespace
}  // namespace quenlark::ui
