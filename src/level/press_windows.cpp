// The press-window and flight-robustness step of LevelValidator::validate.

#include "base/assert.h"
#include "base/rng.h"
#include "level/chart_meta.h"
#include "level/human_run.h"
#include "level/level_validator.h"
#include "level/task_pool.h"
#include "level/validator_text.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Sim;
using sim::Tune;

// A shifted run has rejoined the reference run after this many matching ticks in a row.
constexpr int MATCHES_TO_REJOIN = 4;
// px and px/s: how close a shifted run's state must come to the reference run's to match it.
constexpr double MATCH_TOL = 0.05;
// Ticks per ms of the trials' timing noise (240 ticks a second).
constexpr double TICKS_PER_MS = 0.24;
// ms: players press late on average; the closed-loop trials add this delay to every reaction.
constexpr double REACTION_BIAS_MS = 8.0;

double ticks_ms(int64_t ticks) { return static_cast<double>(ticks) * Tune::DT * 1000.0; }

bool matches(const Sim& s, const ReferenceRun& ref, int64_t t) {
    const auto i = static_cast<size_t>(t);
    const double twin_y = s.twin() != nullptr ? s.twin()->y : 0.0;
    return std::abs(s.y - ref.y[i]) < MATCH_TOL && std::abs(s.vy - ref.vy[i]) < MATCH_TOL &&
           LevelValidator::_key(s) == ref.key[i] && std::abs(twin_y - ref.twin_y[i]) < MATCH_TOL;
}

std::vector<sim::ShipPath> ship_paths_of(const LevelData& level) {
    std::vector<sim::ShipPath> out;
    if (const Json* list = json_array(level.meta, "ship_paths")) {
        for (const Json& p : *list) {
            if (p.is_object()) out.push_back(sim::ShipPath::from_json(p));
        }
    }
    return out;
}

std::map<int64_t, std::string> labels_of(const LevelData& level) {
    std::map<int64_t, std::string> out;
    if (const Json* list = json_array(level.meta, "labels")) {
        for (const Json& entry : *list) {
            if (std::optional<RouteLabel> l = RouteLabel::from_json(entry)) out[l->tick] = l->text;  // later wins
        }
    }
    return out;
}

// Shift range (ticks) of the random-shift trials by difficulty: easier levels must forgive more.
int64_t shift_range(int32_t difficulty) {
    if (difficulty <= 2) return 8;
    if (difficulty <= 4) return 6;
    return 4;
}

// The closed-loop trials of a level with a tier: the route's ground presses played exactly, every flight
// section flown by a pilot with a noisy reaction. One generator serves all trials in turn, so they run
// in sequence.
int32_t closed_loop_passes(const LevelData& level, const sim::InputRoute& route,
                           const std::vector<sim::ShipPath>& paths, double sigma_ms, int64_t& ticks) {
    Rng rng(LevelValidator::TRIAL_SEED);
    const sim::InputRoute ground = HumanRun::noisy_route(route, paths, 0.0, 0.0, rng, false);
    const double sigma = sigma_ms * TICKS_PER_MS;
    const double bias = REACTION_BIAS_MS * TICKS_PER_MS;
    int32_t passes = 0;
    for (int32_t trial = 0; trial < LevelValidator::TRIALS; ++trial) {
        const HumanRunResult r = HumanRun::run(level, ground, paths, sigma, bias, rng);
        ticks += r.tick;
        if (r.finished) ++passes;
    }
    return passes;
}

// The random-shift trials: every flight press moved by a uniform whole shift in [-range, range]. The
// shifts are drawn first, in trial and route order, so the runs themselves can share the threads.
int32_t shifted_passes(const LevelData& level, const sim::InputRoute& route, const std::vector<size_t>& flight,
                       int64_t range, int32_t threads, int64_t& ticks) {
    const std::vector<std::map<int32_t, int64_t>> trials = LevelValidator::_trial_shifts(route, flight, range);
    std::vector<uint8_t> passed(trials.size(), 0);
    std::vector<int64_t> worker_ticks(worker_count(trials.size(), threads), 0);
    parallel_for(trials.size(), threads, [&](size_t trial, size_t worker) {
        Sim s(&level);
        sim::Robot robot(route);
        robot.set_shifts(trials[trial]);
        while (!s.dead && !s.finished && s.tick < LevelValidator::MAX_TICKS) robot.step(s);
        worker_ticks[worker] += s.tick;
        passed[trial] = s.finished && !s.dead ? 1 : 0;
    });
    for (int64_t t : worker_ticks) ticks += t;
    return static_cast<int32_t>(std::count(passed.begin(), passed.end(), uint8_t{1}));
}

}  // namespace

std::vector<std::map<int32_t, int64_t>> LevelValidator::_trial_shifts(const sim::InputRoute& route,
                                                                      const std::vector<size_t>& flight,
                                                                      int64_t range) {
    Rng rng(TRIAL_SEED);
    std::vector<std::map<int32_t, int64_t>> trials(TRIALS);
    std::vector<int64_t> start(route.size());
    std::vector<int64_t> drawn(flight.size());
    for (std::map<int32_t, int64_t>& shifts : trials) {
        for (int64_t& d : drawn) d = rng.range_int(-range, range);
        // The robot plays presses in route order, so a shifted press must stay after its predecessor's
        // release, or it would be dropped: raise it to one tick past it. A level can therefore count a
        // few passes more or fewer than unclamped shifts would give.
        size_t f = 0;
        for (size_t i = 0; i < route.size(); ++i) {
            start[i] = route[i].start;
            if (f < flight.size() && flight[f] == i) {
                start[i] += drawn[f++];
                if (i > 0) start[i] = std::max(start[i], start[i - 1] + route[i - 1].hold + 1);
                if (start[i] != route[i].start) shifts[static_cast<int32_t>(i)] = start[i] - route[i].start;
            }
        }
    }
    return trials;
}

ShiftRunner::ShiftRunner(const LevelData& level, const sim::InputRoute& route) : sim(&level), robot(route) {}

bool LevelValidator::_passes(const LevelData& level, const sim::InputRoute& route, size_t i, int64_t shift,
                             const ReferenceRun& ref) {
    ShiftRunner runner(level, route);
    return _passes(route, i, shift, ref, runner);
}

bool LevelValidator::_passes(const sim::InputRoute& route, size_t i, int64_t shift, const ReferenceRun& ref,
                             ShiftRunner& runner) {
    const int64_t s = route[i].start;
    const int64_t h = route[i].hold;
    const int64_t restart = std::max<int64_t>(0, s - MAX_SHIFT - 1);
    const auto snap = ref.snapshots.find(restart);
    if (snap == ref.snapshots.end()) return true;  // the reference run ended before it
    Sim& sim = runner.sim;
    const bool restored = sim.restore(snap->second);
    QL_ASSERT(restored);
    if (!restored) return true;
    runner.robot.set_shift(static_cast<int32_t>(i), shift);
    runner.robot.seek(restart);

    const int64_t release = s + shift + h;
    const int64_t end = release + FOLLOW_TICKS;
    int matched = 0;
    while (sim.tick < end) {
        runner.robot.step(sim);
        ++runner.ticks;
        if (sim.dead) return false;  // before finished: a death in the finishing tick is still a death
        if (sim.finished) return true;
        const int64_t t = sim.tick;
        if (t <= ref.last_tick() && t > release) {
            matched = matches(sim, ref, t) ? matched + 1 : 0;
            if (matched == MATCHES_TO_REJOIN) return true;
        }
    }
    return true;
}

std::array<int64_t, 2> LevelValidator::_window(const LevelData& level, const sim::InputRoute& route, size_t i,
                                               const ReferenceRun& ref) {
    ShiftRunner runner(level, route);
    return _window(route, i, ref, runner);
}

std::array<int64_t, 2> LevelValidator::_window(const sim::InputRoute& route, size_t i, const ReferenceRun& ref,
                                               ShiftRunner& runner) {
    const int64_t s = route[i].start;
    const int64_t earliest = i > 0 ? route[i - 1].start + route[i - 1].hold : 0;
    const bool has_next = i + 1 < route.size();
    const int64_t next = has_next ? route[i + 1].start : 0;
    std::array<int64_t, 2> margins{0, 0};
    for (int64_t d = 1; d <= MAX_SHIFT; ++d) {
        if (s - d <= earliest || !_passes(route, i, -d, ref, runner)) break;
        margins[0] = d;
    }
    for (int64_t d = 1; d <= MAX_SHIFT; ++d) {
        if ((has_next && s + d >= next) || !_passes(route, i, d, ref, runner)) break;
        margins[1] = d;
    }
    return margins;
}

WindowStats LevelValidator::_stats(std::vector<double> widths) {
    QL_ASSERT(!widths.empty());
    if (widths.empty()) return {};
    std::sort(widths.begin(), widths.end());
    const size_t n = widths.size();
    return WindowStats{round_to(widths.front(), 10.0), round_to(widths[n / 10], 10.0), round_to(widths[n / 2], 10.0)};
}

void LevelValidator::_robustness_verdict(ValidationReport& report, int32_t passes, std::optional<double> sigma_ms,
                                         int64_t range) {
    if (sigma_ms) {
        const int sigma = static_cast<int>(std::lround(*sigma_ms));
        report.ship_robustness = text_of("%d/40 (closed-loop pilot σ %d ms)", passes, sigma);
        if (passes < TRIALS_NEEDED) report.error(text_of("ship robustness %d/40 < 90%% (pilot σ %d ms)", passes, sigma));
    } else {
        report.ship_robustness = text_of("%d/%d (±%d ticks)", passes, TRIALS, static_cast<int>(range));
        if (passes < TRIALS_NEEDED) report.error(text_of("ship robustness %d/%d < 90%%", passes, TRIALS));
    }
}

void LevelValidator::_press_windows(const LevelData& level, int32_t difficulty, const std::optional<TierSpec>& tier,
                                    double least_window, double least_median, const sim::InputRoute& route,
                                    const ReferenceRun& ref, int32_t threads, ValidationReport& report) {
    std::vector<size_t> measured;
    std::vector<size_t> flight;
    for (size_t i = 0; i < route.size(); ++i) {
        const int64_t s = route[i].start;
        const bool in_flight = s >= 0 && s <= ref.last_tick() && Tune::is_flight(ref.mode[static_cast<size_t>(s)]);
        (in_flight ? flight : measured).push_back(i);
    }

    const std::vector<sim::ShipPath> paths = flight.empty() ? std::vector<sim::ShipPath>{} : ship_paths_of(level);
    const bool closed_loop = !flight.empty() && tier && !paths.empty();

    // Each window is pure given the reference run, so the presses share the threads; every result lands
    // in its own slot and the report is the same for any thread count. The closed-loop trials must run
    // in turn on one generator, but beside the windows: they go first, as item 0, on a thread of their own.
    const size_t first_window = closed_loop ? 1 : 0;
    std::vector<std::array<int64_t, 2>> margins(measured.size());
    int32_t closed_passes = 0;
    int64_t closed_ticks = 0;
    std::vector<ShiftRunner> runners(worker_count(first_window + measured.size(), threads), ShiftRunner(level, route));
    parallel_for(first_window + measured.size(), threads, [&](size_t item, size_t worker) {
        if (item < first_window) {
            closed_passes = closed_loop_passes(level, route, paths, tier->sigma_ms, closed_ticks);
            return;
        }
        const size_t k = item - first_window;
        margins[k] = _window(route, measured[k], ref, runners[worker]);
    });
    for (const ShiftRunner& r : runners) report.simulated_ticks += r.ticks;
    report.simulated_ticks += closed_ticks;

    std::vector<double> widths;
    widths.reserve(margins.size());
    for (const std::array<int64_t, 2>& m : margins) widths.push_back(ticks_ms(m[0] + m[1] + 1));
    report.presses = static_cast<int32_t>(measured.size());
    if (!widths.empty()) {
        report.windows_ms = _stats(widths);
        std::vector<double> sorted = widths;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        if (median < least_median) report.error(text_of("median window %.0f ms < %.0f", median, least_median));
    }
    const std::map<int64_t, std::string> labels = labels_of(level);
    std::vector<NarrowPress> narrow;
    for (size_t k = 0; k < measured.size(); ++k) {
        if (!(widths[k] < least_window)) continue;
        const int64_t s = route[measured[k]].start;
        const auto label = labels.find(s);
        narrow.push_back(NarrowPress{label != labels.end() ? label->second : text_of("t%lld", static_cast<long long>(s)),
                                     round_to(ticks_ms(margins[k][0]), 10.0), round_to(ticks_ms(margins[k][1]), 10.0),
                                     round_to(widths[k], 10.0)});
    }
    const size_t narrow_count = narrow.size();
    report.narrow = std::move(narrow);
    report.ship_presses = static_cast<int32_t>(flight.size());

    if (!flight.empty()) {
        if (closed_loop) {
            _robustness_verdict(report, closed_passes, tier->sigma_ms, 0);
        } else {
            const int64_t range = shift_range(difficulty);
            const int32_t passes = shifted_passes(level, route, flight, range, threads, report.simulated_ticks);
            _robustness_verdict(report, passes, std::nullopt, range);
        }
    }

    if (narrow_count > 0) {
        report.error(text_of("%d presses narrower than %.0f ms", static_cast<int>(narrow_count), least_window));
    }
}

}  // namespace quenlark::level
