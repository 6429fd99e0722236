#pragma once

#include "engine/signal.h"

#include <string>
#include <vector>

namespace quenlark::core {

class Game;
class LaunchOptions;

/// The performance service as far as this build has it: whether the run is a benchmark and how many
/// simulation ticks the play scene ran in its latest frame. This build carries no benchmark, so a
/// benchmark run ends at once with exit code 1 and says why.
class Perf {
public:
    /// s: a build with the "bench" feature tag always soaks this long.
    static constexpr double FEATURE_SOAK_S = 900.0;

    explicit Perf(Game& game);
    Perf(const Perf&) = delete;
    Perf& operator=(const Perf&) = delete;

    /// The soak length in seconds: `soak` minutes × 60, or FEATURE_SOAK_S with the "bench" feature.
    static double soak_seconds(const LaunchOptions& cli, bool bench_feature);
    /// A benchmark run: the `bench` option, the "bench" feature tag or a soak above 0 s.
    static bool is_bench_run(const LaunchOptions& cli, bool bench_feature);

    double soak_s = 0.0;
    bool bench = false;
    /// Simulation ticks of the play scene's latest frame step; above 0 while a level is played.
    int ticks_frame = 0;

    /// Starts the benchmark the boot scene asks for.
    void bench_start();
    /// The play scene of a benchmark run has loaded a level: its measuring starts.
    void bench_level_started(const std::string& level_id);
    /// The play scene of a benchmark run has played its level to the end.
    void bench_level_done(const std::string& level_id);
    /// The levels reported done, in order.
    std::vector<std::string> levels_done;

    /// The automatic quality choice changed the quality (0..3) during play.
    engine::Signal<int> quality_auto_changed;

private:
    Game& game_;
};

}  // namespace quenlark::core
