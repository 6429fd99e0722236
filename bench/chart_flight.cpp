// Flight sections, flight coins and the automatic decor at level-build time. A section and a flight
// coin each build the probe level once and simulate from tick 0 to their end; the decor scatters a
// whole level's rows from one seeded generator.
#include "level/auto_decor.h"
#include "level/chart_builder.h"
#include "level/flight_fixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quenlark;
using level::ChartBuilder;

// The five-section course of the tests: bars 1 to 24 at 120 bpm.
void BM_FlightCourse(benchmark::State& state) {
    for (auto _ : state) {
        level::FlightCourse c;
        c.build_chart();
        benchmark::DoNotOptimize(c.route.data());
        if (!c.errors.empty()) state.SkipWithError(c.errors.front().c_str());
    }
    state.SetItemsProcessed(state.iterations() * 5);  // sections
}
BENCHMARK(BM_FlightCourse)->Unit(benchmark::kMillisecond);

// A ship section late in a long level: its flight replays a minute of route first.
void BM_ShipSectionAtBar(benchmark::State& state) {
    const double bar = static_cast<double>(state.range(0));
    ChartBuilder base;
    for (double b = 2; b < bar; b += 1) base.tap(b, 1);
    for (auto _ : state) {
        ChartBuilder c = base;
        c.ship_section(bar, bar + 4, {{bar, 1, 200}, {bar + 1, 1, 320}, {bar + 2, 1, 240}, {bar + 3, 4, 120}});
        benchmark::DoNotOptimize(c.route.data());
        if (!c.errors.empty()) state.SkipWithError(c.errors.front().c_str());
    }
    state.counters["ticks"] = static_cast<double>(base.tick_of(bar + 4));
}
BENCHMARK(BM_ShipSectionAtBar)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// A flight coin's complete route over the course: the section of bar 11 along another path.
void BM_CoinFly(benchmark::State& state) {
    level::FlightCourse course;
    course.build_chart();
    const level::BarPath alt = {{11, 1, 160}, {12, 1, 360}, {13, 1, 240}, {13, 3, 140}, {13, 4, 100}};
    for (auto _ : state) {
        ChartBuilder c = course;
        c.coin_fly(1, c.x_at(12), 360, {11, 3}, {23, 1}, 11, alt);
        benchmark::DoNotOptimize(c.coins.data());
        if (c.coins.empty()) state.SkipWithError("the coin's flight died");
    }
}
BENCHMARK(BM_CoinFly)->Unit(benchmark::kMillisecond);

// The decor of a level of 150,000 px (about three minutes at X2) with 60 hovering blocks, for a world
// with roles (w2) and one with named sprites and pillars (w1).
void BM_AutoDecor(benchmark::State& state, const char* world) {
    ChartBuilder base;
    base.id = "bench";
    for (int i = 0; i < 60; ++i) base.block(2000.0 + 2400.0 * i, 1, 7);
    base.set_finish(150000.0);
    const std::string folder = std::string("art/game/worlds/") + world;
    int rows = 0;
    for (auto _ : state) {
        ChartBuilder c = base;
        rows = level::AutoDecor::apply(c, folder);
        benchmark::DoNotOptimize(c._deco_rows.data());
    }
    state.counters["rows"] = rows;
}
BENCHMARK_CAPTURE(BM_AutoDecor, roles_w2, "w2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AutoDecor, named_w1, "w1")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
