// One play frame of the objects layer and the figures: a dense row of pads, orbs, portals and coins
// scrolled at the top speed (about 48 slots in the window, 30 of them with sparks) and two figures
// with 70-point wave trails, the canvas frame built into the null backend. Reports the active slots,
// the sparks and the allocations a frame makes; the goal is at most 0.2 ms of CPU a frame.

#include "core/platform_facts.h"
#include "core/services.h"
#include "engine/app.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/files/user_dir.h"
#include "engine/gfx/render_backend.h"
#include "level/level_builder.h"
#include "render/interactive_layer.h"
#include "render/player_view.h"
#include "sim/level_data.h"
#include "sim/tune.h"
#include "support/allocations.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace quenlark;
using level::LevelBuilder;
using VT = LevelBuilder::VT;
using render::InteractiveLayer;
using render::PlayerView;

/// A view the bench steps by hand, as the tree would.
struct Figure : PlayerView {
    void step(double dt) { process(dt); }
};

struct Fixture {
    test::TempDir tmp;
    std::unique_ptr<core::Services> services;
    sim::LevelData level;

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
        // Every 38 px one of orb, portal, pad, orb, coin: three in five carry sparks.
        LevelBuilder b;
        for (int i = 0; i < 2000; ++i) {
            const double x = 400.0 + 38.0 * i;
            switch (i % 5) {
                case 0:
                case 3: b._add_vis(VT::ORB, x, 60 + 40 * (i % 3), 60, 60, 0, i % 9); break;
                case 1: b._add_vis(VT::PORTAL_MODE, x, 0, 40, 200, 0, 10 + i % 8); break;
                case 2: b._add_vis(VT::PAD, x, 0, 60, 10, 0, i % 5); break;
                default: b._add_vis(VT::COIN, x, 200, 40, 40, 0, i % 3); break;
            }
        }
        level = b.build();
    }
    ~Fixture() {
        services.reset();
        engine::UserDir::set_root(std::nullopt);
    }
};

struct Scroll {
    engine::CanvasLayer root{0};
    engine::CanvasItem* world = nullptr;
    InteractiveLayer* layer = nullptr;
    Figure* figures[2] = {};
    engine::Viewport viewport;
    engine::CanvasRenderer renderer;
    double x = 0.0, end = 0.0, t = 0.0;

    explicit Scroll(const sim::LevelData& level) {
        world = root.add_child(std::make_unique<engine::CanvasItem>("world"));
        layer = world->add_child(std::make_unique<InteractiveLayer>());
        layer->setup(&level);
        for (Figure*& f : figures) {
            auto fig = std::make_unique<Figure>();
            core::TrailStyle longer;
            longer.len = 1.6f;
            fig->set_trail_style(longer);
            fig->set_mode(sim::Mode::WAVE);
            world->add_child(fig->take_trail());
            f = world->add_child(std::move(fig));
        }
        end = level.vis_x.back() - 1280.0;
    }
    void frame(engine::RenderBackend& backend) {
        constexpr double dt = 1.0 / 60.0;
        const double step = sim::Tune::VX[size_t(sim::Speed::X4)] * dt;
        x = x + step > end ? 0.0 : x + step;
        t += dt;
        world->position = {float(-x), 560.0f};
        layer->view_left = x;
        layer->view_right = x + 1280.0;
        layer->pulse = 0.5 + 0.5 * std::sin(t * 8.0);
        layer->t = t;
        layer->sync();
        for (int i = 0; i < 2; ++i) {
            Figure& f = *figures[i];
            f.position = {float(x + 400.0), float(-200.0 - 120.0 * i + 80.0 * std::sin(t * 6.0))};
            f.rotation = float(0.7 * std::cos(t * 6.0));
            f.beat = layer->pulse;
            f.push_trail(f.position);
            f.step(dt);
        }
        engine::CanvasLayer* layers[] = {&root};
        renderer.render(viewport, layers, backend, float(t));
    }
};

void BM_InteractiveFrame(benchmark::State& state) {
    Fixture fx;
    if (!fx.services) {
        state.SkipWithError("no services");
        return;
    }
    Scroll scroll(fx.level);
    engine::NullBackend backend;
    // Far enough that the pools hold as many slots as ever show together and the trails are full.
    for (int i = 0; i < 600; ++i) scroll.frame(backend);
    const long before = allocations_so_far();
    int64_t frames = 0;
    for (auto _ : state) {
        scroll.frame(backend);
        ++frames;
    }
    int sparks = 0;
    for (int i = 0; i < scroll.layer->child_count(); ++i) {
        const auto* s = static_cast<const InteractiveLayer::Slot*>(scroll.layer->child(i));
        sparks += s->vis >= 0 && s->sparks && s->sparks->visible;
    }
    state.counters["active"] = double(scroll.layer->active());
    state.counters["sparks"] = double(sparks);
    state.counters["trail"] = double(scroll.figures[0]->trail_points().size());
    state.counters["allocs_per_frame"] = double(allocations_so_far() - before) / double(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_InteractiveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
