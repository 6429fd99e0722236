// Loading a large level file and the trigger queries that the play scene and the decoration layers
// make every frame. Goals on this machine, Release: load under 50 ms; the queries of one frame (all 21
// channels, 64 groups, camera, shake, effects and lens) under 50 us together.
#include "sim/level_data.h"
#include "base/json.h"
#include "base/paths.h"
#include "base/rng.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace quenlark;
using quenlark::sim::LevelData;

// Object and trigger counts set the size of the document, and the load benchmark reports them as
// its counters.
constexpr int OBJECTS = 20000;
constexpr int TRIGGERS = 5000;
constexpr int GROUPS = 64;
constexpr double LEVEL_SECONDS = 120.0;

// A level shaped like a long built one: objects every few px with their visuals, grouped decoration
// and a trigger mix weighted toward colours, pulses and moves.
Json make_level() {
    // The fixed seed makes every call build the same document, so the benchmarks that load it from
    // the file and from memory work on equal input.
    Rng rng(42);
    Json objects = Json::array();
    Json visuals = Json::array();
    double x = 300.0;
    for (int i = 0; i < OBJECTS; ++i) {
        // Each step adds a positive amount, so objects come out in rising x order, about 5 px
        // apart on average.
        x += rng.range(2.0, 8.0);
        const int kind = 1 + static_cast<int>(rng.below(6));
        const double w = kind == 1 ? 64.0 * (1 + rng.below(4)) : 40.0;
        // Only kinds 5 and 6 get a varying sub value: 10 to 17 for kind 5, 0 to 2 for kind 6, and
        // 0 for the rest.
        const int sub = kind == 5   ? 10 + static_cast<int>(rng.below(8))
                        : kind == 6 ? static_cast<int>(rng.below(3))
                                    : 0;
        // Objects go into one flat array, eight numbers each, so 20000 objects give 160000 values.
        // The last number is the object's own index.
        for (double v : {double(kind), double(sub), x, 0.0, x + w, 64.0 * (1 + rng.below(3)), 0.0, double(i)}) {
            objects.push_back(v);
        }
        // Nine numbers per visual, in the order that vis_fields lists below. The draw is turned
        // into a double before 1 is taken off, so a draw of 0 gives -1 and the group runs from -1
        // to 63.
        for (double v : {1.0, x, 0.0, w, 64.0, 0.0, 0.0, 3.0, double(rng.below(GROUPS + 1)) - 1}) {
            visuals.push_back(v);
        }
    }
    Json group_sets = Json::array();
    // Set g holds just the number g, so a set's index and its content agree.
    for (int g = 0; g < GROUPS; ++g) group_sets.push_back(Json::array({g}));
    Json deco = Json::array();
    for (int i = 0; i < 5000; ++i) {
        for (double v :
             {double(rng.below(8)), 0.0, 40.0 * i, 0.0, 1.0, 1.0, 0.0, 5.0, 0.0, double(rng.below(GROUPS)), 1.0}) {
            deco.push_back(v);
        }
    }
    // Repeated names are the weights: of 14 entries three are colour, two pulse and two move, so
    // colour takes about 3 in 14 triggers. The draw below has to match the length of this list.
    const char* types[] = {"color",  "color", "color",  "pulse",  "pulse", "move", "move",
                           "rotate", "alpha", "toggle", "camera", "shake", "fx",   "lens"};
    Json triggers = Json::array();
    for (int i = 0; i < TRIGGERS; ++i) {
        // Times rise evenly, 0.024 s apart, from 0 to 119.976 s. The product is a double before
        // the division, so no fraction is lost.
        const double t = LEVEL_SECONDS * i / TRIGGERS;
        const std::string type = types[rng.below(14)];
        Json r = {{"t", t}, {"type", type}, {"dur", rng.range(0.0, 2.0)}};
        if (type == "color") {
            r["ch"] = LevelData::CHANNELS[rng.below(LevelData::CHANNEL_COUNT)];
            r["color"] = Color::from_hsv(static_cast<float>(rng.next_double()), 0.8f, 1.0f).to_hex();
            r["ease"] = sim::TriggerTrack::EASES[rng.below(8)];
        } else if (type == "pulse") {
            // A pulse names either a group or a channel, never both, with even odds.
            if (rng.below(2)) {
                r["group"] = rng.below(GROUPS);
            } else {
                r["ch"] = LevelData::CHANNELS[rng.below(LevelData::CHANNEL_COUNT)];
            }
            r["decay"] = 0.3;
        } else if (type == "move" || type == "rotate" || type == "alpha" || type == "toggle") {
            // These four types share one set of fields, whichever type was drawn.
            r["group"] = rng.below(GROUPS);
            r["dx"] = rng.range(-128.0, 128.0);
            r["deg"] = rng.range(-90.0, 90.0);
            r["alpha"] = rng.next_double();
            r["on"] = rng.below(4) != 0;
        } else if (type == "camera") {
            r["zoom"] = rng.range(0.8, 1.3);
        } else if (type == "fx") {
            r["fx"] = "glow";
        } else if (type == "lens") {
            r["strength"] = rng.next_double();
        }
        // A shake trigger matches no branch above and keeps just its time, type and duration.
        triggers.push_back(r);
    }
    return Json{{"format", 2},
                {"id", "bench"},
                {"finish_x", x + 1000.0},
                {"speed_x", Json::array({0.0, 5000.0})},
                {"speed_id", Json::array({1, 2})},
                {"objects", objects},
                {"vis_fields", Json::array({"type", "x", "y", "w", "h", "rot", "param", "ch", "grp"})},
                {"visuals", visuals},
                {"group_sets", group_sets},
                {"triggers", triggers},
                {"deco_sprites", Json::array({"a", "b"})},
                {"deco", deco}};
}

const std::filesystem::path& level_file() {
    // The static is initialised on the first call, so the level is generated and written once per
    // process, and the returned reference stays valid for later callers.
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() / "ql_bench_level.json";
        write_text_file(p, json_write(make_level()).value);
        return p;
    }();
    return path;
}

// Reading, parsing, checking and building the model: what the play scene pays when a level starts.
void BM_LoadJson(benchmark::State& state) {
    // Fetched before the loop, so making the file is not timed.
    const auto& path = level_file();
    for (auto _ : state) {
        Result<LevelData> level = LevelData::load_json(path);
        if (!level.ok) state.SkipWithError(level.error.c_str());
        benchmark::DoNotOptimize(level.value.count());
    }
    state.counters["objects"] = OBJECTS;
    state.counters["triggers"] = TRIGGERS;
}
BENCHMARK(BM_LoadJson)->Unit(benchmark::kMillisecond);

void BM_FromDict(benchmark::State& state) {
    // The document is built once outside the loop, so the timing leaves out file reading and
    // parsing.
    const Json doc = make_level();
    for (auto _ : state) benchmark::DoNotOptimize(LevelData::from_dict(doc).count());
}
BENCHMARK(BM_FromDict)->Unit(benchmark::kMillisecond);

// One frame's queries late in the level, where the walks over records are longest.
void BM_FrameQueries(benchmark::State& state) {
    const LevelData level = LevelData::load_json(level_file()).value;
    const sim::TriggerTrack& tr = level.triggers;
    // Starts at 108 s, when 4500 of the 5000 triggers already lie in the past.
    double t = LEVEL_SECONDS * 0.9;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int c = 0; c < LevelData::CHANNEL_COUNT; ++c) sum += tr.channel_color(c, t).r;
        for (int g = 0; g < GROUPS; ++g) {
            sum += tr.group_visible(g, t) ? 1.0f : 0.0f;
            sum += static_cast<float>(tr.group_offset(g, t).x + tr.group_rotation(g, t).angle + tr.group_alpha(g, t));
            sum += tr.group_pulse(g, Color(0, 0, 0, 1), t).g;
        }
        sum += static_cast<float>(tr.camera(t).zoom + tr.shake(t) + tr.lens(t) + tr.lens_breath(t));
        sum += static_cast<float>(tr.screen_fx(t).size());
        sum += tr.group_pulse(level.decoy_group(), Color(0, 0, 0, 0), t).a;
        // The sum takes in a result from every query, and handing it over here keeps the compiler
        // from dropping them.
        benchmark::DoNotOptimize(sum);
        // Time moves by 1/240 s per iteration, so successive iterations ask for different moments.
        // After about 2880 of them it passes 120 s and returns to 108 s, which keeps the queries
        // in the last tenth.
        t += 1.0 / 240.0;
        if (t > LEVEL_SECONDS) t = LEVEL_SECONDS * 0.9;
    }
}
BENCHMARK(BM_FrameQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to the program's main function, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
