// The frame monitor: percentiles, the desktop decision and the web/phone steps on a frame driver with a
// fake play scene and a fake web/phone seam; the benchmark's records, windows and ends on synthetic
// frames.

#include "core/perf.h"

#include "base/log.h"
#include "core/play_scene_api.h"
#include "core/quality_seam.h"
#include "core/services.h"
#include "engine/files/user_dir.h"
#include "sim/sim.h"
#include "sim/tune.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace quenlark::core {
namespace {

using Sample = Perf::FrameSample;

Sample ms(double frame_ms, double cpu_ms = 1.0) {
    Sample s;
    s.frame_us = int64_t(std::llround(frame_ms * 1000.0));
    s.cpu_us = int64_t(std::llround(cpu_ms * 1000.0));
    return s;
}

/// The play scene as the monitor sees it: whether the attempt runs, and its simulation.
class FakePlay final : public engine::Node, public PlaySceneApi {
public:
    FakePlay() : Node("FakePlay") {}
    bool is_running() const override { return running; }
    bool is_paused() const override { return false; }
    const sim::Sim& sim() const override { return sim_; }
    std::vector<std::array<double, 2>> route_screen_points(int) const override { return {}; }

    bool running = false;
    sim::Sim sim_;
};

/// The browser's and the phone's answers, set by each test.
struct FakeSeam : QualitySeam {
    bool web = false;
    bool mobile = false;
    double fps = 60.0;
    int caps_left = 0;
    double capped_fps = 60.0;
    bool is_web() const override { return web; }
    bool is_mobile() const override { return mobile; }
    double target_fps() const override { return fps; }
    bool cap_auto_fps() override {
        if (caps_left <= 0) return false;
        --caps_left;
        fps = capped_fps;
        return true;
    }
};

class PerfTest : public test::ServicesTest {
protected:
    void TearDown() override {
        QualitySeam::install(nullptr);
        test::ServicesTest::TearDown();
    }

    /// Headless services whose monitor takes frames only from the test, over a fake play scene.
    Perf& start_perf(std::vector<std::string> args = {}) {
        Services& s = start(std::move(args));
        Perf& p = s.perf;
        Perf::Hooks hooks;
        hooks.sample = [] { return Sample{}; };  // the application's own frames count for nothing
        hooks.refresh_hz = [this] { return refresh_hz; };
        hooks.play_level = [this](const std::string& id) { asked.push_back(id); };
        hooks.quit = [this](int code) { exit_code = code; };
        p.set_hooks(std::move(hooks));
        p.set_virtual_frames(false);
        auto scene = std::make_unique<FakePlay>();
        play = scene.get();
        tree().change_scene(std::move(scene));
        frames(1);
        p.quality_auto_changed.connect(tree().root(), [this](int q) { emitted.push_back(q); });
        return p;
    }
    /// n frames of play (ticks ran) of the given time.
    void play_frames(Perf& p, int n, double frame_ms, double cpu_ms = 1.0, int ticks = 4) {
        for (int i = 0; i < n; ++i) {
            p.ticks_frame = ticks;
            p.frame(ms(frame_ms, cpu_ms));
        }
        p.ticks_frame = 0;
    }
    Settings& settings() { return services().settings; }

    FakePlay* play = nullptr;
    double refresh_hz = 60.0;
    std::vector<std::string> asked;
    std::vector<int> emitted;
    int exit_code = -1;
};

// ---- statics -------------------------------------------------------------------------------------

TEST(PerfStatics, PercentilesTakeTheElementAtTheFloorOfTheRank) {
    EXPECT_EQ(Perf::percentiles({}), (std::array<double, 3>{0, 0, 0}));
    const std::vector<float> one{0.02f};
    const auto p1 = Perf::percentiles(one);
    for (double v : p1) EXPECT_NEAR(v, 20.0, 1e-4);
    std::vector<float> many;
    for (int i = 599; i >= 0; --i) many.push_back(float(i) / 1000.0f);  // 0..599 ms, reversed
    const auto p = Perf::percentiles(many);
    EXPECT_NEAR(p[0], 300.0, 1e-3);  // index 300
    EXPECT_NEAR(p[1], 570.0, 1e-3);  // index 570
    EXPECT_NEAR(p[2], 594.0, 1e-3);  // index 594
    EXPECT_EQ(Perf::quantile(std::vector<int64_t>{5, 1, 9}, 1.0), 9);  // capped at the last element
}

TEST(PerfStatics, DesktopDecision) {
    struct Case {
        double p95, cpu95;
        int quality;
        double period;
        int expect;
    };
    const double p60 = 1000.0 / 60.0;
    const Case cases[] = {
        {45, 5, 3, p60, 0}, {30, 5, 3, p60, 2}, {30, 5, 0, p60, 0}, {18, 5, 3, p60, 3}, {18, 5, 1, p60, 2},
        {18, 9, 1, p60, 1},  // CPU p95 at half the period or more: no rise
        {20, 5, 2, p60, 2},  // between 1.1 and 1.5 periods: unchanged
        {9, 1, 2, 1000.0 / 144.0, 2}, {11, 1, 2, 1000.0 / 144.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p95 << " " << c.cpu95 << " q" << c.quality);
        EXPECT_EQ(Perf::decide_quality(c.p95, c.cpu95, c.quality, c.period), c.expect);
    }
}

TEST(PerfStatics, WebStepsRunDownToQualityZeroAtSevenTenths) {
    using Step = std::optional<Perf::WebStep>;
    const double period = 1000.0 / 60.0;
    EXPECT_EQ(Perf::web_step_down(1.2 * period, 1.8 * period, 2, 1.0), Step{});  // exactly at the edges: fine
    EXPECT_EQ(Perf::web_step_down(40, 40, 0, 0.7), Step{});                      // the floor
    std::vector<Perf::WebStep> chain;
    Perf::WebStep at{2, 1.0};
    while (const Step next = Perf::web_step_down(40, 50, at.quality, at.scale)) {
        chain.push_back(*next);
        at = *next;
        ASSERT_LT(chain.size(), 10u);
    }
    const std::vector<Perf::WebStep> expect{{2, 0.85}, {2, 0.7}, {1, 0.85}, {1, 0.7}, {0, 0.85}, {0, 0.7}};
    EXPECT_EQ(chain, expect);
    EXPECT_EQ(Perf::web_step_down(25, 20, 3, 1.0), (Step{Perf::WebStep{3, 0.85}}));  // p50 alone is slow
}

// ---- desktop ---------------------------------------------------------------------------------------

TEST_F(PerfTest, TheDesktopDecidesOnceAfter600FramesOfPlay) {
    struct Case {
        int quality;
        double frame_ms, cpu_ms;
        int fps_cap;
        double hz;
        int expect;
        std::vector<int> emits;
    };
    const Case cases[] = {
        {3, 45, 5, 60, 60, 0, {0}},  {3, 30, 5, 60, 60, 2, {2}}, {3, 18, 5, 60, 60, 3, {3}},
        {2, 30, 5, 60, 60, 1, {}},   // a decision of 1 is not announced
        {2, 9, 1, 0, 144, 2, {2}},   // no cap at 144 Hz: a 6.94 ms period, 9 ms is within 1.5 of it
        {2, 11, 1, 0, 144, 1, {}},   // ... and 11 ms is past it
        {2, 11, 1, 0, 1, 3, {3}},    // a display of 1 Hz counts as 60 Hz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame_ms << " ms at q" << c.quality << ", cap " << c.fps_cap);
        stop();
        emitted.clear();
        refresh_hz = c.hz;
        Perf& p = start_perf();
        settings().set_value("quality_auto", true, false);  // the previous case's decision was saved
        settings().set_auto("quality", c.quality, false);
        settings().set_value("fps_cap", c.fps_cap, false);
        // Tickless frames (menus, pauses, deaths) are not counted.
        for (int i = 0; i < 700; ++i) p.frame(ms(100));
        play_frames(p, 599, c.frame_ms, c.cpu_ms);
        EXPECT_TRUE(settings().get_bool("quality_auto"));
        play_frames(p, 1, c.frame_ms, c.cpu_ms);
        EXPECT_EQ(settings().get_int("quality"), c.expect);
        EXPECT_FALSE(settings().get_bool("quality_auto"));
        EXPECT_EQ(emitted, c.emits);
        play_frames(p, 1200, 100);  // decided for good
        EXPECT_EQ(settings().get_int("quality"), c.expect);
    }
}

TEST_F(PerfTest, NoDecisionInABenchmarkOrOnVirtualFrames) {
    Perf& p = start_perf({"--bench"});
    play_frames(p, 700, 45);
    EXPECT_TRUE(settings().get_bool("quality_auto"));
    stop();
    Perf& q = start_perf();
    q.set_virtual_frames(true);
    play_frames(q, 700, 45);
    EXPECT_TRUE(settings().get_bool("quality_auto"));
}

// ---- web and phone ---------------------------------------------------------------------------------

TEST_F(PerfTest, AFastBrowserCapsFirstThenLowersTheScaleThenTheQuality) {
    Perf& p = start_perf();
    FakeSeam seam;
    seam.web = true;
    seam.fps = 120.0;
    seam.caps_left = 1;
    QualitySeam::install(&seam);
    settings().set_auto("quality", 3, false);
    settings().set_auto("render_scale", 1.0, false);
    EXPECT_EQ(p.web_settle(), Perf::WEB_SETTLE_FRAMES);
    // A slow window at 120 Hz (8.3 ms period): the cap, nothing pending, settling again.
    play_frames(p, 90 + 240, 25);
    EXPECT_EQ(seam.fps, 60.0);
    EXPECT_FALSE(p.web_pending());
    EXPECT_EQ(p.web_settle(), Perf::WEB_SETTLE_FRAMES);
    EXPECT_EQ(settings().get_real("render_scale"), 1.0);
    // The next slow windows at 60 FPS: 0.85, 0.7, then quality - 1 at 0.85. The scene does not run, so
    // each is applied at once.
    const std::vector<std::pair<int, double>> expect{{3, 0.85}, {3, 0.7}, {2, 0.85}};
    for (const auto& [quality, scale] : expect) {
        play_frames(p, 90 + 240, 25);
        EXPECT_EQ(settings().get_int("quality"), quality);
        EXPECT_NEAR(settings().get_real("render_scale"), scale, 1e-9);
    }
    EXPECT_TRUE(emitted.empty());
    // A fine window (p50 20 ms, p95 30 ms at most) changes nothing and needs no settling.
    play_frames(p, 90 + 240, 20);
    EXPECT_EQ(settings().get_int("quality"), 2);
}

TEST_F(PerfTest, AStepFoundInARunWaitsForItsEndThenSettles) {
    Perf& p = start_perf();
    FakeSeam seam;
    seam.web = true;
    QualitySeam::install(&seam);
    settings().set_auto("render_scale", 1.0, false);
    play->running = true;
    play_frames(p, 90 + 240, 40);
    ASSERT_TRUE(p.web_pending());
    EXPECT_NEAR(p.web_pending()->scale, 0.85, 1e-9);
    play_frames(p, 500, 40);  // still running: held, and no further window is measured
    EXPECT_EQ(settings().get_real("render_scale"), 1.0);
    play->running = false;  // died, paused, won or left
    p.frame(ms(40));
    EXPECT_FALSE(p.web_pending());
    EXPECT_NEAR(settings().get_real("render_scale"), 0.85, 1e-9);
    EXPECT_EQ(p.web_settle(), Perf::WEB_SETTLE_FRAMES);
    play_frames(p, 89 + 240, 40);  // 90 settling frames before the next window fills
    EXPECT_NEAR(settings().get_real("render_scale"), 0.85, 1e-9);
    play_frames(p, 1, 40);
    EXPECT_NEAR(settings().get_real("render_scale"), 0.7, 1e-9);
}

TEST_F(PerfTest, APhoneAtQualityOneGoesToZeroOnceAndAnnouncesIt) {
    Perf& p = start_perf();
    FakeSeam seam;
    seam.mobile = true;
    QualitySeam::install(&seam);
    settings().set_auto("quality", 1, false);
    play_frames(p, 90 + 240, 40);
    EXPECT_EQ(settings().get_int("quality"), 0);
    EXPECT_NEAR(settings().get_real("render_scale"), 0.85, 1e-9);
    EXPECT_EQ(emitted, std::vector<int>{0});
    play_frames(p, 5 * (90 + 240), 40);  // the floor: no further step
    EXPECT_FALSE(p.web_pending());
    EXPECT_EQ(emitted, std::vector<int>{0});
}

TEST_F(PerfTest, AQualityPickedByHandWhileAStepWaitsIsKept) {
    Perf& p = start_perf();
    FakeSeam seam;
    seam.mobile = true;
    QualitySeam::install(&seam);
    settings().set_auto("quality", 1, false);
    play->running = true;
    play_frames(p, 90 + 240, 40);
    ASSERT_TRUE(p.web_pending());
    EXPECT_EQ(p.web_pending()->quality, 0);
    settings().set_value("quality", 3, false);  // the player's choice turns automatic quality off
    play->running = false;
    p.frame(ms(40));
    EXPECT_EQ(settings().get_int("quality"), 3);
    EXPECT_TRUE(emitted.empty());  // nothing was lowered, so nothing is announced
}

// ---- overlay and monitors ----------------------------------------------------------------------------

TEST_F(PerfTest, TheOverlayRefreshesEveryQuarterSecondWhileShown) {
    Perf& p = start_perf();
    EXPECT_FALSE(p.overlay_visible());
    p.frame(ms(300));
    EXPECT_EQ(p.overlay_text(), "");  // hidden: never filled, but its time adds up
    settings().set_value("show_fps", true, false);
    EXPECT_TRUE(p.overlay_visible());
    p.ticks_frame = 3;
    p.frame(ms(10));
    // The ring: the start's frame of 0 s (the test's sampler), 0.3 s and 0.01 s.
    EXPECT_EQ(p.overlay_text().substr(0, p.overlay_text().find('\n')), "FPS 0  p50 10.0  p95 300.0  p99 300.0 ms");
    EXPECT_NE(p.overlay_text().find("\nsim 3 t/f  draw 0  nodes "), std::string::npos);
    const std::string shown = p.overlay_text();
    p.frame(ms(10));
    EXPECT_EQ(p.overlay_text(), shown);  // 0.01 s since the refresh
    EXPECT_EQ(engine::Monitors::value("game/sim_ticks_per_frame"), 3.0);
    EXPECT_TRUE(engine::Monitors::has("game/clock_drift_ms"));
    stop();
    EXPECT_FALSE(engine::Monitors::has("game/sim_ticks_per_frame"));
}

TEST(PerfOverlay, WithNoFramesItShowsPercentilesOfZero) {
    EXPECT_EQ(Perf::overlay_lines(0, {}, 0, 0, 1, 2, 0.0),
              "FPS 0  p50 0.0  p95 0.0  p99 0.0 ms\nsim 0 t/f  draw 0  nodes 1  q2  drift 0.0 ms");
}

TEST_F(PerfTest, TheOverlayStaysHiddenInScreenshotRunsUnlessBenchmarking) {
    struct Case {
        std::vector<std::string> args;
        bool show_fps, visible;
    };
    const Case cases[] = {{{}, true, true},
                          {{"--shot=x.png"}, true, false},
                          {{"--bench", "--shot=x.png"}, false, true},
                          {{}, false, false}};
    for (const Case& c : cases) {
        stop();
        Perf& p = start_perf(c.args);
        settings().set_value("show_fps", c.show_fps, false);
        EXPECT_EQ(p.overlay_visible(), c.visible);
    }
}

// ---- benchmark ------------------------------------------------------------------------------------

TEST(PerfBenchSamples, BinsSpikesAndTheirLimit) {
    Perf::LevelSamples s;
    for (double f : {75.0, 20.0, 33.4, 33.5, 0.4, 49.999}) s.add(ms(f));
    EXPECT_EQ(s.hist[50], 1);
    EXPECT_EQ(s.hist[20], 1);
    EXPECT_EQ(s.hist[33], 2);
    EXPECT_EQ(s.hist[0], 1);
    EXPECT_EQ(s.hist[49], 1);
    EXPECT_EQ(s.spikes_ms, (std::vector<double>{75.0, 33.5, 50.0}));
    for (int i = 0; i < 60; ++i) s.add(ms(40));
    EXPECT_EQ(s.spikes_ms.size(), 50u);  // no 51st spike stored...
    EXPECT_EQ(s.hist[40], 60);           // ...but every frame counts
    EXPECT_EQ(s.frame_us.size(), 66u);
}

/// The records as written, against the committed fixtures (the key order is part of the format).
TEST(PerfBenchRecords, LevelAndRunRecordsKeepTheirKeysInOrder) {
    Perf::LevelSamples s;
    Sample a = ms(12.345, 2.5);
    a.draw_calls = 30;
    a.nodes = 400;
    a.drift_ms = -1.25;
    Sample b = ms(75, 4.0);
    b.draw_calls = 31;
    b.nodes = 410;
    b.drift_ms = 3.0;
    s.add(a);
    s.add(b);
    s.add(ms(16.7, 3.0));
    s.load_ms = 123.456;
    Perf::LevelFacts f;
    f.wall_s = 12.34;
    f.heap_bytes = 50 * 1048576 + 300000;
    f.video_bytes = 0;
    f.out_latency_ms = 21.33;
    f.view = "1280x720";
    f.quality = 2;
    f.objects = 4321;
    f.t_s = 56.78;
    const Json level = Perf::level_record(s, f);
    const Json run = Perf::run_record("l01_neon_city", level, f);
    const std::string golden = test::ServicesTest::slurp(std::string(QL_TEST_DATA_DIR) + "/perf/records.jsonl");
    EXPECT_EQ(level.dump() + "\n" + run.dump() + "\n", golden);
}

class PerfBenchTest : public PerfTest {
protected:
    /// Three playable levels (and one to come) in a catalogue of our own.
    void catalogue() {
        put(use_res() / "levels/catalog.json",
            R"({"levels": [{"id": "a"}, {"id": "b"}, {"id": "soon", "coming": true}, {"id": "c"}]})");
    }
    /// Plays one level as the play scene does: built, then frames at the given level times.
    void level(Perf& p, const std::string& id, std::vector<double> level_times, double frame_ms = 10.0) {
        p.bench_level_started(id);
        for (double t : level_times) {
            play->sim_.tick = int64_t(std::llround(t / sim::Tune::DT));
            p.frame(ms(frame_ms));
        }
    }
    /// One more frame at a level time.
    void level_time_frame(Perf& p, double t) {
        play->sim_.tick = int64_t(std::llround(t / sim::Tune::DT));
        p.frame(ms(10));
    }
};

TEST_F(PerfBenchTest, ThreeLevelsThenTheReportAndItsLines) {
    catalogue();
    Perf& p = start_perf({"--bench"});
    testing::internal::CaptureStdout();
    p.bench_start();
    EXPECT_EQ(asked, std::vector<std::string>{"a"});
    level(p, "a", {0, 0, 0.1, 0.2, 0.3}, 10.0);
    p.bench_level_done("a");
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));
    p.frame(ms(99));  // between a level's end and the next one's start nothing is sampled
    level(p, "b", {0, 0, 1}, 200.0);
    p.bench_level_done("b");
    p.bench_level_done("b");  // a second call is harmless
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(exit_code, -1);
    level(p, "c", {0, 0, 1}, 5.0);
    p.bench_level_done("c");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exit_code, 0);
    const Json& r = p.record();
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"device", "os", "renderer", "version", "quality", "levels", "runs",
                                              "soak_s", "method", "hdr_2d", "window", "window_from", "window_to"}));
    EXPECT_EQ(r["levels"].size(), 3u);
    EXPECT_EQ(r["runs"].size(), 3u);
    EXPECT_EQ(r["levels"]["a"]["frames"], 3);  // the first two frames are the load
    EXPECT_EQ(r["levels"]["b"]["load_ms"], 200.0);
    EXPECT_EQ(r["window_to"], -1.0);
    EXPECT_EQ(r["method"], "null");
    EXPECT_NE(out.find("BENCH_LEVEL_START a\nBENCH_LEVEL_START b\nBENCH_LEVEL_START c\nBENCH {"), std::string::npos);
    const size_t file_at = out.find("BENCH_FILE ");
    ASSERT_NE(file_at, std::string::npos);
    const std::string path = out.substr(file_at + 11, out.find('\n', file_at) - file_at - 11);
    EXPECT_EQ(json_parse(slurp(path)).value_or(Json()), r);
}

TEST_F(PerfBenchTest, TheWindowSamplesItsTimesAndEndsTheLevelAtItsEnd) {
    catalogue();
    Perf& p = start_perf({"--bench", "--bench_from=10", "--bench_to=20"});
    p.bench_start();
    level(p, "a", {0, 0, 5, 9.99, 10, 15, 19.99});
    EXPECT_EQ(p.measured_level(), "a");
    EXPECT_EQ(asked.size(), 1u);
    level_time_frame(p, 20.0);
    EXPECT_EQ(p.measured_level(), "");  // ended without waiting for the win
    EXPECT_EQ(asked.back(), "b");
    EXPECT_EQ(p.record()["levels"]["a"]["frames"], 3);
    EXPECT_EQ(p.record()["window_from"], 10.0);
    EXPECT_EQ(p.record()["window_to"], 20.0);
}

TEST_F(PerfBenchTest, ADeathEndsTheLevelAndFailsTheRun) {
    catalogue();
    Perf& p = start_perf({"--bench"});
    p.bench_start();
    testing::internal::CaptureStdout();
    level(p, "a", {0, 0, 1});
    play->sim_.dead = true;
    level_time_frame(p, 2.5);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Perf: a died at 2.5 s"), std::string::npos);
    EXPECT_EQ(asked.back(), "b");
    play->sim_.dead = false;
    level(p, "lab", {0, 0, 1});  // b could not be read and fell back to lab: the walk goes on from b
    p.bench_level_done("lab");
    EXPECT_EQ(asked.back(), "c");
    level(p, "c", {0, 0, 1});
    p.bench_level_done("c");
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(p.record()["runs"].size(), 3u);
}

TEST_F(PerfBenchTest, AnEmptyCatalogueBenchmarksTheLabWhoseDeathIsExpected) {
    put(use_res() / "levels/catalog.json", R"({"levels": []})");
    Perf& p = start_perf({"--bench"});
    p.bench_start();
    EXPECT_EQ(asked, std::vector<std::string>{"lab"});
    level(p, "lab", {0, 0, 1});
    play->sim_.dead = true;
    level_time_frame(p, 2.0);
    EXPECT_EQ(exit_code, 0);
}

TEST_F(PerfBenchTest, AReportThatCannotBeWrittenFailsTheRunWithoutAFileLine) {
    catalogue();
    put(engine::UserDir::root() / "bench", "a file where the folder goes");
    Perf& p = start_perf({"--bench"});
    p.bench_start();
    testing::internal::CaptureStdout();
    for (const char* id : {"a", "b", "c"}) {
        level(p, id, {0, 0, 1});
        p.bench_level_done(id);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exit_code, 1);
    EXPECT_NE(out.find("Perf: cannot write the report into"), std::string::npos);
    EXPECT_NE(out.find("BENCH {"), std::string::npos);
    EXPECT_EQ(out.find("BENCH_FILE"), std::string::npos);
}

TEST_F(PerfBenchTest, TwoReportsInOneSecondGetNamesOfTheirOwn) {
    catalogue();
    for (int run = 0; run < 3; ++run) {
        stop();
        Perf& p = start_perf({"--bench"});
        p.bench_start();
        for (const char* id : {"a", "b", "c"}) {
            level(p, id, {0, 0, 1});
            p.bench_level_done(id);
        }
        EXPECT_EQ(exit_code, 0);
    }
    int reports = 0;
    for (const auto& e : std::filesystem::directory_iterator(engine::UserDir::root() / "bench"))
        reports += e.path().extension() == ".json";
    EXPECT_EQ(reports, 3);
}

TEST_F(PerfBenchTest, BadWindowAndSoakOptionsCountAsAbsent) {
    struct Case {
        std::vector<std::string> args;
        double from, to, soak_s;
        const char* warning;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{"--bench_from=x", "--bench_to=nan"}, 0, inf, 0, "Perf: ignoring bench_from=x"},
        {{"--bench_to=inf"}, 0, inf, 0, "Perf: ignoring bench_to=inf"},
        {{"--bench_from=10", "--bench_to=10"}, 10, inf, 0, "Perf: ignoring bench_to=10"},
        {{"--soak=1e999"}, 0, inf, 0, "Perf: ignoring soak=1e999"},
        {{"--soak=0.5", "--bench_to=15"}, 0, 15, 30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        stop();
        testing::internal::CaptureStdout();
        Perf& p = start_perf(c.args);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p.bench_from, c.from);
        EXPECT_EQ(p.bench_to, c.to);
        EXPECT_EQ(p.soak_s, c.soak_s);
        if (c.warning) {
            EXPECT_NE(out.find(c.warning), std::string::npos) << out;
        }
    }
}

}  // namespace
}  // namespace quenlark::core
