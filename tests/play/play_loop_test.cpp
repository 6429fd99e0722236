#include "play/play_env.h"

#include "base/log.h"
#include "core/progress.h"
#include "engine/canvas/nodes.h"
#include "render/interactive_layer.h"
#include "render/player_view.h"
#include "support/allocations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace quenlark::play {
namespace {

using S = PlayScene::S;
using sim::LevelData;
using test::PlayTest;

constexpr double TICK = 1.0 / 240.0;

/// A ball on a flat floor under its corridor's ceiling, nothing in its way for a minute: it flips on a
/// press and never on a hold, which tells presses and holds apart.
level::LevelBuilder ball_level(double music_start) {
    level::LevelBuilder b;
    b.id = std::string("ball_run");
    b.start_mode = sim::Mode::BALL;
    b.meta["music"] = {{"start", music_start}};
    b.set_finish(60000);
    return b;
}

/// One of each event the scene turns into sounds and views: dual on (the twin), a coin for both, the
/// cube portal, a teleport portal, a yellow pad and a gravity orb taken in the air by the route's one
/// press, then the finish.
level::LevelBuilder event_level() {
    level::LevelBuilder b;
    b.id = std::string("event_run");
    b.portal_full(180, LevelData::P_DUAL_ON, 96);
    b.coin(260, 32, 0);
    b.portal_mode(400, LevelData::P_MODE_CUBE);
    b.portal_teleport(520, 96, 224);
    b.pad(900);
    b.orb(1100, 290, sim::Orb::GRAVITY);
    b.set_finish(1500);
    b.meta["route"] = Json::array({Json::array({399, 1})});
    return b;
}

class PlayLoop : public PlayTest {
protected:
    /// The services, then the ball level with level time 0 at music_start in the song.
    void enter_ball(double music_start, bool practice = false) {
        boot();
        level::LevelBuilder b = ball_level(music_start);
        put_level("ball_run", b);
        enter("ball_run", practice);
    }
    /// Frames of dt until the level has run `seconds` of level time.
    void run_for(double seconds, double dt = 1.0 / 60.0) {
        const int64_t until = scene().sim().tick + std::llround(seconds * 240.0);
        while (scene().sim().tick < until) frame(dt);
    }
};

TEST_F(PlayLoop, AStampMapsToTheTickItEndsIn) {
    enter_ball(0.0);
    struct Case {
        int64_t n;         ///< a tick's end
        double off_ticks;  ///< the stamp's distance from it, in ticks
        int64_t tick;
    };
    const Case cases[] = {
        {1, 0.0, 1},
        {1, -1e-3, 1},
        {1, 0.9e-6, 1},
        {1, 1.1e-6, 2},
        {240, 0.0, 240},
        {240, 1.1e-6, 241},
        {14400, 0.9e-6, 14400},
        {14400, 1.1e-6, 14401},
        {14400, -0.999, 14400},
        {14400, -1.0, 14399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.off_ticks));
        services().music.clock().start((double(c.n) + c.off_ticks) / 240.0);  // stamped now
        EXPECT_EQ(scene().tick_of_us(clock_.us), c.tick);
    }
}

TEST_F(PlayLoop, InPracticeAStampMapsThroughThePracticeClock) {
    enter_ball(0.0, true);
    for (int i = 0; i < 4; ++i) frame(0.25);  // the practice clock: -0.5 + 1.0
    ASSERT_EQ(scene().practice_time(), 0.5);
    const int64_t fs = scene().frame_stamp_us();
    EXPECT_EQ(scene().tick_of_us(fs), 120);
    EXPECT_EQ(scene().tick_of_us(fs - 1), 120);
    EXPECT_EQ(scene().tick_of_us(fs + 1), 121);
    EXPECT_EQ(scene().tick_of_us(fs - 4'167), 119);
}

TEST_F(PlayLoop, ASongThatStartsLaterWaitsAndAHeldInputIsAHoldAtTheFirstTick) {
    enter_ball(2.0);
    for (int i = 0; i < 30; ++i) frame(1.0 / 60.0);
    frame(1.0 / 60.0, {jump(true)});
    for (int i = 0; i < 80; ++i) frame(1.0 / 60.0);  // 1.85 s
    EXPECT_EQ(scene().state(), S::READY);
    EXPECT_EQ(scene().sim().tick, 0);
    for (int i = 0; i < 200 && scene().sim().tick < 1; ++i) frame(1.0 / 60.0);
    ASSERT_EQ(scene().state(), S::RUNNING);
    EXPECT_TRUE(scene().sim().held);
    EXPECT_EQ(scene().sim().jumps, 0);  // a press would have flipped the ball
}

TEST_F(PlayLoop, APressAndAReleaseBeforeLevelTimeZeroLeaveNothingHeld) {
    enter_ball(2.0);
    for (int i = 0; i < 30; ++i) frame(1.0 / 60.0);
    frame(1.0 / 60.0, {jump(true)});
    for (int i = 0; i < 18; ++i) frame(1.0 / 60.0);
    frame(1.0 / 60.0, {jump(false)});
    ASSERT_TRUE(run_until(S::RUNNING));
    EXPECT_FALSE(scene().sim().held);
    EXPECT_FALSE(scene().inp()->sim_held);
    EXPECT_EQ(scene().sim().jumps, 0);
}

TEST_F(PlayLoop, InputsWithinOneTickMakeOnePressOfThatTick) {
    struct Case {
        const char* name;
        int presses;  ///< press-release pairs delivered in one tick
    };
    for (const Case c : {Case{"a press and a release", 1}, Case{"two presses", 2}}) {
        SCOPED_TRACE(c.name);
        enter_ball(0.0);
        // Frames of one tick each: what a frame delivers falls in the one tick it runs.
        for (int i = 0; i < 60; ++i) frame(4'167e-6);
        const int64_t before = scene().sim().tick;
        std::vector<engine::InputEvent> events;
        for (int k = 0; k < c.presses; ++k) {
            events.push_back(jump(true));
            events.push_back(jump(false));
        }
        frame(4'167e-6, events);
        ASSERT_EQ(scene().sim().tick, before + 1);
        EXPECT_EQ(scene().sim().jumps, 1);      // pressed: the ball flipped
        EXPECT_FALSE(scene().inp()->sim_held);  // and released in the same tick
        frame(4'167e-6);
        EXPECT_FALSE(scene().sim().held);  // nothing of it is left for the next tick
        EXPECT_FALSE(scene().sim().unspent);
        stop();
    }
}

TEST_F(PlayLoop, ALongFrameMovesTheSongBackToTheSimulationAndRunsNoTick) {
    enter_ball(0.0);
    run_for(1.0);
    const int64_t tick = scene().sim().tick;
    LogCapture log;
    frame(0.5);
    const std::string text = log.text();
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    int lag_ms = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "PLAY_STALL %d ms behind at", &lag_ms), 1) << text;
    EXPECT_GE(lag_ms, 500);
    EXPECT_NE(text.find("song back to the cube"), std::string::npos);
    EXPECT_EQ(scene().sim().tick, tick);
    EXPECT_NEAR(services().music.clock().now(), double(tick) * TICK, 1e-9);
    run_for(0.5);  // and on from there, without another stall
    EXPECT_EQ(log.text(), text);
}

TEST_F(PlayLoop, ACalibrationBeforeTheSongStartRunsFromTheFirstFrame) {
    boot();
    services().settings.set_value("calib_offset_ms", -50, false);
    level::LevelBuilder b = ball_level(0.0);
    put_level("ball_run", b);
    enter("ball_run");
    frame(1.0 / 60.0);
    EXPECT_EQ(scene().state(), S::RUNNING);
    EXPECT_EQ(scene().sim().tick, 16);  // (1/60 + 0.05) s
}

TEST_F(PlayLoop, PracticeCatchesUpAtSixtyFourTicksAFrame) {
    enter_ball(0.0, true);
    LogCapture log;
    frame(1.0);  // the practice clock runs to 0.5 s: 120 ticks due
    EXPECT_EQ(scene().sim().tick, 64);
    EXPECT_EQ(services().perf.ticks_frame, 64);
    frame(1.0 / 60.0);
    EXPECT_EQ(scene().sim().tick, 124);
    EXPECT_FALSE(log.contains("PLAY_STALL"));
}

TEST_F(PlayLoop, EventsSoundAndReachTheViewsOfThePlayerAndItsTwin) {
    boot({"--autoplay"});
    level::LevelBuilder b = event_level();
    put_level("l01_neon_city", b);
    enter("l01_neon_city");
    scene().dyn()->set_process(false);  // its pops would end by themselves
    ASSERT_TRUE(run_until(S::WON));
    const std::vector<std::string> expected = {
        "sfx_portal_mode_cube",  // dual on: the mode after it is the cube's
        "sfx_portal_mode_cube",  // the cube portal
        "sfx_portal_mode_cube",  // the teleport portal
        "sfx_portal_mode_cube",  // and its teleport
        "sfx_pad",
        "sfx_orb_gravity",
        "sfx_finish_l1",  // the win
    };
    EXPECT_EQ(sounds_, expected);  // the twin's events are silent
    const LevelData& lv = scene().level();
    const auto vis_of_kind = [&lv](LevelData::K k) {
        return lv.vis_of[size_t(std::find(lv.kind.begin(), lv.kind.end(), k) - lv.kind.begin())];
    };
    EXPECT_TRUE(scene().dyn()->pops.contains(vis_of_kind(LevelData::K::PAD)));
    EXPECT_NEAR(scene().dyn()->used_vis.get(vis_of_kind(LevelData::K::ORB)).value_or(-1), 399.0 / 240.0, 1e-12);
    EXPECT_TRUE(scene().dyn()->used_vis.contains(vis_of_kind(LevelData::K::COIN)));
    EXPECT_FALSE(services().progress.has_achievement("pilot"));  // never in autoplay
}

TEST_F(PlayLoop, TheCubePortalOfTheFirstLevelGrantsPilotInPractice) {
    boot();
    level::LevelBuilder b = event_level();
    put_level("l01_neon_city", b);
    enter("l01_neon_city", true);
    ASSERT_TRUE(run_until(S::WON));
    EXPECT_TRUE(services().progress.has_achievement("pilot"));
}

TEST_F(PlayLoop, AnEventWithoutAVisualRowStillSoundsAndBurstsButTouchesNoRow) {
    boot({"--autoplay"});
    level::LevelBuilder b = event_level();
    Json doc = b.to_dict();
    Json& objects = doc["objects"];
    for (size_t at = 0; at + 8 <= objects.size(); at += 8) {
        const int kind = objects[at].get<int>();
        if (kind == int(LevelData::K::PAD) || kind == int(LevelData::K::ORB) || kind == int(LevelData::K::COIN)) {
            objects[at + 7] = -1;
        }
    }
    put_level("broken_rows", doc);
    enter("broken_rows");
    scene().dyn()->set_process(false);
    ASSERT_TRUE(run_until(S::WON));
    EXPECT_NE(std::find(sounds_.begin(), sounds_.end(), "sfx_pad"), sounds_.end());
    EXPECT_NE(std::find(sounds_.begin(), sounds_.end(), "sfx_orb_gravity"), sounds_.end());
    EXPECT_TRUE(scene().dyn()->pops.contains(scene().level().vis_of[0]));  // the portals' rows still pop
    EXPECT_EQ(scene().dyn()->used_vis.size(), 0u);
    // The bursts went off where the figure met the pad (it sends them toward the floor) and the orb.
    EXPECT_NEAR(scene().pool(PlayScene::Burst::PAD)[0]->position.x, 842.0f, 3.0f);
    EXPECT_NEAR(scene().pool(PlayScene::Burst::ORB)[0]->position.x, 1105.0f, 3.0f);
}

/// The golden stream of a simulation fixture: the state hash after each tick, from tick 0.
std::vector<uint64_t> golden(const std::string& name) {
    std::ifstream in(std::filesystem::path(QL_TEST_DATA_DIR) / "sim" / (name + ".hashes"));
    std::vector<uint64_t> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(std::stoull(line, nullptr, 16));
    return out;
}

TEST_F(PlayLoop, AutoplayOfEveryFixtureFollowsItsGoldenStreamAtEveryFrameRate) {
    const char* fixtures[] = {"ball_gravity",     "cube_run",   "dual_twin", "robot_pads", "ship_blocks",
                              "spider_teleports", "swing_dash", "ufo_orbs",  "wave_mini",  "modes_saws"};
    for (const char* name : fixtures) {
        const std::vector<uint64_t> hashes = golden(name);
        ASSERT_GT(hashes.size(), 1u) << name;
        const bool dies = std::string(name) == "modes_saws";
        for (int hz : {30, 60, 144}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(hz));
            boot({"--autoplay"});
            put_fixture(name);
            enter(name);
            int64_t mismatches = 0;
            for (int i = 0; i < 100000 && scene().state() != S::WON && scene().state() != S::DYING; ++i) {
                frame(1.0 / hz);
                const int64_t t = scene().sim().tick;
                ASSERT_LT(size_t(t), hashes.size());
                mismatches += scene().sim().state_hash() != hashes[size_t(t)];
            }
            EXPECT_EQ(mismatches, 0);
            EXPECT_EQ(scene().sim().tick, int64_t(hashes.size()) - 1);
            EXPECT_EQ(scene().state(), dies ? S::DYING : S::WON);
            stop();
        }
    }
}

TEST_F(PlayLoop, TheTickLoopAndItsEventsAllocateNothingOnceRunning) {
    boot({"--autoplay"});
    put_fixture("ufo_orbs");
    enter("ufo_orbs");
    for (int i = 0; i < 30; ++i) frame(1.0 / 60.0);
    const long before = allocations_so_far();
    for (int i = 0; i < 400 && scene().state() == S::RUNNING; ++i) frame(1.0 / 60.0);
    EXPECT_EQ(allocations_so_far() - before, 0);
    EXPECT_GT(scene().sim().tick, 400);
}

}  // namespace
}  // namespace quenlark::play
