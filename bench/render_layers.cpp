// The block layer on the long level (long_level.h): building it, and one frame of it sweeping along the
// level 8 px a frame (its feeds and the canvas frame built into the null backend), with the
// allocations a frame makes. Under a display (Xvfb) BM_BlockLayerFrameGl draws the same frames with
// OpenGL and reports the draw calls: the most in one frame and the most for one shown chunk.

#include "core/platform_facts.h"
#include "core/services.h"
#include "engine/app.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/files/user_dir.h"
#include "engine/gfx/render_backend.h"
#include "engine/window.h"
#include "long_level.h"
#include "render/block_atlas.h"
#include "render/block_layer.h"
#include "support/allocations.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace quenlark;
using render::BlockLayer;

/// The game's services (headless), the long level and its world's atlas.
struct Fixture {
    test::TempDir tmp;
    bench::LongLevel long_level;
    std::unique_ptr<core::Services> services;
    sim::LevelData level;
    std::unique_ptr<render::BlockAtlas> atlas;

    Fixture() {
        engine::UserDir::set_root(tmp.path() / "user");
        long_level = bench::long_level(tmp.path() / "res");
        core::PlatformFacts f;
        f.features = {"linux", "pc"};
        f.headless_display = true;
        core::PlatformFacts::set(f);
        engine::AppConfig config;
        config.headless = true;
        Result<std::unique_ptr<engine::App>> app = engine::App::create(config);
        if (!app.ok) return;
        services = std::make_unique<core::Services>(std::move(app.value), nullptr);
        const std::optional<std::filesystem::path> file = res_path("levels/build/" + long_level.id + ".json");
        Result<sim::LevelData> lv = file ? sim::LevelData::load_json(*file) : Result<sim::LevelData>{};
        if (!lv.ok) return;
        level = std::move(lv.value);
        const std::string world = json_string(level.meta, "world", "w1");
        atlas = render::BlockAtlas::load_from(core::Game::world_dir(world) + "/blocks.atlas.json");
    }
    ~Fixture() {
        services.reset();
        engine::UserDir::set_root(std::nullopt);
    }
    bool ok() const { return services && atlas; }
};

void BM_BlockLayerBuild(benchmark::State& state) {
    Fixture fx;
    if (!fx.ok()) {
        state.SkipWithError("no services, level or atlas");
        return;
    }
    BlockLayer layer;
    for (auto _ : state) {
        layer.build(fx.level, fx.atlas.get());
        benchmark::DoNotOptimize(layer.chunks().data());
    }
    state.counters["pieces"] = double(layer.piece_count());
    state.counters["chunks"] = double(layer.chunks().size());
    state.counters["level_px"] = fx.level.finish_x;
}
BENCHMARK(BM_BlockLayerBuild)->Unit(benchmark::kMillisecond);

/// The layer under a world item in one canvas layer, swept along the level as the play scene feeds it.
struct Sweep {
    engine::CanvasLayer root{0};
    engine::CanvasItem* world = nullptr;
    BlockLayer* layer = nullptr;
    engine::Viewport viewport;
    engine::CanvasRenderer renderer;
    double x = 0.0, end = 0.0;

    explicit Sweep(const Fixture& fx) {
        world = root.add_child(std::make_unique<engine::CanvasItem>("world"));
        layer = world->add_child(std::make_unique<BlockLayer>());
        layer->build(fx.level, fx.atlas.get());
        end = std::max(2000.0, fx.level.finish_x);
    }
    void frame(engine::RenderBackend& backend, float time) {
        x = x + 8.0 > end ? 0.0 : x + 8.0;
        world->position = {float(-x), 560.0f};
        layer->update_view(x, x + 1280.0);
        layer->set_colors(Color(0.2f, 0.9f, 1.0f, 1.0f), 0.5 + 0.5 * std::sin(time));
        layer->set_decoy_flash(Color(1.0f, 0.3f, 0.8f, 0.4f), time);
        engine::CanvasLayer* layers[] = {&root};
        renderer.render(viewport, layers, backend, time);
    }
};

void BM_BlockLayerFrame(benchmark::State& state) {
    Fixture fx;
    if (!fx.ok()) {
        state.SkipWithError("no services, level or atlas");
        return;
    }
    Sweep sweep(fx);
    engine::NullBackend backend;
    float time = 0.0f;
    // One sweep ahead, so every list has grown to the level's size.
    for (double x = 0.0; x < sweep.end; x += 8.0) sweep.frame(backend, time += 1.0f / 60);
    const long before = allocations_so_far();
    int64_t frames = 0;
    for (auto _ : state) {
        sweep.frame(backend, time += 1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations_so_far() - before) / double(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_BlockLayerFrame)->Unit(benchmark::kMicrosecond);

void BM_BlockLayerFrameGl(benchmark::State& state) {
    Fixture fx;
    engine::WindowConfig config;
    config.hidden = true;
    config.vsync = false;
    auto window = engine::open_gl_window(config);
    if (!fx.ok() || !window.ok) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    std::unique_ptr<engine::RenderBackend> backend = engine::make_gl_backend(*window.value);
    Sweep sweep(fx);
    float time = 0.0f;
    size_t most_frame = 0, most_chunk = 0;
    std::map<const void*, int64_t> chunk_of;  // every batch, halo and glow to its chunk
    for (const BlockLayer::Chunk& c : sweep.layer->chunks()) {
        for (const void* item :
             {static_cast<const void*>(c.batch), static_cast<const void*>(c.halo), static_cast<const void*>(c.glow)}) {
            if (item) chunk_of[item] = c.index;
        }
    }
    std::map<int64_t, size_t> per_chunk;
    for (auto _ : state) {
        sweep.frame(*backend, time += 1.0f / 60);
        backend->wait_idle();
        state.PauseTiming();
        most_frame = std::max(most_frame, backend->last_draw_calls());
        per_chunk.clear();
        for (const engine::DrawCommand& cmd : sweep.renderer.frame().commands) {
            const auto it = chunk_of.find(cmd.source);
            if (it != chunk_of.end() && cmd.type == engine::DrawCommand::Type::DRAW) ++per_chunk[it->second];
        }
        for (const auto& [chunk, n] : per_chunk) most_chunk = std::max(most_chunk, n);
        state.ResumeTiming();
    }
    state.counters["draw_calls_max"] = double(most_frame);
    state.counters["chunk_draw_calls_max"] = double(most_chunk);
}
BENCHMARK(BM_BlockLayerFrameGl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
