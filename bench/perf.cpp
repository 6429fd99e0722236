// The frame monitor's own cost: percentiles of a full ring (600 frame times, as the overlay takes
// them up to four times a second), and one frame of the monitor's step while a benchmark samples a
// level (ring, sampling, overlay), on headless services.

#include "core/perf.h"
#include "core/platform_facts.h"
#include "core/services.h"
#include "engine/app.h"
#include "engine/files/user_dir.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace quenlark;

void BM_Percentiles600(benchmark::State& state) {
    std::vector<float> times;
    uint32_t x = 12345;
    for (int i = 0; i < core::Perf::RING; ++i) {
        x = x * 1664525u + 1013904223u;
        times.push_back(0.010f + float(x >> 8) * 1e-9f);
    }
    for (auto _ : state) benchmark::DoNotOptimize(core::Perf::percentiles(times));
}
BENCHMARK(BM_Percentiles600)->Unit(benchmark::kMicrosecond);

void BM_PerfFrameWhileSampling(benchmark::State& state) {
    test::TempDir tmp;
    engine::UserDir::set_root(tmp.path() / "user");
    core::PlatformFacts f;
    f.features = {"linux", "pc"};
    f.user_args = {"--headless", "--bench"};
    core::PlatformFacts::set(f);
    engine::AppConfig config;
    config.headless = true;
    Result<std::unique_ptr<engine::App>> app = engine::App::create(config);
    if (!app.ok) {
        state.SkipWithError("no application");
        return;
    }
    auto services = std::make_unique<core::Services>(std::move(app.value), nullptr);
    core::Perf& perf = services->perf;
    core::Perf::Hooks hooks;
    hooks.play_level = [](const std::string&) {};
    hooks.quit = [](int) {};
    perf.set_hooks(std::move(hooks));
    perf.bench_level_started("bench");
    core::Perf::FrameSample s;
    s.frame_us = 16667;
    s.cpu_us = 900;
    s.draw_calls = 40;
    s.nodes = 600;
    int64_t n = 0;
    for (auto _ : state) {
        s.frame_us = 16000 + (n++ % 1500);
        perf.frame(s);
    }
    state.counters["frames"] = double(n);
    services.reset();
    engine::UserDir::set_root(std::nullopt);
}
BENCHMARK(BM_PerfFrameWhileSampling)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
