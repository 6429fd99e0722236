/*
 * Drives the level choice screen through a scripted game run and checks what it shows, plays and
 * starts. Most tests hand a Run to levels(), send keys, wheel or touch input, let frames pass, and
 * then read the index, the panel and heard(). Three tests need no open screen: two compute views
 * straight from catalogue and progress, and one tries pick_poster() against a temporary resource
 * folder. Many expected values lean on the fixture's default catalogue of seven entries and its
 * saved progress, so a change there shifts them.
 */
#include "ui/level_select.h"

#include "base/paths.h"
#include "core/level_meta.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/gui/label.h"
#include "engine/gui/texture_rect.h"
#include "menu_fixture.h"
#include "ui/glass_panel.h"
#include "ui/menu_backdrop.h"
#include "ui/ui_button.h"
#include "ui/ui_theme.h"

#include <gtest/gtest.h>

namespace quenlark::ui::test {
namespace {

using engine::Key;
using Picture = LevelSelect::Picture;

// Both helpers work on the run begun last, so a test that uses view() without levels() must call
// begin() first.
class LevelSelectTest : public MenuTest {
protected:
    // The heard() whose result is dropped empties the sound log, so the next heard() in a test
    // reports just what the test itself caused. The null check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value; a failed open still hands null to the caller.
    LevelSelect* levels(const Run& run = {}) {
        begin(run);
        LevelSelect* s = open<LevelSelect>("levels");
        EXPECT_NE(s, nullptr);
        heard();
        return s;
    }
    LevelSelect::View view(int i) { return LevelSelect::view_of(game().catalog, services().progress, i); }
    /// Lets a slide end.
    void settle_slide() { frames(30); }
};

// One row for each kind of entry: cleared, cleared in practice, locked by coins, bonus, and in
// progress with and without a poster. The position is the index plus one over the count, so index
// 0 gives "01 / 07".
TEST_F(LevelSelectTest, WhatThePanelShowsOfEachKindOfEntry) {
    begin({});
    struct Case {
        int index;
        bool open;
        const char* tier;
        const char* tempo;
        const char* position;
        const char* title;
        const char* subtitle;
        int64_t stars;
        // Stars light up with a normal clear; entry 1, cleared in practice, keeps its three unlit.
        bool lit;
        const char* coins;
        const char* status;
        std::vector<std::string> lock;
        Picture picture;
    };
    const Case cases[] = {
        {0,
         true,
         "EASY",
         "132 BPM",
         "01 / 07",
         "NEON CITY",
         "Неоновый город",
         2,
         true,
         "2 / 3",
         "Cleared · attempts: 7",
         {},
         Picture::POSTER},
        // Cleared in practice only: played, not cleared, and no stars credited.
        {1,
         true,
         "NORMAL",
         "140 BPM",
         "02 / 07",
         "CYBER PULSE",
         "Киберпульс",
         3,
         false,
         "0 / 2",
         "Attempts: 3",
         {},
         Picture::POSTER},
        // The practice clear opens the prerequisite; two main coins of four are missing. The Russian
        // title equals the shown one, so there is no subtitle.
        {2,
         false,
         "HARD",
         "150 BPM",
         "03 / 07",
         "CRYSTAL MINES",
         "",
         4,
         false,
         "0 / 3",
         "",
         {"Coins: 2 of 4"},
         Picture::POSTER},
        {3,
         true,
         "EASY",
         "160 BPM  ·  Bonus",
         "04 / 07",
         "HYPER WAVE",
         "",
         5,
         false,
         "0 / 3",
         "New level",
         {},
         Picture::POSTER},
        {4,
         false,
         "EASY",
         "0 BPM",
         "05 / 07",
         "ABYSS",
         "Бездна",
         0,
         false,
         "0 / 3",
         "",
         {"Level in progress"},
         Picture::POSTER},
        {6,
         false,
         "EASY",
         "0 BPM",
         "07 / 07",
         "FAR SHORE",
         "Дальний берег",
         0,
         false,
         "0 / 3",
         "",
         {"Level in progress"},
         Picture::GENERATED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const LevelSelect::View v = view(c.index);
        EXPECT_EQ(v.open, c.open);
        EXPECT_EQ(v.tier_caption, c.tier);
        EXPECT_EQ(v.tempo, c.tempo);
        EXPECT_EQ(v.position, c.position);
        EXPECT_EQ(v.title, c.title);
        EXPECT_EQ(v.subtitle, c.subtitle);
        EXPECT_EQ(v.stars, c.stars);
        EXPECT_EQ(v.stars_lit, c.lit);
        EXPECT_EQ(v.coins_text, c.coins);
        EXPECT_EQ(v.status, c.status);
        EXPECT_EQ(v.lock_lines, c.lock);
        EXPECT_EQ(v.poster.picture, c.picture);
    }
    EXPECT_EQ(view(0).coins, (std::array<bool, 3>{true, false, true}));
    // Browsing leaves a blank record for every entry shown.
    EXPECT_NE(services().progress.find_level("l04_abyss"), nullptr);
}

// With no entry to show, the view falls back to defaults: index 0 still prints as "01" over a
// count of "00", and three empty coin slots are assumed.
TEST_F(LevelSelectTest, AnEmptyCatalogueShowsOneEmptyLockedEntry) {
    Run run;
    run.catalog = "";
    run.save = false;
    LevelSelect* s = levels(run);
    const LevelSelect::View& v = s->shown();
    EXPECT_FALSE(v.open);
    EXPECT_EQ(v.tier_caption, "EASY");
    EXPECT_EQ(v.title, "");
    EXPECT_EQ(v.tempo, "0 BPM");
    EXPECT_EQ(v.position, "01 / 00");
    EXPECT_EQ(v.slots, 3);
    EXPECT_EQ(v.coins_text, "0 / 3");
    EXPECT_EQ(v.lock_lines, std::vector<std::string>{"Opens later"});
    // A closed entry has no Play button, so the focus goes to the back button and the keyboard
    // stays usable.
    EXPECT_EQ(s->play_btn, nullptr);
    EXPECT_TRUE(s->prev_btn->is_disabled());
    EXPECT_TRUE(s->next_btn->is_disabled());
    EXPECT_TRUE(s->back_btn->has_focus());
    EXPECT_TRUE(services().progress.data().levels.empty());  // no record for an empty id
    key(Key::RIGHT);
    EXPECT_EQ(heard(), "");
}

// The subtitle pairs English with Russian. Under "de" the English title is shown without a
// subtitle, and under "ru" entry 2 has the same text in both languages, so it is not repeated.
TEST_F(LevelSelectTest, TheSubtitleIsTheOtherLanguagesTitle) {
    struct Case {
        const char* lang;
        int index;
        const char* title;
        const char* subtitle;
    };
    const Case cases[] = {{"en", 0, "NEON CITY", "Неоновый город"},
                          {"ru", 0, "НЕОНОВЫЙ ГОРОД", "Neon City"},
                          {"de", 0, "NEON CITY", ""},
                          {"ru", 2, "CRYSTAL MINES", ""}};
    begin({});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.index));
        services().settings.set_value("language", c.lang, false);
        const LevelSelect::View v = view(c.index);
        EXPECT_EQ(v.title, c.title);
        EXPECT_EQ(v.subtitle, c.subtitle);
    }
}

// The order tried is poster, own preview, first level's preview, then nothing; an entry marked
// coming gets the generated picture when it has no poster. A closed entry skips its own preview,
// so "b" yields PREVIEW when open and FIRST_PREVIEW when closed.
TEST(LevelSelectPoster, TheFirstPictureThereIsWithItsTint) {
    quenlark::test::TempDir tmp;
    // The resource root is shared by the whole process, so the old value is kept and put back
    // after the loop. The checks in between are EXPECTs, which let the function run on to that
    // line after a failure.
    const std::filesystem::path before = res_root();
    set_res_root(tmp.path());
    // Each file holds just "x": the pick goes by which files are there, so no real image is
    // needed.
    const auto put = [&](const std::string& p) { quenlark::test::ServicesTest::put(tmp.path() / p, "x"); };
    put("art/ui/posters/a.webp");
    put("levels/previews/a.png");
    put("levels/previews/b.png");
    const auto entry = [](const char* id, bool coming) {
        core::CatalogEntry e;
        e.id = id;
        e.coming = coming;
        return e;
    };
    const Color white{1, 1, 1, 1};
    struct Case {
        const char* name;
        core::CatalogEntry e;
        bool open;
        bool first_preview;
        Picture picture;
        Color tint;
    };
    const Case cases[] = {
        {"open with a poster", entry("a", false), true, true, Picture::POSTER, white},
        {"locked with a poster", entry("a", false), false, true, Picture::POSTER, LevelSelect::POSTER_LOCKED_TINT},
        {"coming with a poster", entry("a", true), false, true, Picture::POSTER, LevelSelect::POSTER_LOCKED_TINT},
        {"open with a preview", entry("b", false), true, true, Picture::PREVIEW, white},
        {"locked: never its own preview", entry("b", false), false, true, Picture::FIRST_PREVIEW,
         LevelSelect::PREVIEW_LOCKED_TINT},
        {"coming without a poster", entry("c", true), false, true, Picture::GENERATED, white},
        {"open without pictures", entry("c", false), true, true, Picture::FIRST_PREVIEW, white},
        {"nothing at all", entry("c", false), false, false, Picture::NONE, white},
        {"the empty entry", core::CatalogEntry{}, false, false, Picture::NONE, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.first_preview)
            put("levels/previews/l01_neon_city.png");
        else
            std::filesystem::remove(tmp.path() / "levels/previews/l01_neon_city.png");
        const LevelSelect::PosterPick p = LevelSelect::pick_poster(c.e, 3, c.open);
        EXPECT_EQ(p.picture, c.picture);
        EXPECT_EQ(p.tint, c.tint);
    }
    set_res_root(before);
    // The generated colour walks the hue wheel by position.
    EXPECT_EQ(LevelSelect::generated_colour(0), Color::from_hsv(0.78f, 0.75f, 0.42f));
    // Position 4 lies 0.284 further round the wheel: 0.78 + 0.284 = 1.064, which wraps to a hue of
    // 0.064.
    EXPECT_EQ(LevelSelect::generated_colour(4), Color::from_hsv(std::fmod(0.78f + 0.284f, 1.0f), 0.75f, 0.42f));
}

TEST_F(LevelSelectTest, BuildingTheScreen) {
    LevelSelect* s = levels();
    // The start entry: the first open one not cleared normally.
    EXPECT_EQ(s->index(), 1);
    EXPECT_EQ(game().level_id, "l02_cyber_pulse");
    EXPECT_EQ(s->backdrop->pose, "levels");
    EXPECT_FLOAT_EQ(s->backdrop->veil, 0.12f);
    EXPECT_FALSE(s->backdrop->show_runner);
    // The two lit stars come from entry 0. The total is 2 + 3 + 4 + 5 = 14 and includes the three
    // of entry 1, whose practice clear does not light them.
    EXPECT_EQ(s->star_total(), "2 / 14");
    EXPECT_EQ(s->coin_total(), "2");
    EXPECT_FLOAT_EQ(s->panel->size().x, 1024);
    EXPECT_GE(s->panel->position.y, 112);
    EXPECT_TRUE(s->play_btn->has_focus());
    EXPECT_EQ(s->prev_btn->focus_mode, engine::FocusMode::NONE);
    EXPECT_NE(s->key_hints, nullptr);
    // Focus: Play down to Practice, up to the back button; Practice back to Play.
    key(Key::DOWN);
    EXPECT_EQ(focused(), s->practice_btn);
    key(Key::DOWN);
    EXPECT_EQ(focused(), s->play_btn);
    key(Key::UP);
    EXPECT_EQ(focused(), s->back_btn);
}

TEST_F(LevelSelectTest, StepsStopAtTheEndsWithTheErrorSound) {
    Run run;
    // Starts at the left end; with the default save the screen would open on index 1.
    run.args = {"--select=l01_neon_city"};
    LevelSelect* s = levels(run);
    ASSERT_EQ(s->index(), 0);
    EXPECT_TRUE(s->prev_btn->is_disabled());
    EXPECT_FLOAT_EQ(s->prev_btn->modulate.a, LevelSelect::DISABLED_ALPHA);
    key(Key::LEFT);
    EXPECT_EQ(heard(), "error");
    EXPECT_EQ(s->index(), 0);
    key(Key::RIGHT);
    settle_slide();
    EXPECT_EQ(heard(), "carousel");
    EXPECT_EQ(s->index(), 1);
    EXPECT_FALSE(s->prev_btn->is_disabled());
    EXPECT_FLOAT_EQ(s->prev_btn->modulate.a, 1);
    s->select(6);
    settle_slide();
    EXPECT_TRUE(s->next_btn->is_disabled());
    // Drops whatever select() played, so the next check hears the refused step alone.
    heard();
    key(Key::RIGHT);
    EXPECT_EQ(heard(), "error");
    EXPECT_EQ(s->index(), 6);
}

// One press and three repeats make four steps, from index 0 to 4. They come a frame apart, far
// less than the 30 frames settle_slide() allows for one slide.
TEST_F(LevelSelectTest, ARepeatedKeyStepsEachTimeAndRestartsTheSlide) {
    Run run;
    run.args = {"--select=l01_neon_city"};
    LevelSelect* s = levels(run);
    key(Key::RIGHT);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_TRUE(key(Key::RIGHT, true));  // consumed
    }
    settle_slide();
    EXPECT_EQ(s->index(), 4);
    EXPECT_EQ(heard(), "carousel carousel carousel carousel");
    // The slide ended where the panel rests, fully shown.
    EXPECT_EQ(s->panel->position, s->rest());
    EXPECT_FLOAT_EQ(s->panel->modulate.a, 1);
}

TEST_F(LevelSelectTest, WheelAndSwipesStep) {
    Run run;
    run.args = {"--select=l02_cyber_pulse"};
    LevelSelect* s = levels(run);
    using engine::InputEvent;
    // A negative y or a positive x goes forward; the opposite signs go back.
    auto wheel = [&](engine::Vec2 w) {
        InputEvent e;
        e.type = engine::InputType::MOUSE_WHEEL;
        e.wheel = w;
        e.position = {640, 30};
        route(e);
        settle_slide();
    };
    wheel({0, -1});
    EXPECT_EQ(s->index(), 2);
    wheel({0, 1});
    EXPECT_EQ(s->index(), 1);
    wheel({1, 0});
    EXPECT_EQ(s->index(), 2);
    wheel({-1, 0});
    EXPECT_EQ(s->index(), 1);

    struct Case {
        const char* name;
        engine::Vec2 from, to;
        int index;
    };
    // Swipes start above the panel, where nothing takes the touch.
    const Case cases[] = {
        {"100 right and 120 down", {300, 20}, {400, 140}, 1},
        {"95 left and 20 up", {700, 40}, {605, 20}, 2},
        {"89 left", {700, 40}, {611, 40}, 2},
        {"120 right", {300, 40}, {420, 40}, 1},
    };
    // The rows share one screen, so each starts where the last one ended. From 1, the first swipe
    // is more vertical than horizontal and does nothing, 95 left moves on to 2, 89 left is too
    // short, and 120 right returns to 1. The shortest swipe that counts is thus above 89 and at
    // most 95.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        touch(c.from, c.to);
        settle_slide();
        EXPECT_EQ(s->index(), c.index);
    }
    // A swipe that starts on the panel is the panel's.
    const engine::Vec2 on_panel = s->panel->global_rect().position + engine::Vec2{200, 100};
    touch(on_panel, on_panel + engine::Vec2{-200, 0});
    settle_slide();
    EXPECT_EQ(s->index(), 1);
}

// With a single entry both keys, a swipe and a direct step() do nothing, without even the error
// sound heard at the ends of a longer list.
TEST_F(LevelSelectTest, OneEntryIsSilent) {
    const std::filesystem::path one = tmp_.path() / "one.json";
    put(one, R"({"levels": [{"id": "l01_neon_city", "title_en": "Neon City"}]})");
    Run run;
    run.catalog = one.string();
    LevelSelect* s = levels(run);
    key(Key::RIGHT);
    key(Key::LEFT);
    touch({700, 40}, {500, 40});
    s->step(1);
    settle_slide();
    EXPECT_EQ(heard(), "");
    EXPECT_EQ(s->index(), 0);
    EXPECT_TRUE(s->prev_btn->is_disabled());
    EXPECT_TRUE(s->next_btn->is_disabled());
}

TEST_F(LevelSelectTest, TheBackdropDimsForClosedEntriesAtOnce) {
    Run run;
    run.args = {"--select=l02_cyber_pulse"};
    LevelSelect* s = levels(run);
    EXPECT_FLOAT_EQ(s->backdrop->painting()->self_modulate.r, 1);
    key(Key::RIGHT);
    settle_slide();
    EXPECT_FLOAT_EQ(s->backdrop->dim(), 0.45f);
    // The dim is a weight, not the factor itself: at 0.45 the painting's red is still 0.7525.
    EXPECT_FLOAT_EQ(s->backdrop->painting()->self_modulate.r, 0.7525f);
    EXPECT_EQ(s->play_btn, nullptr);
    EXPECT_TRUE(s->back_btn->has_focus());
    // Enter on a closed entry starts nothing.
    s->_launch(false);
    settle();
    EXPECT_EQ(current<LevelSelect>(), s);
}

// Visits the screen twice in one run, with a level started in between. A --select that names an
// entry wins both times, even for the closed entry 2; otherwise the first visit shows the start
// entry and the second the level just started.
TEST_F(LevelSelectTest, TheSelectOptionDecidesEveryVisit) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int first, second;
    };
    const Case cases[] = {
        {"select names an entry", {"--select=l03_crystal_mines"}, 2, 2},
        {"select names none: the level last started", {"--select=zz"}, 1, 0},
        {"no select: the level last started", {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run run;
        run.args = c.args;
        LevelSelect* s = levels(run);
        EXPECT_EQ(s->index(), c.first);
        // Browsing to 3 must leave no mark on the second visit, so no row expects 3 there.
        s->select(3);
        settle_slide();
        game().play_level("l01_neon_city");
        settle();
        s = open<LevelSelect>("levels");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->index(), c.second);
        stop();
    }
}

// The ASSERT guards the premise that durations come out as zero at this intensity. The checks
// after the step let no frames pass, so a slide with any length would still be running.
TEST_F(LevelSelectTest, ReducedMotionRefillsAtOnceAndLaunchesWithoutTheZoom) {
    LevelSelect* s = levels();
    services().settings.set_value("effects_intensity", 0.01, false);
    ASSERT_EQ(UiTheme::dur(0.1), 0);
    const int before = s->index();
    key(Key::LEFT);
    EXPECT_EQ(s->index(), before - 1);
    EXPECT_EQ(s->shown().id, "l01_neon_city");  // refilled at once
    EXPECT_EQ(s->panel->position, s->rest());
    // ENTER works straight after the step because the refilled panel has the focus on its own Play
    // button.
    key(Key::ENTER);
    EXPECT_EQ(s->panel->scale, (engine::Vec2{1, 1}));
    settle();
    EXPECT_EQ(current_name(), "Play");
    EXPECT_EQ(game().level_id, "l01_neon_city");
    EXPECT_FALSE(game().practice);
}

TEST_F(LevelSelectTest, TheLaunchZoomsThePanelAndPracticeStartsInPractice) {
    LevelSelect* s = levels();
    s->practice_btn->grab_focus();
    key(Key::ENTER);
    frames(6);
    EXPECT_GT(s->panel->scale.x, 1.0f);
    EXPECT_LT(s->panel->modulate.a, 1.0f);
    // Launches and the cancel key wait while the curtain runs.
    ASSERT_TRUE(game().transition_busy());
    // Neither this launch nor the cancel key may change the outcome: the run still ends on entry
    // 1, in practice.
    s->_launch(false);
    key(Key::ESCAPE);
    settle();
    EXPECT_EQ(current_name(), "Play");
    EXPECT_EQ(game().level_id, "l02_cyber_pulse");
    EXPECT_TRUE(game().practice);
}

// The title shrinks to 34 px and no further. What is still too wide is cut by the clipping box
// around the label, so the panel keeps its width of 1024.
TEST_F(LevelSelectTest, ATitleTooWideEvenAt34PxIsCutAtThePanelsInnerEdge) {
    const std::filesystem::path wide = tmp_.path() / "wide.json";
    put(wide, R"({"levels": [{"id": "l01_neon_city", "title_en": "%s%d Very Long Title That Never Ends, Going On )"
              R"(And On Across The Whole Screen And Beyond"}, {"id": "l02_cyber_pulse", "title_en": "Short"}]})");
    Run run;
    run.catalog = wide.string();
    // Without the save l01 counts as uncleared and becomes the start entry; the default save has
    // it cleared and would open the screen on l02.
    run.save = false;
    LevelSelect* s = levels(run);
    ASSERT_EQ(s->shown().id, "l01_neon_city");
    auto* title = dynamic_cast<engine::Label*>(s->panel->find_child("Title", true));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font_size(), 34);
    EXPECT_EQ(title->text().substr(0, 4), "%S%D");  // shown as written, never used as a format
    EXPECT_FLOAT_EQ(s->panel->size().x, 1024);
    auto* box = dynamic_cast<engine::Control*>(title->parent());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->clip_contents());
    EXPECT_FLOAT_EQ(box->size().x, 1024 - 2 * 48);
    // A title that fits keeps the full size.
    key(Key::RIGHT);
    frames(30);
    title = dynamic_cast<engine::Label*>(s->panel->find_child("Title", true));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font_size(), UiTheme::FS_HERO - 10);
}

// Each way out gets its own run. A click adds the button's press sound ahead of the back sound;
// the cancel key and the back request give the back sound alone.
TEST_F(LevelSelectTest, LeavingPlaysBackByEveryRoad) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        LevelSelect* s = levels();
        if (way == 0) click(s->back_btn);
        if (way == 1) key(Key::ESCAPE);
        if (way == 2) back_request();
        EXPECT_EQ(heard(), way == 0 ? "press back" : "back");
        settle();
        EXPECT_NE(current<MainMenu>(), nullptr);
        // The screen's handler went with it.
        back_request();
        // The main menu answers a back request without a sound, so a "back" here would mean the
        // closed screen was still listening.
        EXPECT_EQ(heard(), "");
        stop();
    }
}

}  // namespace
}  // namespace quenlark::ui::test
