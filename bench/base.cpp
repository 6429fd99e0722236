// The base layer's hot helpers: random draws (decor scatter, human-run trials), deterministic maths
// and the JSON writer that every level file and save goes through.
#include "base/det_math.h"
#include "base/json.h"
#include "base/rng.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quenlark;

void BM_RngGaussian(benchmark::State& state) {
    Rng rng(1);
    for (auto _ : state) benchmark::DoNotOptimize(rng.gaussian(0.0, 1.0));
}
BENCHMARK(BM_RngGaussian);

void BM_DetTan(benchmark::State& state) {
    double x = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(det_tan(x));
        x += 0.001;
        if (x > 1.2) x = -1.2;
    }
}
BENCHMARK(BM_DetTan);

void BM_JsonWriteDoubles(benchmark::State& state) {
    Rng rng(2);
    Json arr = Json::array();
    for (int i = 0; i < 10000; ++i) arr.push_back(rng.range(-5000.0, 5000.0));
    for (auto _ : state) benchmark::DoNotOptimize(json_write(arr).value.size());
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_JsonWriteDoubles);

}  // namespace

BENCHMARK_MAIN();
