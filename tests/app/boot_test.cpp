/*
 * Drives whole runs of the game from the boot scene and checks where they end up, what they log
 * and what they draw. Most tests go through boot(), which steps until the boot scene is left or
 * the run quits; the two warm-up tests start the game by hand, because they look at the frames
 * boot() would skip over. Log captures are opened before the start, so lines printed while booting
 * are caught too.
 */
#include "app/boot_scene.h"

#include "app/quenlark_app.h"
#include "base/log.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "play/play_scene.h"
#include "play/warmup.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenlark::app {
namespace {

constexpr const char* MENU = "scenes/menu/main_menu";

// Gives the tests a game that starts at the boot scene, with or without a menu to go to.
class BootTest : public test::ServicesTest {
protected:
    /// Starts the game at the boot scene and runs frames until the boot scene is gone or the run
    /// quits; with_menu registers a stand-in main menu.
    void boot(std::vector<std::string> args, bool with_menu) {
        start(std::move(args));
        if (with_menu) {
            wire(services(), &renderer());
            game().register_scene(MENU, [] { return std::make_unique<engine::Node>("MainMenu"); });
        } else {
            // The boot and play scenes alone, as a build without menu screens would have them.
            renderer_ptr_ = &renderer();
            // The factory captures the fixture and reads the renderer when the scene is made, so
            // the pointer must be set before the first scene opens.
            game().register_scene(core::Game::BOOT_SCENE,
                                  [this] { return std::make_unique<BootScene>(renderer_ptr_); });
            play::PlayScene::register_scene(game());
        }
        game().open_first_scene(core::Game::BOOT_SCENE);
        // At most 120 steps, so a boot that hangs fails the test's checks instead of blocking it.
        // The scene is first looked at after the fourth step.
        for (int i = 0; i < 120 && !app().is_quitting(); ++i) {
            app().step();
            if (i > 2 && !game().at_boot()) break;
        }
        frames(1);
    }
    std::string current() {
        const engine::Node* n = tree().current_scene();
        return n ? n->name() : "";
    }
    // Null when the current scene is of another kind, so callers check it before use.
    const play::PlayScene* play() { return dynamic_cast<const play::PlayScene*>(tree().current_scene()); }

    engine::CanvasFrameRenderer* renderer_ptr_ = nullptr;
};

// Each row starts a game of its own and stops it again, so no row depends on the one before. Rows
// with several options show which one wins.
TEST_F(BootTest, GoesWhereTheOptionsSayInOrderOfPrecedence) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool menu;
        const char* scene;
        const char* log;  ///< a line the run must print
        // Compared just for rows that end in the play scene; the others can leave it at its
        // default.
        const char* level = "lab";
    };
    const Case cases[] = {
        {"bench wins over screen and level: the first playable level",
         {"--bench", "--screen=menu", "--level=lab"},
         true,
         "PlayScene",
         "BENCH_LEVEL_START l01_neon_city",
         "l01_neon_city"},
        {"screen wins over level", {"--screen=menu", "--level=lab"}, true, "MainMenu", nullptr},
        {"a level", {"--level=lab"}, true, "PlayScene", "PLAY_START lab"},
        {"an empty level counts as absent", {"--level="}, true, "MainMenu", "PERF prefetch l01_neon_city"},
        {"the menu, after prefetching the start level", {}, true, "MainMenu", "PERF prefetch l01_neon_city"},
        {"no menu: the lab", {}, false, "PlayScene", nullptr},
        {"an unknown screen: a warning, then the lab",
         {"--screen=nowhere"},
         false,
         "PlayScene",
         "Game: no scene nowhere"},
        {"an unknown screen: a warning, then the menu",
         {"--screen=nowhere"},
         true,
         "MainMenu",
         "Game: no scene nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each row: several rows expect the same line, and one left from an
        // earlier row would satisfy them.
        LogCapture log;
        boot(c.args, c.menu);
        EXPECT_EQ(current(), c.scene);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << log.text();
        }
        if (current() == "PlayScene") {
            // An assertion rather than an expectation, since the next line reads through the
            // pointer.
            ASSERT_NE(play(), nullptr);
            EXPECT_EQ(play()->level_id(), c.level);
        }
        stop();
    }
}

TEST_F(BootTest, ABenchmarkOfAnEmptyCatalogueMeasuresTheLabUntilItDiesAndReports) {
    // The catalogue is present and valid but lists no levels, so the benchmark has nothing
    // playable to pick and falls back to the lab.
    put(use_res() / "levels/catalog.json", R"({"levels": []})");
    LogCapture log;
    boot({"--bench"}, true);
    // The lab has no route, so its figure dies; the run ends there instead of restarting for ever.
    EXPECT_EQ(run_to_quit(60 * 60), 0);
    EXPECT_TRUE(log.contains("BENCH_LEVEL_START lab")) << log.text();
    EXPECT_TRUE(log.contains("Perf: lab died at")) << log.text();
    EXPECT_TRUE(log.contains("BENCH_FILE ")) << log.text();
}

TEST_F(BootTest, ALevelInPracticeMode) {
    boot({"--level=lab", "--practice"}, true);
    EXPECT_EQ(game().level_id, "lab");
    EXPECT_TRUE(game().practice);
}

TEST_F(BootTest, WithAnEmptyCatalogueTheMenuOpensWithoutAPrefetch) {
    // No catalogue is written into this folder, so there is no start level to prefetch.
    use_res();
    LogCapture log;
    boot({}, true);
    EXPECT_EQ(current(), "MainMenu");
    // Matches the prefix without a level id, so a prefetch of any level would fail the test.
    EXPECT_FALSE(log.contains("PERF prefetch"));
}

TEST_F(BootTest, TheWarmUpDrawsFirstAndIsGoneBeforeTheBootGoesOn) {
    start({});
    wire(services(), &renderer());
    game().open_first_scene(core::Game::BOOT_SCENE);
    frames(1);
    engine::Node* boot_scene = tree().current_scene();
    ASSERT_NE(boot_scene, nullptr);
    ASSERT_GT(boot_scene->child_count(), 0);
    EXPECT_EQ(boot_scene->child(0)->name(), "Warmup");
    frames(3);
    // Checked while the boot scene is still current: the warm-up has to be gone before the change
    // of scene, not removed along with it.
    EXPECT_EQ(boot_scene->find_child("Warmup"), nullptr);
    EXPECT_TRUE(game().at_boot());  // the fourth frame has not come yet
    frames(2);
    EXPECT_EQ(current(), "MainMenu");
}

TEST_F(BootTest, TheWarmUpDrawsBehindACoverOfTheWholeView) {
    start({});
    wire(services(), &renderer());
    game().open_first_scene(core::Game::BOOT_SCENE);
    for (int frame = 1; frame <= play::Warmup::FRAMES; ++frame) {
        SCOPED_TRACE(frame);
        frames(1);
        // Fetched anew on each frame, and asserted, so that a boot scene left too early fails here
        // instead of leaving a dangling pointer.
        const engine::Node* boot_scene = tree().current_scene();
        ASSERT_NE(boot_scene, nullptr);
        // The names are those the cover in ui_transition.cpp gives its layer and its rectangle;
        // renaming either there breaks this lookup.
        const engine::Node* layer = boot_scene->find_child("CurtainCover");
        ASSERT_NE(dynamic_cast<const engine::CanvasLayer*>(layer), nullptr);
        const auto* cover = dynamic_cast<const engine::MaterialRect*>(layer->find_child("CoverRect"));
        ASSERT_NE(cover, nullptr);
        const engine::Rect2 view = tree().viewport()->visible_rect();
        EXPECT_EQ(cover->position, view.position);
        EXPECT_EQ(cover->size(), view.size);
        // Everything else the frame draws is the warm-up's, and the cover comes after all of it,
        // unshaded by the warm-up's lights.
        const std::vector<engine::DrawCommand>& commands = backend().last_frame().commands;
        // At least one command besides the cover's, or the checks on order below would hold for a
        // warm-up that draws nothing.
        ASSERT_GT(commands.size(), 1u);
        EXPECT_EQ(commands.back().source, cover);
        EXPECT_FALSE(commands.back().lit);
        EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                                [cover](const engine::DrawCommand& c) { return c.source == cover; }),
                  1);
    }
}

TEST_F(BootTest, ASelfCheckRunChecksOnlyAndWritesItsReport) {
    const std::string out = (tmp_.path() / "report.txt").string();
    const std::string shot = (tmp_.path() / "x.png").string();
    LogCapture log;
    // A screenshot and a level are asked for as well, to show that the check overrides both: no
    // play starts, no screenshot driver is added and no image appears.
    boot({"--selfcheck", "--shot=" + shot, "--level=l01_neon_city", "--selfcheck_out=" + out}, false);
    EXPECT_EQ(run_to_quit(), 0);
    EXPECT_TRUE(log.contains("SELFCHECK ok "));  // the count is the catalogue's playable levels
    EXPECT_FALSE(log.contains("PLAY_START"));
    EXPECT_EQ(tree().root()->find_child("ShotDriver"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(shot));
    const std::string report = slurp(out);
    // Needed for the next check: on an empty report find() gives npos and size() - 1 wraps round
    // to the same value, so the two would compare equal.
    ASSERT_FALSE(report.empty());
    // The first newline must be the last character; a second line, or a missing newline at the
    // end, fails.
    EXPECT_EQ(report.find('\n'), report.size() - 1);  // the one line and one newline
    EXPECT_TRUE(report.starts_with("SELFCHECK ok"));
}

TEST_F(BootTest, AnUnwritableReportKeepsTheCheckCodeAndSaysSo) {
    use_res();  // no catalogue: the check fails
    // Nothing creates the folder, so the report cannot be opened for writing.
    const std::string out = (tmp_.path() / "missing-folder/report.txt").string();
    LogCapture log;
    boot({"--selfcheck", "--selfcheck_out=" + out}, false);
    // The code comes from the failed check; the report's own failure shows up in the log alone.
    EXPECT_EQ(run_to_quit(), 1);
    EXPECT_TRUE(log.contains("SELFCHECK FAIL 0 levels, 0 files, 1 missing, 0 broken"));
    // Stops at the bracket because the reason after it depends on the system.
    EXPECT_TRUE(log.contains("SelfCheck: cannot write " + out + " ("));
}

}  // namespace
}  // namespace quenlark::app
