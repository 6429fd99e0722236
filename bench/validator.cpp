// Validation of a one-minute course with press windows on: 40 jumped spikes and an 8 s ship section,
// judged with a tier (closed-loop trials) and without one (random-shift trials). Reports the wall time
// per validation and the simulated ticks per second of wall time, on 1 and 8 threads.
#include "level/level_validator.h"
#include "level/validator_fixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quenlark;
using namespace quenlark::level;

const sim::LevelData& bench_course(bool tier) {
    static const sim::LevelData with_tier = test::course(40, 8.0, Json{{"tier", "hard"}});
    static const sim::LevelData without = test::course(40, 8.0);
    return tier ? with_tier : without;
}

void BM_Validate(benchmark::State& state) {
    const bool tier = state.range(0) != 0;
    const auto threads = static_cast<int32_t>(state.range(1));
    const sim::LevelData& level = bench_course(tier);
    int64_t ticks = 0;
    for (auto _ : state) {
        const ValidationReport r = LevelValidator::validate(level, 4, true, threads);
        benchmark::DoNotOptimize(r.ok);
        ticks += r.simulated_ticks;
    }
    state.counters["ticks/iter"] = benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Validate)
    ->ArgNames({"tier", "threads"})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({0, 1})
    ->Args({0, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
