/*
 * Drives a real play scene frame by frame and checks what follows a death, a practice respawn, a
 * pause and a win. Small levels are built in code, written out and entered. Time then moves only
 * when a test runs frames, so each check lands on a chosen tick or a chosen moment of the state
 * timer. Requests go in through the HUD's and the game's signals, and results are read back from
 * the scene, the HUD, the song clock, the saved progress and the lists of sounds and
 * advertisements. Most table-driven tests boot afresh for each case and end it with stop(), so
 * nothing carries over.
 */
#include "play/play_env.h"

#include "base/log.h"
#include "core/perf.h"
#include "core/progress.h"
#include "engine/audio/stream_player.h"
#include "engine/canvas/nodes.h"
#include "render/death_fx.h"
#include "render/interactive_layer.h"
#include "render/player_view.h"
#include "render/screen_fx.h"
#include "render/world_overlay.h"
#include "ui/hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenlark::play {
namespace {

using S = PlayScene::S;
using sim::LevelData;
using test::PlayTest;

// The simulation runs 240 ticks a second, so one such frame covers four ticks. Tests that need an
// exact tick use frames of 1/240 s instead.
constexpr double FRAME = 1.0 / 60.0;

/// A cube run into a spike on the floor: without input it dies at tick 492, at 34.07 %.
level::LevelBuilder death_level(const char* id = "death_run") {
    // The cube covers about 2.77 px a tick, so tick 492 puts it near 1363 px, which is 34.07 % of
    // the 4000 px to the finish. Moving the spike or the finish changes DEATH_TICK and the
    // percentages that tests derive from this level.
    level::LevelBuilder b;
    b.id = std::string(id);
    b.spike(1400);
    b.set_finish(4000);
    return b;
}
// This is 2.05 s of level time. The tests compare it exactly, which works because a run without
// input is the same each time.
constexpr int64_t DEATH_TICK = 492;

/// The same cube run with nothing in its way: it finishes.
level::LevelBuilder finish_level(const char* id) {
    // At about 2.77 px a tick the cube needs somewhat over 430 ticks for 1200 px, so a win comes
    // in under two seconds of play.
    level::LevelBuilder b;
    b.id = std::string(id);
    b.set_finish(1200);
    return b;
}

/// A practice stretch: ground, an orb the route takes in the air at its second press, a coin on the
/// floor, then a spike the route runs into after its last automatic checkpoint (tick 722).
level::LevelBuilder practice_level() {
    // Each route entry begins with the tick of a press. By tick 200 the cube has come about 554
    // px, just short of the orb at 600, and is still in the air from the press at tick 150.
    // Automatic checkpoints lie 360 ticks apart, and the one after tick 722 would be due at 1082,
    // near 2997 px, which is past the spike.
    level::LevelBuilder b;
    b.id = std::string("practice_run");
    b.orb(600, 150);
    b.coin(900, 32, 0);
    b.spike(2400);
    b.set_finish(4000);
    b.meta["route"] = Json::array({Json::array({150, 1}), Json::array({200, 1})});
    return b;
}

/// The left edge of the level's first hazard.
double hazard_x0(const LevelData& lv) {
    // Takes the first hazard in the order the level stores its objects. Without one the result is
    // 0, and the loops that run the player up to the hazard then end at once.
    for (int32_t i = 0; i < lv.count(); ++i) {
        if (lv.kind[size_t(i)] == LevelData::K::HAZARD) return lv.x0[size_t(i)];
    }
    return 0.0;
}

// Compares whole names, so counting "sfx_checkpoint" leaves out "sfx_checkpoint_remove".
int count_of(const std::vector<std::string>& v, const std::string& s) {
    return int(std::count(v.begin(), v.end(), s));
}

// Counts occurrences of the text rather than lines, so two on one line count as two. Each search
// starts one character past the last hit, which keeps the loop moving forward.
int lines_with(const LogCapture& log, const std::string& part) {
    const std::string text = log.text();
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The short way in is play(). Tests that have to seed progress, switch advertisements on or edit
// the level document between the boot and the entry call boot(), put_level() and enter()
// themselves.
class Attempts : public PlayTest {
protected:
    /// Boots, writes the level and enters it.
    void play(level::LevelBuilder b, bool practice = false, std::vector<std::string> args = {},
              const Json& catalog = Json()) {
        // The order matters: the arguments and the catalogue go in with the boot, and the level
        // has to be written before it is entered by its id.
        boot(std::move(args), catalog);
        const std::string id = b.id;
        put_level(id, b);
        enter(id, practice);
    }
    /// One frame that takes t_state from where it stands to a microsecond past t (frame lengths are
    /// whole microseconds, and a boundary of the timeline is reached in the first frame from it).
    void to_t_state(double t) { frame(t - scene().t_state() + 1e-6); }
    double dim_alpha() { return scene().dim()->color().a; }
    ui::Hud& hud() { return *scene().hud(); }
    render::WorldOverlay& overlay() { return *scene().overlay(); }
    core::Progress& progress() { return services().progress; }
    const core::SongClock& song() { return services().music.clock(); }
    /// Frames until the level time reaches `tick`.
    void run_to_tick(int64_t tick, double dt = FRAME) {
        // Stops early on a death and gives up after 20000 frames without failing, so callers check
        // what they rely on. With the default frame it can pass the wanted tick by up to three; a
        // dt of 1/240 s lands on it exactly.
        for (int i = 0; i < 20000 && scene().sim().tick < tick && !scene().sim().dead; ++i) frame(dt);
    }
};

// ---- the death -----------------------------------------------------------------------------------

TEST_F(Attempts, TheDeathDimsResetsAtFourTenthsAndClearsBy047) {
    struct Case {
        double t;  ///< t_state, one frame after the death
        S state;
        double dim;
        int attempt;
        int64_t tick;
        bool song;  ///< the song clock runs (from 0)
    };
    // The dim climbs from 0 at 0.30 s to 0.35 at 0.40 s, so 0.35 s gives half of it, 0.175. It
    // then falls to 0 by 0.47 s: at 0.46 s one of the seven hundredths is left, 0.35 / 7 = 0.05.
    // The reset happens at the darkest point, so attempt 2 and tick 0 already show while the state
    // is still DYING.
    const Case cases[] = {
        {0.29, S::DYING, 0.0, 1, DEATH_TICK, false},   {0.35, S::DYING, 0.175, 1, DEATH_TICK, false},
        {0.40, S::DYING, 0.35, 2, 0, false},           {0.46, S::DYING, 0.35 / 7.0, 2, 0, false},
        {0.47, S::READY, 0.0, 2, 0, true},
    };
    // Each case reaches its time in a single long frame from the death. The 0.47 case therefore
    // passes the advertisement, the reset and the clearing in one step, and all three must still
    // take effect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        play(death_level());
        ASSERT_TRUE(run_until(S::DYING));
        EXPECT_EQ(scene().sim().tick, DEATH_TICK);
        EXPECT_FALSE(song().is_running());  // stopped with the death
        to_t_state(c.t);
        EXPECT_EQ(scene().state(), c.state);
        EXPECT_NEAR(dim_alpha(), c.dim, 1e-4);
        EXPECT_EQ(scene().attempt(), c.attempt);
        EXPECT_EQ(hud().shown_attempt(), c.attempt);
        EXPECT_EQ(scene().sim().tick, c.tick);
        EXPECT_EQ(song().is_running(), c.song);
        // The comparison is exact because the clock is started in this very frame and has had no
        // time to move on.
        if (c.song) {
            EXPECT_EQ(song().now(), 0.0);
        }
        EXPECT_EQ(hud().death_visible(), c.state == S::DYING);
        EXPECT_EQ(ads_.size(), c.t >= PlayScene::DIM_FROM_S ? 1u : 0u);  // asked for, shown by none
        stop();
    }
}

TEST_F(Attempts, TheDeathShowsItsEffectsWhereThePlayerDied) {
    play(death_level());
    ASSERT_TRUE(run_until(S::DYING));
    const sim::Sim& s = scene().sim();
    // The simulation's y grows upwards and the canvas's y grows downwards, hence the changed sign
    // wherever a player position is compared with something drawn.
    const engine::Vec2 at{float(s.x), float(-s.y)};
    const render::DeathFx& fx = *scene().death_fx();
    EXPECT_EQ(fx.fired(), 1);
    EXPECT_EQ(fx.fired_at(), at);
    EXPECT_EQ(fx.step(), 0.0);
    EXPECT_EQ(count_of(sounds_, "sfx_death"), 1);
    EXPECT_NEAR(scene().death_shake(), 6.0 * services().settings.shake_mul() * 0.82, 1e-4);  // decayed once
    const render::ScreenFx& screen = *scene().screen_fx();
    EXPECT_EQ(screen.shock_k, 0.9);
    EXPECT_EQ(screen.chroma_hits, 1);
    EXPECT_FALSE(scene().player()->visible);
    // The state timer only runs forward, so the samples below have to come in rising order: 0.225
    // s is half of 0.45 s, then the dim at 0.35 s, then the end of the effect.
    to_t_state(0.225);
    EXPECT_NEAR(fx.step(), 0.5, 1e-4);  // the ring and flash spread over 0.45 s
    // The dim is the first phase's background at half its brightness.
    const Color bg = scene().phases().front().bg;
    to_t_state(0.35);
    const Color dim = scene().dim()->color();
    EXPECT_FLOAT_EQ(dim.r, bg.r * 0.5f);
    EXPECT_FLOAT_EQ(dim.b, bg.b * 0.5f);
    // The reset at 0.40 s lies behind by now. The effect runs on its own 0.45 s and is not cut
    // short by the new attempt.
    to_t_state(0.45);
    EXPECT_EQ(fx.step(), 1.0);  // hidden
}

TEST_F(Attempts, AnAdvertisementHoldsTheResetAndTheNextAttemptStartsPausedAtSongTimeZero) {
    // The two closing times lie on either side of the end of the death timeline at 0.47 s. The
    // state timer goes on while the advertisement shows, but the steps that hang on it wait.
    for (const double close_at : {0.42, 0.60}) {
        SCOPED_TRACE(close_at);
        boot();
        // Makes the advertisement stay open until the test closes it. Without this the request is
        // still noted but holds nothing up.
        ad_shows_ = true;
        put_level("death_run", death_level().to_dict());
        enter("death_run");
        ASSERT_TRUE(run_until(S::DYING));
        to_t_state(0.31);
        EXPECT_EQ(ads_, std::vector<std::string>{"death"});
        to_t_state(close_at);
        EXPECT_EQ(scene().state(), S::DYING);  // nothing moves while it shows
        EXPECT_EQ(scene().attempt(), 1);
        EXPECT_EQ(dim_alpha(), 0.0);
        ad_close_();
        // The overdue reset is made in the first frame after the closing. From 0.42 s that frame
        // ends near 0.437 s, before the clearing, so the scene is still DYING; from 0.60 s the
        // whole timeline is past and it goes straight to PAUSED.
        frame(FRAME);
        EXPECT_EQ(scene().attempt(), 2);
        EXPECT_EQ(scene().state(), close_at < PlayScene::CLEAR_S ? S::DYING : S::PAUSED);
        ASSERT_TRUE(run_until(S::PAUSED));
        EXPECT_EQ(scene().pause_pos(), 0.0);
        EXPECT_TRUE(hud().pause_visible());
        // Pausing at song time 0 leaves no room for a lead-in, so the resume starts the song from
        // 0 and the scene waits in READY.
        hud().resume_requested.emit();
        EXPECT_EQ(scene().state(), S::READY);
        EXPECT_TRUE(song().is_running());
        EXPECT_EQ(song().now(), 0.0);
        EXPECT_TRUE(hud().countdown_running());
        stop();
    }
}

TEST_F(Attempts, ANewBestNeedsMoreThanAHundredthAboveTheBestAndNeverComesInPractice) {
    sim::LevelData lv = death_level().build();
    // A bare simulation run to the same death gives the percentage at full precision. The cases
    // differ by only 0.0002, so a rounded 34.07 could put them on the wrong side of the limit.
    sim::Sim probe(&lv);
    while (!probe.dead) probe.step(false, false);
    const double pct = probe.percent();
    struct Case {
        const char* name;
        bool practice;
        double below;  ///< how far the best stands below the death's percentage
        bool new_best;
    };
    // A death has to beat the old best by more than 0.01. With a death at 34.07, a best of 34.0601
    // stays and a best of 34.0599 is replaced. Practice ignores even the wider margin.
    const Case cases[] = {
        {"within a hundredth", false, 0.0099, false},
        {"just over a hundredth", false, 0.0101, true},
        {"two hundredths", false, 0.02, true},
        {"in practice", true, 0.02, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot();
        // The old best is put in place between the boot and the entry, so that the scene meets it
        // as an earlier result.
        progress().level("death_run").best_pct = pct - c.below;
        put_level("death_run", death_level().to_dict());
        enter("death_run", c.practice);
        ASSERT_TRUE(run_until(S::DYING));
        EXPECT_EQ(hud().new_best_visible(), c.new_best);
        EXPECT_EQ(scene().best_pct(), c.new_best ? pct : pct - c.below);
        EXPECT_EQ(hud().shown_best(), scene().best_pct());
        stop();
    }
}

TEST_F(Attempts, DeathMarksKeepTheLastDeathOrTheLastTwentyInPracticeAndOutliveARestart) {
    play(death_level());
    ASSERT_TRUE(run_until(S::DYING));
    ASSERT_TRUE(run_until(S::READY));
    ASSERT_TRUE(run_until(S::DYING));
    // Both deaths happen at the same spot, so it is the single entry in the list, not its
    // position, that shows the first mark was replaced.
    const engine::Vec2 at{float(scene().sim().x), float(-scene().sim().y)};
    EXPECT_EQ(overlay().death_marks, std::vector<engine::Vec2>{at});
    stop();

    play(death_level(), true);
    std::vector<engine::Vec2>& marks = overlay().death_marks;
    // Fills the list to its limit before the death, with the index as x so that the order can be
    // told. The real death is the 21st mark: it pushes out x = 0 and leaves x = 1 in front.
    for (int i = 0; i < 20; ++i) marks.push_back({float(i), 0.0f});
    ASSERT_TRUE(run_until(S::DYING));
    ASSERT_EQ(marks.size(), 20u);
    EXPECT_EQ(marks.front(), (engine::Vec2{1.0f, 0.0f}));  // the oldest went
    EXPECT_EQ(marks.back(), (engine::Vec2{float(scene().sim().x), float(-scene().sim().y)}));
    ASSERT_TRUE(run_until(S::READY));
    frame(FRAME);
    // A restart is only taken from the pause panel, so the pause has to come first.
    hud().pause_requested.emit();
    hud().restart_requested.emit();
    EXPECT_EQ(marks.size(), 20u);
}

TEST_F(Attempts, EveryDeathAndWinIsReportedOnceAndBotRunsReportNothing) {
    play(death_level());
    ASSERT_TRUE(run_until(S::DYING));
    ASSERT_TRUE(run_until(S::READY));
    ASSERT_TRUE(run_until(S::DYING));
    const core::LevelRecord& rec = progress().level("death_run");
    EXPECT_EQ(rec.deaths, 2);
    EXPECT_EQ(rec.attempts, 2);
    // Two runs of 492 ticks make 984 ticks, or 4.1 s. The time counts level ticks, not the seconds
    // spent in the death timeline.
    EXPECT_NEAR(rec.time_played_s, 2 * DEATH_TICK / 240.0, 1e-9);
    stop();

    play(finish_level("finish_run"));
    ASSERT_TRUE(run_until(S::WON));
    // Two seconds of frames carry the scene past the results at 1.2 s, so a second report from
    // there would show in the counts.
    for (int i = 0; i < 120; ++i) frame(FRAME);
    EXPECT_EQ(progress().level("finish_run").completions, 1);
    EXPECT_EQ(progress().level("finish_run").attempts, 1);
    stop();

    for (const char* arg : {"--autoplay", "--bench"}) {
        SCOPED_TRACE(arg);
        boot({arg});
        // The benchmark flag is set by hand before the first level is entered, so that both scenes
        // below run with it.
        services().perf.bench = std::string(arg) == "--bench";
        put_level("bot_death", death_level("bot_death").to_dict());
        put_level("bot_finish", finish_level("bot_finish").to_dict());
        enter("bot_death");
        ASSERT_TRUE(run_until(S::DYING));
        EXPECT_TRUE(ads_.empty());
        enter("bot_finish");
        ASSERT_TRUE(run_until(S::WON));
        for (const char* id : {"bot_death", "bot_finish"}) {
            // A bot run may leave no record at all or one whose counts are still zero; both mean
            // that nothing was reported.
            const core::LevelRecord* r = progress().find_level(id);
            EXPECT_TRUE(!r || (r->attempts == 0 && r->deaths == 0 && r->completions == 0)) << id;
        }
        stop();
    }
}

// ---- practice --------------------------------------------------------------------------------------

TEST_F(Attempts, APracticeDeathRestoresTheNewestCheckpointAtThreeTenthsAndClearsBy045) {
    struct Case {
        const char* name;
        double t;
        bool checkpoints;    ///< false: all removed before the death
        bool orb_unvisited;  ///< the orb has no visual row
    };
    // A practice death has a shorter timeline: the restore comes at 0.30 s together with a dim of
    // 0.3, which has fallen to 0 by 0.45 s. There is no ramp up before it, so 0.29 s still shows
    // 0.
    const Case cases[] = {
        {"still dead", 0.29, true, false},  {"restored", 0.30, true, false},
        {"cleared", 0.45, true, false},     {"at the start", 0.30, false, false},
        {"an orb drawn by no row", 0.30, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot({"--autoplay"});
        Json doc = practice_level().to_dict();
        int32_t orb_vis = -1, coin_vis = -1;
        // The objects are one flat array with eight numbers each: the first is the kind and the
        // last is the row of the visual that draws the object. The rows are read here because the
        // scene's table of used objects is keyed by them.
        for (size_t at = 0; at + 8 <= doc["objects"].size(); at += 8) {
            const int kind = doc["objects"][at].get<int>();
            if (kind == int(LevelData::K::ORB)) {
                orb_vis = doc["objects"][at + 7].get<int32_t>();
                // A row of -1 means that no visual draws the orb. The object itself stays in the
                // level and the route still takes it.
                if (c.orb_unvisited) doc["objects"][at + 7] = -1;
            }
            if (kind == int(LevelData::K::COIN)) coin_vis = doc["objects"][at + 7].get<int32_t>();
        }
        put_level("practice_run", doc);
        enter("practice_run", true);
        if (!c.checkpoints) {
            // Close to the spike no automatic checkpoint follows the removal.
            while (scene().sim().x + 32 + 96 < hazard_x0(scene().level())) frame(FRAME);
            while (!scene().checkpoints().empty()) hud().cp_remove_requested.emit();
        }
        ASSERT_TRUE(run_until(S::DYING));
        EXPECT_EQ(scene().checkpoints().size(), c.checkpoints ? 3u : 0u);  // ticks 2, 362 and 722
        const int64_t cp_tick = c.checkpoints ? scene().checkpoints().back().tick : 0;
        const double before = scene().practice_time();
        // Any large age will do. A new spawn flash would start the age again from 0, so a value
        // still at 9 or above shows that the respawn set off none.
        overlay().spawn_age = 9.0;
        to_t_state(c.t);
        const bool restored = c.t >= 0.3;
        EXPECT_EQ(scene().state(), c.t >= 0.45 ? S::READY : S::DYING);
        EXPECT_EQ(scene().attempt(), restored ? 2 : 1);
        EXPECT_EQ(hud().shown_attempt(), restored ? 2 : 1);
        EXPECT_EQ(scene().sim().dead, !restored);
        EXPECT_NEAR(dim_alpha(), c.t >= 0.45 ? 0.0 : restored ? 0.3 : 0.0, 1e-4);
        if (restored) {
            EXPECT_EQ(scene().sim().tick, cp_tick);
            // Practice time is set back to a little before the restored tick: for tick 722 that is
            // 3.008 - 0.35 = 2.658 s. From the start it is -0.3 s. The same value is expected at
            // 0.30 s and at 0.45 s, so it stands still until the scene is READY.
            EXPECT_EQ(scene().practice_time(), c.checkpoints ? cp_tick / 240.0 - 0.35 : -0.3);
            EXPECT_EQ(scene().last_checkpoint_tick(), c.checkpoints ? cp_tick : PlayScene::NO_CP_TICK);
            const render::VisTimes& used = scene().dyn()->used_vis;
            // The coin at 900 px and the orb at 600 px both lie behind the checkpoint at tick 722,
            // near 2000 px, so the restore marks them as used, with a time far in the past. A
            // restart from the beginning leaves them unused.
            EXPECT_EQ(used.get(coin_vis), c.checkpoints ? std::optional<double>(-10.0) : std::nullopt);
            EXPECT_EQ(used.get(orb_vis),
                      c.checkpoints && !c.orb_unvisited ? std::optional<double>(-10.0) : std::nullopt);
            // The size shows that no entry was made for row -1: the undrawn orb leaves the coin as
            // the only one.
            EXPECT_EQ(used.size(), c.checkpoints ? (c.orb_unvisited ? 1u : 2u) : 0u);
        } else {
            EXPECT_EQ(scene().practice_time(), before);
        }
        // A respawn is no start: no attempt counter and no spawn flash.
        EXPECT_EQ(overlay().attempt, 1);
        EXPECT_GE(overlay().spawn_age, 9.0);  // still running out from where the test put it
        EXPECT_TRUE(ads_.empty());
        stop();
    }
}

TEST_F(Attempts, APracticeReportCountsFromTheRestoredCheckpoint) {
    play(practice_level(), true);  // no route without autoplay: the cube runs into the spike
    ASSERT_TRUE(run_until(S::DYING));
    // Both ticks have to be copied now, because the restore winds the simulation back before the
    // second death.
    const int64_t first = scene().sim().tick;
    const int64_t cp = scene().checkpoints().back().tick;
    ASSERT_TRUE(run_until(S::READY));
    ASSERT_TRUE(run_until(S::DYING));
    const core::LevelRecord& rec = progress().level("practice_run");
    EXPECT_EQ(rec.deaths, 2);
    EXPECT_EQ(rec.practice_attempts, 2);
    EXPECT_EQ(rec.attempts, 0);
    // The first run counts from tick 0, the second only from the checkpoint. With a checkpoint at
    // 722 and deaths at 850, say, that would be 850 + 128 = 978 ticks, or 4.075 s.
    EXPECT_NEAR(rec.time_played_s, (first + scene().sim().tick - cp) / 240.0, 1e-9);
}

/// A level of the automatic rule: the mode it starts in, a hazard high above the floor (left edge,
/// none when 0) and a dual portal (none when 0).
level::LevelBuilder rule_level(sim::Mode mode, double hazard_x0, double dual_x) {
    // The box spans 400 to 464 px in height, so a cube on the floor passes under it unharmed while
    // it still counts as a hazard ahead. The finish at 8000 px lies far beyond the last tick
    // checked, 785, at about 2174 px.
    level::LevelBuilder b;
    b.id = std::string("rule_run");
    b.start_mode = mode;
    if (hazard_x0 > 0) b.hazard_box(hazard_x0, 400, hazard_x0 + 64, 464);
    if (dual_x > 0) b.portal_full(dual_x, LevelData::P_DUAL_ON, 96);
    b.set_finish(8000);
    return b;
}

TEST_F(Attempts, AutomaticCheckpointsFollowTheModesRule) {
    // At tick 362 the cube's centre is at 1002.6: a hazard whose left edge is 142 px ahead is beyond
    // the cube's 32 + 96 px and within every other mode's 32 + 128 px.
    const double ahead = 1002.6 + 142.0;
    struct Case {
        const char* name;
        sim::Mode mode;
        double hazard_x0, dual_x;
        std::vector<int64_t> ticks;  ///< the first checkpoints
    };
    // The gap of 142 px lies between the two limits of 128 and 160 px. The cube may save at 362;
    // the ship is refused at 361 and has to wait until it is 32 px past the edge: 1144.6 + 32 =
    // 1176.6 px, reached at tick 425. The next one follows 360 ticks later, at 785.
    const Case cases[] = {
        {"a cube two ticks on the floor", sim::Mode::CUBE, 0, 0, {2, 362, 722}},
        {"a cube with a hazard beyond 96 px", sim::Mode::CUBE, ahead, 0, {2, 362, 722}},
        {"a ship at once, falling slowly", sim::Mode::SHIP, 0, 0, {1, 361, 721}},
        // 425 is the first tick the ship's centre is 32 px past the hazard's left edge.
        {"a ship with a hazard within 128 px", sim::Mode::SHIP, ahead, 0, {1, 425, 785}},
        {"a cube with a twin takes the other rule", sim::Mode::CUBE, ahead, 200, {2, 425, 785}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(rule_level(c.mode, c.hazard_x0, c.dual_x), true);
        run_to_tick(c.ticks.back() + 1);
        std::vector<int64_t> ticks;
        for (const PracticeCheckpoint& cp : scene().checkpoints()) ticks.push_back(cp.tick);
        // Checkpoints beyond the expected ones are cut off, since the last frame may run a few
        // ticks further. A shorter list is left as it is and fails the comparison.
        ticks.resize(std::min(ticks.size(), c.ticks.size()));
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(count_of(sounds_, "sfx_checkpoint"), int(scene().checkpoints().size()));
        EXPECT_EQ(overlay().checkpoints.size(), scene().checkpoints().size());
        stop();
    }
}

TEST_F(Attempts, AFastFallDelaysTheCheckpointOfAFlyingMode) {
    // A ship held up from tick 300 climbs faster than 200 px/s, so no checkpoint comes at 361.
    level::LevelBuilder b = rule_level(sim::Mode::SHIP, 0, 0);
    b.meta["route"] = Json::array({Json::array({300, 400})});
    play(b, true, {"--autoplay"});
    run_to_tick(800);
    ASSERT_GE(scene().checkpoints().size(), 2u);
    const PracticeCheckpoint& second = scene().checkpoints()[1];
    // The speed limit delays the checkpoint and does not skip it: it comes later than 361, once
    // the climb is no faster than 200 px/s.
    EXPECT_GT(second.tick, 361);
    EXPECT_LE(std::abs(second.snap.vy), 200.0);
}

/// A long cube run for the requested checkpoints: its spike is at 6000 px.
level::LevelBuilder long_practice() {
    // The test makes its 31st checkpoint at tick 2 + 30 * 60 = 1802, near 4990 px, so the spike
    // has to stand well beyond that.
    level::LevelBuilder b;
    b.id = std::string("long_run");
    b.spike(6000);
    b.set_finish(8000);
    return b;
}

TEST_F(Attempts, RequestedCheckpointsKeepSixtyTicksAndThirtyAtMost) {
    play(long_practice(), true);
    run_to_tick(30);
    ASSERT_EQ(scene().checkpoints().size(), 1u);  // the automatic one at tick 2
    hud().cp_add_requested.emit();
    EXPECT_EQ(scene().checkpoints().size(), 1u);  // refused within 60 ticks, without a sound
    EXPECT_EQ(count_of(sounds_, "sfx_checkpoint"), 1);
    // One-tick frames stop exactly at 62, which is 60 ticks after the automatic checkpoint at 2
    // and so the first tick at which a request is taken.
    run_to_tick(62, 1.0 / 240.0);
    hud().cp_add_requested.emit();
    EXPECT_EQ(scene().checkpoints().size(), 2u);
    EXPECT_EQ(count_of(sounds_, "sfx_checkpoint"), 2);

    // Counts sounds instead of checkpoints, because the list stops growing at 30 while each
    // accepted request still plays its sound.
    while (count_of(sounds_, "sfx_checkpoint") < 31) {
        run_to_tick(scene().last_checkpoint_tick() + 60, 1.0 / 240.0);
        hud().cp_add_requested.emit();
    }
    const std::vector<PracticeCheckpoint>& cps = scene().checkpoints();
    ASSERT_EQ(cps.size(), 30u);
    EXPECT_EQ(cps.front().tick, 62);  // the 31st dropped the first
    ASSERT_EQ(overlay().checkpoints.size(), 30u);
    const engine::Vec2 first{float(cps.front().snap.x), float(-cps.front().snap.y - 56.0)};
    EXPECT_EQ(overlay().checkpoints.front(), first);  // 56 px above the player

    // Once every checkpoint is gone the death restarts the level.
    while (scene().sim().x + 32 + 96 < hazard_x0(scene().level())) frame(FRAME);
    // The list is a live reference that shrinks with each removal, so its size is taken
    // beforehand. The loop then asks once more than there are checkpoints.
    const int n = int(cps.size());
    for (int i = 0; i <= n; ++i) hud().cp_remove_requested.emit();
    EXPECT_EQ(count_of(sounds_, "sfx_checkpoint_remove"), n);  // the extra one found nothing
    EXPECT_EQ(scene().last_checkpoint_tick(), PlayScene::NO_CP_TICK);
    ASSERT_TRUE(run_until(S::DYING));
    to_t_state(0.3);
    EXPECT_EQ(scene().sim().tick, 0);
    EXPECT_EQ(scene().practice_time(), -0.3);
}

TEST_F(Attempts, CheckpointsAreRefusedOutsidePracticeAndWhileDying) {
    play(long_practice());
    run_to_tick(100);
    hud().cp_add_requested.emit();
    hud().cp_remove_requested.emit();
    EXPECT_TRUE(scene().checkpoints().empty());
    EXPECT_EQ(count_of(sounds_, "sfx_checkpoint") + count_of(sounds_, "sfx_checkpoint_remove"), 0);
    stop();
    play(death_level(), true);
    ASSERT_TRUE(run_until(S::DYING));
    const size_t n = scene().checkpoints().size();
    hud().cp_add_requested.emit();
    // The last automatic checkpoint is at tick 362 and the death at 492, 130 ticks later. The
    // 60-tick spacing would allow a new one here, so it is the dying state that refuses it.
    EXPECT_EQ(scene().checkpoints().size(), n);
}

// ---- pause and resume ------------------------------------------------------------------------------

/// A ball on the floor of its corridor with nothing in its way; level time 0 lies 2 s into the song.
level::LevelBuilder ball_level() {
    // With the start at 2 s the scene waits in READY for the first two seconds of the song, which
    // lets a pause fall before the first tick.
    level::LevelBuilder b;
    b.id = std::string("ball_run");
    b.start_mode = sim::Mode::BALL;
    b.meta["music"] = {{"start", 2.0}};
    b.set_finish(60000);
    return b;
}

TEST_F(Attempts, AResumeRestartsTheSongThreeBeatsBeforeThePausePoint) {
    struct Case {
        const char* name;
        double pause_at;  ///< song seconds
        S resumed;
        double song_at;
    };
    // Three beats are 1.5 s here. A pause at 5.0 resumes at 3.5 and one at 1.9 at 0.4, while 1.0
    // would give -0.5 and is held at 0.
    const Case cases[] = {
        {"waiting, less than three beats in", 1.0, S::READY, 0.0},
        {"waiting, more than three beats in", 1.9, S::READY, 0.4},
        {"running", 5.0, S::RUNNING, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The song is stepped by 0.05 s up to the pause point. The small tolerance in the loop
        // keeps rounding in the sum from adding one frame too many.
        play(ball_level());
        while (song().now() < c.pause_at - 1e-9) frame(0.05);
        hud().pause_requested.emit();
        EXPECT_EQ(scene().state(), S::PAUSED);
        EXPECT_NEAR(scene().pause_pos(), c.pause_at, 1e-6);
        EXPECT_FALSE(song().is_running());
        EXPECT_TRUE(hud().pause_visible());
        const int64_t tick = scene().sim().tick;
        for (int i = 0; i < 30; ++i) frame(FRAME);
        EXPECT_EQ(scene().sim().tick, tick);  // paused
        hud().resume_requested.emit();
        EXPECT_EQ(scene().state(), c.resumed);
        EXPECT_TRUE(song().is_running());
        EXPECT_NEAR(song().now(), c.song_at, 1e-6);
        EXPECT_TRUE(hud().countdown_running());
        EXPECT_FALSE(hud().pause_visible());
        EXPECT_EQ(count_of(sounds_, "ui_pause"), 1);
        EXPECT_EQ(count_of(sounds_, "ui_resume"), 1);
        // After the resume the song repeats its last 1.5 s while the simulation stands still. The
        // frame of 0.1 s then crosses the pause point, and ticks must start again. The waiting
        // cases have run no tick yet and are left out.
        if (c.resumed == S::RUNNING) {
            while (song().now() < c.pause_at - 0.05) frame(0.05);
            EXPECT_EQ(scene().sim().tick, tick);  // the lead-in runs no tick
            frame(0.1);
            EXPECT_GT(scene().sim().tick, tick);
        }
        stop();
    }
}

TEST_F(Attempts, ATapDuringTheCountdownActsOnTheFirstTickAfterIt) {
    play(ball_level());
    while (song().now() < 5.0) frame(0.05);
    hud().pause_requested.emit();
    const int64_t tick = scene().sim().tick;
    const int32_t flips = scene().sim().flips;
    hud().resume_requested.emit();
    frame(0.5);
    // Press and release both fall inside the 1.5 s lead-in, where no tick runs. The press has to
    // be kept until the first tick, although the button is up again by then.
    frame(FRAME, {jump(true)});
    frame(FRAME, {jump(false)});
    while (song().now() < 5.0 - 1.5 / 240.0) frame(1.0 / 240.0);
    EXPECT_EQ(scene().sim().tick, tick);
    EXPECT_EQ(scene().sim().flips, flips);
    while (scene().sim().tick == tick) frame(1.0 / 240.0);
    // Frames of one tick stop the loop right after the first tick, so the flip is known to belong
    // to that tick and not to a later one.
    EXPECT_EQ(scene().sim().tick, tick + 1);
    EXPECT_EQ(scene().sim().flips, flips + 1);  // the ball flipped at once
}

TEST_F(Attempts, ThePauseActionAndBackPauseResumeAndLeaveAWonLevel) {
    play(finish_level("finish_run"));
    run_to_tick(60);
    frame(FRAME, {engine::InputEvent::make_key(engine::Key::ESCAPE, true)});
    EXPECT_EQ(scene().state(), S::PAUSED);
    frame(FRAME, {engine::InputEvent::make_key(engine::Key::ESCAPE, false)});
    game().back_pressed.emit();
    EXPECT_EQ(scene().state(), S::RUNNING);
    frame(FRAME, {engine::InputEvent::make_key(engine::Key::P, true)});
    EXPECT_EQ(scene().state(), S::PAUSED);
    hud().resume_requested.emit();
    ASSERT_TRUE(run_until(S::WON));
    EXPECT_TRUE(song().is_running());  // the song runs on under the results
    // Four requests to leave arrive without a frame between them. Only the first may act, so a
    // single advertisement is asked for and the song is stopped once.
    game().back_pressed.emit();
    game().back_pressed.emit();
    hud().menu_requested.emit();
    hud().next_requested.emit();  // no next level: leaving, which is under way
    EXPECT_EQ(ads_, std::vector<std::string>{"exit"});
    EXPECT_FALSE(song().is_running());
    EXPECT_EQ(scene().state(), S::WON);
}

TEST_F(Attempts, TheApplicationPausingPausesAPlayingLevelAndFlushesInEveryState) {
    struct Case {
        const char* name;
        S state;
        S after;
    };
    const Case cases[] = {
        {"waiting", S::READY, S::PAUSED},  {"running", S::RUNNING, S::PAUSED}, {"dying", S::DYING, S::DYING},
        {"paused", S::PAUSED, S::PAUSED},  {"won", S::WON, S::WON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.state == S::WON ? finish_level("finish_run") : death_level());
        if (c.state == S::PAUSED) {
            frame(FRAME);
            hud().pause_requested.emit();
        } else if (c.state != S::READY) {
            ASSERT_TRUE(run_until(c.state));
        }
        ASSERT_EQ(scene().state(), c.state);
        int saves = 0;
        // The connection is declared after the counter it writes to, so it is taken down first and
        // cannot reach a counter that is gone.
        engine::ScopedConnection counting = progress().saved.connect([&saves] { ++saves; });
        // Marks the progress as changed, so that there is something to write in each state,
        // including those in which the run itself has reported nothing.
        progress()._dirty = true;
        game().app_paused.emit();
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(scene().state(), c.after);
        stop();
    }
}

TEST_F(Attempts, ARestartFromThePausePanelStartsAfreshAndReportsNothing) {
    play(death_level());
    run_to_tick(200);
    // A request from a running attempt is ignored, so the attempt number stays at 1 until the
    // pause has been made.
    hud().restart_requested.emit();  // not from a running attempt
    EXPECT_EQ(scene().attempt(), 1);
    hud().pause_requested.emit();
    hud().restart_requested.emit();
    EXPECT_EQ(scene().state(), S::READY);
    EXPECT_EQ(scene().attempt(), 2);
    EXPECT_EQ(scene().sim().tick, 0);
    EXPECT_FALSE(hud().pause_visible());
    EXPECT_EQ(dim_alpha(), 0.0);
    EXPECT_TRUE(song().is_running());
    // Runs are reported by a death or a win. The 200 or so ticks played before this restart are
    // dropped, though the scene's own attempt number has gone up.
    const core::LevelRecord& rec = progress().level("death_run");
    EXPECT_EQ(rec.attempts, 0);
    EXPECT_EQ(rec.time_played_s, 0.0);
}

TEST_F(Attempts, ThePracticeSwitchPlaysTheLevelAgainWithPracticeTurned) {
    play(death_level(), true);
    hud().practice_toggle_requested.emit();
    EXPECT_EQ(game().level_id, "death_run");
    EXPECT_FALSE(game().practice);
}

// ---- the win ---------------------------------------------------------------------------------------

TEST_F(Attempts, TheResultsComeAfterASecondAndAFifthWithTheSimulationsOwnCounts) {
    play(finish_level("finish_run"));
    ASSERT_TRUE(run_until(S::WON));
    EXPECT_TRUE(scene().first_clear());
    EXPECT_LT(scene().overlay()->win_age, 0.02);  // started in this frame, then run by the overlay's step
    EXPECT_EQ(count_of(sounds_, "sfx_finish_l1"), 1);
    // The two samples enclose the moment at 1.2 s: the first ends a hundredth before it and the
    // second just after it.
    to_t_state(1.19);
    EXPECT_FALSE(hud().results_visible());
    to_t_state(1.2);
    ASSERT_TRUE(hud().results_visible());
    const ui::Hud::Results& r = hud().last_results();
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(r.jumps, scene().sim().jumps);
    EXPECT_EQ(r.seconds, scene().sim().tick / 240.0);
    EXPECT_FALSE(r.practice);
    EXPECT_TRUE(r.first_clear);
    EXPECT_TRUE(r.coins.empty());
    stop();

    // A level cleared before is no first clear, unless the demo option says so.
    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        boot(demo ? std::vector<std::string>{"--demo_first_clear"} : std::vector<std::string>{});
        // The earlier clear is recorded before the level is entered, so this win is a repeat. With
        // the demo option it still has to count as a first clear.
        progress().level("finish_run").completed = true;
        put_level("finish_run", finish_level("finish_run").to_dict());
        enter("finish_run");
        ASSERT_TRUE(run_until(S::WON));
        EXPECT_EQ(scene().first_clear(), demo);
        stop();
    }
}

TEST_F(Attempts, APracticeWinFadesThePracticeLoopAndANormalWinLetsTheSongRunOn) {
    for (bool practice : {false, true}) {
        SCOPED_TRACE(practice);
        boot();
        // This test needs sound that really plays, so it copies two tracks from the source tree
        // into the test's resources: the practice loop under its own name and another track as the
        // level's song.
        const std::filesystem::path music = std::filesystem::path(QL_SOURCE_DIR) / "res/audio/music";
        std::filesystem::create_directories(res_ / "audio/music");
        const auto over = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(music / "practice_loop.ogg", res_ / "audio/music/practice_loop.ogg", over);
        std::filesystem::copy_file(music / "calib_120.ogg", res_ / "audio/music/song.ogg", over);
        level::LevelBuilder b = finish_level("finish_run");
        b.meta["music"] = {{"stream", "audio/music/song.ogg"}};
        put_level("finish_run", b);
        enter("finish_run", practice);
        ASSERT_TRUE(run_until(S::WON));
        const engine::StreamPlayer& player = services().music.player();
        EXPECT_TRUE(player.is_playing());
        // The stream player plays in both modes, but the song clock runs only in a normal run. In
        // practice the sound is the loop, which is not tied to level time.
        EXPECT_EQ(song().is_running(), !practice);
        to_t_state(0.25);
        EXPECT_TRUE(player.is_playing());
        to_t_state(0.35);
        EXPECT_EQ(player.is_playing(), !practice);  // faded out over 0.3 s
        stop();
    }
}

TEST_F(Attempts, TheWinTimersEndTheRunInTheirOrder) {
    const Json catalog = {{"levels", Json::array({{{"id", "a_run"}}, {{"id", "b_run"}}})}};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* level;
        bool bench;
        double quiet_until;  ///< t_state before which nothing ends
        const char* chain;   ///< the CHAIN line, or null for none
        bool quits;
    };
    // Each timer has its own moment after the win: a benchmark goes on at 1 s, quitting comes at 2
    // s and the chain at 5 s. Where two are asked for, the earlier one ends the run, so the first
    // two cases expect no CHAIN line.
    const Case cases[] = {
        {"quit on finish before the chain", {"--quit_on_finish", "--chain"}, "a_run", false, 2.0, nullptr, true},
        {"a benchmark goes on before the chain", {"--chain"}, "a_run", true, 1.0, nullptr, false},
        {"the chain to the next level", {"--chain"}, "a_run", false, 5.0, "CHAIN a_run -> b_run", false},
        {"the chain after the last level", {"--chain", "--autoplay"}, "b_run", false, 5.0, "CHAIN b_run -> menu",
         false},
    };
    std::vector<std::string> asked;  // the levels the benchmark went on to
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(finish_level(c.level), false, c.args, catalog);
        services().perf.bench = c.bench;
        asked.clear();
        if (c.bench) {
            core::Perf::Hooks hooks;
            // The hook only notes the level it is asked to play, so the scene under test stays in
            // place and can be watched afterwards. The list is declared outside the loop and
            // outlives the hook that refers to it.
            hooks.play_level = [&asked](const std::string& id) { asked.push_back(id); };
            services().perf.set_hooks(std::move(hooks));
            services().perf.bench_level_started(c.level);  // as the scene does when built in a benchmark
        }
        LogCapture log;
        ASSERT_TRUE(run_until(S::WON));
        // Stops a hundredth of a second before the timer, where nothing may have happened yet. The
        // frame of 0.02 s below then crosses it.
        to_t_state(c.quiet_until - 0.01);
        EXPECT_FALSE(game().is_quitting());
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(lines_with(log, "CHAIN"), 0);
        frame(0.02);
        EXPECT_EQ(game().is_quitting(), c.quits);
        if (c.bench) {
            EXPECT_EQ(services().perf.measured_level(), "");  // the scene reported its level done
            EXPECT_EQ(asked, std::vector<std::string>{"b_run"});
            const double t = scene().t_state();
            // 400 frames are about 6.7 s, which would carry the timer past the chain's 5 s. An
            // unchanged t_state shows that the finished scene does no more work.
            for (int i = 0; i < 400; ++i) frame(FRAME);  // the step has stopped for good
            EXPECT_EQ(scene().t_state(), t);
            EXPECT_EQ(asked.size(), 1u);
        }
        EXPECT_EQ(lines_with(log, "CHAIN"), c.chain ? 1 : 0) << log.text();
        if (c.chain) {
            EXPECT_TRUE(log.contains(c.chain)) << log.text();
            // After the last level there is nothing to go on to: the level id stays and the chain
            // option is taken away, so that the menu does not start it again. Autoplay, given only
            // in this case, is gone as well.
            const bool last = std::string(c.level) == "b_run";
            EXPECT_EQ(game().level_id, last ? c.level : "b_run");
            EXPECT_EQ(game().cli.has("chain"), !last);
            EXPECT_EQ(game().cli.has("autoplay"), false);
        }
        stop();
    }
}

TEST_F(Attempts, TheNextLevelIsAskedForOnceThroughAnInterstitial) {
    const Json catalog = {{"levels", Json::array({{{"id", "a_run"}}, {{"id", "b_run"}}})}};
    play(finish_level("a_run"), false, {}, catalog);
    ASSERT_TRUE(run_until(S::WON));
    // The first request decides where the run goes. The repeated one and the later wish for the
    // menu must neither ask for a second advertisement nor change the target.
    hud().next_requested.emit();
    hud().next_requested.emit();
    hud().menu_requested.emit();
    EXPECT_EQ(ads_, std::vector<std::string>{"next"});
    frame(FRAME);  // the completion runs after the frame's work
    EXPECT_EQ(game().level_id, "b_run");
}

}  // namespace
}  // namespace quenlark::play
