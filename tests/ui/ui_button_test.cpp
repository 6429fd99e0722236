/*
 * Checks UiButton's size, focus ring, sounds, tab selection, press animation and hit area. Most
 * buttons sit on the fixture's screen at their minimum size and are driven by routed events or
 * directly emitted signals; run_for() lets animations end before exact values are compared. The
 * sound log keeps growing until it is cleared, so the tests clear it before the part they listen
 * to.
 */
#include "ui/ui_button.h"

#include "ui/ui_theme.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::ui {
namespace {

using engine::Key;
using engine::Vec2;
using Kind = UiButton::Kind;

class UiButtonTest : public test::UiTest {
protected:
    // The minimum size is read before the move, as `b` is empty once add() has taken it.
    UiButton* button(std::string caption = "Play", Kind kind = Kind::SECONDARY, Vec2 at = {100, 100}) {
        auto b = UiButton::make(std::move(caption), kind);
        const Vec2 min = b->combined_minimum_size();
        return add(std::move(b), at, min);
    }
    // Scale is left out: buttons grow about their middle, so this point stays on them.
    static Vec2 centre(const UiButton* b) { return b->position + b->size() * 0.5f; }
};

TEST(UiButtonFit, TheMinimumSizeFollowsKindCaptionAndLead) {
    auto icon = UiButton::make("", Kind::ICON, "back");
    EXPECT_EQ(icon->custom_minimum_size(), (Vec2{72, 72}));
    EXPECT_FLOAT_EQ(icon->icon_side(), 28.8f);

    auto primary = UiButton::make("Play", Kind::PRIMARY);
    EXPECT_EQ(primary->font_size, 24);
    EXPECT_EQ(primary->caption_weight(), 700);
    EXPECT_EQ(primary->custom_minimum_size().y, 88);
    EXPECT_EQ(UiButton::make("Audio", Kind::TAB)->font_size, 18);
    EXPECT_EQ(UiButton::make("Round", Kind::ROUND)->custom_minimum_size(), (Vec2{184, 184}));

    // 60 is what remains with no caption and no lead. A lead adds its own width and 12 px more:
    // 97.3 for the icon, and 60 + 37.95 + 12 = 109.95 for the flag.
    EXPECT_FLOAT_EQ(UiButton::make("", Kind::SECONDARY)->custom_minimum_size().x, 60);
    auto lead = UiButton::make("", Kind::SECONDARY, "gear");
    EXPECT_NEAR(lead->custom_minimum_size().x, 60 + 25.3 + 12, 1e-4);
    EXPECT_EQ(lead->custom_minimum_size().y, 72);
    lead->flag = "de";  // a flag is one and a half icons wide
    lead->icon_name.clear();
    // Flag and icon are plain fields, so the button is refitted by hand after they change.
    lead->_refit();
    EXPECT_NEAR(lead->custom_minimum_size().x, 60 + 25.3 * 1.5 + 12, 1e-4);

    auto b = UiButton::make("A much longer caption");
    const float wide = b->custom_minimum_size().x;
    b->set_caption("Short");
    EXPECT_EQ(b->custom_minimum_size().x, wide);  // the width only grows
    b->set_custom_minimum_size({400, 30});
    b->_refit();
    EXPECT_EQ(b->custom_minimum_size(), (Vec2{400, 72}));  // a wider width stays, the height is the kind's
}

TEST_F(UiButtonTest, KeyboardFocusShowsTheRingGrowsAndSoundsAndAClickDoesNot) {
    UiButton* first = button("One", Kind::SECONDARY, {100, 100});
    UiButton* second = button("Two", Kind::SECONDARY, {100, 300});
    first->grab_focus();
    sounds.clear();
    key(Key::TAB);
    ASSERT_TRUE(second->has_focus());
    EXPECT_TRUE(second->ring_shown());
    EXPECT_EQ(heard(), "hover");
    run_for(0.2);
    EXPECT_FLOAT_EQ(second->scale.x, UiTheme::HOVER_SCALE);
    EXPECT_EQ(second->glow(), 1.0f);

    // A click on the focused button: the ring goes, and hovering it again is silent.
    sounds.clear();
    click(centre(second));
    EXPECT_TRUE(second->pointer_flag());
    EXPECT_FALSE(second->ring_shown());
    // Leaving and entering again would otherwise log a hover; the log below holds just the press
    // of the click.
    move_to({700, 600});
    move_to(centre(second));
    EXPECT_EQ(heard(), "press");
    // Until the focus leaves it.
    key(Key::TAB);
    EXPECT_FALSE(second->pointer_flag());
    sounds.clear();
    move_to({700, 600});
    move_to(centre(second));
    EXPECT_EQ(heard(), "hover");

    // Focus taken by a click shows no ring and makes no sound at all.
    UiButton* third = button("Three", Kind::SECONDARY, {400, 100});
    sounds.clear();
    // Press and release are sent apart to show that the press already takes the focus.
    press(centre(third));
    EXPECT_TRUE(third->has_focus());
    EXPECT_FALSE(third->ring_shown());
    release(centre(third));
    EXPECT_EQ(heard(), "press");
    run_for(0.3);
    EXPECT_FLOAT_EQ(third->scale.x, UiTheme::HOVER_SCALE);  // the pointer is still over it
}

TEST_F(UiButtonTest, ADisabledButtonNeitherGrowsNorGlowsNorSounds) {
    UiButton* b = button("Off", Kind::SECONDARY);
    b->icon_name = "gear";
    b->set_disabled(true);
    sounds.clear();
    move_to(centre(b));
    run_for(0.2);
    EXPECT_EQ(b->scale, (Vec2{1, 1}));
    EXPECT_EQ(b->glow(), 0.0f);
    EXPECT_TRUE(sounds.empty());
    click(centre(b));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(b->caption_color(), UiTheme::text_faint());

    // The lead icon of a dark body keeps its light; the icon of the other kinds fades with the text.
    struct Case {
        Kind kind;
        bool faint;
    };
    for (const Case c : {Case{Kind::SECONDARY, false}, Case{Kind::TAB, false}, Case{Kind::PRIMARY, true},
                         Case{Kind::GHOST, true}, Case{Kind::ICON, true}, Case{Kind::ROUND, true}}) {
        SCOPED_TRACE(int(c.kind));
        auto k = UiButton::make("x", c.kind, "gear");
        k->set_disabled(true);
        if (c.faint)
            EXPECT_EQ(k->icon_color(), UiTheme::text_faint());
        else
            EXPECT_EQ(k->icon_color().a, 0.75f);
    }
}

TEST_F(UiButtonTest, ASelectedTabIsSolidAndPressingATabSaysTab) {
    auto group = std::make_shared<engine::ButtonGroup>();
    UiButton* a = button("Audio", Kind::TAB, {100, 100});
    UiButton* v = button("Video", Kind::TAB, {300, 100});
    for (UiButton* t : {a, v}) {
        // A click leaves a tab selected only in toggle mode, and the shared group is what then
        // deselects the other.
        t->set_toggle_mode(true);
        t->set_button_group(group);
    }
    sounds.clear();
    click(centre(v));
    EXPECT_TRUE(v->is_selected());
    EXPECT_FALSE(a->is_selected());
    EXPECT_TRUE(v->is_solid());
    EXPECT_EQ(v->caption_color(), UiTheme::on_accent());
    EXPECT_EQ(a->caption_color(), UiTheme::text());
    // No frame runs after the click, so the shader parameter must follow the selection at once.
    EXPECT_EQ(v->skin_material()->get("selected")[0], 1.0f);
    EXPECT_EQ(a->skin_material()->get("selected")[0], 0.0f);
    EXPECT_EQ(heard(), "tab");
}

TEST_F(UiButtonTest, PressAndReleaseAnimateAndJumpAtReducedMotionTwo) {
    UiButton* b = button("Go");
    // The signals are emitted directly, with no pointer over the button, so the scale returns to 1
    // and not to the hover scale.
    b->button_down.emit();
    run_for(0.1);
    EXPECT_FLOAT_EQ(b->scale.x, UiTheme::PRESS_SCALE);
    EXPECT_EQ(b->press(), 1.0f);
    EXPECT_EQ(b->pivot, b->size() * 0.5f);
    b->button_up.emit();
    // One frame of 0.09 s falls inside the release animation: the press value is on its way down
    // but not yet 0.
    frame(0.09);
    EXPECT_GT(b->press(), 0.0f);
    run_for(0.2);
    EXPECT_EQ(b->press(), 0.0f);
    EXPECT_FLOAT_EQ(b->scale.x, 1.0f);

    motion(2);
    b->button_down.emit();
    EXPECT_FLOAT_EQ(b->scale.x, UiTheme::PRESS_SCALE);  // at once, without a frame
    EXPECT_EQ(b->skin_material()->get("press")[0], 1.0f);
    b->button_up.emit();
    EXPECT_FLOAT_EQ(b->scale.x, 1.0f);
}

TEST_F(UiButtonTest, HitsAreTheButtonsScaledRectNeverItsSkin) {
    UiButton* b = button("Hit", Kind::SECONDARY, {200, 200});
    const Vec2 size = b->size();
    // The skin reaches 40 px past the button on each side, which makes it 80 larger both ways.
    EXPECT_EQ(b->skin()->size(), (size + Vec2{80, 80}));
    EXPECT_EQ(b->skin()->position, (Vec2{-40, -40}));
    // x = 180 is over the skin but left of the button, and the screen behind ignores the pointer,
    // so nothing is hit.
    EXPECT_EQ(app().gui().control_at({200 - 20, 200 + size.y * 0.5f}), nullptr);  // on the skin's glow
    EXPECT_EQ(app().gui().control_at(centre(b)), b);
    b->scale = {0.5f, 0.5f};  // about its centre
    // At half scale the left edge moves in by a quarter of the width. The button is at least 60
    // wide, so the edge is at 215 or more and x = 204 misses it.
    EXPECT_EQ(app().gui().control_at({200 + 4, 200 + size.y * 0.5f}), nullptr);
    EXPECT_EQ(app().gui().control_at(centre(b)), b);
}

}  // namespace
}  // namespace quenlark::ui
