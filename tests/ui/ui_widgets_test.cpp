/*
 * Drives the interface kit's widgets as a player or a screen would, with keys, clicks, setters and
 * frames, and checks the state, geometry, signals and sounds that come out. Widgets that need
 * input, sound or layout are added to the fixture's tree; plain calculations are asked of objects
 * on the stack. Positions of laid-out children hold once the interface has settled, so the tests
 * settle before reading them or clicking on them. The recorded sounds and tab changes pile up, so
 * they are cleared before a step that checks them afresh.
 */
#include "core/game.h"
#include "engine/gfx/material.h"
#include "ui/glass_panel.h"
#include "ui/switch_button.h"
#include "ui/tier_emblem.h"
#include "ui/ui_bar.h"
#include "ui/ui_button.h"
#include "ui/ui_tabs.h"
#include "ui/ui_theme.h"
#include "ui/ui_transition.h"
#include "core/platform_facts.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace quenlark::ui {
namespace {

using engine::Key;
using engine::Rect2;
using engine::Vec2;

class UiWidgetsTest : public test::UiTest {
protected:
    // The recorder is connected after the tabs are added, so changes holds just what later steps
    // emit. The tree owns the strip; the returned pointer is borrowed.
    UiTabs* three_tabs() {
        auto t = std::make_unique<UiTabs>();
        UiTabs* tabs = add(std::move(t), {100, 100}, {700, 60});
        tabs->add_tab("One");
        tabs->add_tab("Two", "gear");
        tabs->add_tab("Three");
        tabs->tab_changed.connect([this](int i) { changes.push_back(i); });
        return tabs;
    }
    std::vector<int> changes;
};

TEST_F(UiWidgetsTest, TabKeysStepWithoutWrappingAndAreConsumedEvenAtTheEnds) {
    UiTabs* tabs = three_tabs();
    EXPECT_TRUE(tabs->buttons[0]->is_pressed());
    EXPECT_EQ(tabs->buttons[1]->name(), "Tab1");
    // Starts from the last tab, then drops what this step itself recorded.
    tabs->select(2);
    changes.clear();
    sounds.clear();
    EXPECT_TRUE(key(Key::E));  // past the last tab: nothing happens, but the key is spent
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(key(Key::Q));
    EXPECT_EQ(tabs->current, 1);
    EXPECT_EQ(heard(), "tab");
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_TRUE(pad(engine::JoyButton::LEFT_SHOULDER));
    EXPECT_EQ(tabs->current, 0);
    EXPECT_FALSE(route(engine::InputEvent::make_key(Key::E, true, {}, true)));  // a repeat is left alone
    EXPECT_TRUE(tabs->buttons[0]->is_pressed());
    EXPECT_FALSE(tabs->buttons[1]->is_pressed());

    // Clicking the selected tab sounds but changes nothing; another tab selects it.
    changes.clear();
    sounds.clear();
    const UiButton* two = tabs->buttons[1];
    // The buttons need their final places before the click is aimed at the middle of one.
    app().gui().settle();
    click(two->global_rect().position + two->size() * 0.5f);
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_EQ(heard(), "tab");

    // select keeps to the tabs there are, and of the current one emits nothing.
    changes.clear();
    // 5 is clamped to 2 and emits 2, selecting 2 again is silent, and -3 is clamped to 0 and emits
    // 0.
    tabs->select(5);
    tabs->select(2);
    tabs->select(-3);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
    UiTabs empty;
    empty.select(3);  // nothing to select: nothing happens
    EXPECT_EQ(empty.current, 0);
}

TEST_F(UiWidgetsTest, TabKeysAreIgnoredWhileHiddenAndWhileTheCurtainRuns) {
    UiTabs* tabs = three_tabs();
    tabs->visible = false;
    EXPECT_FALSE(key(Key::E));
    tabs->visible = true;

    // Gives the game a real curtain, so that changing the scene starts a transition. The assertion
    // below makes sure it is still running; otherwise the refused key would prove nothing.
    core::Game::InterfaceHooks hooks;
    hooks.make_curtain = [] { return std::make_unique<UiTransition>(); };
    game().set_interface(std::move(hooks));
    game().register_scene("test/a", [] { return std::make_unique<engine::Node>("a"); });
    game().goto_scene("test/a");
    frame();
    ASSERT_TRUE(game().transition_busy());
    EXPECT_FALSE(key(Key::E));
    EXPECT_EQ(tabs->current, 0);
}

TEST(UiTabsHeight, AStripWrapsIntoRowsOfTheTallestButton) {
    UiTabs tabs;
    for (const char* c : {"a", "b", "c"}) tabs.add_tab(c)->set_custom_minimum_size({200, 56});
    // Rows are 8 px apart. 420 px holds two of the 200 px buttons, so there are two rows: 56 + 8 +
    // 56 = 120. 620 px holds all three, and 100 px, narrower than one button, still puts one in
    // each row.
    EXPECT_EQ(tabs.height_for(420), 120);
    EXPECT_EQ(tabs.height_for(620), 56);
    EXPECT_EQ(tabs.height_for(100), 3 * 56 + 2 * 8);
}

TEST_F(UiWidgetsTest, BarFiguresFillAndMarker) {
    auto made = std::make_unique<UiBar>("", 57.9, 274);  // a 200 px track without a caption
    UiBar* bar = add(std::move(made), {0, 0}, {274, 30});
    EXPECT_EQ(bar->figures(), "57%");
    settings().set_value("language", "ru", false);
    EXPECT_EQ(bar->figures(), "57 %");
    settings().set_value("language", "en", false);
    // The figures take 74 of the 274 px, and the 8 px track is centred in the height of 30: (30 -
    // 8) / 2 = 11.
    EXPECT_EQ(bar->track(), (Rect2{0, 11, 200, 8}));

    bar->set_value(1);
    EXPECT_EQ(bar->fill(), (Rect2{0, 11, 8, 8}));  // 2 px grows to a round end
    bar->set_value(0.4);
    EXPECT_EQ(bar->fill().size.x, 0.0f);  // under a pixel: no fill
    bar->set_value(250);
    EXPECT_EQ(bar->value, 100);
    EXPECT_EQ(bar->marker_rect().size.x, 0.0f);
    bar->marker = 100;
    // Centred on the value's place at x = 200: 3 px wide, it starts at 198.5 and reaches past the
    // track's end. It stands 5 px above and below the track.
    EXPECT_EQ(bar->marker_rect(), (Rect2{198.5f, 6, 3, 18}));

    bar->caption = "Best";
    // The caption takes its room from the left: the track still ends at 200 but now starts at 150.
    EXPECT_EQ(bar->track().position.x, 150);
    EXPECT_EQ(bar->track().size.x, 50);
}

TEST_F(UiWidgetsTest, ASwitchSlidesFromWhereItsKnobIsAndSetsSilentlyAtOnce) {
    auto made = std::make_unique<SwitchButton>(false);
    SwitchButton* sw = add(std::move(made), {100, 100}, {120, 56});
    sw->set_pressed(true);
    EXPECT_EQ(sw->knob_t(), 0.0f);
    frame(0.07);
    EXPECT_NEAR(sw->knob_t(), 0.5f, 0.01);
    sw->set_pressed(false);  // within the slide: back from where the knob is
    // Turning back must not make the knob jump. The way back takes the full time again although it
    // is half as long, so 0.07 s later the knob has covered half of 0.5 and stands at 0.25.
    EXPECT_NEAR(sw->knob_t(), 0.5f, 0.01);
    frame(0.07);
    EXPECT_NEAR(sw->knob_t(), 0.25f, 0.01);
    run_for(0.2);
    EXPECT_EQ(sw->knob_t(), 0.0f);
    EXPECT_EQ(heard(), "toggle toggle");

    sounds.clear();
    sw->set_pressed_no_signal(true);
    EXPECT_EQ(sw->knob_t(), 1.0f);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(SwitchButton(true).knob_t(), 1.0f);

    motion(2);  // the slide keeps its time even so
    sw->set_pressed(false);
    frame(0.07);
    EXPECT_NEAR(sw->knob_t(), 0.5f, 0.01);
}

TEST(UiTierEmblem, TiersDrawRisingBarsARingOrACrownWithDots) {
    const TierEmblem::Look tutorial = TierEmblem::look_of(0, false);
    EXPECT_TRUE(tutorial.ring);
    EXPECT_EQ(tutorial.bars, 0);
    EXPECT_EQ(TierEmblem::look_of(5, false).bars, 5);
    EXPECT_FALSE(TierEmblem::look_of(5, false).crown);
    EXPECT_EQ(TierEmblem::look_of(5, false).hex_line, UiTheme::accent);

    const TierEmblem::Look demon = TierEmblem::look_of(6, false);
    EXPECT_TRUE(demon.crown);
    // Dots count the tiers above 5: one for tier 6, three for tier 8.
    EXPECT_EQ(demon.dots, 1);
    EXPECT_EQ(demon.hex_line, UiTheme::accent.lerp(UiTheme::DANGER, 0.7f));

    const TierEmblem::Look locked = TierEmblem::look_of(8, true);
    // Locking takes away the fill and the colours but keeps the shape, so crown and dots still
    // tell the tier.
    EXPECT_FALSE(locked.hex_fill.has_value());
    EXPECT_EQ(locked.hex_line, UiTheme::text_faint());  // no red tint
    EXPECT_EQ(locked.ink, UiTheme::text_faint());
    EXPECT_TRUE(locked.crown);
    EXPECT_EQ(locked.dots, 3);
}

TEST_F(UiWidgetsTest, GlassPanelsFrameAndLayOutTheirChildrenInsideThePadding) {
    EXPECT_EQ(GlassPanel(-1, 16).frame, 2.0f);
    EXPECT_EQ(GlassPanel(-1, 16).radius, 16.0f);
    EXPECT_EQ(GlassPanel(-1, 24).frame, 3.0f);
    EXPECT_EQ(GlassPanel().frame, 3.0f);
    EXPECT_EQ(GlassPanel().radius, UiTheme::R_LG);
    EXPECT_EQ(GlassPanel(10).padding, (std::array<float, 4>{10, 10, 10, 10}));

    GlassPanel* panel = add(std::make_unique<GlassPanel>(), {100, 100});
    auto child = std::make_unique<engine::Control>();
    child->set_custom_minimum_size({200, 80});
    engine::Control* c = panel->add_child(std::move(child));
    app().gui().settle();
    // The default padding is 32 px at the sides and 24 above and below: 200 + 64 = 264 and 80 + 48
    // = 128. At 400 x 300 the child is stretched to the 336 x 252 left inside.
    EXPECT_EQ(panel->combined_minimum_size(), (Vec2{264, 128}));
    panel->set_size({400, 300});
    app().gui().settle();
    EXPECT_EQ(c->rect(), (Rect2{32, 24, 336, 252}));
    c->visible = false;
    app().gui().settle();
    EXPECT_EQ(panel->combined_minimum_size(), (Vec2{64, 48}));  // the paddings alone
    EXPECT_EQ(panel->mouse_filter, engine::MouseFilter::STOP);
    EXPECT_EQ(panel->glass()->get("rect_size")[0], 400.0f);
}

TEST_F(UiWidgetsTest, PanelsTurnFromFlatToBlurredGlassWhenTheQualityRisesOnThePhone) {
    core::PlatformFacts phone = core::PlatformFacts::get();
    phone.native_phone = true;
    core::PlatformFacts::set(phone);
    settings().set_value("quality", 1, false);
    GlassPanel* panel = add(std::make_unique<GlassPanel>(), {0, 0}, {300, 200});
    EXPECT_FALSE(panel->is_blurred());
    EXPECT_EQ(panel->glass()->shader().name(), GlassPanel::FLAT);
    // Flat glass has no blur to hide what is behind it, so its tint is denser than the 0.85 of the
    // blurred kind.
    EXPECT_FLOAT_EQ(panel->glass()->get("tint_alpha")[0], 0.9f);
    EXPECT_EQ(panel->glass()->get("blur_lod")[0], 0.0f);

    settings().set_value("quality", 2, false);
    // The same panel must follow the theme's change signal, swapping shader, tint and blur in
    // place without being built again.
    UiTheme::notifier().changed.emit();
    EXPECT_TRUE(panel->is_blurred());
    EXPECT_EQ(panel->glass()->shader().name(), GlassPanel::BLURRED);
    EXPECT_FLOAT_EQ(panel->glass()->get("tint_alpha")[0], 0.85f);
    EXPECT_FLOAT_EQ(panel->glass()->get("blur_lod")[0], 3.4f);
    EXPECT_TRUE(panel->glass()->shader().reads_screen());
}

}  // namespace
}  // namespace quenlark::ui
