/*
 * Checks the in-play overlay together with its pause and results panels. Rules that need no
 * running game, such as the layout, the bar's shapes, the coin looks and the star count, are
 * static functions tested from tables. The other tests start the headless game through the
 * fixture, drive the overlay with calls, synthetic input and fixed frames, and then read its
 * state, signals and sounds. Reading signals with took() or sounds with heard() also empties that
 * log, so each such check covers what happened since the last one, and moving one changes what the
 * next sees.
 */
#include "core/game.h"
#include "core/garage.h"
#include "core/locale/l.h"
#include "core/perf.h"
#include "core/progress.h"
#include "engine/canvas/viewport.h"
#include "engine/gui/label.h"
#include "engine/gui/slider.h"
#include "engine/gui/texture_rect.h"
#include "hud_fixture.h"
#include "ui/glass_panel.h"
#include "ui/pause_panel.h"
#include "ui/results_panel.h"
#include "ui/ui_bar.h"
#include "ui/ui_button.h"
#include "ui/ui_theme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenlark::ui {
namespace {

using engine::Key;
using engine::Rect2;
using engine::Vec2;

// The tolerance of 0.01 absorbs float rounding in scaled sizes such as 84 * 1.3. The trace names
// the piece, since the four checks would otherwise look alike for each rectangle.
void expect_rect(const Rect2& got, const Rect2& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.position.x, want.position.x, 0.01f);
    EXPECT_NEAR(got.position.y, want.position.y, 0.01f);
    EXPECT_NEAR(got.size.x, want.size.x, 0.01f);
    EXPECT_NEAR(got.size.y, want.size.y, 0.01f);
}

// The bar starts at 27% of the view's width and takes 46% of it: 345.6 and 588.8 of 1280. Its top
// is 24 * k under the safe top, so 31.2 at k 1.3 and 20 + 24 = 44 with the notch. Margins at the
// screen edges do not scale: the pause button grows from 72 to 93.6, yet its right edge stays at
// 1256, 24 short of the view.
TEST(HudLayout, PlacesEveryPieceForTheViewItsSafeAreaAndTheScale) {
    struct Case {
        const char* name;
        Rect2 view, safe;
        float k;
        Rect2 bar, pct, band, pause, cp_add, cp_remove;
        Vec2 tag;
        float panel_top;  // of a 800 x 400 pause panel
    };
    const Rect2 hd{0, 0, 1280, 720};
    // The wide window shows 1600 x 720 units; its safe area leaves 40 at the left and right and 20
    // at the top for a notch.
    const Rect2 wide{0, 0, 1600, 720}, notch{40, 20, 1520, 680};
    const Case cases[] = {
        {"1280x720 at k 1", hd, hd, 1.0f, {345.6f, 24, 588.8f, 16}, {950.4f, 14, 110, 36}, {0, 0, 1280, 110},
         {1184, 12, 72, 72}, {24, 612, 84, 84}, {124, 612, 84, 84}, {32, 22}, 147.2f},
        {"1280x720 at k 1.3", hd, hd, 1.3f, {345.6f, 31.2f, 588.8f, 20.8f}, {950.4f, 18.2f, 143, 46.8f},
         {0, 0, 1280, 143}, {1162.4f, 12, 93.6f, 93.6f}, {24, 586.8f, 109.2f, 109.2f},
         {149.2f, 586.8f, 109.2f, 109.2f}, {32, 28.6f}, 147.2f},
        {"wide with a safe area at k 1", wide, notch, 1.0f, {432, 44, 736, 16}, {1184, 34, 110, 36},
         {0, 0, 1600, 130}, {1464, 32, 72, 72}, {64, 612, 84, 84}, {164, 612, 84, 84}, {72, 42}, 147.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 400 high pause panel gets 46% of the free height above it: (720 - 400) * 0.46 =
        // 147.2. The 700 high results panel would start at 9.2 by the same rule, which is where
        // the limit of 20 below the safe top takes over.
        const HudLayout l = HudLayout::compute(c.view, c.safe, c.k, {800, 400}, {600, 700});
        expect_rect(l.bar, c.bar, "bar");
        expect_rect(l.pct_label, c.pct, "percent");
        expect_rect(l.top_band, c.band, "top band");
        expect_rect(l.pause_button, c.pause, "pause button");
        expect_rect(l.cp_add, c.cp_add, "cp_add");
        expect_rect(l.cp_remove, c.cp_remove, "cp_remove");
        EXPECT_NEAR(l.practice_tag.x, c.tag.x, 0.01f);
        EXPECT_NEAR(l.practice_tag.y, c.tag.y, 0.01f);
        // The death, best and countdown lines span the view and do not scale.
        expect_rect(l.death, {0, 216, c.view.size.x, 90}, "death");
        expect_rect(l.new_best, {0, 308, c.view.size.x, 40}, "new best");
        expect_rect(l.countdown, {0, 280, c.view.size.x, 160}, "countdown");
        expect_rect(l.pause_panel, {(c.view.size.x - 800) * 0.5f, c.panel_top, 800, 400}, "pause panel");
        // A panel taller than the view keeps clear of the safe top.
        EXPECT_NEAR(l.results_panel.position.y, c.safe.position.y + 20, 0.01f);
    }
}

// At k 1 the track is 5 high and centred in the 16 high bar, so it starts at (16 - 5) / 2 = 5.5.
// Percents outside the range are clamped, and NaN draws neither fill nor marker.
TEST(HudBar, DrawsNoFillAtZeroANarrowFillAsWideAsTheTrackIsHighAndNoMarkerUpToHalfAPercent) {
    struct Case {
        double pct, best;
        bool fill;
        float fill_w;
        bool marker;
        float marker_x;  // the line's centre
    };
    const float w = 588.8f;
    const Case cases[] = {
        {0, 0, false, 0, false, 0},
        {0.05, 0.5, false, 0, false, 0},         // 0.29 px of fill: none; a best of 0.5: no marker
        {0.2, 0.51, true, 5, true, w * 0.0051f},  // 1.2 px of fill drawn as wide as the track (5 px)
        {50, 80, true, w * 0.5f, true, w * 0.8f},
        {130, 250, true, w, true, w},  // kept to the bar
        {NAN, NAN, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pct);
        const HudBar::Shapes s = HudBar::shapes(w, 16, 1.0f, c.pct, c.best);
        expect_rect(s.track, {0, 5.5f, w, 5}, "track");
        EXPECT_EQ(s.has_fill, c.fill);
        if (c.fill) expect_rect(s.fill, {0, 5.5f, c.fill_w, 5}, "fill");
        EXPECT_EQ(s.has_marker, c.marker);
        if (c.marker) {
            // Marker and cap are centred on the best, so near zero they may pass the bar's left
            // end: for 0.51 the centre is about 3.0 and the 7 wide cap starts at about -0.5.
            expect_rect(s.marker, {c.marker_x - 1.5f, 0, 3, 16}, "marker");
            expect_rect(s.cap, {c.marker_x - 3.5f, 0, 7, 2}, "cap");
        }
    }
    // The head turns from the first accent to the second as the run nears the finish.
    EXPECT_EQ(HudBar::shapes(w, 16, 1, 100, 0).head, UiTheme::accent2);
    // The colour follows the percent as a fraction: 0.2% gives a weight of 0.002.
    EXPECT_EQ(HudBar::shapes(w, 16, 1, 0.2, 0).head, UiTheme::accent.lerp(UiTheme::accent2, 0.002f));
}

using HudOverlay = test::HudTest;

TEST_F(HudOverlay, WritesTheExclusionListPauseFirstCheckpointsOnlyInPracticeAndKeepsPauseWhileHidden) {
    Hud& h = boot();
    // The excluded area is larger than the button drawn, by a margin of 12 here and 10 for the
    // checkpoint buttons. The position in the list matters too: the pause rectangle comes first in
    // each list checked here.
    const Rect2 pause = h.layout().pause_button.grown(12);
    EXPECT_EQ(h.pause_rect(), pause);
    EXPECT_EQ(owner->exclude, std::vector<Rect2>{pause});

    h.setup(nullptr, true);
    const std::vector<Rect2> practice{pause, h.layout().cp_add.grown(10), h.layout().cp_remove.grown(10)};
    EXPECT_EQ(owner->exclude, practice);
    EXPECT_EQ(h.cp_add_button()->rect(), h.layout().cp_add);

    h.show_pause();
    EXPECT_FALSE(h.pause_button()->visible);
    EXPECT_TRUE(h.modal_dim()->visible);
    EXPECT_EQ(owner->exclude, practice);  // the hidden button's rectangle stays first
    h.hide_panels();
    EXPECT_TRUE(h.pause_button()->visible);

    // Leaving practice must take the checkpoint rectangles out again, or the collector would go on
    // ignoring input in two places where no button is shown.
    h.setup(nullptr, false);
    EXPECT_EQ(owner->exclude, std::vector<Rect2>{pause});
}

TEST_F(HudOverlay, WithNohudShowsNothingYetLaysOutWritesTheListAndEmits) {
    Hud& h = boot({"--nohud"});
    // Practice is on so that the list has three entries, which shows that a hidden overlay is
    // still laid out in full.
    h.setup(nullptr, true);
    EXPECT_FALSE(h.visible);
    EXPECT_EQ(owner->exclude.size(), 3u);
    EXPECT_EQ(owner->exclude[0], h.pause_rect());
    h.show_pause();
    key(Key::ENTER);  // Resume has the focus, shown or not
    EXPECT_EQ(took(), "resume");
}

TEST_F(HudOverlay, WithoutACollectorWritesNothingAndOtherwiseWorks) {
    Hud& h = boot({}, false);
    h.setup(nullptr, true);
    h.show_pause();
    h.hide_panels();
    EXPECT_EQ(owner->writes, 0);

    // A collector that goes is forgotten.
    auto other = std::make_unique<test::FakeOwner>();
    // Handing over a collector while the overlay is already in the tree writes the list at once,
    // without waiting for the next setup().
    h.set_input(other.get());
    EXPECT_EQ(other->writes, 1);
    test::FakeOwner* raw = tree().root()->add_child(std::move(other));
    tree().root()->remove_child(raw);  // destroyed
    // Setting up writes the list to a collector when there is one. The overlay must have dropped
    // its pointer by now, or this call would write to a destroyed node.
    h.setup(nullptr, false);
}

TEST_F(HudOverlay, RedrawsTheBarAndRewritesThePercentOnlyForAMoveOfAHundredthOrMore) {
    Hud& h = boot();
    h.set_progress(10.4, 20);
    (void)h.bar()->canvas();
    // The count is read after canvas(), so a redraw still pending from the first progress is not
    // taken for one caused by the next call.
    const int draws = h.bar()->draw_count();
    EXPECT_EQ(h.pct_label()->text(), "10%");
    // Both values move by 0.009, less than a hundredth, so the bar is not drawn again and
    // shown_pct() stays at 10.4.
    h.set_progress(10.409, 20.009);
    (void)h.bar()->canvas();
    EXPECT_EQ(h.bar()->draw_count(), draws);
    EXPECT_DOUBLE_EQ(h.shown_pct(), 10.4);
    // The move is measured from the values last shown, not from those last passed in: 20.01 is
    // only 0.001 above the previous call but 0.01 above the 20 on the bar. Measuring from the last
    // call would let a slow run creep on without a redraw.
    h.set_progress(10.4, 20.01);
    (void)h.bar()->canvas();
    EXPECT_EQ(h.bar()->draw_count(), draws + 1);
    // The label cuts the fraction off, so 99.99 reads 99% and an unfinished run never appears as
    // 100%.
    h.set_progress(99.99, 20.01);
    EXPECT_EQ(h.pct_label()->text(), "99%");
}

TEST_F(HudOverlay, FollowsTheShowPercentSettingLive) {
    Hud& h = boot();
    EXPECT_TRUE(h.pct_label()->visible);
    // No setup() or frame comes between the change and the check, so the overlay has to react to
    // the setting's change itself.
    settings().set_value("show_percent", false, false);
    EXPECT_FALSE(h.pct_label()->visible);
    settings().set_value("show_percent", true, false);
    EXPECT_TRUE(h.pct_label()->visible);
}

TEST_F(HudOverlay, ScalesWithBigHudAsSetWhenItWasBuilt) {
    start({"--set_big_hud=1"});
    auto made = std::make_unique<Hud>();
    Hud* h = tree().root()->add_child(std::move(made));
    EXPECT_FLOAT_EQ(h->k(), 1.3f);
    EXPECT_EQ(h->pct_label()->font_size(), 28);
    EXPECT_EQ(h->practice_tag()->font_size(), 23);
    // The button's base size of 72 times 1.3 gives 93.6.
    EXPECT_NEAR(h->pause_button()->size().x, 93.6f, 0.01f);
    settings().set_value("big_hud", false, false);
    // The scale is taken once, when the overlay is built. Neither the changed setting nor a new
    // setup() alters it, so a running overlay keeps one size throughout.
    h->setup(nullptr, false);
    EXPECT_FLOAT_EQ(h->k(), 1.3f);
}

TEST_F(HudOverlay, ShowsTheDeathWithANewBestAndThenWithoutOne) {
    Hud& h = boot();
    h.show_death(42.7, 42.7, true);
    EXPECT_TRUE(h.death_visible());
    EXPECT_EQ(h.death_text(), "42%");
    EXPECT_TRUE(h.new_best_visible());
    EXPECT_EQ(h.new_best_text(), "NEW BEST 42%");
    EXPECT_EQ(heard(), "sfx_new_best");
    h.hide_death();
    // The same overlay shows both deaths, so the second has to clear the new-best line left by the
    // first. The empty sound log confirms that the new-best sound belongs to a record alone.
    h.show_death(30.2, 42.7, false);
    EXPECT_EQ(h.death_text(), "30%");
    EXPECT_FALSE(h.new_best_visible());
    EXPECT_EQ(heard(), "");
    h.hide_death();
    EXPECT_FALSE(h.death_visible());
}

// With a beat of 0.5 s the first digit changes between 0.44 and 0.46 s and the last one goes
// between 1.34 and 1.37 s, which fits three digits of 0.45 s, nine tenths of a beat each.
TEST_F(HudOverlay, CountsDownThreeDigitsOnTheBeatRestartsAtThreeAndStopsForThePause) {
    Hud& h = boot();
    h.show_countdown(0.5);  // 120 BPM
    EXPECT_EQ(h.countdown_text(), "3");
    EXPECT_EQ(heard(), "count_beat");
    EXPECT_FLOAT_EQ(h.countdown_label()->scale.x, 1.15f);
    run_for(0.44);
    EXPECT_EQ(h.countdown_text(), "3");
    EXPECT_LT(h.countdown_label()->modulate.a, 0.3f);  // faded toward 0.2
    run_for(0.02);
    EXPECT_EQ(h.countdown_text(), "2");
    run_for(0.45);
    EXPECT_EQ(h.countdown_text(), "1");
    // Two beats, for 2 and 1: the beat of the 3 was already taken from the log above.
    EXPECT_EQ(heard(), "count_beat count_beat");
    run_for(0.43);
    EXPECT_EQ(h.countdown_text(), "1");
    run_for(0.03);
    EXPECT_EQ(h.countdown_text(), "");
    EXPECT_FALSE(h.countdown_running());

    h.show_countdown(0.5);
    run_for(0.5);
    EXPECT_EQ(h.countdown_text(), "2");
    // Starting again in the middle of a countdown goes back to 3 rather than carrying on from the
    // 2.
    h.show_countdown(0.5);
    EXPECT_EQ(h.countdown_text(), "3");
    run_for(0.2);
    h.show_pause();
    EXPECT_EQ(h.countdown_text(), "");
    EXPECT_FALSE(h.countdown_running());
    // Throws away the beats and the panel's focus sound so far. The 1.5 s that follow are longer
    // than a whole countdown, so a beat left running behind the pause would be heard.
    heard();
    run_for(1.5);
    EXPECT_EQ(heard(), "");
}

// Toasts raised together begin 0.35 s apart, by slot: at 0, 0.35 and 0.70 s. The looks at 0.05,
// 0.4 and 0.75 s each fall just after one begins.
TEST_F(HudOverlay, StaggersToastsRaisedTogetherAndGivesALaterOneTheLiveCount) {
    Hud& h = boot();
    h.toast("one", "s1");
    h.toast("two", "s2");
    h.toast("three");
    const auto t = h.toasts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].second, 0);
    EXPECT_EQ(t[1].second, 1);
    EXPECT_EQ(t[2].second, 2);
    EXPECT_EQ(h.live_toasts(), 3);
    // Stacked under the bar, centred.
    const float pitch = t[0].first->size().y + 10;
    EXPECT_NEAR(t[0].first->position.y, h.layout().bar.position.y + 56, 0.01f);
    EXPECT_NEAR(t[2].first->position.y, h.layout().bar.position.y + 56 + 2 * pitch, 0.01f);
    // 640 is the middle of the 1280 wide view. The centre is compared, not the left edge, because
    // the panel's width may differ with its text.
    EXPECT_NEAR(t[1].first->position.x + t[1].first->size().x * 0.5f, 640, 0.5f);

    struct Look {
        double at;
        bool shown[3];
    };
    const Look looks[] = {{0.05, {true, false, false}}, {0.4, {true, true, false}}, {0.75, {true, true, true}}};
    double now = 0;
    for (const Look& l : looks) {
        // The times in the table count from the start, so this runs just the part not yet passed.
        run_for(l.at - now);
        now = l.at;
        SCOPED_TRACE(l.at);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t[size_t(i)].first->modulate.a > 0, l.shown[i]) << i;
    }
    EXPECT_EQ(heard(), "s1 s2");  // each when its toast begins; the third has none
    run_for(2.67 - now);
    EXPECT_EQ(h.live_toasts(), 3);
    run_for(0.02);
    EXPECT_EQ(h.live_toasts(), 2);  // the first is gone 2.68 s after it began
    h.toast("four");
    EXPECT_EQ(h.toasts().back().second, 2);  // the live count, over the third still showing
    // The clock goes from 2.69 to 3.42 s, past the end of the third toast, which leaves "four" as
    // the one still alive.
    run_for(0.35 + 0.38);
    EXPECT_EQ(h.live_toasts(), 1);  // the second went at 3.03 s, the third at 3.38 s
}

TEST_F(HudOverlay, RaisesToastsForUnlocksAchievementsAndQualityChanges) {
    Hud& h = boot();
    struct Case {
        // The rows emit the services' own signals, so the test also covers the overlay's
        // connections to them. An empty sound stands for a silent toast, as with both quality
        // changes.
        std::function<void()> raise;
        std::string text, sound;
    };
    core::Services& s = services();
    const Case cases[] = {
        {[&] { s.progress.achievement_unlocked.emit("first_signal"); }, "Achievement: " + core::L::t("ACH_first_signal"),
         "sfx_achievement"},
        {[&] { s.progress.item_unlocked.emit("trail", "trail_03"); },
         "New in the garage: " + core::L::t("G_trail") + " — " + core::Garage::item_name("trail_03"), "sfx_unlock"},
        {[&] { s.progress.level_unlocked.emit("l01_neon_city"); },
         "Level unlocked: " + core::L::level_title("l01_neon_city"), "sfx_unlock"},
        {[&] { s.perf.quality_auto_changed.emit(0); }, "Graphics quality lowered for smoother play", ""},
        {[&] { s.perf.quality_auto_changed.emit(2); }, "High graphics quality enabled", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.raise();
        GlassPanel* panel = h.toasts().back().first;
        const auto* label = dynamic_cast<const engine::Label*>(panel->child(0));
        // Stops the test here if the panel is built differently, since the next line reads through
        // the pointer.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.text);
        // A toast lives 2.68 s, so after 3 s the next row starts with no toast alive and its own
        // begins at once, with its sound.
        run_for(3.0);  // the stagger is gone with the toast
        EXPECT_EQ(heard(), c.sound);
    }
}

TEST_F(HudOverlay, DemoPauseAsksForAPauseOnceAfterItsFrameTime) {
    boot({"--demo_pause=0.5"});
    // Checks at 0.45 and 0.55 s enclose the requested 0.5 s. The two further seconds show that the
    // request is not repeated, and the delay then reads -1, the value for no pending pause.
    run_for(0.45);
    EXPECT_EQ(took(), "");
    run_for(0.1);
    EXPECT_EQ(took(), "pause");
    run_for(2.0);
    EXPECT_EQ(took(), "");
    EXPECT_EQ(hud->demo_pause_delay(), -1);
}

// The whole text has to be a number, so "3s" is refused although it starts with one. "1e999" is
// too large for a double and is refused like "inf". Zero is valid and differs from -1, which means
// no demo pause.
TEST(HudDemoPause, TakesOnlyAFiniteNumberOfSecondsZeroOrMore) {
    struct Case {
        const char* text;
        double delay;
    };
    const Case cases[] = {{"1", 1},       {"0", 0},     {"2.5", 2.5},   {"-1", -1}, {"abc", -1},
                          {"nan", -1},    {"inf", -1},  {"", -1},       {"1e999", -1}, {"3s", -1}};
    for (const Case& c : cases) EXPECT_EQ(Hud::parse_demo_pause(c.text), c.delay) << c.text;
}

TEST_F(HudOverlay, CheckpointKeysActOnlyInPracticeWithNoPanelUpOnAFreshExactPress) {
    Hud& h = boot();
    struct Case {
        const char* name;
        bool practice;
        int panel;  // 0 none, 1 pause, 2 results
        Key key;
        engine::KeyMods mods;
        bool echo;
        const char* emits;
    };
    const engine::KeyMods none, ctrl{false, true, false, false};
    const Case cases[] = {
        {"Z in practice", true, 0, Key::Z, none, false, "cp_add"},
        {"X in practice", true, 0, Key::X, none, false, "cp_remove"},
        {"outside practice", false, 0, Key::Z, none, false, ""},
        {"pause panel up", true, 1, Key::Z, none, false, ""},
        {"results up", true, 2, Key::X, none, false, ""},
        {"a repeat", true, 0, Key::Z, none, true, ""},
        {"Ctrl+Z", true, 0, Key::Z, ctrl, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Practice is set before the panel goes up, and the panels are hidden after the key, so no
        // row inherits the state of the one before.
        h.setup(nullptr, c.practice);
        if (c.panel == 1) h.show_pause();
        if (c.panel == 2) h.show_results(1, 0, 1.0);
        // The key counts as handled exactly when a signal is expected. A refused Z or X has to
        // pass on through the tree instead of being swallowed.
        EXPECT_EQ(key(c.key, c.mods, c.echo), *c.emits != 0);
        h.hide_panels();
        EXPECT_EQ(took(), c.emits);
    }
}

TEST_F(HudOverlay, EveryButtonEmitsItsSignal) {
    Hud& h = boot();
    // Clicks aim at the centre of a control's current rectangle. With the animations finished at
    // once, a panel is not still moving when it is clicked.
    still();
    h.setup(nullptr, true);
    click(h.pause_button());
    click(h.cp_add_button());
    click(h.cp_remove_button());
    // The fixture lists signals by name, not by time, so pause comes last although it was clicked
    // first.
    EXPECT_EQ(took(), "cp_add cp_remove pause");

    struct Case {
        int panel;  // 1 pause, 2 results
        // A function rather than a pointer, so that the button is looked up after its panel has
        // been shown and filled.
        std::function<UiButton*()> button;
        const char* emits;
    };
    const Case cases[] = {
        {1, [&] { return h.pause_panel()->resume(); }, "resume"},
        {1, [&] { return h.pause_panel()->restart(); }, "restart"},
        {1, [&] { return h.pause_panel()->menu(); }, "menu"},
        {2, [&] { return h.results_panel()->menu(); }, "menu"},
        {2, [&] { return h.results_panel()->restart(); }, "restart"},
        {2, [&] { return h.results_panel()->next(); }, "next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emits);
        if (c.panel == 1)
            h.show_pause();
        else
            h.show_results(3, 10, 12.5);
        // The dim takes a press beside the panel.
        click(Vec2{5, 700});
        // Pressing outside the panel must neither resume the game nor reach anything behind the
        // dim.
        EXPECT_EQ(took(), "");
        click(c.button());
        EXPECT_EQ(took(), c.emits);
        h.hide_panels();
    }
}

TEST_F(HudOverlay, ThePracticeToggleAsksItsReceiverOrSwitchesPracticeByItself) {
    Hud& h = boot();
    still();
    game().level_id = "l01_neon_city";
    h.setup(nullptr, false);
    EXPECT_EQ(h.pause_panel()->practice_toggle()->caption, "Practice: off");
    std::vector<std::string> went;
    // Records where the game is sent. With no receiver for the toggle, the overlay itself turns
    // practice on and navigates to "play", keeping the level.
    game().navigated.connect(owner, [&](const std::string& key) { went.push_back(key); });

    h.show_pause();
    click(h.pause_panel()->practice_toggle());
    EXPECT_EQ(went, std::vector<std::string>{"play"});
    EXPECT_TRUE(game().practice);
    EXPECT_EQ(game().level_id, "l01_neon_city");

    int asked = 0;
    // Once someone is connected, the same click sends the signal alone. The overlay no longer
    // navigates, or the switch would be carried out twice.
    h.practice_toggle_requested.connect(owner, [&] { ++asked; });
    went.clear();
    click(h.pause_panel()->practice_toggle());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(went.empty());
}

TEST_F(HudOverlay, ThePausePanelShowsTheRunWithTheBestMarkerAtZeroAndTakesTheVolumesSilently) {
    Hud& h = boot();
    // Set without writing the file: the last check of this test needs the file to be absent, and
    // it also shows that opening and closing the panel saves nothing.
    settings().set_value("music", 0.3, false);
    settings().set_value("sfx", 0.65, false);
    h.set_progress(37.9, 0);
    // Empties the log so that the sounds checked below come from opening the panel alone.
    heard();
    h.show_pause();
    PausePanel& p = *h.pause_panel();
    // The figure is cut to 37%, while the bar below it keeps the exact 37.9.
    EXPECT_EQ(p.now_figure()->text(), "37%");
    EXPECT_EQ(p.best_figure()->text(), "0%");
    EXPECT_DOUBLE_EQ(p.bar()->value, 37.9);
    EXPECT_DOUBLE_EQ(p.bar()->marker, 0.0);
    // The panel's bar draws its marker even for a best of 0, unlike the overlay's bar, which has
    // none up to half a percent.
    EXPECT_TRUE(p.bar()->marker_rect().has_area());
    EXPECT_NEAR(p.music_slider()->value(), 0.3, 1e-9);
    EXPECT_NEAR(p.sfx_slider()->value(), 0.65, 1e-9);
    EXPECT_EQ(heard(), "ui:hover");  // Resume's focus by keys; the sliders make none
    EXPECT_FALSE(p.volumes_unsaved());
    EXPECT_TRUE(p.resume()->has_focus());
    // Focus wraps between Resume and Menu.
    key(Key::UP);
    EXPECT_TRUE(p.menu()->has_focus());
    key(Key::DOWN);
    EXPECT_TRUE(p.resume()->has_focus());
    h.hide_panels();
    EXPECT_FALSE(settings().path() && std::filesystem::exists(*settings().path()));
}

/// The settings file's music volume, or -1 when there is no file.
double music_on_disk(const core::Settings& s) {
    // Settings may have no path at all, which counts as no file.
    if (!s.path() || !std::filesystem::exists(*s.path())) return -1;
    // Parsing without exceptions turns broken text into a value that is not an object, so it gives
    // -1 as well, like a file without the music key. A check for -1 thus means that no volume can
    // be read back.
    const Json doc = Json::parse(test::HudTest::slurp(*s.path()), nullptr, false);
    return doc.is_object() && doc.contains("music") ? doc["music"].get<double>() : -1;
}

TEST_F(HudOverlay, AVolumeSteppedByKeysIsSavedOnceWhenThePanelHidesOrTheApplicationPauses) {
    Hud& h = boot();
    settings().set_value("music", 0.5, false);
    // Each press of Right adds 0.05, so two presses take 0.5 to 0.6. The setting changes at once,
    // but the file must wait until the panel hides, the application pauses or the overlay leaves
    // the tree.
    const auto step_music_up_twice = [&] {
        h.show_pause();
        h.pause_panel()->music_slider()->grab_focus();
        key(Key::RIGHT);
        key(Key::RIGHT);
        EXPECT_NEAR(settings().get_real("music"), 0.6, 1e-9);
        EXPECT_EQ(music_on_disk(settings()), -1);  // no key step writes the file
    };
    step_music_up_twice();
    EXPECT_EQ(heard(), "ui:hover ui:slider ui:slider");  // Resume's focus, then the two steps
    h.hide_panels();
    EXPECT_NEAR(music_on_disk(settings()), 0.6, 1e-9);
    // With the file deleted, a second save would show up as a new file. The same trick is used
    // after each save below.
    std::filesystem::remove(*settings().path());
    h.hide_panels();
    EXPECT_EQ(music_on_disk(settings()), -1);  // nothing more to save

    settings().set_value("music", 0.5, false);
    step_music_up_twice();
    // The panel is still open here, so the save has to come from the pause of the application
    // itself.
    game().app_paused.emit();
    EXPECT_NEAR(music_on_disk(settings()), 0.6, 1e-9);
    std::filesystem::remove(*settings().path());
    h.hide_panels();
    game().app_paused.emit();
    EXPECT_EQ(music_on_disk(settings()), -1);

    // Leaving the tree with an unsaved volume saves it too.
    settings().set_value("music", 0.5, false);
    step_music_up_twice();
    owner->remove_child(hud);
    // Removing the overlay destroys it, so the fixture's pointer is cleared and h must not be used
    // after this. The settings belong to the services and can still be read.
    hud = nullptr;
    EXPECT_NEAR(music_on_disk(settings()), 0.6, 1e-9);
}

TEST_F(HudOverlay, TheEndOfAVolumeDragSavesAtOnce) {
    Hud& h = boot();
    still();
    settings().set_value("music", 0.5, false);
    h.show_pause();
    // The slider's rectangle is read next, so the newly shown panel has to be laid out first.
    app().gui().settle();
    const engine::HSlider* slider = h.pause_panel()->music_slider();
    const Rect2 r = slider->global_rect();
    // The middle of the slider matches its value of 0.5. Dragging 0.4 of the width to the right
    // should end near 0.9, and the check asks for no more than a value above 0.8.
    const Vec2 from{r.position.x + r.size.x * 0.5f, r.center().y};
    route(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, true, from));
    route(engine::InputEvent::make_mouse_motion(from + Vec2{r.size.x * 0.4f, 0}, {}));
    // The button is still down, so nothing is written yet; a save for each motion would write the
    // file many times in one drag.
    EXPECT_EQ(music_on_disk(settings()), -1);
    route(engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, false, from + Vec2{r.size.x * 0.4f, 0}));
    const double v = settings().get_real("music");
    EXPECT_GT(v, 0.8);
    EXPECT_NEAR(music_on_disk(settings()), v, 1e-9);
    std::filesystem::remove(*settings().path());
    h.hide_panels();
    EXPECT_EQ(music_on_disk(settings()), -1);  // the drag's save was the one
}

TEST_F(HudOverlay, TwoResultsInARowLeaveOneSetOfContents) {
    Hud& h = boot();
    h.show_results(3, 40, 61.0);
    h.show_results(4, 41, 62.0);
    frame();
    EXPECT_TRUE(h.results_visible());
    // The second call must replace the first one's contents. Leftovers would put two sets of
    // buttons on top of each other, with the focus possibly on an old one.
    EXPECT_EQ(h.results_panel()->child_count(), 1);
    EXPECT_TRUE(h.results_panel()->next()->has_focus());
    h.hide_panels();
    EXPECT_FALSE(h.results_visible());
    // A hidden button that kept the focus could still answer Enter.
    EXPECT_FALSE(h.results_panel()->next()->has_focus());
    EXPECT_EQ(h.results_panel()->child_count(), 1);  // hidden, not emptied
}

TEST(ResultsPanelRules, DrawsEachCoinSlotFromTheSaveAndTheRun) {
    using Look = ResultsPanel::CoinLook;
    // The first flag says held, the second taken in this run. A coin taken now counts as held even
    // when the save does not have it yet, so no row expects taken without held.
    const Look held_only{true, false}, taken{true, true}, empty{false, false};
    core::ClearSummary summary;
    // An index, not a number of coins: it stands for the third slot.
    summary.coins_new = {2};
    struct Case {
        const char* name;
        int slots;
        std::optional<std::vector<int>> run;
        const core::ClearSummary* summary;
        std::vector<bool> held;
        std::vector<Look> want;
    };
    // An empty run list and a missing one differ. Empty means that no coin was taken, so the
    // second row ignores the summary's coin 2, while nullopt falls back on the summary. In the row
    // with two slots, the indices -1, 2 and 7 are skipped and 1 still counts.
    const Case cases[] = {
        {"held and taken again, held only, this run only", 3, std::vector<int>{0, 2}, nullptr, {true, true, false},
         {taken, held_only, taken}},
        {"none held, none taken", 3, std::vector<int>{}, &summary, {false, false, false}, {empty, empty, empty}},
        {"no run list: the summary's new coins", 3, std::nullopt, &summary, {false, false, true},
         {empty, empty, taken}},
        {"a run list wins over the summary", 3, std::vector<int>{1}, &summary, {false, true, true},
         {empty, taken, held_only}},
        {"slots past the level's and bad indices", 2, std::vector<int>{-1, 1, 2, 7}, nullptr, {false, false},
         {empty, taken}},
        {"a level without coin slots", 0, std::vector<int>{0}, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultsPanel::coin_looks(c.slots, c.run, c.summary, c.held), c.want);
    }
}

TEST(ResultsPanelRules, WorksOutTheStarsShown) {
    core::ClearSummary fresh, again;
    fresh.stars_new = 3;
    again.stars_new = 0;
    struct Case {
        const char* name;
        int stars;
        bool practice;
        const core::ClearSummary* summary;
        bool first_clear;
        int64_t held;
        int catalogue;
        int want;
    };
    // The rows follow the order of the sources. A given count wins even in practice, and -1 means
    // none was given; then practice yields 0, and then the summary's new stars count. Without a
    // summary, a first clear or stars already held show the catalogue's number, which is 0 for a
    // level it does not know.
    const Case cases[] = {
        {"given", 2, true, &fresh, false, 0, 5, 2},
        {"a practice clear", -1, true, nullptr, true, 1, 5, 0},
        {"the summary's new stars", -1, false, &fresh, false, 0, 5, 3},
        {"a clear of stars already held", -1, false, &again, false, 3, 5, 0},
        {"first clear without a summary", -1, false, nullptr, true, 0, 5, 5},
        {"stars held without a summary", -1, false, nullptr, false, 2, 5, 5},
        {"nothing to go by", -1, false, nullptr, false, 0, 5, 0},
        {"a level missing from the catalogue", -1, false, nullptr, true, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultsPanel::star_count(c.stars, c.practice, c.summary, c.first_clear, c.held, c.catalogue), c.want)
            << c.name;
}

// Switching the language takes effect at the next call. German shares the decimal comma but keeps
// the Latin s, while Russian and Ukrainian use a Cyrillic letter that looks almost the same in an
// editor.
TEST_F(HudOverlay, ShowsTheTimeInTheLanguagesDecimalSignAndUnit) {
    boot();
    struct Case {
        const char* lang;
        const char* text;
    };
    const Case cases[] = {{"en", "12.5 s"}, {"ru", "12,5 с"}, {"uk", "12,5 с"}, {"de", "12,5 s"}};
    for (const Case& c : cases) {
        settings().set_value("language", c.lang, false);
        EXPECT_EQ(ResultsPanel::time_text(12.5), c.text) << c.lang;
    }
}

TEST_F(HudOverlay, TheResultsOfAClearShowItsCoinsAndStarsFromTheSave) {
    Hud& h = boot();
    still();
    // The first level names no coin count and still gets three slots below, so slots go away only
    // with an explicit 0, as in the second level.
    game().catalog = core::LevelCatalog::from_text(
        R"({"levels": [{"id": "l01_neon_city", "stars": 4, "title_en": "Neon City"},
                       {"id": "l02_bare", "stars": 2, "coins": 0, "title_en": "Bare"}]})");
    game().level_id = "l01_neon_city";
    h.setup(nullptr, false);
    // The clear is entered in the progress before the panel is shown, because the panel takes its
    // stars and held coins from there.
    services().progress.on_attempt_end("l01_neon_city", 100, 12, 40.5, false, true, 0, Json{0, 2});
    h.show_results(5, 12, 40.5, false, true, std::vector<int>{0, 2});
    // The panel stays the same object through the three results below, but its contents are built
    // anew, so labels are looked up by name after each call.
    ResultsPanel& r = *h.results_panel();
    EXPECT_EQ(r.shown_stars(), 4);
    EXPECT_EQ(r.shown_coins().size(), 3u);
    EXPECT_NE(r.find_child("FirstClear", true), nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(r.find_child("StarFigure", true))->text(), "+4");
    EXPECT_NE(r.find_child("CoinsCaption", true), nullptr);

    // A later normal clear of the same level earns nothing new: the figure is a dim 0.
    services().progress.on_attempt_end("l01_neon_city", 100, 12, 40.5, false, true, 0, Json{0});
    h.show_results(6, 12, 40.5, false, false, std::vector<int>{0});
    EXPECT_EQ(r.shown_stars(), 0);
    EXPECT_EQ(static_cast<engine::Label*>(r.find_child("StarFigure", true))->text(), "0");
    // This run took coin 0 alone. Coin 2 comes from the earlier clear, so it shows as held but not
    // taken.
    EXPECT_EQ(r.shown_coins()[2], (ResultsPanel::CoinLook{true, false}));

    // A level without coin slots shows no coins but still its stars.
    game().level_id = "l02_bare";
    h.setup(nullptr, false);
    // The fourth argument marks a practice clear, which also changes the title checked at the end.
    h.show_results(1, 3, 9.0, true, false, std::vector<int>{});
    EXPECT_EQ(r.find_child("CoinsCaption", true), nullptr);
    EXPECT_EQ(r.find_child("Coin0", true), nullptr);
    EXPECT_NE(r.find_child("StarFigure", true), nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(r.find_child("Title", true))->text(), "PRACTICE CLEARED");
}

}  // namespace
}  // namespace quenlark::ui
