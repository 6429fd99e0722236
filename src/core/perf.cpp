#include "core/perf.h"

#include "base/log.h"
#include "core/game.h"
#include "core/launch_options.h"
#include "core/platform_facts.h"

#include <cmath>

namespace quenlark::core {

Perf::Perf(Game& game) : game_(game) {
    const bool feature = PlatformFacts::get().has_feature("bench");
    soak_s = soak_seconds(game.cli, feature);
    bench = is_bench_run(game.cli, feature);
}

double Perf::soak_seconds(const LaunchOptions& cli, bool bench_feature) {
    if (bench_feature) return FEATURE_SOAK_S;
    const double s = cli.get_number("soak", 0.0) * 60.0;
    return std::isfinite(s) ? s : 0.0;
}

bool Perf::is_bench_run(const LaunchOptions& cli, bool bench_feature) {
    return cli.has("bench") || bench_feature || soak_seconds(cli, bench_feature) > 0.0;
}

// TODO: per-level measuring comes with the benchmark itself; bench_start ends a benchmark run before
// any level plays until then.
void Perf::bench_level_started(const std::string&) {}

void Perf::bench_level_done(const std::string& level_id) { levels_done.push_back(level_id); }

void Perf::bench_start() {
    // TODO: the benchmark and soak runs come with the performance service; until then a benchmark
    // run must fail loudly rather than pass for one that measured nothing.
    log_warn("Perf: no benchmark in this build");
    game_.quit(1);
}

}  // namespace quenlark::core
