// The level builder's document, which the chart builder's probes rebuild hundreds of times per chart:
// placing a chart-sized level, writing its document, and turning it into a level model.
#include "base/rng.h"
#include "level/level_builder.h"
#include "sim/level_data.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quenlark;
using level::LevelBuilder;

// About a two-minute level: floor runs, platforms, hazards, orbs and pads, decor and triggers, placed
// in time order as charts place them.
LevelBuilder chart_sized_level() {
    Rng rng(7);
    LevelBuilder b;
    b.id = "bench";
    double x = 0.0;
    for (int i = 0; i < 1500; ++i) {
        x += 64.0 * (1 + rng.below(3));
        b.block(x, 0, 1 + static_cast<int>(rng.below(4)), 1);
        if (rng.below(3) == 0) b.block(x + 64.0, 2 + static_cast<int>(rng.below(3)), 3);
        if (rng.below(2) == 0) b.spike(x + 96.0, 1);
        if (rng.below(5) == 0) b.orb(x + 200.0, 190.0, sim::Orb::YELLOW);
        if (rng.below(7) == 0) b.pad(x + 160.0, 64.0, sim::Pad::PINK);
        if (rng.below(9) == 0) b.deco(0, x, 256.0, 160.0, 192.0);
        if (rng.below(4) == 0) b.deco_sprite("B2", "prop" + std::to_string(rng.below(4)), x * 0.6, 0.0, {.alpha = 0.75});
        if (rng.below(6) == 0) b.trigger(x / 664.7, {{"type", "pulse"}, {"ch", "C1"}, {"decay", 0.25}});
        if (i % 300 == 0) b.speed_at(x + 32.0, static_cast<sim::Speed>(1 + rng.below(3)));
    }
    b.set_finish(x + 640.0);
    return b;
}

void BM_PlaceLevel(benchmark::State& state) {
    for (auto _ : state) {
        LevelBuilder b = chart_sized_level();
        benchmark::DoNotOptimize(b._objs.data());
    }
}
BENCHMARK(BM_PlaceLevel)->Unit(benchmark::kMillisecond);

void BM_ToDict(benchmark::State& state) {
    LevelBuilder b = chart_sized_level();
    for (auto _ : state) {
        Json doc = b.to_dict();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["objects"] = static_cast<double>(b._objs.size());
    state.counters["visuals"] = static_cast<double>(b._vis.size());
}
BENCHMARK(BM_ToDict)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state) {
    LevelBuilder b = chart_sized_level();
    for (auto _ : state) {
        sim::LevelData level = b.build();
        benchmark::DoNotOptimize(level.x0.data());
    }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
