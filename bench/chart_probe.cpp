// Chart probes, the hot path of the offline level build: every probe rebuilds the level placed so far
// and simulates the route from tick 0. Measured on a two-minute chart at 128 bpm, probing from its
// rows (what charts use) and through the whole level document (the reference path).
#include "base/rng.h"
#include "level/chart_builder.h"
#include "sim/level_data.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quenlark;
using level::ChartBuilder;
using level::ProbeResult;

// Sixty-four bars of jumps over spikes on every other beat, three speeds, high platforms as scenery,
// decor, visual-only rows and triggers: about what a main level holds.
class BenchChart : public ChartBuilder {
public:
    static constexpr int BARS = 64;

    void build_chart() override {
        bpm = 128.0;
        beat_sec = 60.0 / bpm;
        id = "bench";
        Rng rng(11);
        const sim::Speed speeds[] = {sim::Speed::X1, sim::Speed::X2, sim::Speed::X3, sim::Speed::X1};
        for (int bar = 3; bar <= BARS; ++bar) {
            if (bar % 16 == 0) speed_at(x_at(bar, 1), speeds[(bar / 16) % 4]);
            for (double beat : {1.0, 3.0}) {
                const ProbeResult p = probe(bar, beat);
                spike(p.x + _jump_profile(p.spd, p.mini).apex_x, surface_row(p));
                tap(bar, beat);
                _hint("tap", bar, beat, p);
            }
            const double x = x_at(bar, 1);
            for (int k = 0; k < 4; ++k) block(x + 64.0 * k, 5);
            block(x_at(bar, 3), 6, 2);
            if (rng.below(2) == 0) block(x_at(bar, 2), 7, 3, 2);
            deco(0, x, 256.0, 160.0, 192.0);
            deco_sprite("B2", "prop" + std::to_string(rng.below(4)), x * 0.6 + 300.0, 0.0, {.alpha = 0.5});
            deco_sprite("B1", "sign1", x + 100.0, 0.0);
            pulse(bar, 1, "LINE", "#FFFFFF", 0, 0, 1);
            for (int beat = 1; beat <= 4; ++beat) pulse(bar, beat, "C1", "#FFFFFF", 0, 0, 0.5);
        }
        set_finish(x_at(BARS + 1, 1));
    }
};

BenchChart built_chart() {
    BenchChart c;
    c.build_chart();
    return c;
}

void probe_at_end(benchmark::State& state, bool from_rows) {
    BenchChart c = built_chart();
    c._probe_from_rows = from_rows;
    const int64_t target = c.tick_of(BenchChart::BARS, 3);
    for (auto _ : state) {
        const ProbeResult p = c.probe_tick(target);
        benchmark::DoNotOptimize(p.x);
        if (p.dead) state.SkipWithError("the bench chart's route died");
    }
    state.SetItemsProcessed(state.iterations());  // probes
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(target), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["objects"] = static_cast<double>(c._objs.size());
    state.counters["visuals"] = static_cast<double>(c._vis.size());
}

// One probe at the chart's last beat, a full-length simulation: the costliest probe a chart makes.
void BM_ProbeAtEnd_FromRows(benchmark::State& state) { probe_at_end(state, true); }
void BM_ProbeAtEnd_Document(benchmark::State& state) { probe_at_end(state, false); }
BENCHMARK(BM_ProbeAtEnd_FromRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeAtEnd_Document)->Unit(benchmark::kMillisecond);

// The level a probe early in the chart builds, where building it costs more than simulating it.
void probe_level(benchmark::State& state, bool from_rows) {
    BenchChart c = built_chart();
    c._probe_from_rows = from_rows;
    for (auto _ : state) {
        const ProbeResult p = c.probe_tick(1);
        benchmark::DoNotOptimize(p.x);
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_ProbeLevel_FromRows(benchmark::State& state) { probe_level(state, true); }
void BM_ProbeLevel_Document(benchmark::State& state) { probe_level(state, false); }
BENCHMARK(BM_ProbeLevel_FromRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeLevel_Document)->Unit(benchmark::kMicrosecond);

// The whole chart written in song order: 124 probes over a growing level.
void BM_BuildChart(benchmark::State& state) {
    for (auto _ : state) {
        BenchChart c;
        c._probe_from_rows = state.range(0) != 0;
        c.build_chart();
        benchmark::DoNotOptimize(c.route.data());
        if (!c.errors.empty()) state.SkipWithError(c.errors.front().c_str());
    }
    state.SetItemsProcessed(state.iterations() * (BenchChart::BARS - 2) * 2);  // probes
}
BENCHMARK(BM_BuildChart)->Arg(1)->Arg(0)->ArgName("from_rows")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
