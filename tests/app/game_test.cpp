/*
 * Runs a whole game frame by frame and checks scene changes, back and pause signals, quitting,
 * window modes, key bindings and level lookups. Tests call begin() first, which starts the
 * services, wires the layers, registers the scenes and opens one of them; then they call the game
 * or inject platform events, step frames and read the result. The scene factories note their path
 * in a shared list, so a test can tell which scenes were built as well as which one is current.
 * The catalogue tests lay down their resource files in SetUp(), before begin() starts anything.
 */
#include "core/game.h"

#include "app/quenlark_app.h"
#include "base/log.h"
#include "core/curtain.h"
#include "core/level_meta.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/stream_player.h"
#include "engine/input_event.h"
#include "engine/platform/image_codec.h"
#include "support/services_env.h"
#include "ui/ui_transition.h"

#include <gtest/gtest.h>

namespace quenlark::app {
namespace {
using engine::InputEvent;
using engine::Key;
using engine::WindowEvent;

/// The game with the layers wired and a few scenes of its own, each a node named after its path.
class GameTest : public test::ServicesTest {
protected:
    // Scenes are registered after wire() and before the first one opens. The returned game belongs
    // to the fixture, so a test that begins again after stop() has to take the new reference.
    core::Game& begin(std::vector<std::string> args, const char* first = "test/a") {
        start(std::move(args));
        wire(services(), &renderer());
        for (const char* path : {"test/a", "test/b", "test/c", core::Game::BOOT_SCENE}) {
            // The factory runs long after the loop has moved on, so path is copied into it; a
            // reference would dangle.
            game().register_scene(path, [this, path] {
                built.push_back(path);
                return std::make_unique<engine::Node>(path);
            });
        }
        game().open_first_scene(first);
        frames(1);
        // Forgets the first scene, so that built lists just what the test itself caused.
        built.clear();
        return game();
    }
    std::string current() { return tree().current_scene() ? tree().current_scene()->name() : ""; }
    void send(const engine::PlatformEvent& e) { app().inject(e); }

    std::vector<std::string> built;
};

// The second goto arrives while the curtain is still closing, so it replaces the target: test/b is
// not built at all, and built ends up with test/c alone.
TEST_F(GameTest, TwoGotosBeforeTheCurtainCoversChangeTheSceneOnceToTheSecond) {
    core::Game& g = begin({});
    g.goto_scene("test/b");
    frames(2);  // the curtain is closing
    ASSERT_TRUE(g.transition_busy());
    g.goto_scene("test/c");
    frames(30);
    EXPECT_EQ(current(), "test/c");
    EXPECT_EQ(built, (std::vector<std::string>{"test/c"}));
    EXPECT_EQ(g.last_scene, "test/c");
    frames(30);  // settled and opened
    EXPECT_FALSE(g.transition_busy());
}

// A goto from any other scene lets the curtain close over several frames. From the boot scene it
// is fully closed, at progress 1, after a single frame.
TEST_F(GameTest, LeavingTheBootSceneDrawsTheCurtainClosedAtOnce) {
    core::Game& g = begin({}, core::Game::BOOT_SCENE);
    ASSERT_TRUE(g.at_boot());
    g.goto_scene("test/b");
    frames(1);
    // The game hands out its curtain as a base type; the cast reaches progress() and rect(), and
    // comes out null if something else was wired in.
    const auto* curtain = dynamic_cast<const ui::UiTransition*>(g.curtain());
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->progress(), 1.0f);
    bool drawn = false;
    // Progress alone does not prove that anything reached the screen, so the frame's draw commands
    // are searched for one made by the curtain's own rectangle.
    for (const engine::DrawCommand& c : backend().last_frame().commands) drawn |= c.source == curtain->rect();
    EXPECT_TRUE(drawn);
    EXPECT_EQ(current(), "test/b");  // covered in that very frame, so the scene changed with it
}

TEST_F(GameTest, AGotoToASceneThatDoesNotExistLeavesTheCurrentOne) {
    core::Game& g = begin({"--notransition"});
    LogCapture log;
    g.goto_scene("nowhere");
    // Two frames give a pending change the chance to happen before the current scene is read.
    frames(2);
    EXPECT_TRUE(log.contains("Game: no scene nowhere"));
    EXPECT_EQ(current(), "test/a");
}

TEST_F(GameTest, BackRequestsCountOncePer300Ms) {
    core::Game& g = begin({});
    int backs = 0;
    g.back_pressed.connect([&] { ++backs; });
    // At 60 frames a second: the first request, one 200 ms later, one 300 ms after the first.
    const int gaps[] = {0, 12, 6};
    // The frame run after each send counts towards the gaps. The second request comes 13 frames
    // after the first, about 217 ms, and is dropped; the third comes 20 frames after the first,
    // about 333 ms, and counts. It is only 7 frames behind the dropped one, so a dropped request
    // does not start a new wait.
    const int want[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        frames(gaps[i]);
        send(WindowEvent{WindowEvent::Type::BACK_REQUEST, {}});
        frames(1);
        EXPECT_EQ(backs, want[i]) << "request " << i;
    }
}

TEST_F(GameTest, FocusLossIsSilentInToolRunsAndTheBackgroundAlwaysPausesAndSaves) {
    struct Case {
        std::vector<std::string> args;
        int focus_pauses;
    };
    // Only the plain run pauses on losing focus. Each row starts its own game and stops it at the
    // end of the pass, so no count carries over.
    const Case cases[] = {{{}, 1}, {{"--shot=x.png"}, 0}, {{"--autoplay"}, 0}, {{"--bench"}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "plain run" : c.args[0]);
        core::Game& g = begin(c.args);
        int pauses = 0;
        // The lambda holds a reference to this pass's counter, which is why stop() comes before
        // the end of the loop body.
        g.app_paused.connect([&] { ++pauses; });
        send(WindowEvent{WindowEvent::Type::FOCUS_OUT, {}});
        frames(1);
        EXPECT_EQ(pauses, c.focus_pauses);
        send(WindowEvent{WindowEvent::Type::BACKGROUND, {}});
        frames(1);
        // Going to the background adds one pause even where the focus loss already made one: the
        // plain run ends at 2, the tool runs at 1.
        EXPECT_EQ(pauses, c.focus_pauses + 1);
        stop();
    }
    // The plain run saved its settings on going to the background; tool runs never write them.
    EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "user/settings.json"));
}

TEST_F(GameTest, ASecondQuitKeepsTheFirstCodeAndTheRunEndsAfterFiveFrames) {
    core::Game& g = begin({});
    auto song = engine::AudioStream::load(std::string(QL_TEST_DATA_DIR) + "/audio/tone_44k.ogg");
    ASSERT_TRUE(song.ok);
    services().music.play_loop(song.value);
    frames(1);
    // The song has to be playing here, or the checks after quit() would hold without quit() doing
    // anything.
    ASSERT_TRUE(services().music.player().is_playing());
    g.quit(3);
    EXPECT_FALSE(services().music.player().is_playing());  // released at once, before the pump
    EXPECT_EQ(services().music.player().stream(), nullptr);
    // The second code is ignored; the run still ends with 3.
    g.quit(5);
    int frames_run = 0;
    // The limit of 100 frames turns a game that does not quit into a failed check instead of an
    // endless loop.
    while (!app().is_quitting() && frames_run < 100) {
        app().step();
        ++frames_run;
    }
    EXPECT_EQ(app().exit_code(), 3);
    // Four frames make 66.7 ms, which is short of 80; the fifth brings it to 83.3 ms and ends the
    // run.
    EXPECT_EQ(frames_run, 5);  // 80 ms of 1/60 s frames
}

TEST_F(GameTest, ACloseRequestPausesAndQuitsWithZero) {
    core::Game& g = begin({});
    int pauses = 0;
    g.app_paused.connect([&] { ++pauses; });
    send(WindowEvent{WindowEvent::Type::CLOSE_REQUEST, {}});
    EXPECT_EQ(run_to_quit(), 0);
    // The whole way from the request to the exit gives one pause, not one for the request and
    // another for the shutdown.
    EXPECT_EQ(pauses, 1);
}

TEST_F(GameTest, F11AndAltEnterToggleTheWindowMode) {
    core::Game& g = begin({});
    engine::KeyMods alt;
    alt.alt = true;
    struct Case {
        const char* before;
        InputEvent key;
        const char* after;
    };
    // Borderless and fullscreen both go to windowed, and windowed goes to fullscreen, so the
    // toggle does not lead back to borderless. The last three rows keep the mode they began with.
    const Case cases[] = {
        {"borderless", InputEvent::make_key(Key::F11, true), "windowed"},
        {"windowed", InputEvent::make_key(Key::F11, true), "fullscreen"},
        {"fullscreen", InputEvent::make_key(Key::ENTER, true, alt), "windowed"},
        {"windowed", InputEvent::make_key(Key::F11, true, {}, true), "windowed"},  // a repeat
        {"windowed", InputEvent::make_key(Key::F11, false), "windowed"},           // a release
        {"windowed", InputEvent::make_key(Key::ENTER, true), "windowed"},          // Enter alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        // Every row sets its own starting mode, so no row depends on the one before it.
        g.settings().set_value("window_mode", c.before, false);
        send(c.key);
        frames(1);
        EXPECT_EQ(g.settings().get_text("window_mode"), c.after);
    }
}

TEST_F(GameTest, TheActionsTheGameNeedsExist) {
    begin({});
    const engine::ActionMap& a = tree().actions();
    struct Case {
        const char* action;
        Key key;
    };
    // An action may have several keys: jump answers to Space, Up and W. The events are matched
    // against the map directly, without being sent through the tree.
    const Case cases[] = {{"jump", Key::SPACE}, {"jump", Key::UP}, {"jump", Key::W}, {"pause", Key::ESCAPE},
                          {"pause", Key::P},    {"cp_add", Key::Z}, {"cp_remove", Key::X}};
    for (const Case& c : cases) {
        EXPECT_TRUE(a.is_action_pressed(InputEvent::make_key(c.key, true), c.action)) << c.action;
    }
}

/// A catalogue and art of the test's own.
class CatalogueTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        res_ = use_res();
        // The playable entries are a and c; b and d are marked as coming but still take up a
        // place, so c has index 2 in the catalogue and 1 in playable().
        put(res_ / "levels/catalog.json",
            R"({"levels": [{"id": "a", "world": "w2"}, {"id": "b", "coming": true}, {"id": "c"}, {"id": "d", "coming": true}]})");
        // w2 has a blocks atlas and counts as a world folder. w3 gets only a deco atlas, which is
        // not enough.
        put(res_ / "art/game/worlds/w2/blocks.atlas.json", "{}");
        put(res_ / "art/game/worlds/w3/deco_atlas.json", "{}");
        const std::string png = engine::encode_png(engine::Image::filled(2, 2, Color(1, 0, 0, 1))).value;
        put(res_ / "art/game/worlds/w2/blocks.png", png);
        // A file that is no picture, and below it one with its ending in capitals: the prefetch
        // must skip the first and take the second.
        put(res_ / "art/game/worlds/w2/notes.json", "{}");
        put(res_ / "art/game/common/glow.PNG", png);
        // The song is found by the level's id, hence the name a.ogg.
        put(res_ / "audio/music/a.ogg", slurp(std::string(QL_TEST_DATA_DIR) + "/audio/tone_44k.ogg"));
    }
    std::filesystem::path res_;
};

TEST_F(CatalogueTest, NextLevelAndWorldFolderLookups) {
    core::Game& g = begin({});
    // Steps over b, which is coming. After c there is only d, also coming, so the answer there is
    // empty.
    EXPECT_EQ(g.next_level_id("a"), "c");
    EXPECT_EQ(g.next_level_id("c"), "");  // the last playable entry
    EXPECT_EQ(g.next_level_id("b"), "");  // coming
    EXPECT_EQ(g.next_level_id("zz"), "");
    EXPECT_EQ(core::Game::world_dir("w2"), "art/game/worlds/w2");
    EXPECT_EQ(core::Game::world_dir("w3"), "art/game/worlds/w1");  // no blocks atlas
    // An id that tries to climb out of the worlds folder gets the w1 fallback, although the folder
    // it hints at has a valid name.
    EXPECT_EQ(core::Game::world_dir("../w2"), "art/game/worlds/w1");
    ASSERT_EQ(g.playable().size(), 2u);
    // level_info() gives the very entry that playable() lists, and null for an unknown id.
    EXPECT_EQ(g.level_info("c"), g.playable()[1]);
    EXPECT_EQ(g.level_info("zz"), nullptr);
}

TEST_F(CatalogueTest, PrefetchHoldsTheLevelsPicturesAndSongUntilReleased) {
    core::Game& g = begin({});
    LogCapture log;
    g.prefetch_level("a");
    EXPECT_TRUE(log.contains("PERF prefetch a: scene 0, art "));
    // blocks.png and glow.PNG; the JSON files beside them do not count.
    EXPECT_EQ(g.prefetched_art().size(), 2u);  // the world's picture and the common one
    EXPECT_NE(g.prefetched_song(), nullptr);
    g.release_prefetch();
    EXPECT_TRUE(g.prefetched_art().empty());
    EXPECT_EQ(g.prefetched_song(), nullptr);

    // A fresh capture, because the first one already holds the PERF line of level a.
    LogCapture quiet;
    g.prefetch_level("zz");
    EXPECT_FALSE(quiet.contains("PERF"));
    EXPECT_TRUE(g.prefetched_art().empty());
}

TEST_F(CatalogueTest, TheStartIndexPrefersTheAskedLevelThenTheLastOneThenTheFirstOpenUnclearedOne) {
    core::Game& g = begin({});
    core::Progress& p = services().progress;
    // Both playable levels are open, so in the table it is the cleared flag that decides between
    // them.
    p.data().global.unlocked = {"a", "c"};
    struct Case {
        const char* name;
        const char* prefer;
        const char* level_id;
        bool a_cleared;
        int index;
    };
    // The index counts catalogue entries, coming ones included. In the fourth row a is cleared and
    // b is coming, so the search ends at c, index 2. An unknown id, asked for or last played, is
    // passed over and the next rule applies.
    const Case cases[] = {
        {"the asked level", "c", "a", false, 2},
        {"an unknown ask: the last level", "zz", "c", false, 2},
        {"nothing asked: the first open level", "", "", false, 0},
        {"a cleared: the next open one, past a coming entry", "", "", true, 2},
        {"an unknown last level", "", "zz", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.level_id = c.level_id;
        // Written on every row, also when false, so that a cleared flag does not leak into the
        // next row.
        p.level("a").completed = c.a_cleared;
        EXPECT_EQ(core::LevelMeta::start_index(g, p, c.prefer), c.index);
    }
    p.level("c").completed = true;
    EXPECT_EQ(core::LevelMeta::start_index(g, p), 0);  // everything open is cleared
}

}  // namespace
}  // namespace quenlark::app
