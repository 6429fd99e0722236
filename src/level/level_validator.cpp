/*
 * Judges a built level by playing its stored route once and then testing the outcome of that run.
 * The single reference replay supplies most of the evidence: per-tick records and snapshots for
 * the press windows, sighting times for hazards, orbs and pads, and a final state that the coin
 * checks reuse. validate picks the thresholds, sorts the route, replays it and returns early if
 * the route does not finish, because the later checks assume a complete run. The checks add texts
 * to one shared ValidationReport, where an error clears ok and a warning does not.
 */
#include "level/level_validator.h"

#include "level/chart_meta.h"
#include "level/validator_text.h"
#include "sim/camera_model.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/tune.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Sim;
using sim::Tune;
using K = LevelData::K;

// Seconds at the start of a level in which no hazard may stand, so a player can settle in.
constexpr double FIRST_HAZARD_S = 3.0;
// Seconds: the level's length must lie in this band.
constexpr double MIN_DURATION_S = 45.0;
constexpr double MAX_DURATION_S = 140.0;
// Seconds the song must go on after the finish.
constexpr double TRACK_TAIL_S = 2.0;
// Objects are followed for sighting from this far (px) beyond the view's right edge.
constexpr double ACTIVATE_AHEAD = 64.0;
// Only this many visibility warnings are listed; the error counts them all.
constexpr int MAX_VIS_WARNINGS = 8;
// A "drop" section may run this much above its tier's high density before it is reported.
constexpr double DROP_DENSITY_SLACK = 1.25;
// Sighting and hazard comparisons forgive this much rounding (s and px), so a lead or a position
// that is exactly the limit counts as meeting it.
constexpr double EPS = 0.000001;

std::string tier_label(int32_t difficulty) { return text_of("1.x difficulty %d", difficulty); }

/// Per watched object: when it was first seen and when the player's front edge reached it.
struct Sighting {
    int32_t obj = 0;
    // Both times are simulation ticks, and -1 means the event has not happened yet.
    int64_t seen = -1;
    int64_t reached = -1;
};

/// Everything validate keeps of its one reference run.
struct Replay {
    // Left in the state where the run stopped. It points at the level, so the level must outlive
    // the Replay.
    Sim sim;
    ReferenceRun ref;
    std::vector<Sighting> reached;  // in order of reaching
};

// The one reference run: steps the route with a camera following, records every tick, takes the
// snapshots the press windows restart from, and times when each hazard, orb and pad is first seen and
// reached.
Replay reference_run(const LevelData& level, const sim::InputRoute& route, bool want_snapshots) {
    Replay r{Sim(&level), {}, {}};
    sim::Robot robot(route);
    sim::CameraModel camera;
    camera.reset(r.sim);

    // A shifted run restarts one tick before the earliest start it may try: a press at tick 100
    // needs tick 100 - 72 - 1 = 27, and one at tick 50 is clamped to tick 0. The set merges
    // presses that share a restart tick.
    std::set<int64_t> needed;
    if (want_snapshots) {
        for (const sim::RoutePress& p : route) {
            needed.insert(std::max<int64_t>(0, p.start - LevelValidator::MAX_SHIFT - 1));
        }
    }
    auto snap_if_needed = [&] {
        if (needed.count(r.sim.tick) != 0) r.ref.snapshots.emplace(r.sim.tick, r.sim.snapshot());
    };
    // The start state is recorded before any step, so index n in the records is tick n. Tick 0 may
    // also be a restart tick, hence the snapshot check here as well as in the loop.
    r.ref.record(r.sim);
    snap_if_needed();

    std::vector<Sighting> watched;
    for (int32_t i = 0; i < level.count(); ++i) {
        const K k = level.kind[static_cast<size_t>(i)];
        if (k == K::HAZARD || k == K::ORB || k == K::PAD) watched.push_back(Sighting{i, -1, -1});
    }
    // Cursor into watched. It moves on only while the next object is in range, so it counts on the
    // level listing objects by ascending x0; an object behind a farther one would be followed
    // late.
    size_t next = 0;
    std::vector<Sighting> active;
    while (!r.sim.dead && !r.sim.finished && r.sim.tick < LevelValidator::MAX_TICKS) {
        robot.step(r.sim);
        // The camera moves after the simulation and before the tests below, so sighting and
        // reaching are both judged on the same tick's state.
        camera.step(r.sim);
        r.ref.record(r.sim);
        snap_if_needed();
        const double right = camera.right();
        while (next < watched.size() && level.x0[static_cast<size_t>(watched[next].obj)] < right + ACTIVATE_AHEAD) {
            active.push_back(watched[next++]);
        }
        const double front = r.sim.x + Tune::HALF_OUT;
        // Compacts active in place: objects not yet reached slide down to the front. keep never
        // passes the element being read, so no unread entry is overwritten.
        size_t keep = 0;
        for (Sighting& s : active) {
            // Tested before the reach test, so an object that first shows on the tick it is
            // reached gets seen equal to reached, a lead of zero.
            if (s.seen < 0 && LevelValidator::_visible(camera, level, s.obj)) s.seen = r.sim.tick;
            if (front >= level.x0[static_cast<size_t>(s.obj)]) {
                s.reached = r.sim.tick;
                r.reached.push_back(s);
            } else {
                active[keep++] = s;
            }
        }
        active.resize(keep);
    }
    // Objects the player's front never got to are not in reached, so they are not judged for
    // sighting.
    return r;
}

void check_sighting(const LevelData& level, const std::vector<Sighting>& reached, ValidationReport& report) {
    int32_t violations = 0;
    for (const Sighting& s : reached) {
        const double x0 = level.x0[static_cast<size_t>(s.obj)];
        // A negative index is raised to the first speed segment, an index past the table falls
        // back to X1, and the clamp below keeps the id a usable index into VIS.
        const auto seg = static_cast<size_t>(std::max(0, level.speed_index_at(x0)));
        const int32_t id = seg < level.speed_id.size() ? level.speed_id[seg] : static_cast<int32_t>(sim::Speed::X1);
        const int32_t speed = std::clamp(id, 0, Tune::SPEED_COUNT - 1);
        const double need = LevelValidator::VIS[static_cast<size_t>(speed)];
        // An object never seen counts as seen when reached, which gives a lead of 0 s. Otherwise
        // the lead is the tick difference in seconds: seen at tick 1000 and reached at 1240 is
        // 1.00 s.
        const int64_t seen = s.seen >= 0 ? s.seen : s.reached;
        const double lead = static_cast<double>(s.reached - seen) * Tune::DT;
        if (lead + EPS >= need) continue;
        // The count goes up before the cap is tested, so it covers the unlisted ones too: 11 late
        // objects give 8 warnings and one error that says 11.
        if (++violations <= MAX_VIS_WARNINGS) {
            report.warn(text_of("visibility: obj %d at x=%.0f seen %.2f s ahead (< %.2f)", s.obj, x0, lead, need));
        }
    }
    // Set even when it is 0, so the report shows that the check ran.
    report.visibility_violations = violations;
    if (violations > 0) report.error(text_of("%d objects are visible too late", violations));
}

void check_first_hazard(const LevelData& level, ValidationReport& report) {
    // Infinity stands for a level without hazards, which the isfinite test then passes over.
    // Scanning all objects avoids relying on their order.
    double first = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < level.count(); ++i) {
        if (level.kind[static_cast<size_t>(i)] == K::HAZARD) first = std::min(first, level.x0[static_cast<size_t>(i)]);
    }
    if (std::isfinite(first) && first + EPS < level.x_at_time(FIRST_HAZARD_S)) {
        report.error(text_of("first hazard at x=%.0f, before 3 s", first));
    }
}

void check_track_end(const LevelData& level, double duration, ValidationReport& report) {
    const Json* music = json_object(level.meta, "music");
    if (music == nullptr) return;
    const Json* length = json_get(*music, "length");
    const std::optional<double> len = length ? json_number(*length) : std::nullopt;
    if (!len) return;
    // With a start of 30 s and a duration of 90 s the track must last 122 s: 121 s warns, exactly
    // 122 s does not. Without a numeric length the check is skipped.
    if (json_double(*music, "start", 0.0) + duration + TRACK_TAIL_S > *len) {
        report.warn("finish is less than 2 s before the end of the track");
    }
}

// The coin checks. `main_run`, when given, is the main route already played to its end (the reference
// run), so coins judged by the main route need no replay of their own.
std::vector<std::string> coin_errors(const LevelData& level, const sim::InputRoute& main_route, const Sim* main_run,
                                     int64_t* ticks) {
    std::vector<std::string> errors;
    const Json* list = json_array(level.meta, "coins");
    if (list == nullptr) return errors;
    std::optional<Sim> main_own;
    // Replays the main route at most once, and only when a coin or the final comparison asks for
    // it. Ticks are added only for a replay made here, since the caller has already counted a run
    // it passes in.
    auto main = [&]() -> const Sim& {
        if (main_run != nullptr) return *main_run;
        if (!main_own) {
            main_own = LevelValidator::run_route(level, main_route);
            if (ticks != nullptr) *ticks += main_own->tick;
        }
        return *main_own;
    };
    // Bit k stands for slot k. An empty mask would match any run in the final comparison, so that
    // test also requires it to be nonzero.
    uint32_t listed = 0;
    bool any = false;
    for (const Json& entry : *list) {
        const std::optional<LevelCoin> coin = LevelCoin::from_json(entry);
        if (!coin) continue;
        any = true;
        // Guards the bit shifts below. A coin with a slot out of range never enters the mask and
        // is reported as missed if its run finishes.
        const bool slot_ok = coin->k >= 0 && coin->k < LevelData::COIN_SLOTS;
        if (slot_ok) listed |= 1u << coin->k;
        std::optional<Sim> own;
        if (coin->route) {
            own = LevelValidator::run_route(level, *coin->route);
            if (ticks != nullptr) *ticks += own->tick;
        }
        const Sim& run = own ? *own : main();
        if (!run.finished || run.dead) {
            errors.push_back(text_of("coin %d route dies at x=%.0f (%.1f%%)", coin->k, run.x, run.percent()));
        } else if (!slot_ok || (run.coins_mask() & (1u << coin->k)) == 0) {
            errors.push_back(text_of("coin %d route misses the coin at (%.0f, %.0f)", coin->k, coin->x, coin->y));
        }
    }
    // Every listed slot, not 2^count - 1: a level whose coins use slots 0 and 2 is taken whole by mask 5.
    if (any && listed != 0 && (main().coins_mask() & listed) == listed) {
        errors.push_back("the main route takes every coin: at least one coin must need a detour");
    }
    return errors;
}

}  // namespace

void ValidationReport::error(std::string text) {
    ok = false;
    errors.push_back(std::move(text));
}

void ValidationReport::warn(std::string text) { warnings.push_back(std::move(text)); }

Json ValidationReport::to_json() const {
    Json out = Json::object();
    out["level"] = level;
    out["ok"] = ok;
    out["errors"] = errors;
    out["warnings"] = warnings;
    out["tier"] = tier;
    out["route_pass"] = route_pass;
    out["finish_tick"] = finish_tick;
    out["duration_s"] = duration_s;
    // Tests presence, not value, so a count of 0 is still written.
    if (visibility_violations) out["visibility_violations"] = *visibility_violations;
    if (presses) out["presses"] = *presses;
    if (windows_ms) {
        out["windows_ms"] = Json{{"min", windows_ms->min}, {"p10", windows_ms->p10}, {"median", windows_ms->median}};
    }
    if (narrow) {
        Json list = Json::array();
        for (const NarrowPress& n : *narrow) {
            list.push_back(
                Json{{"at", n.at}, {"early_ms", n.early_ms}, {"late_ms", n.late_ms}, {"width_ms", n.width_ms}});
        }
        out["narrow"] = std::move(list);
    }
    if (ship_presses) out["ship_presses"] = *ship_presses;
    if (ship_robustness) out["ship_robustness"] = *ship_robustness;
    if (taps_per_s) out["taps_per_s"] = *taps_per_s;
    if (sections) {
        Json list = Json::array();
        for (const SectionDensity& s : *sections) {
            list.push_back(Json{{"name", s.name}, {"kind", s.kind}, {"taps_per_s", s.taps_per_s}});
        }
        out["sections"] = std::move(list);
    }
    return out;
}

void ReferenceRun::record(const Sim& sim) {
    y.push_back(sim.y);
    vy.push_back(sim.vy);
    key.push_back(LevelValidator::_key(sim));
    // Every vector gets one entry per call, with 0.0 filling in for an absent twin, so all of them
    // share the tick as index.
    twin_y.push_back(sim.twin() != nullptr ? sim.twin()->y : 0.0);
    mode.push_back(sim.mode);
}

ReferenceRun LevelValidator::_reference(const LevelData& level, const sim::InputRoute& route) {
    return reference_run(level, route, true).ref;
}

double LevelValidator::min_window(int32_t difficulty) {
    // Difficulty 3 reads index 2, 65 ms; 0 or 7 takes the 45 ms fallback.
    return difficulty >= 1 && difficulty <= 6 ? MIN_WINDOW[static_cast<size_t>(difficulty - 1)] : MIN_WINDOW_OTHER;
}

double LevelValidator::med_window(int32_t difficulty) {
    return difficulty >= 1 && difficulty <= 6 ? MED_WINDOW[static_cast<size_t>(difficulty - 1)] : MED_WINDOW_OTHER;
}

bool LevelValidator::_visible(const sim::CameraModel& camera, const LevelData& level, int32_t obj) {
    const auto i = static_cast<size_t>(obj);
    // Edges count as inside, so a box that only touches the view, or shows just a corner, is
    // visible.
    return level.x0[i] <= camera.right() && level.x1[i] >= camera.left && level.y1[i] >= camera.bottom &&
           level.y0[i] <= camera.bottom + camera.view_h;
}

int32_t LevelValidator::_key(const Sim& sim) {
    auto part = [](const Sim& s) {
        return s.gs * 7 + static_cast<int32_t>(s.mode) * 3 + (s.on_ground ? 1000 : 0);
    };
    // For example, gs 1, mode 2 and on the ground give 7 + 6 + 1000 = 1013; speed id 1 makes it
    // 11013, and mini 111013. The twin adds only its own gravity, mode and ground part.
    int32_t key = part(sim) + 10000 * static_cast<int32_t>(sim.spd);
    if (sim.mini) key += 100000;
    if (sim.dash) key += 200000;
    if (const Sim* twin = sim.twin()) key += 400000 + part(*twin);
    return key;
}

Sim LevelValidator::run_route(const LevelData& level, const sim::InputRoute& route) {
    Sim s(&level);
    sim::Robot robot(route);
    while (!s.dead && !s.finished && s.tick < MAX_TICKS) robot.step(s);
    return s;
}

std::vector<std::string> LevelValidator::check_coins(const LevelData& level, const sim::InputRoute& main_route) {
    // Without a finished run to hand over, the main route is replayed on demand and its ticks go
    // uncounted.
    return coin_errors(level, main_route, nullptr, nullptr);
}

void LevelValidator::_density(const LevelData& level, const sim::InputRoute& route,
                              const std::optional<TierSpec>& tier, ValidationReport& report) {
    const double total = level.time_at_x(level.finish_x);
    // Written as a negation so that NaN is refused along with zero and negative times; both
    // density fields then stay absent.
    if (!(total > 0.0)) return;
    report.taps_per_s = round_to(static_cast<double>(route.size()) / total, 100.0);
    std::vector<SectionDensity> out;
    if (const Json* list = json_array(level.meta, "sections")) {
        for (const Json& entry : *list) {
            const std::optional<SongSection> s = SongSection::from_json(entry);
            // Skips empty or reversed sections, which also keeps the division below away from
            // zero.
            if (!s || !(s->t1 > s->t0)) continue;
            int64_t n = 0;
            for (const sim::RoutePress& p : route) {
                const double t = static_cast<double>(p.start) * Tune::DT;
                // The end is exclusive, so a press exactly at 20 s belongs to the section starting
                // there and not to the one ending there.
                if (t >= s->t0 && t < s->t1) ++n;
            }
            const double density = round_to(static_cast<double>(n) / (s->t1 - s->t0), 100.0);
            out.push_back(SectionDensity{s->name, s->kind, density});
            // With a tier range of 2.0 to 4.0 a drop section warns below 2.0 or above 5.0, judged
            // on the rounded density. Other kinds are only reported.
            if (tier && s->kind == "drop" &&
                (density < tier->taps[0] || density > DROP_DENSITY_SLACK * tier->taps[1])) {
                report.warn(text_of("density %.2f taps/s in %s outside %.1f–%.1f", density, s->name.c_str(),
                                    tier->taps[0], tier->taps[1]));
            }
        }
    }
    report.sections = std::move(out);
}

ValidationReport LevelValidator::validate(const LevelData& level, int32_t difficulty, bool windows, int32_t threads) {
    ValidationReport report;
    report.level = level.id;

    const std::optional<TierSpec> tier = Tiers::of(level);
    double least_window = min_window(difficulty);
    double least_median = med_window(difficulty);
    if (tier) {
        least_window = tier->min_ms;
        least_median = tier->med_ms;
        report.tier = json_string(level.meta, "tier", "");
    } else {
        report.tier = tier_label(difficulty);
    }

    sim::InputRoute route;
    if (const Json* r = json_get(level.meta, "route")) route = sim::route_from_json(*r);
    // The replay and the press windows rely on presses ordered by start. A level without a route
    // is replayed with no presses at all.
    sim::sort_route(route);

    // Snapshots are taken only when the press windows will restart from them.
    Replay replay = reference_run(level, route, windows);
    const Sim& ref_sim = replay.sim;
    report.simulated_ticks += ref_sim.tick;
    report.route_pass = ref_sim.finished && !ref_sim.dead;
    report.finish_tick = ref_sim.tick;
    report.duration_s = round_to(static_cast<double>(ref_sim.tick) * Tune::DT, 100.0);
    // A timeout is neither finished nor dead, so it fails here too, with cause 0. Returning now
    // leaves every optional field absent.
    if (!report.route_pass) {
        report.error(text_of("route fails: %s at x=%.0f (%.1f%%) cause %d", ref_sim.dead ? "dead" : "timeout",
                             ref_sim.x, ref_sim.percent(), ref_sim.dead ? static_cast<int>(ref_sim.death_cause) : 0));
        return report;
    }

    check_sighting(level, replay.reached, report);
    for (std::string& e : coin_errors(level, route, &ref_sim, &report.simulated_ticks)) report.error(std::move(e));

    // Kept unrounded for the limits: 33601 ticks is just over 140 s and warns, although the report
    // shows 140.0.
    const double duration = static_cast<double>(ref_sim.tick) * Tune::DT;
    if (duration < MIN_DURATION_S || duration > MAX_DURATION_S) {
        report.warn(text_of("duration %.1f s outside 45–140 s", duration));
    }
    check_first_hazard(level, report);
    check_track_end(level, duration, report);

    if (windows) {
        _press_windows(level, difficulty, tier, least_window, least_median, route, replay.ref, threads, report);
    }
    _density(level, route, tier, report);
    return report;
}

}  // namespace quenlark::level
