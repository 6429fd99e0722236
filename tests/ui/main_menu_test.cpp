/*
 * Runs the main menu inside a scripted game and checks its overlays, focus, stored settings and
 * ways to quit. A test fills a Run with launch options, platform and first-run state, menu() opens
 * the menu, and the test then sends input or calls the menu directly. Open overlays are read back
 * as one string in stacking order, and saved choices from the settings file on disk. Several tests
 * share one rule: the ad banner is wanted while the menu stands uncovered, and given up when an
 * overlay opens or the menu goes.
 */
#include "ui/main_menu.h"

#include "core/ads.h"
#include "core/locale/l.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "menu_fixture.h"
#include "ui/menu_overlay.h"
#include "ui/placeholder_screen.h"
#include "ui/switch_button.h"
#include "ui/ui_button.h"

#include <gtest/gtest.h>

namespace quenlark::ui::test {
namespace {

using engine::Key;

class MainMenuTest : public MenuTest {
protected:
    MainMenu* menu(const Run& run = {}) {
        begin(run);
        MainMenu* m = open<MainMenu>("menu");
        EXPECT_NE(m, nullptr);
        heard();
        return m;
    }
    /// The overlays open now, bottom to top.
    static std::string overlays(const MainMenu& m) {
        // Child order is the stacking order, so the names come out as in "warn code langs". The
        // accessor of a closed overlay gives null, which matches no child.
        std::string out;
        for (int i = 0; i < m.child_count(); ++i) {
            const engine::Node* c = m.child(i);
            std::string name;
            if (c == m.warn_layer()) name = "warn";
            if (c == m.lang_layer()) name = "langs";
            // The promotion and the code panel share code_layer(), so the mode decides the name.
            if (c == m.code_layer()) name = m.code_layer()->mode() == PlaceholderPanel::Mode::PROMO ? "promo" : "code";
            if (!name.empty()) out += (out.empty() ? "" : " ") + name;
        }
        return out;
    }
    Json settings_file() { return read_json(tmp_.path() / "user" / "settings.json"); }
    // Text that does not parse gives an empty Json. Callers then get their own defaults, such as
    // -1 for flashes, and their checks fail.
    static Json read_json(const std::filesystem::path& p) {
        const std::optional<Json> doc = json_parse(slurp(p));
        return doc ? *doc : Json();
    }
};

// The warning holds back the automatic promotion, the promotion takes the place of the code panel,
// and the picker opens last, on top of the others.
TEST_F(MainMenuTest, LaunchOptionsDecideWhichOverlaysOpenAndInWhatOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool first_run_done;
        bool web;
        const char* overlays;
        // Expected from promo_shown(), which belongs to the class and not to one menu. Rows after
        // a true one expect false again, so the flag must not carry over between runs.
        bool promo_shown;
    };
    const Case cases[] = {
        {"nothing on a desktop", {}, true, false, "", false},
        {"the first run warns", {}, false, false, "warn", false},
        {"warn after the first run", {"--warn"}, true, false, "warn", false},
        {"nowarn wins over warn and the first run", {"--warn", "--nowarn"}, false, false, "", false},
        {"code", {"--code"}, true, false, "code", false},
        {"langs", {"--langs"}, true, false, "langs", false},
        {"warning, panel and picker together", {"--code", "--langs"}, false, false, "warn code langs", false},
        {"a browser shows the promotion", {}, true, true, "promo", true},
        {"and not the normal panel on top of it", {"--code"}, true, true, "promo", true},
        {"nopromo in a browser", {"--nopromo"}, true, true, "", false},
        {"promo on a desktop", {"--promo"}, true, false, "promo", true},
        {"promo wins over nopromo", {"--promo", "--nopromo"}, true, false, "promo", true},
        {"a tool run in a browser", {"--shot=x.png"}, true, true, "", false},
        {"promo in a tool run", {"--shot=x.png", "--promo"}, true, false, "promo", true},
        {"the warning keeps the promotion back", {}, false, true, "warn", false},
        {"the picker opens after the promotion", {"--langs"}, true, true, "promo langs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run run;
        run.args = c.args;
        run.first_run_done = c.first_run_done;
        run.web = c.web;
        MainMenu* m = menu(run);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(overlays(*m), c.overlays);
        EXPECT_EQ(MainMenu::promo_shown(), c.promo_shown);
        EXPECT_EQ(services().ads.banner_wish(), std::string(c.overlays).empty());
        stop();
    }
}

// The switch picks between two pairs of settings: off writes flashes 2 and effects 1.0, on writes
// 1 and 0.6. In a browser the promotion that the warning held back follows once it is confirmed.
TEST_F(MainMenuTest, ConfirmingTheWarningWritesWhatTheSwitchSaysThenRunsThePromotion) {
    struct Case {
        bool switch_on;
        bool web;
        int64_t flashes;
        double effects;
        const char* after;
    };
    const Case cases[] = {{false, false, 2, 1.0, ""}, {true, false, 1, 0.6, ""}, {true, true, 1, 0.6, "promo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switch_on ? "switch on" : "switch off");
        Run run;
        run.first_run_done = false;
        run.web = c.web;
        MainMenu* m = menu(run);
        ASSERT_NE(m->warn_layer(), nullptr);
        // Play must not hold the focus under the warning, or the ENTER meant for OK would reach
        // it.
        EXPECT_FALSE(m->play_btn->has_focus());
        auto* sw = dynamic_cast<SwitchButton*>(m->warn_layer()->find_child("Switch", true));
        ASSERT_NE(sw, nullptr);
        if (c.switch_on) {
            key(Key::UP);  // from the OK button to the switch
            EXPECT_EQ(focused(), sw);
            key(Key::ENTER);
            // Back to OK, since another ENTER on the switch would turn it again.
            key(Key::DOWN);
        }
        key(Key::ENTER);  // OK
        frames(2);
        EXPECT_EQ(m->warn_layer(), nullptr);
        EXPECT_EQ(overlays(*m), c.after);
        // In a browser the promotion covers the menu by now, so Play is expected to have the focus
        // on the desktop alone.
        if (!c.web) {
            EXPECT_TRUE(m->play_btn->has_focus());
        }
        const Json file = settings_file();
        EXPECT_EQ(json_bool(file, "first_run_done", false), true);
        EXPECT_EQ(json_i64(file, "flashes", -1), c.flashes);
        EXPECT_DOUBLE_EQ(json_double(file, "effects_intensity", -1), c.effects);
        stop();
    }
}

// A --shot run takes the confirmed values into the live settings but leaves the disk alone, so no
// settings file may exist afterwards.
TEST_F(MainMenuTest, TheWarningOfAToolRunAppliesForTheRunAndIsNotWritten) {
    Run run;
    run.args = {"--shot=x.png"};
    run.first_run_done = false;
    MainMenu* m = menu(run);
    ASSERT_NE(m->warn_layer(), nullptr);
    m->confirm_warning();
    EXPECT_TRUE(services().settings.get_bool("first_run_done"));
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "user" / "settings.json"));
}

// Each request does one thing, in a fixed order: the code panel closes before the picker, although
// the picker lies on top of it.
TEST_F(MainMenuTest, BackRequestsCloseThePanelThenThePickerThenQuit) {
    Run run;
    run.args = {"--code", "--langs"};
    run.first_run_done = false;
    MainMenu* m = menu(run);
    ASSERT_EQ(overlays(*m), "warn code langs");
    // Starts as true, so the false checked below must have come from the signal.
    bool closed_changed = true;
    int closes = 0;
    m->code_layer()->closed.connect([&](bool changed) {
        closed_changed = changed;
        ++closes;
    });
    back_request();
    EXPECT_EQ(overlays(*m), "warn langs");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(closed_changed);
    back_request();
    EXPECT_EQ(overlays(*m), "warn");
    EXPECT_TRUE(m->lang_btn->has_focus());
    // The warning stays, and the back request quits over it, saving first.
    back_request();
    EXPECT_TRUE(game().is_quitting());
    EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "user" / "settings.json"));
    EXPECT_NE(m->warn_layer(), nullptr);
}

// A browser run has no quit button, and with the overlays gone a back request leaves the menu as
// it is. --nopromo makes the picker the one overlay to close.
TEST_F(MainMenuTest, WithoutQuittingTheBackRequestOnlyClosesOverlays) {
    Run run;
    run.web = true;
    run.args = {"--nopromo", "--langs"};
    MainMenu* m = menu(run);
    EXPECT_EQ(m->quit_btn, nullptr);
    ASSERT_NE(m->lang_layer(), nullptr);
    back_request();
    EXPECT_EQ(m->lang_layer(), nullptr);
    back_request();
    EXPECT_FALSE(game().is_quitting());
    EXPECT_EQ(current<MainMenu>(), m);
}

// The press decides what a click belongs to, and the release carries it out. A drag from a button
// out to the dim does nothing; a drag from the dim onto a button closes the picker.
TEST_F(MainMenuTest, ThePickerClosesOnlyOnAPressThatBeganOnTheDim) {
    Run run;
    run.args = {"--langs"};
    MainMenu* m = menu(run);
    MenuOverlay* picker = m->lang_layer();
    ASSERT_NE(picker, nullptr);
    auto* de = dynamic_cast<UiButton*>(picker->find_child("de", true));
    ASSERT_NE(de, nullptr);
    EXPECT_TRUE(dynamic_cast<UiButton*>(picker->find_child("en", true))->has_focus());  // the current one
    const engine::Vec2 on_dim{20, 700};
    press(de->global_rect().position + engine::Vec2{10, 10});
    release(on_dim);
    frames(1);
    EXPECT_EQ(m->lang_layer(), picker);
    EXPECT_EQ(services().settings.get_text("language"), "en");
    press(on_dim);
    frames(1);
    EXPECT_EQ(m->lang_layer(), picker);  // the release closes
    release(de->global_rect().position + engine::Vec2{10, 10});
    frames(1);
    EXPECT_EQ(m->lang_layer(), nullptr);
    EXPECT_TRUE(m->lang_btn->has_focus());
    // The cancel key closes it too, with the back sound, and goes no further.
    m->open_lang();
    heard();
    EXPECT_TRUE(key(Key::ESCAPE));
    EXPECT_EQ(m->lang_layer(), nullptr);
    EXPECT_EQ(heard(), "back");
    EXPECT_FALSE(game().is_quitting());
}

// Tries "en", which is already set, and then "ru". Both must write the file and replace the menu,
// so picking the current language is no shortcut.
TEST_F(MainMenuTest, ChoosingALanguageStoresItAndRebuildsTheMenuEvenWhenItIsTheCurrentOne) {
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        MainMenu* m = menu();
        m->open_lang();
        click(dynamic_cast<engine::Control*>(m->lang_layer()->find_child(code, true)));
        settle();
        MainMenu* rebuilt = current<MainMenu>();
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_NE(rebuilt, m);
        EXPECT_EQ(json_string(settings_file(), "language", ""), code);
        EXPECT_EQ(rebuilt->lang_btn->caption, std::string(core::L::native(code)));
        stop();
    }
}

// Achievements are recorded between begin() and open(), before the menu is built with the count in
// its caption; menu() would leave no room for that.
TEST_F(MainMenuTest, TheAchievementsRowCountsWhatIsHeld) {
    for (bool all : {false, true}) {
        begin({});
        if (all)
            for (std::string_view a : core::Progress::ACHIEVEMENTS) (void)services().progress._record_achievement(a);
        MainMenu* m = open<MainMenu>("menu");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->ach_btn->caption, all ? "Achievements  ·  16/16" : "Achievements  ·  0/16");
        stop();
    }
}

// The hint joins the start level's title and tier. The default save has l01 cleared, so l02 comes
// next; with no level to start both strings are empty, while Play keeps its caption.
TEST_F(MainMenuTest, PlayNamesTheStartLevelAndItsTier) {
    struct Case {
        const char* name;
        std::string catalog;
        std::vector<std::string> args;
        const char* start;
        const char* hint;
    };
    const Case cases[] = {
        {"the first open level not cleared",
         ui_data("catalog.json").string(),
         {},
         "l02_cyber_pulse",
         "Cyber Pulse  ·  Normal"},
        {"an empty catalogue", "", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run run;
        run.catalog = c.catalog;
        run.args = c.args;
        MainMenu* m = menu(run);
        EXPECT_EQ(m->start_level(), c.start);
        EXPECT_EQ(m->play_hint->text(), c.hint);
        EXPECT_EQ(m->play_btn->caption, "Play");
        stop();
    }
}

TEST_F(MainMenuTest, TheFocusChainWrapsUpAndDownAndStaysOnLeftAndRight) {
    MainMenu* m = menu();
    EXPECT_TRUE(m->play_btn->has_focus());
    key(Key::UP);
    EXPECT_EQ(focused(), m->lang_btn);
    key(Key::DOWN);
    EXPECT_EQ(focused(), m->play_btn);
    // The order met going down from Play. It ends on Play itself, which proves the wrap at the
    // bottom; the UP above has proved the one at the top.
    const std::vector<UiButton*> chain{m->garage_btn, m->ach_btn,  m->code_btn, m->settings_btn,
                                       m->quit_btn,   m->lang_btn, m->play_btn};
    for (UiButton* b : chain) {
        key(Key::DOWN);
        EXPECT_EQ(focused(), b) << b->name();
        key(Key::LEFT);
        key(Key::RIGHT);
        EXPECT_EQ(focused(), b) << b->name();
    }
}

TEST_F(MainMenuTest, TheCodeRowOpensTheStandInOnceAndClosingGivesTheFocusBack) {
    MainMenu* m = menu();
    click(m->code_btn);
    frames(1);
    PlaceholderPanel* panel = m->code_layer();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(services().ads.banner_wish());
    m->open_code(false);
    EXPECT_EQ(m->code_layer(), panel);  // opening while open does nothing
    int closed = 0;
    panel->closed.connect([&](bool changed) {
        EXPECT_FALSE(changed);
        ++closed;
    });
    click(panel->close_button());
    // Closes a second time before a frame has passed; the signal must still fire just once.
    panel->_close();
    frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(m->code_layer(), nullptr);
    EXPECT_TRUE(m->code_btn->has_focus());
    EXPECT_TRUE(services().ads.banner_wish());
    EXPECT_EQ(current<MainMenu>(), m);  // nothing changed, so no rebuild
}

// With a panel open the reload leaves the menu in place, so the overlay is not torn down under the
// player. Once the panel is closed, a change from the cloud replaces the menu with a new one,
// which wants the banner again.
TEST_F(MainMenuTest, TheCloudReloadWaitsForOverlaysAndTheBannerEndsWithTheMenu) {
    MainMenu* m = menu();
    m->open_code(false);
    m->cloud_reload();
    settle();
    EXPECT_EQ(current<MainMenu>(), m);
    m->code_layer()->_close();
    services().cloud.changed.emit(core::MergeSummary{1, 0, {}});
    settle();
    MainMenu* rebuilt = current<MainMenu>();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, m);
    EXPECT_TRUE(services().ads.banner_wish());
    open("levels");
    EXPECT_FALSE(services().ads.banner_wish());
}

TEST_F(MainMenuTest, TheColumnEndsAboveTheFooterInA720PxWindow) {
    MainMenu* m = menu();
    frames(60);  // past the entrance
    const engine::Rect2 quit = m->quit_btn->global_rect();
    // The quit row must end at least 12 px above the version line; the extra 0.5 allows for
    // fractions of a pixel in the layout.
    EXPECT_LE(quit.position.y + quit.size.y, m->version_line->position.y - 12 + 0.5f);
    EXPECT_GE(m->title_line->position.y, 24);
    // The column keeps its order and gaps: tagline, Play 64 px under the tagline's top, rows 12 apart.
    EXPECT_FLOAT_EQ(m->play_btn->position.y - m->tagline->position.y, 64);
    EXPECT_FLOAT_EQ(m->ach_btn->position.y - (m->garage_btn->position.y + m->garage_btn->size().y), 12);
}

TEST_F(MainMenuTest, TheQuitButtonSavesAndEnds) {
    MainMenu* m = menu();
    ASSERT_NE(m->quit_btn, nullptr);
    // Set by hand so that quitting has progress to save; finding it false afterwards shows that
    // the save covered progress as well as the settings file.
    services().progress._dirty = true;
    click(m->quit_btn);
    frames(1);
    EXPECT_TRUE(game().is_quitting());
    EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "user" / "settings.json"));
    EXPECT_FALSE(services().progress._dirty);
}

}  // namespace
}  // namespace quenlark::ui::test
