// The play scene on the long level (long_level.h): entering it (building its nodes and loading the
// level), and one 60 Hz autoplay frame, the scene tree's work with the whole render feed and the canvas
// frame built into the null backend; BM_PlayFrame64Ticks the same for a frame that catches up 64 ticks
// (a benchmark run, which has no stall guard). Under a display (Xvfb) BM_PlayFrameGl draws the 60 Hz
// frames with OpenGL and reports the draw calls of a frame.

#include "play/play_scene.h"
#include "core/platform_facts.h"
#include "core/services.h"
#include "engine/app.h"
#include "engine/canvas/canvas_frame_renderer.h"
#include "engine/files/user_dir.h"
#include "engine/gfx/render_backend.h"
#include "long_level.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace quenlark;
using play::PlayScene;

/// The game's services on an application of its own, with the user data in a scratch folder.
struct Game {
    test::TempDir tmp;
    bench::LongLevel level;
    std::unique_ptr<core::Services> services;
    std::unique_ptr<engine::CanvasFrameRenderer> renderer;

    explicit Game(bool headless) {
        engine::UserDir::set_root(tmp.path() / "user");
        level = bench::long_level(tmp.path() / "res");
        core::PlatformFacts f;
        f.features = {"linux", "pc"};
        f.user_args = {"--autoplay", "--virtual", "--level=" + level.id};
        f.headless_display = headless;
        core::PlatformFacts::set(f);
        engine::AppConfig config;
        config.headless = headless;
        config.window.hidden = true;
        config.window.vsync = false;
        Result<std::unique_ptr<engine::App>> app = engine::App::create(config);
        if (!app.ok) return;
        services = std::make_unique<core::Services>(std::move(app.value), nullptr);
        renderer = std::make_unique<engine::CanvasFrameRenderer>(services->app->window());
        services->app->set_renderer(renderer.get());
        services->app->tree().set_viewport(&renderer->viewport());
    }
    ~Game() {
        if (services) {
            services->app->set_renderer(nullptr);
            services->app->tree().set_viewport(nullptr);
        }
        services.reset();
        renderer.reset();
        engine::UserDir::set_root(std::nullopt);
    }

    engine::SceneTree& tree() { return services->app->tree(); }
    PlayScene* scene() { return dynamic_cast<PlayScene*>(tree().current_scene()); }
    /// A new play scene of the long level, entered with the next frame.
    void enter() {
        services->game.level_id = level.id;
        tree().change_scene(std::make_unique<PlayScene>());
        services->app->step();
    }
    /// One frame of dt seconds on the tree's own clock, built into the renderer as the application's
    /// step builds it.
    void frame(double dt) {
        engine::SceneTree& t = tree();
        t.begin_frame(t.frame_time_us() + int64_t(dt * 1e6));
        t.process_frame();
        engine::FrameInfo info;
        info.frame = t.frame();
        info.dt = t.frame_dt();
        info.drawable_size = services->app->window().drawable_size();
        info.window_size = services->app->window().size();
        info.has_gpu = false;
        renderer->render(t, info);
        t.finish_draw();
    }
    /// A scene that is no longer running restarts the level, so every measured frame plays.
    void keep_playing() {
        PlayScene* s = scene();
        if (s && (s->state() == PlayScene::S::RUNNING || s->state() == PlayScene::S::READY)) return;
        enter();
    }
};

void BM_EnterPlayScene(benchmark::State& state) {
    Game game(true);
    if (!game.services) {
        state.SkipWithError("no application");
        return;
    }
    for (auto _ : state) {
        game.enter();
        state.PauseTiming();
        game.tree().change_scene(std::make_unique<engine::Node>("Empty"));
        game.services->app->step();
        state.ResumeTiming();
    }
    state.counters["level_s"] = game.level.seconds;
}
BENCHMARK(BM_EnterPlayScene)->Unit(benchmark::kMillisecond);

void play_frames(benchmark::State& state, Game& game) {
    game.enter();
    for (int i = 0; i < 60; ++i) game.services->app->step();  // the prewarm over, the level running
    int64_t ticks = 0;
    for (auto _ : state) {
        game.services->app->step();
        state.PauseTiming();
        ticks += game.services->perf.ticks_frame;  // before a restart's first frame zeroes it
        game.keep_playing();
        state.ResumeTiming();
    }
    state.counters["ticks_frame"] = double(ticks) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = double(game.renderer->backend().last_draw_calls());
    state.counters["nodes"] = double(game.tree().node_count());
}

void BM_PlayFrame(benchmark::State& state) {
    Game game(true);
    if (!game.services) {
        state.SkipWithError("no application");
        return;
    }
    play_frames(state, game);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayFrame64Ticks(benchmark::State& state) {
    Game game(true);
    if (!game.services) {
        state.SkipWithError("no application");
        return;
    }
    game.services->perf.bench = true;  // no stall guard: a long frame runs its ticks
    game.enter();
    constexpr double DT = 64.0 / 240.0;
    for (int i = 0; i < 6; ++i) game.frame(DT);
    int64_t ticks = 0;
    for (auto _ : state) {
        game.frame(DT);
        state.PauseTiming();
        ticks += game.services->perf.ticks_frame;
        game.keep_playing();
        state.ResumeTiming();
    }
    state.counters["ticks_frame"] = double(ticks) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PlayFrame64Ticks)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameGl(benchmark::State& state) {
    Game game(false);
    if (!game.services || !game.renderer->has_gpu()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    play_frames(state, game);
}
BENCHMARK(BM_PlayFrameGl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
