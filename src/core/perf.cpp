/*
 * Measures the running game's frames and uses them for an overlay, automatic quality and a
 * benchmark over the levels. A node in the tree calls process(), which takes a sample and hands it
 * to frame(); that keeps the recent times, feeds the benchmark or one of two quality paths, and
 * refreshes the overlay. A benchmark goes from play() through bench_level_started() and
 * bench_sample() to bench_level_done(), which records the level and moves on until write_report()
 * quits with an exit code. Ending a level comes last in frame(), because it clears the samples and
 * may start another level.
 */
#include "core/perf.h"

#include "base/log.h"
#include "core/game.h"
#include "core/launch_options.h"
#include "core/music.h"
#include "core/platform_facts.h"
#include "core/play_scene_api.h"
#include "core/quality_seam.h"
#include "core/settings.h"
#include "engine/app.h"
#include "engine/app_version.h"
#include "engine/audio/audio_mixer.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/clock.h"
#include "engine/files/file_ops.h"
#include "engine/files/user_dir.h"
#include "engine/gui/label.h"
#include "engine/perf_counters.h"
#include "sim/sim.h"
#include "sim/tune.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace quenlark::core {
namespace {

/// The number a launch option holds (leading spaces and a plus sign allowed), or nothing when it holds
/// none or the number is not finite.
std::optional<double> finite_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    // Parsing stops at the first character that does not fit, and what follows is ignored: "12abc"
    // gives 12. The words "inf" and "nan" do parse, which is why the result is tested for being
    // finite.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end == text.data() || !std::isfinite(v)) return std::nullopt;
    return v;
}

/// A real rounded to the nearest multiple of `step` (0.1, 0.01), as the reports give it.
double rounded(double v, double per_unit) { return std::round(v * per_unit) / per_unit; }

// Mebibytes to one decimal: 1572864 bytes give 1.5.
double mb(int64_t bytes) { return rounded(double(bytes) / 1048576.0, 10.0); }

std::string size_text(int w, int h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d", w, h);
    return buf;
}

}  // namespace

// ---- the service's node --------------------------------------------------------------------------

class Perf::ServiceNode final : public engine::Node {
public:
    // Passes the tree's callbacks on to the service, which itself is no node. It holds a plain
    // reference, so the node must be out of the tree before the service is gone; the destructor
    // sees to that.
    explicit ServiceNode(Perf& perf) : Node("Perf"), perf_(perf) {}

protected:
    void enter_tree() override { perf_.enter(this); }
    void exit_tree() override { perf_.leave(); }
    void process(double dt) override { perf_.process(dt); }

private:
    Perf& perf_;
};

Perf::Perf(Game& game, Settings& settings, Music& music) : game_(game), settings_(settings), music_(music) {
    const bool feature = PlatformFacts::get().has_feature("bench");
    const LaunchOptions& cli = game.cli;
    // With the bench feature the soak option is not read at all, so a bad value is worth a warning
    // only without it.
    if (cli.has("soak") && !feature && !finite_number(cli.get("soak")))
        log_warn("Perf: ignoring soak=%s", cli.get("soak").c_str());
    soak_s = soak_seconds(cli, feature);
    bench = is_bench_run(cli, feature);
    // Reads an optional number and tells "not given" from "given as 0", which matters for
    // bench_to: its mere presence turns the sampling window on.
    const auto option = [&cli](const char* key) -> std::optional<double> {
        if (!cli.has(key)) return std::nullopt;
        const std::optional<double> v = finite_number(cli.get(key));
        if (!v) log_warn("Perf: ignoring %s=%s", key, cli.get(key).c_str());
        return v;
    };
    const std::optional<double> from = option("bench_from");
    std::optional<double> to = option("bench_to");
    bench_from = from.value_or(0.0);
    if (to && *to <= bench_from) {
        // Nothing would be sampled, and every level would end at once.
        log_warn("Perf: ignoring bench_to=%s", cli.get("bench_to").c_str());
        to.reset();
    }
    has_bench_to_ = to.has_value();
    if (to) bench_to = *to;
    virtual_frames_ = game.app().is_headless();
    // One more than the ring holds, since frame() appends the new time before it drops the oldest.
    times_.reserve(RING + 1);
    auto_frames_.reserve(AUTO_FRAMES);
    auto_cpu_.reserve(AUTO_FRAMES);
    // Comes last because entering the tree calls back into enter(), and from then on frames arrive
    // that use the fields set above.
    game.app().tree().root()->add_child(std::make_unique<ServiceNode>(*this));
}

Perf::~Perf() {
    // The tree may have let go of the node already, so both the handle and the parent are checked.
    if (engine::Node* n = node_.get(); n && n->parent()) (void)n->parent()->remove_child(n);
}

// Converts the option from minutes to seconds: soak=1.5 gives 90. Missing or unreadable text gives
// 0, and so does a number so large that multiplying by 60 overflows to infinity. The feature's
// fixed length wins over the option.
double Perf::soak_seconds(const LaunchOptions& cli, bool bench_feature) {
    if (bench_feature) return FEATURE_SOAK_S;
    const std::optional<double> minutes = finite_number(cli.get("soak", "0"));
    const double s = minutes.value_or(0.0) * 60.0;
    return std::isfinite(s) ? s : 0.0;
}

// A soak counts as a benchmark only when its length is above 0, so soak=0 or a negative value does
// not start one.
bool Perf::is_bench_run(const LaunchOptions& cli, bool bench_feature) {
    return cli.has("bench") || bench_feature || soak_seconds(cli, bench_feature) > 0.0;
}

// Sets up the node and the overlay under it. The label must stay a direct child of the canvas
// layer, because refresh_overlay() casts the label's parent to that type to show or hide it.
void Perf::enter(ServiceNode* node) {
    node_ = node;
    node->set_pause_mode(engine::PauseMode::ALWAYS);
    node->set_process_priority(PROCESS_PRIORITY);
    node->set_process(true);
    auto layer = std::make_unique<engine::CanvasLayer>(OVERLAY_LAYER, "PerfOverlay");
    auto label = std::make_unique<engine::Label>(std::string(), "PerfStats");
    label->set_position({24, 96});
    label->set_font_size(18);
    label->set_font_color({0.85f, 1.0f, 0.9f, 1.0f});
    label->set_outline({0, 0, 0, 1}, 4);
    label->mouse_filter = engine::MouseFilter::IGNORE;
    label_ = layer->add_child(std::move(label));
    layer->visible = false;
    node->add_child(std::move(layer));
    (void)engine::Monitors::add("game/sim_ticks_per_frame", [this] { return double(ticks_frame); });
    (void)engine::Monitors::add("game/clock_drift_ms", [this] { return music_.clock().drift_ms(); });
}

// The monitors' functions capture this object, so they must not outlive the node's time in the
// tree.
void Perf::leave() {
    (void)engine::Monitors::remove("game/sim_ticks_per_frame");
    (void)engine::Monitors::remove("game/clock_drift_ms");
}

// Only stores the function; it is called when the overlay text is first written while the label
// has no font, so the font need not be loaded yet.
void Perf::set_overlay_font(std::function<const engine::Font*()> font) { font_ = std::move(font); }

// Takes over just the hooks that are filled in, so several calls add up and an empty one leaves
// the earlier hook in place. A hook once set can be replaced here but not cleared.
void Perf::set_hooks(Hooks hooks) {
    if (hooks.play_level) hooks_.play_level = std::move(hooks.play_level);
    if (hooks.quit) hooks_.quit = std::move(hooks.quit);
    if (hooks.sample) hooks_.sample = std::move(hooks.sample);
    if (hooks.refresh_hz) hooks_.refresh_hz = std::move(hooks.refresh_hz);
}

std::string Perf::overlay_text() const { return label_ ? label_->text() : std::string(); }

bool Perf::overlay_visible() const {
    return bench || (settings_.get_bool("show_fps") && !game_.cli.has("shot"));
}

// ---- statics ---------------------------------------------------------------------------------------

std::array<double, 3> Perf::percentiles(std::span<const float> times_s) {
    // Sorts a copy, as the caller's times are in frame order and the ring depends on that order
    // for dropping the oldest.
    std::vector<float> v(times_s.begin(), times_s.end());
    if (v.empty()) return {0.0, 0.0, 0.0};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // Picks an existing sample without interpolating, and turns seconds into milliseconds. With 10
    // samples the indices are 5, 9 and 9, so in a small set p95 and p99 are both the slowest
    // frame.
    const auto at = [&](double q) { return double(v[std::min(n - 1, size_t(std::floor(double(n) * q)))]) * 1000.0; };
    return {at(0.5), at(0.95), at(0.99)};
}

// Compares the slow frames with the frame period and returns the level to use, from 0 to 3 when
// going up or down. At 60 FPS (16.7 ms) a p95 above 41.7 ms drops straight to 0, and above 25 ms
// it goes down one. It goes up one only at 18.3 ms or less with the CPU below 8.3 ms; the band
// between leaves the level alone, which damps swinging back and forth.
int Perf::decide_quality(double p95_ms, double cpu95_ms, int quality, double period_ms) {
    if (p95_ms > 2.5 * period_ms) return 0;
    if (p95_ms > 1.5 * period_ms) return std::max(0, quality - 1);
    if (p95_ms <= 1.1 * period_ms && cpu95_ms < 0.5 * period_ms) return std::min(3, quality + 1);
    return quality;
}

std::optional<Perf::WebStep> Perf::web_step_down(double p50_ms, double p95_ms, int quality, double scale,
                                                 double period_ms) {
    // At 60 FPS, frames count as fast enough with a p50 up to 20 ms and a p95 up to 30 ms; going
    // over either limit asks for a step.
    if (p50_ms <= 1.2 * period_ms && p95_ms <= 1.8 * period_ms) return std::nullopt;
    // Twentieths, so 1.0 - 0.15 gives 0.85 exactly as written, not 0.8500000000000001.
    if (scale > 0.75) return WebStep{quality, std::max(0.7, std::round((scale - 0.15) * 20.0) / 20.0)};
    // Once the scale is down to 0.7, a quality level is given up and the scale goes back to 0.85.
    // From quality 2 at scale 1.0 the steps are 0.85, 0.7, then quality 1 at 0.85, quality 1 at
    // 0.7, and so on until quality 0 at 0.7, where nothing is left to lower.
    if (quality > 0) return WebStep{quality - 1, 0.85};
    return std::nullopt;
}

// ---- the frame -------------------------------------------------------------------------------------

Perf::FrameSample Perf::read_sample() const {
    // A sample hook replaces the whole reading, so none of the counters below are consulted.
    if (hooks_.sample) return hooks_.sample();
    engine::App& app = game_.app();
    const engine::FrameStats& st = app.stats();
    FrameSample s;
    // The counters are the last whole frame's. On a virtual clock the frame time is what its work
    // really took; otherwise the frame's own time from start to start.
    s.frame_us = virtual_frames_ ? st.work_us : game_.app().tree().frame_dt_us();
    s.cpu_us = st.process_us;
    s.draw_calls = int(st.draw_calls);
    s.nodes = app.tree().node_count();
    s.fps = st.fps;
    s.drift_ms = music_.clock().drift_ms();
    return s;
}

// The step handed in by the tree is not used; the frame's time comes from the sample, in
// microseconds.
void Perf::process(double) { frame(read_sample()); }

PlaySceneApi* Perf::play_scene() const {
    // Null when there is no current scene or it is not a play scene, such as a menu; callers must
    // check.
    return dynamic_cast<PlaySceneApi*>(game_.app().tree().current_scene());
}

bool Perf::run_active() const {
    const PlaySceneApi* scene = play_scene();
    return scene && scene->is_running();
}

void Perf::frame(const FrameSample& s) {
    const double d = double(s.frame_us) * 1e-6;
    times_.push_back(float(d));
    if (times_.size() > size_t(RING)) times_.erase(times_.begin());

    if (bench) bench_sample(s);

    // Judges only frames in which the simulation ticked, and not during a benchmark, which would
    // otherwise change the quality it measures. Virtual frames are left out too, as they do not
    // run at display pace.
    if (ticks_frame > 0 && !bench && !virtual_frames_ && settings_.get_bool("quality_auto")) {
        if (QualitySeam::get().is_web() || QualitySeam::get().is_mobile()) {
            web_step(d);
        } else {
            desktop_step(d, double(s.cpu_us) * 1e-6);
        }
    }
    // Outside the block above on purpose: a step decided during a run waits until the run has
    // ended, when there may be no more ticks.
    if (web_pending_ && !run_active()) apply_pending();

    refresh_overlay(d, s.fps);
    if (end_level_) {
        end_level_ = false;
        bench_level_done(measuring_);
    }
}

void Perf::refresh_overlay(double d, int fps) {
    // The time adds up while the overlay is hidden as well, so after a long hidden stretch the
    // text is written on the first visible frame instead of showing old numbers.
    overlay_acc_ += d;
    engine::Label* label = label_.get();
    const bool visible = overlay_visible();
    if (label && label->parent()) static_cast<engine::CanvasLayer*>(label->parent())->visible = visible;
    if (!visible || overlay_acc_ < OVERLAY_REFRESH_S || !label) return;
    overlay_acc_ = 0.0;
    if (font_ && !label->font()) label->set_font(font_());
    label->set_text(overlay_lines(fps, times_, ticks_frame, int(game_.app().stats().draw_calls),
                                  game_.app().tree().node_count(), int(settings_.get_int("quality")),
                                  music_.clock().drift_ms()));
}

// Builds the two lines from its arguments alone, without touching the service's state. The times
// come in as seconds, and percentiles() turns them into milliseconds.
std::string Perf::overlay_lines(int fps, std::span<const float> times_s, int ticks, int draw_calls, int nodes,
                                int quality, double drift_ms) {
    const std::array<double, 3> p = percentiles(times_s);
    char line1[128], line2[160];
    std::snprintf(line1, sizeof line1, "FPS %d  p50 %.1f  p95 %.1f  p99 %.1f ms", fps, p[0], p[1], p[2]);
    std::snprintf(line2, sizeof line2, "sim %d t/f  draw %d  nodes %d  q%d  drift %.1f ms", ticks, draw_calls, nodes,
                  quality, drift_ms);
    return std::string(line1) + "\n" + line2;
}

// ---- automatic quality ----------------------------------------------------------------------------

void Perf::desktop_step(double d, double cpu) {
    auto_frames_.push_back(float(d));
    auto_cpu_.push_back(float(cpu));
    // Decides once per full batch; until then the frames are merely collected.
    if (auto_frames_.size() < size_t(AUTO_FRAMES)) return;
    const double p95 = double(quantile(auto_frames_, 0.95)) * 1000.0;
    const double cpu95 = double(quantile(auto_cpu_, 0.95)) * 1000.0;
    int target = settings_.fps_limit();
    if (target <= 0) {
        const double hz = hooks_.refresh_hz ? hooks_.refresh_hz() : game_.app().window().refresh_rate();
        // A reported rate is rounded, so 59.94 Hz becomes 60 and a period of 16.7 ms. A rate of 1
        // or less counts as unknown and gives 60, and the upper bound keeps the conversion to int
        // in range.
        target = hz > 1.0 ? int(std::lround(std::min(hz, 100000.0))) : 60;
    }
    const double period = 1000.0 / double(target);
    const int q = decide_quality(p95, cpu95, int(settings_.get_int("quality")), period);
    auto_frames_.clear();
    auto_cpu_.clear();
    log_info("PERF auto quality: frame p95 %.1f ms, cpu p95 %.1f ms -> q%d", p95, cpu95, q);
    settings_.set_value("quality", q);
    if (q != 1) quality_auto_changed.emit(q);
}

void Perf::web_step(double d) {
    // With a step already waiting, more frames would only judge the settings about to be replaced.
    if (web_pending_) return;
    if (web_settle_ > 0) {
        --web_settle_;
        return;
    }
    auto_frames_.push_back(float(d));
    if (auto_frames_.size() < size_t(WEB_AUTO_FRAMES)) return;
    const std::array<double, 3> p = percentiles(auto_frames_);
    auto_frames_.clear();
    QualitySeam& seam = QualitySeam::get();
    // A target below 30 FPS is treated as 30, so the period is never longer than 33.3 ms.
    const double period = 1000.0 / std::max(30.0, seam.target_fps());
    // Quality 3 at scale 1.0 can always be lowered, so an empty result here means just one thing:
    // the frames are fast enough.
    if (!web_step_down(p[0], p[1], 3, 1.0, period)) return;
    // Lowering the frame rate is tried before the picture suffers. When the seam reports that it
    // did so, the next frames are skipped and a new batch is judged against the new target.
    if (seam.cap_auto_fps()) {
        log_info("PERF web auto: frame p50 %.1f / p95 %.1f ms -> %d FPS", p[0], p[1],
                 int(std::lround(seam.target_fps())));
        web_settle_ = WEB_SETTLE_FRAMES;
        return;
    }
    // Off the web the scale is given as 0.7, which is below the 0.75 limit in web_step_down(), so
    // the step goes directly to the quality.
    const double scale = seam.is_web() ? settings_.get_real("render_scale") : 0.7;
    const std::optional<WebStep> next =
        web_step_down(p[0], p[1], int(settings_.get_int("quality")), scale, period);
    if (!next) return;
    log_info("PERF web auto: frame p50 %.1f / p95 %.1f ms -> quality %d, render_scale %.2f (next attempt)", p[0],
             p[1], next->quality, next->scale);
    web_pending_ = next;
}

void Perf::apply_pending() {
    const WebStep step = *web_pending_;
    web_pending_.reset();
    // The first frames after a change carry its cost and would count against the new settings, so
    // they are skipped and the batch begins empty.
    web_settle_ = WEB_SETTLE_FRAMES;
    auto_frames_.clear();
    settings_.set_auto("render_scale", step.scale, false);
    if (step.quality != settings_.get_int("quality")) {
        settings_.set_auto("quality", step.quality, false);
        // Only when it took: a quality the player picked meanwhile stays, and is not announced as lowered.
        if (step.quality == 0 && settings_.get_int("quality") == 0) quality_auto_changed.emit(0);
    }
    (void)settings_.save_now();
}

// ---- benchmark --------------------------------------------------------------------------------------

void Perf::LevelSamples::clear() {
    frame_us.clear();
    cpu_us.clear();
    drift_abs_ms.clear();
    spikes_ms.clear();
    hist.fill(0);
    draw_sum = 0;
    draw_max = 0;
    nodes_max = 0;
    load_ms = 0.0;
}

// Adds one frame to the level's lists, sums and maxima. The sample lists grow with the level, but
// the spike list stops at MAX_SPIKES.
void Perf::LevelSamples::add(const FrameSample& s) {
    frame_us.push_back(s.frame_us);
    drift_abs_ms.push_back(std::abs(s.drift_ms));
    cpu_us.push_back(s.cpu_us);
    draw_sum += s.draw_calls;
    draw_max = std::max(draw_max, s.draw_calls);
    nodes_max = std::max(nodes_max, s.nodes);
    // One bin per millisecond: 16700 us goes into bin 16. The last bin also takes everything
    // longer, so the bins add up to the frame count.
    const int64_t bin = std::clamp<int64_t>(s.frame_us / 1000, 0, HIST_BINS - 1);
    ++hist[size_t(bin)];
    if (s.frame_us > SPIKE_US && spikes_ms.size() < size_t(MAX_SPIKES))
        spikes_ms.push_back(rounded(double(s.frame_us) / 1000.0, 10.0));
}

double Perf::elapsed_s() const { return double(engine::now_us() - run_start_us_) * 1e-6; }

void Perf::bench_sample(const FrameSample& s) {
    // Empty between levels: frames after one level's record and before the next one's start belong
    // to neither.
    if (measuring_.empty()) return;
    if (skip_ > 0) {
        --skip_;
        // The first frames after a start carry the loading. The longest of them is reported as
        // load_ms, and they stay out of the percentiles.
        samples_.load_ms = std::max(samples_.load_ms, double(s.frame_us) / 1000.0);
        return;
    }
    const PlaySceneApi* scene = play_scene();
    // Without a window, frames count from the end of loading, whether or not a play scene is
    // found.
    bool inside = bench_from <= 0.0 && !has_bench_to_;
    if (!inside && scene) {
        // Level time comes from simulation ticks, not the wall clock, so a slow machine is
        // measured over the same stretch of the level as a fast one.
        const double level_t = double(scene->sim().tick) * sim::Tune::DT;
        // The window is half open: with 10 and 20, frames from 10 s up to just before 20 s count,
        // and the frame that reaches 20 s ends the level unsampled.
        if (level_t >= bench_to) {
            end_level_ = true;
        } else {
            inside = level_t >= bench_from;
        }
    }
    if (inside) samples_.add(s);
    // On autoplay a death repeats itself for ever, so a benchmark ends the level there.
    if (!end_level_ && scene && scene->sim().dead) {
        const double level_t = double(scene->sim().tick) * sim::Tune::DT;
        log_warn("Perf: %s died at %.1f s", measuring_.c_str(), level_t);
        // A death on a catalogue level makes the whole run exit with 1; "lab" is excused.
        if (measuring_ != "lab") died_in_catalogue_ = true;
        end_level_ = true;
    }
}

// Fills the report's header, which holds for the whole run, and starts the first level. The levels
// and runs are added by bench_level_done() as they finish.
void Perf::bench_start() {
    engine::App& app = game_.app();
    const engine::FrameRenderer* r = app.renderer();
    const engine::Vec2i win = app.window().size();
    record_ = Json::object();
    record_["device"] = engine::device_model();
    record_["os"] = engine::os_name();
    record_["renderer"] = app.window().gpu_name();
    record_["version"] = std::string(engine::app_version());
    record_["quality"] = settings_.get_int("quality");
    record_["levels"] = Json::object();
    record_["runs"] = Json::array();
    record_["soak_s"] = soak_s;
    record_["method"] = std::string(r ? r->method() : "null");
    record_["hdr_2d"] = r ? r->hdr_2d() : false;
    record_["window"] = size_text(win.x, win.y);
    record_["window_from"] = bench_from;
    // -1 stands for "no upper limit" in the report.
    record_["window_to"] = has_bench_to_ ? bench_to : -1.0;
    run_start_us_ = engine::now_us();
    died_in_catalogue_ = false;
    if (soak_s > 0.0) {
        // Progress is appended line by line, so the file of an earlier soak has to go first or the
        // two would run together.
        if (const auto p = engine::UserDir::path(SOAK_PROGRESS)) (void)engine::FileOps::remove(*p);
    }
    const std::vector<const CatalogEntry*> levels = game_.playable();
    play(levels.empty() ? "lab" : levels.front()->id);
}

void Perf::play(const std::string& id) {
    // Remembered because the level that really starts may report another id; next_level()
    // continues from the one asked for.
    asked_ = id;
    if (hooks_.play_level) {
        hooks_.play_level(id);
    } else {
        game_.play_level(id, false);
    }
}

void Perf::quit(int code) {
    if (hooks_.quit) {
        hooks_.quit(code);
    } else {
        game_.quit(code);
    }
}

// Starts measuring anew: from here bench_sample() takes frames, first LOAD_FRAMES of loading and
// then the level itself.
void Perf::bench_level_started(const std::string& level_id) {
    log_info("BENCH_LEVEL_START %s", level_id.c_str());
    measuring_ = level_id;
    samples_.clear();
    end_level_ = false;
    level_start_us_ = engine::now_us();
    skip_ = LOAD_FRAMES;
}

// Gathers what is read once at a level's end rather than per frame. Keeping it apart lets
// level_record() and run_record() work from their arguments alone.
Perf::LevelFacts Perf::level_facts() const {
    engine::App& app = game_.app();
    LevelFacts f;
    f.wall_s = double(engine::now_us() - level_start_us_) * 1e-6;
    f.heap_bytes = engine::heap_in_use_bytes();
    f.video_bytes = app.renderer() ? int64_t(app.renderer()->video_bytes()) : 0;
    f.out_latency_ms = music_.mixer().output_latency() * 1000.0;
    const engine::Viewport* vp = app.tree().viewport();
    const engine::Vec2 view = vp ? vp->target_size() : engine::Vec2{0, 0};
    f.view = size_text(int(view.x), int(view.y));
    f.quality = int(settings_.get_int("quality"));
    f.objects = engine::live_objects().total();
    f.t_s = elapsed_s();
    return f;
}

Json Perf::level_record(const LevelSamples& s, const LevelFacts& f) {
    std::vector<double> ms;
    ms.reserve(s.frame_us.size());
    for (int64_t us : s.frame_us) ms.push_back(double(us) / 1000.0);
    std::vector<double> cpu_ms;
    cpu_ms.reserve(s.cpu_us.size());
    for (int64_t us : s.cpu_us) cpu_ms.push_back(double(us) / 1000.0);
    const size_t frames = s.frame_us.size();
    Json r = Json::object();
    r["frames"] = int64_t(frames);
    r["p50_ms"] = rounded(quantile(ms, 0.5), 100.0);
    r["p95_ms"] = rounded(quantile(ms, 0.95), 100.0);
    r["p99_ms"] = rounded(quantile(ms, 0.99), 100.0);
    r["spikes_over_33ms"] = s.spikes_ms;
    // With no frames sampled the divisor is 1, so the average is 0 and not a division by zero.
    r["draw_calls_avg"] = rounded(double(s.draw_sum) / double(std::max<size_t>(1, frames)), 10.0);
    r["draw_calls_max"] = s.draw_max;
    r["nodes_max"] = s.nodes_max;
    r["wall_s"] = rounded(f.wall_s, 10.0);
    r["hist_ms"] = s.hist;
    r["mem_static_mb"] = mb(f.heap_bytes);
    r["vram_mb"] = mb(f.video_bytes);
    r["load_ms"] = rounded(s.load_ms, 10.0);
    r["cpu_p50_ms"] = rounded(quantile(cpu_ms, 0.5), 100.0);
    r["cpu_p95_ms"] = rounded(quantile(cpu_ms, 0.95), 100.0);
    r["drift_abs_p50_ms"] = rounded(quantile(s.drift_abs_ms, 0.5), 10.0);
    r["drift_abs_p95_ms"] = rounded(quantile(s.drift_abs_ms, 0.95), 10.0);
    r["out_latency_ms"] = rounded(f.out_latency_ms, 10.0);
    r["view"] = f.view;
    r["quality"] = f.quality;
    return r;
}

// Makes the short entry for one run out of the level's full record, so it needs the keys that
// level_record() writes.
Json Perf::run_record(const std::string& id, const Json& level, const LevelFacts& f) {
    Json r = Json::object();
    r["id"] = id;
    r["t_s"] = rounded(f.t_s, 10.0);
    r["p95_ms"] = level["p95_ms"];
    r["p99_ms"] = level["p99_ms"];
    // A count of the stored spikes, so it can't exceed MAX_SPIKES even if more frames were slow.
    r["spikes"] = int64_t(level["spikes_over_33ms"].size());
    r["mem_static_mb"] = level["mem_static_mb"];
    r["vram_mb"] = level["vram_mb"];
    r["nodes_max"] = level["nodes_max"];
    r["objects"] = f.objects;
    return r;
}

void Perf::bench_level_done(const std::string& level_id) {
    // A scene left behind may still report its own end; only the measured level counts.
    if (measuring_.empty() || level_id != measuring_) return;
    end_level_ = false;
    const LevelFacts facts = level_facts();
    const Json level = level_record(samples_, facts);
    // A soak comes round to the same level again; the full record stays that of the first time,
    // while the list of runs gets an entry for each.
    if (!record_["levels"].contains(level_id)) record_["levels"][level_id] = level;
    const Json run = run_record(level_id, level, facts);
    record_["runs"].push_back(run);
    // Written after each level, so a soak that breaks off still leaves the runs finished so far.
    if (soak_s > 0.0) {
        const std::string line = run.dump();
        log_info("SOAK_RUN %s", line.c_str());
        const auto dir = engine::UserDir::path(BENCH_DIR);
        const auto file = engine::UserDir::path(SOAK_PROGRESS);
        if (dir && file && engine::FileOps::make_dir(*dir).ok) {
            if (const Status s = engine::FileOps::append(*file, line + "\n"); !s.ok)
                log_warn("Perf: cannot write %s (%s)", file->c_str(), s.error.c_str());
        }
    }
    measuring_.clear();
    samples_.clear();
    next_level(level_id);
}

void Perf::next_level(const std::string& done_id) {
    // By the id asked for: a level that fell back to lab is still that catalogue entry.
    std::string next = game_.next_level_id(asked_.empty() ? done_id : asked_);
    // The soak's time is checked only at the end of the catalogue, so the last round is played
    // out: 600 s asked for with rounds of 400 s ends after about 800 s.
    if (next.empty() && soak_s > 0.0 && elapsed_s() < soak_s) {
        const std::vector<const CatalogEntry*> levels = game_.playable();
        next = levels.empty() ? "lab" : levels.front()->id;
    }
    if (!next.empty()) {
        play(next);
        return;
    }
    write_report();
}

void Perf::write_report() {
    const std::string text = record_.dump();
    const int64_t now = engine::unix_time();
    std::optional<std::filesystem::path> written;
    // Stays as the reason in the warning when there is no user directory; otherwise the steps
    // below replace it.
    std::string error = "no_user_dir";
    const auto dir = engine::UserDir::path(BENCH_DIR);
    if (dir) {
        const Status made = engine::FileOps::make_dir(*dir);
        error = made.ok ? std::string() : made.error;
        // A second run in the same second gets "-2", "-3", ... rather than replacing the first's report.
        for (int n = 1; made.ok && n < 1000; ++n) {
            char name[64];
            if (n == 1) {
                std::snprintf(name, sizeof name, "bench-%lld.json", static_cast<long long>(now));
            } else {
                std::snprintf(name, sizeof name, "bench-%lld-%d.json", static_cast<long long>(now), n);
            }
            const std::filesystem::path p = *dir / name;
            const Status s = engine::FileOps::write_new(p, text);
            if (s.ok) {
                written = p;
                break;
            }
            error = s.error;
            // Only a name already taken is worth another try; other errors would most likely meet
            // the next name too.
            if (s.error != "exists") break;
        }
    }
    if (!written) {
        const std::string where = dir ? dir->string() : std::string(BENCH_DIR);
        log_warn("Perf: cannot write the report into %s (%s)", where.c_str(), error.c_str());
    }
    // Logged even when no file could be written, so the results can still be had from the log.
    log_info("BENCH %s", text.c_str());
    if (written) {
        std::error_code ec;
        const std::filesystem::path abs = std::filesystem::absolute(*written, ec);
        log_info("BENCH_FILE %s", (ec ? *written : abs).c_str());
    }
    // The exit code is 0 only when the report is on disk and no catalogue level ended in a death.
    quit(written && !died_in_catalogue_ ? 0 : 1);
}

}  // namespace quenlark::core
