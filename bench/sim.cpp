// Ticks per second of the simulation over a two-minute level of dense objects. Goal on this machine,
// Release, one core: at least 3 million ticks per second.
#include "sim/sim.h"
#include "base/rng.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

namespace {

using namespace quenlark;
using quenlark::sim::LevelData;
using quenlark::sim::Sim;
using quenlark::sim::Tune;
using K = LevelData::K;

constexpr int TICKS = 2 * 60 * Tune::TICK_HZ;

void add(Json& rows, K kind, int sub, double x0, double y0, double x1, double y1, double aux = 0.0) {
    for (double v : {double(kind), double(sub), x0, y0, x1, y1, aux, -1.0}) rows.push_back(v);
}

// Portals the corridor survives: every flight mode (each keeps the corridor on the level's floor),
// gravity, size, mirror, dual and a teleport whose exit lies inside the corridor.
constexpr int PORTALS[] = {LevelData::P_GRAV_DOWN,  LevelData::P_GRAV_UP,     LevelData::P_GRAV_TOGGLE,
                           LevelData::P_MODE_SHIP,  LevelData::P_MODE_WAVE,   LevelData::P_MODE_UFO,
                           LevelData::P_MODE_SWING, LevelData::P_SIZE_NORMAL, LevelData::P_SIZE_MINI,
                           LevelData::P_MIRROR_OFF, LevelData::P_MIRROR_ON,   LevelData::P_DUAL_OFF,
                           LevelData::P_DUAL_ON,    LevelData::P_TELEPORT};
constexpr double FLOOR = 320.0;

// A ship flies a corridor for two minutes at X2 with an object every 12 px on average: solids and
// spikes lining the corridor's floor and ceiling, saws above it, and in the corridor itself coins,
// pads and orbs of every kind and the portals above, which the route meets on its way.
Json dense_level() {
    Rng rng(5);
    Json rows = Json::array();
    const double length = Tune::VX[2] * (TICKS / double(Tune::TICK_HZ));
    for (double x = 400.0; x < length; x += rng.range(4.0, 20.0)) {
        switch (rng.below(8)) {
            case 0: add(rows, K::SOLID, 0, x, 0.0, x + 64.0, 64.0); break;
            case 1: add(rows, K::SOLID, 0, x, 960.0, x + 64.0, 1024.0); break;
            case 2: add(rows, K::HAZARD, 0, x, 64.0, x + 12.8, 89.6); break;
            case 3: add(rows, K::HAZARD, 1, x, 1100.0, x + 92.0, 1192.0); break;
            case 4: add(rows, K::COIN, 0, x, 400.0, x + 64.0, 464.0); break;
            case 5: add(rows, K::ORB, rng.below(Tune::ORB_COUNT), x, 600.0, x + 64.0, 664.0); break;
            case 6: add(rows, K::PAD, rng.below(Tune::PAD_COUNT), x, 900.0, x + 53.3, 908.5); break;
            default: {
                const int code = PORTALS[rng.below(std::size(PORTALS))];
                const double aux = code == LevelData::P_TELEPORT ? 500.0 : FLOOR;
                add(rows, K::PORTAL, code, x, 300.0, x + 64.0, 492.0, aux);
                break;
            }
        }
    }
    return Json{{"finish_x", length + 1000.0},
                {"start", {{"mode", 1}, {"floor", FLOOR}}},
                {"speed_x", {0.0}},
                {"speed_id", {2}},
                {"objects", rows}};
}

std::vector<std::pair<bool, bool>> route() {
    Rng rng(9);
    std::vector<std::pair<bool, bool>> inputs;
    bool hold = false;
    for (int t = 0; t < TICKS; ++t) {
        const bool press = !hold && rng.below(30) == 0;
        hold = press || (hold && rng.below(40) != 0);
        inputs.emplace_back(hold, press);
    }
    return inputs;
}

void BM_SimDenseLevel(benchmark::State& state) {
    const LevelData level = LevelData::from_dict(dense_level());
    const auto inputs = route();
    Sim sim(&level);
    int64_t ticks = 0;
    for (auto _ : state) {
        sim.reset();
        for (const auto& [hold, press] : inputs) {
            sim.step(hold, press);
            if (sim.dead || sim.finished) break;
        }
        ticks += sim.tick;
        sim.events.clear();
        benchmark::DoNotOptimize(sim.y);
    }
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["objects"] = level.count();
    state.counters["ticks_run"] = static_cast<double>(sim.tick);
    state.counters["dead"] = sim.dead ? 1 : 0;
}
BENCHMARK(BM_SimDenseLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
