// The block, hazard and ground layers on the long level (long_level.h): building the block and hazard
// layers, the chunk view's assignment of the level's densest chunk, and one frame of the three layers
// sweeping along the level 8 px a frame (their feeds and the canvas frame built into the null
// backend), with the allocations a frame makes. Under a display (Xvfb) BM_BlockLayerFrameGl draws the
// same frames with OpenGL and reports the draw calls: the most in one frame, the most for one shown
// chunk of blocks and of hazards, the ground's and the screen copies.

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
#include "render/chunk_view.h"
#include "render/ground_layer.h"
#include "render/hazard_layer.h"
#include "support/allocations.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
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

void BM_HazardLayerBuild(benchmark::State& state) {
    Fixture fx;
    if (!fx.ok()) {
        state.SkipWithError("no services, level or atlas");
        return;
    }
    render::HazardLayer layer;
    for (auto _ : state) {
        layer.build(fx.level);
        benchmark::DoNotOptimize(layer.batches().data());
    }
    state.counters["hazards"] = double(layer.count());
    state.counters["batches"] = double(layer.batches().size());
}
BENCHMARK(BM_HazardLayerBuild)->Unit(benchmark::kMillisecond);

/// The chunk view's assignment of the chunk with the most visuals, every sub-layer drawing (no atlas
/// for blocks or spikes) at the highest quality, its drawing recorded.
void BM_ChunkViewAssignDensest(benchmark::State& state) {
    Fixture fx;
    if (!fx.ok()) {
        state.SkipWithError("no services, level or atlas");
        return;
    }
    fx.services->settings.set_value("quality", 3, false);
    const std::vector<double>& xs = fx.level.vis_x;
    int32_t best_from = 0, best_to = 0;
    int64_t best_chunk = 0;
    for (size_t i = 0; i < xs.size();) {
        const double c = std::floor(xs[i] / BlockLayer::CHUNK);
        size_t j = i;
        while (j < xs.size() && std::floor(xs[j] / BlockLayer::CHUNK) == c) ++j;
        if (int32_t(j - i) > best_to - best_from) {
            best_from = int32_t(i);
            best_to = int32_t(j);
            best_chunk = int64_t(c);
        }
        i = j;
    }
    render::ChunkView view;
    size_t vertices = 0;
    for (auto _ : state) {
        view.assign(fx.level, int(best_chunk), best_from, best_to);
        vertices = 0;
        for (const render::ChunkView::Layer* l :
             {view.deco_layer, view.solid_glow, view.solid_layer, view.hazard_glow, view.hazard_layer})
            vertices += l->canvas().vertices().size();
    }
    state.counters["visuals"] = double(best_to - best_from);
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_ChunkViewAssignDensest)->Unit(benchmark::kMicrosecond);

/// The layers under a world item in one canvas layer, swept along the level as the play scene feeds
/// them.
struct Sweep {
    engine::CanvasLayer root{0};
    engine::CanvasItem* world = nullptr;
    BlockLayer* layer = nullptr;
    render::HazardLayer* hazards = nullptr;
    render::GroundLayer* ground = nullptr;
    engine::Viewport viewport;
    engine::CanvasRenderer renderer;
    double x = 0.0, end = 0.0;
    double step = 8.0;  ///< px a frame

    explicit Sweep(const Fixture& fx) {
        world = root.add_child(std::make_unique<engine::CanvasItem>("world"));
        layer = world->add_child(std::make_unique<BlockLayer>());
        layer->build(fx.level, fx.atlas.get());
        hazards = world->add_child(std::make_unique<render::HazardLayer>());
        hazards->build(fx.level);
        ground = world->add_child(std::make_unique<render::GroundLayer>());
        ground->setup(fx.level);
        end = std::max(2000.0, fx.level.finish_x);
    }
    void frame(engine::RenderBackend& backend, float time) {
        x = x + step > end ? 0.0 : x + step;
        world->position = {float(-x), 560.0f};
        layer->update_view(x, x + 1280.0);
        layer->set_colors(Color(0.2f, 0.9f, 1.0f, 1.0f), 0.5 + 0.5 * std::sin(time));
        layer->set_decoy_flash(Color(1.0f, 0.3f, 0.8f, 0.4f), time);
        hazards->update_view(x, x + 1280.0, time);
        hazards->set_decoy_flash(Color(1.0f, 0.3f, 0.8f, 0.4f));
        ground->update(x, x + 1280.0, 0.0, std::numeric_limits<double>::infinity(), false,
                       Color(0.2f, 0.9f, 1.0f, 1.0f), Color(0.12f, 0.13f, 0.2f, 1.0f), 0.5, ground->reflect ? 1.0 : 0.0,
                       world->transform(), {1280, 720});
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
    // Far fewer frames run here: they stride the level so that its hazards come into view too.
    sweep.step = std::max(8.0, sweep.end / 96.0);
    float time = 0.0f;
    size_t most_frame = 0, most_chunk = 0;
    std::map<const void*, int64_t> chunk_of;  // every batch, halo and glow to its chunk
    for (const BlockLayer::Chunk& c : sweep.layer->chunks()) {
        for (const void* item :
             {static_cast<const void*>(c.batch), static_cast<const void*>(c.halo), static_cast<const void*>(c.glow)}) {
            if (item) chunk_of[item] = c.index;
        }
    }
    std::map<const void*, int64_t> hazard_chunk_of;
    for (const render::HazardLayer::Batch& b : sweep.hazards->batches()) hazard_chunk_of[b.batch] = b.chunk;
    std::set<const void*> ground_items;
    for (const auto* pool : {&sweep.ground->floors(), &sweep.ground->floor_halos(), &sweep.ground->posts()})
        ground_items.insert(pool->begin(), pool->end());
    size_t most_hazard_chunk = 0, most_ground = 0, most_copies = 0;
    std::map<int64_t, size_t> per_chunk, per_hazard_chunk;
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
        // The ground's pools grow while sweeping; its corridor rectangles are children of the layer.
        for (const auto* pool : {&sweep.ground->floors(), &sweep.ground->floor_halos(), &sweep.ground->posts()})
            ground_items.insert(pool->begin(), pool->end());
        for (const engine::MaterialRect* r : {sweep.ground->raised(), sweep.ground->raised_halo(),
                                              sweep.ground->ceiling(), sweep.ground->ceiling_halo()})
            ground_items.insert(r);
        per_hazard_chunk.clear();
        size_t ground = 0, copies = 0;
        for (const engine::DrawCommand& cmd : sweep.renderer.frame().commands) {
            if (cmd.type == engine::DrawCommand::Type::COPY_SCREEN) {
                ++copies;
                continue;
            }
            if (const auto it = hazard_chunk_of.find(cmd.source); it != hazard_chunk_of.end())
                ++per_hazard_chunk[it->second];
            ground += ground_items.count(cmd.source);
        }
        for (const auto& [chunk, n] : per_hazard_chunk) most_hazard_chunk = std::max(most_hazard_chunk, n);
        most_ground = std::max(most_ground, ground);
        most_copies = std::max(most_copies, copies);
        state.ResumeTiming();
    }
    state.counters["draw_calls_max"] = double(most_frame);
    state.counters["chunk_draw_calls_max"] = double(most_chunk);
    state.counters["hazard_chunk_draw_calls_max"] = double(most_hazard_chunk);
    state.counters["ground_draw_calls_max"] = double(most_ground);
    state.counters["screen_copies_max"] = double(most_copies);
}
BENCHMARK(BM_BlockLayerFrameGl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
