// The song synthesiser: l01's song from its plan to limited samples, on one core. The figure that
// matters is x_realtime, seconds of song made per second of work (goal: at least 100). Encoding is
// libvorbis's and not counted.
#include <benchmark/benchmark.h>

#include "render.h"
#include "song_plan.h"

namespace {

using namespace quenlark;

void BM_SynthesiseL01Song(benchmark::State& state) {
    const songs::SongPlan* plan = songs::find_plan("l01_neon_city");
    double seconds = 0.0;
    for (auto _ : state) {
        const gen_songs::Song song = gen_songs::render_song(*plan, plan->bpm);
        benchmark::DoNotOptimize(song.pcm.l.data());
        seconds += static_cast<double>(song.pcm.size()) / gen_songs::RATE;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesiseL01Song)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
