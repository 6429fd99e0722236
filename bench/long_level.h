#pragma once
// The long level that the play scene's and the render layers' benchmarks play: the longest level the
// game ships (res/levels/build), or, while none is built, a 180 s chart made here with the chart
// vocabulary: jumps over spikes on every other beat at three speeds, platforms, decoration, visual
// rows and colour pulses, about what a main level holds.

#include "base/json.h"
#include "base/paths.h"
#include "base/rng.h"
#include "level/chart_builder.h"
#include "sim/level_data.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace quenlark::bench {

class LongChart : public level::ChartBuilder {
public:
    static constexpr double BPM = 128.0;
    static constexpr int BARS = 96;  // 180 s at 128 bpm

    void build_chart() override {
        bpm = BPM;
        beat_sec = 60.0 / bpm;
        id = std::string("bench_long");
        Rng rng(11);
        const sim::Speed speeds[] = {sim::Speed::X1, sim::Speed::X2, sim::Speed::X3, sim::Speed::X1};
        for (int bar = 3; bar <= BARS; ++bar) {
            if (bar % 16 == 0) speed_at(x_at(bar, 1), speeds[(bar / 16) % 4]);
            for (double beat : {1.0, 3.0}) {
                const level::ProbeResult p = probe(bar, beat);
                spike(p.x + _jump_profile(p.spd, p.mini).apex_x, surface_row(p));
                tap(bar, beat);
            }
            const double x = x_at(bar, 1);
            for (int k = 0; k < 4; ++k) block(x + 64.0 * k, 5);
            block(x_at(bar, 3), 6, 2);
            if (rng.below(2) == 0) block(x_at(bar, 2), 7, 3, 2);
            deco(0, x, 256.0, 160.0, 192.0);
            pulse(bar, 1, "LINE", "#FFFFFF", 0, 0, 1);
        }
        set_finish(x_at(BARS + 1, 1));
    }
};

struct LongLevel {
    std::string id;
    double seconds = 0.0;  ///< from the start to the finish
};

/// The id of the long level, with the resource tree pointed at a tree that holds it: the game's own
/// when it ships a level, else `scratch` with the built chart (and the game's shaders).
inline LongLevel long_level(const std::filesystem::path& scratch) {
    LongLevel best;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(res_root() / "levels/build", ec)) {
        if (e.path().extension() != ".json") continue;
        Result<sim::LevelData> lv = sim::LevelData::load_json(e.path());
        if (!lv.ok) continue;
        const double s = lv.value.time_at_x(lv.value.finish_x);
        if (s > best.seconds) best = {e.path().stem().string(), s};
    }
    if (!best.id.empty()) return best;

    LongChart chart;
    chart.build_chart();
    const Json doc = chart.to_dict();
    std::filesystem::create_directories(scratch / "levels/build");
    std::filesystem::copy(res_root() / "shaders", scratch / "shaders",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    std::ofstream(scratch / "levels/build/bench_long.json", std::ios::binary) << doc.dump();
    set_res_root(scratch);
    const sim::LevelData lv = sim::LevelData::from_dict(doc);
    return {"bench_long", lv.time_at_x(lv.finish_x)};
}

}  // namespace quenlark::bench
