// The world's decoration, backdrop and lens in one frame: 2,000 batched decoration rows in 16 batches
// (eight layers, two blends), 300 grouped sprites in 40 trigger groups that move, turn, fade and
// pulse, the singularity's three panoramas with haze, and the lens bending around its four hole
// copies, the screen effects with a shockwave and chromatic hit twice a second over a triggered
// glitch, and the world overlay's 50 marks, updated as the play scene feeds them and built into the
// null backend, with the allocations a frame makes. The goal is at most 0.3 ms of processor time a
// frame.

#include "core/platform_facts.h"
#include "core/services.h"
#include "core/settings.h"
#include "engine/app.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/files/user_dir.h"
#include "engine/gfx/render_backend.h"
#include "render/deco_layers.h"
#include "render/screen_fx.h"
#include "render/world_backdrop.h"
#include "render/world_overlay.h"
#include "support/allocations.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace quenlark;

constexpr const char* WORLD = "art/game/worlds/w12";
constexpr int BATCHED = 2000;
constexpr int GROUPED = 300;
constexpr int GROUPS = 40;

/// A level of decoration only: rows spread over 6,000 px on every layer and both blends, the grouped
/// ones with motion, turns, fades and pulses, and a few colour changes on the channels they use.
sim::LevelData deco_level() {
    const Json sprites = Json::array({"arch", "beam", "pillar", "prop1", "prop2", "sign1", "sign2", "fg"});
    Json rows = Json::array();
    for (int i = 0; i < BATCHED + GROUPED; ++i) {
        const bool grouped = i >= BATCHED;
        const int layer = i % 8;
        const int blend = (i / 8) % 2;
        const double x = std::fmod(i * 37.0, 6000.0);
        const double y = std::fmod(i * 13.0, 300.0);
        for (const double v : {double(layer), double(i % 8), x, y, 0.5, 0.5, double(i % 30), double(5 + i % 6),
                               double(blend), grouped ? double(i % GROUPS) : -1.0, 0.9})
            rows.push_back(v);
    }
    Json sets = Json::array();
    Json triggers = Json::array();
    for (int g = 0; g < GROUPS; ++g) {
        sets.push_back(Json::array({g + 1}));
        triggers.push_back({{"type", "move"}, {"group", g + 1}, {"t", 0.5}, {"dur", 3}, {"dx", 60}, {"dy", 20}});
        triggers.push_back({{"type", "rotate"}, {"group", g + 1}, {"t", 1}, {"dur", 4}, {"deg", 180}, {"cx", g * 100}});
        triggers.push_back({{"type", "alpha"}, {"group", g + 1}, {"t", 2}, {"dur", 2}, {"alpha", 0.4}});
        triggers.push_back({{"type", "pulse"}, {"group", g + 1}, {"t", 0.1 * g}, {"hold", 0.5}, {"color", "#FF8040"}});
    }
    for (const char* ch : {"C1", "C2", "C3", "C4", "C5", "C6"})
        triggers.push_back({{"type", "color"}, {"ch", ch}, {"t", 1}, {"dur", 5}, {"color", "#40C0FF"}});
    const Json doc = {{"deco_sprites", sprites},
                      {"deco", rows},
                      {"group_sets", sets},
                      {"triggers", triggers},
                      {"meta", {{"id", "bench"}, {"world", "w12"}}}};
    return sim::LevelData::from_dict(doc);
}

struct Fixture {
    test::TempDir tmp;
    std::unique_ptr<core::Services> services;
    sim::LevelData level = deco_level();
    engine::CanvasLayer root{0};
    engine::CanvasItem* world = nullptr;
    render::DecoLayers deco;
    render::WorldBackdrop* backdrop = nullptr;
    render::BlackHoleLens* lens = nullptr;
    render::WorldOverlay* overlay = nullptr;
    std::unique_ptr<render::ScreenFx> screen_fx = std::make_unique<render::ScreenFx>();
    sim::TriggerTrack::ScreenFxState triggered{{"glitch", {0.3, 0.5}}};
    std::unique_ptr<render::WorldBackdrop> backdrop_owned;
    engine::Viewport viewport;
    engine::CanvasRenderer renderer;
    double t = 0.0;

    Fixture() {
        engine::UserDir::set_root(tmp.path() / "user");
        core::PlatformFacts f;
        f.features = {"linux", "pc"};
        f.headless_display = true;
        core::PlatformFacts::set(f);
        engine::AppConfig config;
        config.headless = true;
        Result<std::unique_ptr<engine::App>> app = engine::App::create(config);
        if (!app.ok) return;
        services = std::make_unique<core::Services>(std::move(app.value), nullptr);
        services->settings.set_value("quality", 3, false);

        backdrop_owned = std::make_unique<render::WorldBackdrop>();
        backdrop = backdrop_owned.get();
        backdrop->setup(WORLD, 3);
        world = root.add_child(std::make_unique<engine::CanvasItem>("world"));
        if (deco.build(level, WORLD, 3)) {
            for (std::string_view name : render::DecoLayers::BACK)
                if (auto node = deco.take(name)) world->add_child(std::move(node));
        }
        lens = world->add_child(std::make_unique<render::BlackHoleLens>());
        lens->setup("w12");
        // The overlay's 50 quads: 30 checkpoint diamonds and 20 death crosses along the run.
        overlay = world->add_child(std::make_unique<render::WorldOverlay>());
        for (int i = 0; i < 30; ++i) overlay->checkpoints.push_back({float(170 * i), -56});
        for (int i = 0; i < 20; ++i) overlay->death_marks.push_back({float(250 * i + 40), -20});
        for (std::string_view name : render::DecoLayers::FRONT)
            if (auto node = deco.take(name)) world->add_child(std::move(node));
    }
    ~Fixture() {
        backdrop_owned.reset();
        services.reset();
        engine::UserDir::set_root(std::nullopt);
    }
    bool ok() const { return services && deco.count == BATCHED + GROUPED && backdrop->panorama(0); }

    void frame(engine::RenderBackend& backend) {
        t += 1.0 / 60;
        const double left = std::fmod(t * 600.0, 5000.0);
        const engine::Vec2 view{1280, 720};
        world->position = {float(-left), 600};
        backdrop->update(left, 600, view, Color(0.05f, 0.02f, 0.1f), Color(0.2f, 0.1f, 0.3f), t, 0.1);
        lens->update(0.6 + 0.3 * std::sin(t), 1.02, backdrop, view);
        deco.update(left, std::fmod(t, 8.0), 0.5);
        overlay->view_left = left;
        overlay->advance(1.0 / 60);
        if (std::fmod(t, 0.5) < 1.0 / 60) {  // a fresh shockwave and chromatic hit twice a second
            screen_fx->shockwave({640, 400}, 0.9);
            screen_fx->chroma_hit();
        }
        screen_fx->update(1.0 / 60, t, triggered);
        engine::CanvasLayer* layers[] = {backdrop, &root, screen_fx.get()};
        renderer.render(viewport, layers, backend, float(t));
    }
};

void BM_WorldLayersFrame(benchmark::State& state) {
    Fixture fx;
    if (!fx.ok()) {
        state.SkipWithError("no services, decoration or panoramas");
        return;
    }
    engine::NullBackend backend;
    for (int i = 0; i < 120; ++i) fx.frame(backend);  // every list at its size
    const long before = allocations_so_far();
    int64_t frames = 0;
    for (auto _ : state) {
        fx.frame(backend);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations_so_far() - before) / double(std::max<int64_t>(frames, 1));
    state.counters["commands"] = double(fx.renderer.frame().commands.size());
}
BENCHMARK(BM_WorldLayersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
