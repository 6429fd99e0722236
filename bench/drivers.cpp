// The input drivers' own cost beside the simulation they drive: route playback, the flight pilot and
// the camera, per tick. Goals on this machine, Release, one core: route playback and the camera well
// under a tenth of a simulated tick of a dense level (bench/sim.cpp, 3 million ticks/s, so 30 ns), and
// the pilot with its steps at least 10 million ticks/s on a 60-point path, so that the chart builder's
// flight sections and the validator's robustness trials stay bound by the simulation.
#include "sim/camera_model.h"
#include "sim/level_fixture.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quenlark::sim;

constexpr int64_t TICKS = 60 * Tune::TICK_HZ;

// A route of a press every 20 ticks, each held 1 to 12 ticks, asked tick by tick.
void BM_RobotInput(benchmark::State& state) {
    InputRoute route;
    for (int64_t t = 1; t < TICKS; t += 20) route.push_back({t, 1 + t % 12});
    Robot robot(route);
    for (auto _ : state) {
        robot.reset();
        int held = 0;
        for (int64_t t = 1; t <= TICKS; ++t) held += robot.input_for(t).hold;
        benchmark::DoNotOptimize(held);
    }
    state.SetItemsProcessed(state.iterations() * TICKS);
}
BENCHMARK(BM_RobotInput);

// A ship pilot deciding every tick over a wavy path; the simulation is stepped too, so its decisions
// see real states, and the figure is the pilot and step together.
void BM_PilotAndStep(benchmark::State& state) {
    const LevelData lv = test::level_of({}, test::start(Mode::SHIP));
    std::vector<PathPoint> path;
    for (int i = 0; i <= 60; ++i) path.push_back({double(i), i % 2 ? 480.0 : 160.0});
    for (auto _ : state) {
        Sim sim(&lv);
        ShipPilot pilot(path);
        while (sim.tick < TICKS) {
            const TickInput in = pilot.decide(sim);
            sim.step(in.hold, in.press);
        }
        benchmark::DoNotOptimize(sim.y);
    }
    state.SetItemsProcessed(state.iterations() * TICKS);
}
BENCHMARK(BM_PilotAndStep);

// The same simulation without a pilot, for comparison.
void BM_StepOnly(benchmark::State& state) {
    const LevelData lv = test::level_of({}, test::start(Mode::SHIP));
    for (auto _ : state) {
        Sim sim(&lv);
        while (sim.tick < TICKS) sim.step((sim.tick / 60) % 2 == 0, sim.tick % 120 == 0);
        benchmark::DoNotOptimize(sim.y);
    }
    state.SetItemsProcessed(state.iterations() * TICKS);
}
BENCHMARK(BM_StepOnly);

void BM_CameraStep(benchmark::State& state) {
    const LevelData lv = test::level_of({});
    Sim sim(&lv);
    CameraModel cam;
    cam.reset(sim);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            sim.y = 32.0 + (i % 400);
            cam.step(sim);
        }
        benchmark::DoNotOptimize(cam.bottom);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CameraStep);

}  // namespace

BENCHMARK_MAIN();
