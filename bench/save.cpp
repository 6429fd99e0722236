// Loading a save whose lists are long: a file of a few megabytes (well within the JSON size limit)
// with 200,000 unlocked levels and as many garage items. Goal on this machine, Release: under 1 s,
// so a hostile or damaged save can never hold up the start.
#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"
#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/files/user_dir.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quenlark;
using namespace quenlark::core;

constexpr int ENTRIES = 200000;

void BM_LoadSaveWithLongLists(benchmark::State& state) {
    set_log_sink([](LogLevel, const std::string&) {});
    const quenlark::test::TempDir dir;
    engine::UserDir::set_root(dir.path());
    Json levels = Json::array();
    Json cubes = Json::array();
    for (int i = 0; i < ENTRIES; ++i) {
        const std::string n = std::to_string(i);
        levels.push_back(std::string("l").append(n));
        cubes.push_back(std::string("cube_").append(n));
    }
    const Json save = {{"schema", Progress::SCHEMA},
                       {"epoch", Progress::RELEASE_EPOCH},
                       {"global", {{"unlocked", levels}}},
                       {"levels", Json::object()},
                       {"garage", {{"items", {{"cube", {{"unlocked", cubes}}}}}}}};
    write_text_file(dir.path() / Progress::PATH, json_write(save).value);
    const LaunchOptions cli;
    const LevelCatalog catalog;
    const Settings settings;
    for (auto _ : state) {
        Progress p(cli, catalog, settings);
        p.load_now();
        benchmark::DoNotOptimize(p.data().global.unlocked.size());
    }
    state.counters["entries"] = ENTRIES;
    set_log_sink({});
}
BENCHMARK(BM_LoadSaveWithLongLists)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
