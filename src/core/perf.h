#pragma once

#include "base/json.h"
#include "engine/node.h"
#include "engine/signal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenlark::engine {
class Font;
class Label;
}  // namespace quenlark::engine

namespace quenlark::core {

class Game;
class LaunchOptions;
class Music;
class PlaySceneApi;
class Settings;

/// The frame monitor: a ring of recent frame times shown in a small overlay, two named monitors,
/// automatic quality while levels are played, and the benchmark and soak runs. Its node runs every
/// frame after the scenes, also while the tree is paused.
class Perf {
public:
    static constexpr int RING = 600;              ///< frames kept in the ring
    static constexpr int AUTO_FRAMES = 600;       ///< counted frames of the desktop decision
    static constexpr int WEB_AUTO_FRAMES = 240;   ///< counted frames of one web/phone window
    static constexpr int WEB_SETTLE_FRAMES = 90;  ///< counted frames skipped at start and after a step
    static constexpr int OVERLAY_LAYER = 120;     ///< above the in-play overlay (100)
    static constexpr double OVERLAY_REFRESH_S = 0.25;
    /// s: a build with the "bench" feature tag always soaks this long.
    static constexpr double FEATURE_SOAK_S = 900.0;
    /// µs: a sampled frame longer than this is a spike (33.4 ms is not one, 33.5 ms is).
    static constexpr int64_t SPIKE_US = 33400;
    static constexpr int MAX_SPIKES = 50;
    static constexpr int LOAD_FRAMES = 2;  ///< frames at a level's start that only count as load time
    static constexpr int HIST_BINS = 51;   ///< whole milliseconds 0..49, then 50 ms and more
    /// Runs after the scenes, so it reads the ticks the play scene ran in this frame.
    static constexpr int PROCESS_PRIORITY = 1000;
    static constexpr const char* BENCH_DIR = "bench";
    static constexpr const char* SOAK_PROGRESS = "bench/soak-progress.jsonl";

    /// What one frame gives the monitor: whole microseconds, so the histogram's bins and the spike edge
    /// do not depend on float rounding.
    struct FrameSample {
        int64_t frame_us = 0;  ///< the frame time d
        int64_t cpu_us = 0;    ///< the process step: simulation ticks, render feed, the tree's processing
        int draw_calls = 0;
        int nodes = 0;
        int fps = 0;
        double drift_ms = 0.0;  ///< the song clock's drift
    };

    /// A web/phone step: the quality level and the render scale to go to.
    struct WebStep {
        int quality = 0;
        double scale = 1.0;
        bool operator==(const WebStep&) const = default;
    };

    /// Actions that leave the service; the defaults reach Game. Tests replace them.
    struct Hooks {
        std::function<void(const std::string& id)> play_level;  ///< in normal mode
        std::function<void(int code)> quit;
        /// The frame's readings; empty reads the application.
        std::function<FrameSample()> sample;
        /// The display's refresh rate in Hz (0 when it does not say).
        std::function<double()> refresh_hz;
    };

    /// Reads the launch options (logging values it ignores) and adds its node to the tree's root.
    Perf(Game& game, Settings& settings, Music& music);
    ~Perf();
    Perf(const Perf&) = delete;
    Perf& operator=(const Perf&) = delete;

    /// The soak length in seconds: `soak` minutes × 60, or FEATURE_SOAK_S with the "bench" feature; a
    /// `soak` without a finite number counts as absent (0).
    static double soak_seconds(const LaunchOptions& cli, bool bench_feature);
    /// A benchmark run: the `bench` option, the "bench" feature tag or a soak above 0 s.
    static bool is_bench_run(const LaunchOptions& cli, bool bench_feature);

    /// [p50, p95, p99] in ms of frame times in seconds; [0, 0, 0] for none.
    static std::array<double, 3> percentiles(std::span<const float> times_s);
    /// The element min(n − 1, floor(n × q)) of the ascending values; 0 for none.
    template <class T>
    static T quantile(std::vector<T> values, double q);
    /// The desktop decision: the quality level to set.
    static int decide_quality(double p95_ms, double cpu95_ms, int quality, double period_ms = 1000.0 / 60.0);
    /// The next web/phone step, or nothing when the window was fine or the floor is reached.
    static std::optional<WebStep> web_step_down(double p50_ms, double p95_ms, int quality, double scale,
                                                double period_ms = 1000.0 / 60.0);

    double soak_s = 0.0;
    bool bench = false;
    double bench_from = 0.0;
    double bench_to = std::numeric_limits<double>::infinity();
    /// Simulation ticks of the play scene's latest frame step; above 0 while a level is played.
    int ticks_frame = 0;

    /// The automatic quality choice set this quality level (0..3).
    engine::Signal<int> quality_auto_changed;

    /// Starts the benchmark the boot scene asks for: the record, the start time, the first level.
    void bench_start();
    /// The play scene of a benchmark run has built its level: its measuring starts.
    void bench_level_started(const std::string& level_id);
    /// The level of a benchmark run ended (won, died or reached bench_to): its records, then the next
    /// level or the report. Nothing unless that level is being measured.
    void bench_level_done(const std::string& level_id);

    /// One frame of the service, in the order the frame monitor runs it.
    void frame(const FrameSample& sample);

    // For the overlay, tests and tools.
    const std::vector<float>& times() const { return times_; }
    /// The overlay's two lines for these readings.
    static std::string overlay_lines(int fps, std::span<const float> times_s, int ticks, int draw_calls, int nodes,
                                     int quality, double drift_ms);
    /// The overlay's text; empty until it first showed.
    std::string overlay_text() const;
    bool overlay_visible() const;
    /// Gives the font the overlay draws with (the interface's text font), asked when it first shows;
    /// none draws nothing.
    void set_overlay_font(std::function<const engine::Font*()> font);
    /// A pending web/phone step.
    const std::optional<WebStep>& web_pending() const { return web_pending_; }
    int web_settle() const { return web_settle_; }
    /// The bench record so far.
    const Json& record() const { return record_; }
    /// The level being measured; empty between levels.
    const std::string& measured_level() const { return measuring_; }
    /// Replaces the actions (tests); empty members keep the defaults.
    void set_hooks(Hooks hooks);
    /// Frame times on a virtual clock mean nothing to automatic quality (headless runs).
    void set_virtual_frames(bool on) { virtual_frames_ = on; }

    /// The level record's text for the samples given, and the run record's, as written (tests).
    struct LevelSamples {
        std::vector<int64_t> frame_us;
        std::vector<int64_t> cpu_us;
        std::vector<double> drift_abs_ms;
        std::vector<double> spikes_ms;
        std::array<int64_t, HIST_BINS> hist{};
        int64_t draw_sum = 0;
        int draw_max = 0;
        int nodes_max = 0;
        double load_ms = 0.0;
        void clear();
        /// Adds one sampled frame.
        void add(const FrameSample& s);
    };
    struct LevelFacts {
        double wall_s = 0.0;
        int64_t heap_bytes = 0;
        int64_t video_bytes = 0;
        double out_latency_ms = 0.0;
        std::string view;
        int quality = 0;
        int64_t objects = 0;
        double t_s = 0.0;
    };
    static Json level_record(const LevelSamples& samples, const LevelFacts& facts);
    static Json run_record(const std::string& id, const Json& level, const LevelFacts& facts);

private:
    class ServiceNode;

    void enter(ServiceNode* node);
    void leave();
    void process(double dt);
    FrameSample read_sample() const;
    PlaySceneApi* play_scene() const;
    bool run_active() const;

    void bench_sample(const FrameSample& s);
    void auto_step(double d);
    void desktop_step(double d, double cpu);
    void web_step(double d);
    void apply_pending();
    void refresh_overlay(double d, int fps);
    LevelFacts level_facts() const;
    void next_level(const std::string& done_id);
    void write_report();
    void play(const std::string& id);
    void quit(int code);
    double elapsed_s() const;

    Game& game_;
    Settings& settings_;
    Music& music_;
    Hooks hooks_;
    engine::Weak<engine::Node> node_;
    engine::Weak<engine::Label> label_;
    std::function<const engine::Font*()> font_;
    bool virtual_frames_ = false;
    bool has_bench_to_ = false;

    std::vector<float> times_;
    std::vector<float> auto_frames_;
    std::vector<float> auto_cpu_;
    int web_settle_ = WEB_SETTLE_FRAMES;
    std::optional<WebStep> web_pending_;
    double overlay_acc_ = 0.0;

    Json record_;
    int64_t run_start_us_ = 0;
    std::string measuring_;
    std::string asked_;  ///< the catalogue id last asked for; a level that fell back to lab keeps it
    int64_t level_start_us_ = 0;
    int skip_ = 0;
    LevelSamples samples_;
    bool end_level_ = false;
    bool died_in_catalogue_ = false;
};

template <class T>
T Perf::quantile(std::vector<T> values, double q) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const size_t at = std::min(n - 1, size_t(std::floor(double(n) * q)));
    return values[at];
}

}  // namespace quenlark::core
