/*
 * Turns a chart written in bars and beats into level positions, an input route and a JSON
 * document. use_track loads the tempo that the conversions rest on, so it comes first; tau gives
 * seconds, tick_of simulation ticks and x_at the distance covered through the speed changes. A
 * probe rebuilds the level from what has been placed so far and simulates the route so far, so its
 * answer depends on the calls made before it. Faults in the input are collected in errors and
 * building carries on; to_dict merges the results into the document's meta.
 */
#include "level/chart_builder.h"

#include "base/assert.h"
#include "base/paths.h"
#include "level/tiers.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace quenlark::level {
namespace {

using sim::LevelData;
using sim::Speed;
using sim::Tune;

// A cube jump is followed for at most this many ticks (well past any landing).
constexpr int JUMP_PROFILE_TICKS = 400;

/// The fewest significant digits that read back to exactly `v`, as "d.ddde±x". The JSON writer's
/// conversion is shortest in all but rare cases; a label must always be. Labels are made at build time
/// only, so trying each precision in turn costs nothing that matters.
std::string shortest_scientific(double v) {
    char buf[40];
    for (int digits = 1;; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
        for (char& c : buf) {
            if (c == ',') c = '.';  // a decimal-comma locale; the reader below is locale-free
        }
        const std::optional<Json> back = json_parse(buf);
        // Seventeen significant digits identify any double, so the loop ends there even if the
        // text did not parse back.
        if (digits >= 17 || (back && back->is_number() && back->get<double>() == v)) return buf;
    }
}

/// `v` as a plain decimal with at least one digit after the point, in the shortest digits that read
/// back to the same double: "17.0", "2.25", "0.00001" (never an exponent).
std::string decimal(double v) {
    if (!std::isfinite(v)) return format_double(v);
    std::string s = shortest_scientific(v);
    const size_t e = s.find('e');
    const long exp = std::strtol(s.c_str() + e + 1, nullptr, 10);
    std::string digits = s.substr(0, e);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    const size_t dot = digits.find('.');
    // point is where the decimal point falls, counted in digits from the left: 17 arrives as
    // 1.7e+01, giving 1 + 1 = 2, and 0.00001 as 1e-05, giving 1 - 5 = -4.
    long point = static_cast<long>(dot == std::string::npos ? digits.size() : dot) + exp;
    if (dot != std::string::npos) digits.erase(dot, 1);
    const long n = static_cast<long>(digits.size());
    std::string out = negative ? "-" : "";
    if (point <= 0) {
        out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= n) {
        // No digits are left for the fraction: 1700 has digits 17 and point 4, so two zeros and
        // ".0" follow.
        out += digits + std::string(static_cast<size_t>(point - n), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    }
    return out;
}

/// A finite number under `key`, or empty.
std::optional<double> finite_number(const Json& obj, std::string_view key) {
    const Json* v = json_get(obj, key);
    if (v == nullptr) return std::nullopt;
    const std::optional<double> d = json_number(*v);
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

std::optional<double> tier_minimum(const TierSpec& spec, std::string_view key) {
    if (key == "ship_gap") return spec.ship_gap;
    if (key == "wave_gap") return spec.wave_gap;
    if (key == "wave_mini_gap") return spec.wave_mini_gap;
    return std::nullopt;
}

template <class T>
Json json_list(const std::vector<T>& items) {
    Json out = Json::array();
    out.get_ref<Json::array_t&>().reserve(items.size());
    for (const T& item : items) out.push_back(item.to_json());
    return out;
}

}  // namespace

void ChartBuilder::_error(const char* fmt, ...) {
    char line[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    errors.emplace_back(line);
}

// ---- song timing --------------------------------------------------------------------------------

void ChartBuilder::use_track(const std::string& level_id, const std::string& theme_id) {
    id = level_id;
    song_id = level_id;
    std::optional<Json> doc;
    // A document given in beat_documents wins over the file, and the file is not tried even if
    // that document turns out unusable.
    if (const auto given = beat_documents.find(level_id); given != beat_documents.end()) {
        doc = given->second;
    } else if (const auto path = res_path("audio/music/" + level_id + ".beats.json")) {
        if (const Result<std::string> text = read_document(*path); text.ok) doc = json_parse(text.value);
    }
    if (!doc || !doc->is_object()) {
        _error("no beats.json for %s", level_id.c_str());
        return;
    }
    // Each number becomes level times and positions: a value that is not a finite number, or a tempo
    // outside the musical range (whose beats would put the level kilometres or microns apart),
    // refuses the whole file as a missing one would.
    const std::optional<double> file_bpm = finite_number(*doc, "bpm");
    const std::optional<double> first = finite_number(*doc, "first_downbeat_sec");
    const std::optional<double> duration = finite_number(*doc, "duration_sec");
    const std::optional<double> offset = finite_number(*doc, "offset_sec");
    if (!file_bpm || !(*file_bpm >= MIN_BPM && *file_bpm <= MAX_BPM) || !first || !duration || !offset) {
        _error("bad beats.json for %s", level_id.c_str());
        return;
    }
    // Nothing above has touched the timing members, so a refused file leaves the earlier tempo and
    // meta in place. 120 bpm gives a beat_sec of 0.5.
    bpm = *file_bpm;
    beat_sec = 60.0 / bpm;
    music_start = *first;
    song_len = *duration;
    meta = Json::object();
    meta["theme"] = theme_id;
    meta["music"] = MusicInfo{"res://audio/music/" + level_id + ".ogg", music_start, song_len,
                              "res://audio/music/" + level_id + ".env.json"}
                        .to_json();
    meta["beat"] = BeatInfo{bpm, *offset, BAR_BEATS}.to_json();
}

// Bars and beats count from 1 and may be fractional: bar 1 beat 1 is 0 s, and at 120 bpm bar 1
// beat 3.5 is 2.5 * 0.5 = 1.25 s. music_start is not included.
double ChartBuilder::tau(double bar, double beat) const { return ((bar - 1) * BAR_BEATS + (beat - 1)) * beat_sec; }

int64_t ChartBuilder::tick_of(double bar, double beat) const {
    return saturate_i64(std::round(tau(bar, beat) / Tune::DT));
}

double ChartBuilder::beats_s(double beats) const { return beats * beat_sec; }

std::string ChartBuilder::label(double bar, double beat) const { return decimal(bar) + ":" + decimal(beat); }

// ---- positions ----------------------------------------------------------------------------------

std::vector<LevelBuilder::SpeedChange> ChartBuilder::_speed_segments() const {
    std::vector<SpeedChange> segs = sorted_speeds();
    // The start speed becomes a segment at x = 0, ahead of the sorted changes, so the list is
    // never empty and its first entry applies from the origin.
    segs.insert(segs.begin(), SpeedChange{0.0, start_speed});
    return segs;
}

double ChartBuilder::x_at_tau(double t) const {
    // At or before the start there are no changes to cross, so the path is extended backwards at
    // the start speed.
    if (!(t > 0.0)) return Tune::vx(start_speed) * t;
    const std::vector<SpeedChange> segs = _speed_segments();
    std::vector<double> starts(segs.size());
    std::vector<int32_t> ids(segs.size());
    for (size_t i = 0; i < segs.size(); ++i) {
        starts[i] = segs[i].x;
        ids[i] = static_cast<int32_t>(segs[i].speed);
    }
    return sim::x_after(starts, ids, 0, 0.0, t);
}

double ChartBuilder::x_at(double bar, double beat) const { return x_at_tau(tau(bar, beat)); }

Speed ChartBuilder::speed_at_tau(double t) const {
    const double x = x_at_tau(t);
    Speed speed = start_speed;
    for (const SpeedChange& s : _speed_segments()) {
        // A change exactly at x already counts, and the last match wins, which relies on the list
        // being sorted by x.
        if (s.x <= x) speed = s.speed;
    }
    return speed;
}

// ---- probes -------------------------------------------------------------------------------------

LevelData ChartBuilder::_probe_level() {
    LevelData level;
    if (_probe_from_rows) {
        probe_level_from_rows(level);
        return level;
    }
    const double finish = finish_x;
    finish_x = PROBE_FINISH_X;
    const Json doc = to_dict();
    finish_x = finish;
    return LevelData::from_dict(doc);
}

// Replays from tick 1 each time, so the cost grows with target. A target of 0 or less takes no
// step and returns the simulation's initial state.
ProbeResult ChartBuilder::probe_tick(int64_t target) {
    if (_probe_from_rows) {
        probe_level_from_rows(probe_level_);
    } else {
        probe_level_ = _probe_level();
    }
    probe_route_ = route;
    // Sorts a copy: route keeps the order of the calls that built it, while the single forward
    // cursor below needs ascending starts.
    sim::sort_route(probe_route_);

    sim::Sim sim(&probe_level_);
    size_t next = 0;
    int64_t hold_left = 0;
    for (int64_t t = 1; t <= target; ++t) {
        bool press = false;
        // Entries that start before this tick were never reached (tick 0 or earlier): no press.
        for (; next < probe_route_.size() && probe_route_[next].start <= t; ++next) {
            if (probe_route_[next].start == t) {
                press = true;
                hold_left = probe_route_[next].hold;
            }
        }
        // The hold is tested before it is counted down, so a press at tick 10 with hold 3 is held
        // on ticks 10, 11 and 12.
        sim.step(hold_left > 0, press);
        if (hold_left > 0) --hold_left;
        sim.events.clear();  // nobody reads them; keeps the list from growing over the whole run
        if (sim.dead) {
            ProbeResult r;
            r.dead = true;
            r.tick = t;
            r.x = sim.x;
            r.y = sim.y;
            r.cause = sim.death_cause;
            r.spd = start_speed;
            return r;
        }
    }
    ProbeResult r;
    r.tick = target;
    r.x = sim.x;
    r.y = sim.y;
    r.vy = sim.vy;
    r.on_ground = sim.on_ground;
    r.gs = sim.gs;
    r.mode = sim.mode;
    r.spd = sim.spd;
    r.mini = sim.mini;
    r.half = sim.half;
    r.floor_y = sim.floor_y;
    r.ceil_y = sim.ceil_y;
    return r;
}

// Reports a death but still returns the result, so callers have to test dead before relying on the
// position.
ProbeResult ChartBuilder::probe(double bar, double beat) {
    const ProbeResult r = probe_tick(tick_of(bar, beat));
    if (r.dead) {
        _error("%s: probe died at tick %lld x=%.0f (cause %d) — the route so far fails", label(bar, beat).c_str(),
               static_cast<long long>(r.tick), r.x, static_cast<int>(r.cause));
    }
    return r;
}

// Gives the row the player occupies against the surface it rests on. Normally a lower edge at 3
// blocks gives row 3; with a gs of -1 the contact edge is the upper one, and 3 blocks give row 2,
// the row below that edge.
int ChartBuilder::surface_row(const ProbeResult& p) const {
    const double row =
        p.gs == -1 ? std::round((p.y + p.half) / Tune::BLOCK) - 1 : std::round((p.y - p.half) / Tune::BLOCK);
    return saturate_i32(row);
}

// Fills lv straight from the builder's rows, without going through JSON. It has to yield the same
// level as the document path in _probe_level, so a field added to one belongs in the other.
void ChartBuilder::probe_level_from_rows(LevelData& lv) {
    // The document would run these; a probe must leave `errors` exactly as the document path does.
    note_trigger_errors();
    for (const CoinSpec& spec : coins) {
        const InputRoute unused = coin_route(spec);
        (void)unused;
    }

    lv.format = LevelData::FORMAT;
    lv.id = id;
    lv.title_key = title_key;
    lv.difficulty = difficulty;
    lv.start_x = 0.0;
    lv.finish_x = PROBE_FINISH_X;
    lv.start_mode = start_mode;
    lv.start_grav = start_grav;
    lv.start_floor = start_floor;
    lv.start_mini = start_mini;

    const DocumentRows rows = document_rows();
    const size_t n = rows.objects.size();
    // Parallel arrays, one entry per object. lv may be reused from the last probe, so sizes are
    // set to n outright and each element is then overwritten.
    lv.kind.resize(n);
    lv.sub.resize(n);
    for (auto* v : {&lv.x0, &lv.y0, &lv.x1, &lv.y1, &lv.aux}) v->resize(n);
    lv.vis_of.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const ObjectRow& o = rows.objects[i];
        lv.kind[i] = o.kind;
        lv.sub[i] = o.sub;
        lv.x0[i] = o.x0;
        lv.y0[i] = o.y0;
        lv.x1[i] = o.x1;
        lv.y1[i] = o.y1;
        lv.aux[i] = o.aux;
        lv.vis_of[i] = o.vis;
    }

    const std::vector<SpeedChange> speeds = sorted_speeds();
    lv.speed_x.clear();
    lv.speed_id.clear();
    lv.speed_x.push_back(0.0);
    lv.speed_id.push_back(static_cast<int32_t>(start_speed));
    for (const SpeedChange& s : speeds) {
        lv.speed_x.push_back(s.x);
        lv.speed_id.push_back(static_cast<int32_t>(s.speed));
    }
    // Closes the last segment: speed_x ends up one longer than speed_id, with segment i running
    // from speed_x[i] to speed_x[i + 1].
    lv.speed_x.push_back(std::numeric_limits<double>::infinity());

    lv.gaps.clear();
    for (const Gap& g : sorted_gaps()) {
        lv.gaps.push_back(g.x0);
        lv.gaps.push_back(g.x1);
    }
}

// ---- jump profiles ------------------------------------------------------------------------------

JumpProfile ChartBuilder::_integrate_jump(Speed speed, double vy, int ticks, double boost_g, int64_t boost_ticks) {
    // Expects ticks of at least 1, as the length is read from the last point. Height and distance
    // are relative to the take-off.
    JumpProfile p;
    const double g = Tune::g(speed);
    const double vx = Tune::vx(speed);
    double y = 0.0, dx = 0.0;
    p.pts.reserve(static_cast<size_t>(ticks));
    for (int i = 0; i < ticks; ++i) {
        vy -= g * (i < boost_ticks ? boost_g : 1.0) * Tune::DT;
        y += vy * Tune::DT;
        dx += vx * Tune::DT;
        p.pts.push_back({dx, y});
        if (y > p.apex_y) {
            p.apex_x = dx;
            p.apex_y = y;
        }
        // The landing point is recorded before the loop stops, so its height can lie slightly
        // below 0 and len includes that whole tick.
        if (y <= 0.0) break;
    }
    p.len = p.pts.back().dx;
    return p;
}

const JumpProfile& ChartBuilder::_jump_profile(Speed speed, bool small) {
    // Small jumps share the cache under shifted keys: speed id 2 is key 2 at full size and 12 when
    // small. Speed ids must stay below 10 to keep the two apart.
    const int key = static_cast<int>(speed) + (small ? 10 : 0);
    if (const auto it = _apex_cache.find(key); it != _apex_cache.end()) return it->second;

    const double vy = Tune::jump(speed) * (small ? Tune::MINI_V : 1.0);
    JumpProfile p = _integrate_jump(speed, vy, JUMP_PROFILE_TICKS);
    return _apex_cache.emplace(key, std::move(p)).first->second;
}

double ChartBuilder::_rise_dx(Speed speed, double height, bool small) {
    for (const JumpProfile::Point& pt : _jump_profile(speed, small).pts) {
        // For a positive height, the first point that reaches it is on the way up; a height above
        // the apex gives -1.
        if (pt.dy >= height) return pt.dx;
    }
    return -1.0;
}

// ---- hints and route ----------------------------------------------------------------------------

void ChartBuilder::_hint(const std::string& kind, double bar, double beat, const ProbeResult& p) {
    // One hint per kind. A dead probe does not use the kind up, so a later live one can still
    // place it.
    if (p.dead || _hint_kinds.count(kind) != 0) return;
    hints.push_back(LevelHint{tick_of(bar, beat), kind, p.x, p.y, static_cast<int32_t>(p.spd)});
    _hint_kinds.insert(kind);
}

void ChartBuilder::tap(double bar, double beat, int64_t hold) {
    const int64_t t = tick_of(bar, beat);
    route.push_back(RoutePress{t, hold});
    labels.push_back(RouteLabel{t, label(bar, beat)});
}

void ChartBuilder::hold_from(double bar, double beat, double until_bar, double until_beat) {
    const int64_t t0 = tick_of(bar, beat);
    // Subtracting two rounded ticks, instead of rounding the length, puts the end exactly on the
    // until tick: 100 to 130 gives hold 30, held through tick 129.
    route.push_back(RoutePress{t0, tick_of(until_bar, until_beat) - t0});
    labels.push_back(RouteLabel{t0, label(bar, beat)});
}

// ---- sections and tiers -------------------------------------------------------------------------

void ChartBuilder::set_tier(std::string_view name) {
    if (Tiers::find(name)) {
        tier = std::string(name);
    } else {
        // The earlier tier stays in force. The name is a view that may lack a terminator, hence
        // the explicit length.
        _error("unknown tier %.*s", static_cast<int>(name.size()), name.data());
    }
}

void ChartBuilder::section(const std::string& name, const std::string& kind, double bar_a, double bar_b) {
    sections.push_back(SongSection{name, kind, tau(bar_a, 1.0), tau(bar_b, 1.0), {bar_a, bar_b}});
}

void ChartBuilder::_check_gap(std::string_view kind, std::string_view tier_key, double gap_rows, double bar) {
    if (tier.empty()) return;
    const std::optional<TierSpec> spec = Tiers::find(tier);
    if (!spec) return;  // a tier written by hand that names no tier: nothing to check against
    const std::optional<double> minimum = tier_minimum(*spec, tier_key);
    QL_ASSERT(minimum.has_value());
    if (!minimum || !(gap_rows < *minimum)) return;
    _error("%s: %.*s gap %.2f blocks < %.2f for tier %s", label(bar, 1.0).c_str(), static_cast<int>(kind.size()),
           kind.data(), gap_rows, *minimum, tier.c_str());
}

// ---- hooks and output ---------------------------------------------------------------------------

void ChartBuilder::build_chart() {}

InputRoute ChartBuilder::coin_route(const CoinSpec& spec) const {
    // Precedence: a full route stands alone, no alternative means the main route, extra adds to
    // the main route, and otherwise the alternative replaces part of it.
    if (spec.full) return *spec.full;
    if (spec.alt.empty()) return route;
    InputRoute out;
    out.reserve(route.size() + spec.alt.size());
    if (spec.extra) {
        out = route;
    } else {
        // The replacement takes the place of whatever the main route pressed within a beat of it.
        const int64_t beat_ticks = saturate_i64(std::round(beat_sec / Tune::DT));
        // Needs alt in ascending order, as its ends bound the window. With a beat of 120 ticks and
        // presses at 1000 and 1100, main presses from 880 to 1220 inclusive are dropped.
        const int64_t lo = spec.alt.front().start - beat_ticks;
        const int64_t hi = spec.alt.back().start + beat_ticks;
        for (const RoutePress& p : route) {
            if (p.start < lo || p.start > hi) out.push_back(p);
        }
    }
    out.insert(out.end(), spec.alt.begin(), spec.alt.end());
    sim::sort_route(out);
    return out;
}

// Also adds to errors, and probes may call it many times, so it has to be repeatable.
Json ChartBuilder::to_dict() {
    Json doc = LevelBuilder::to_dict();
    Json& m = doc["meta"];
    QL_ASSERT(m.is_object());
    if (!m.is_object()) m = Json::object();

    InputRoute sorted = route;
    sim::sort_route(sorted);
    m["route"] = sim::route_to_json(sorted);
    m["phases"] = json_list(phase_marks);
    m["checkpoints"] = checkpoints;
    m["labels"] = json_list(labels);
    m["ship_paths"] = json_list(ship_paths);
    m["hints"] = json_list(hints);
    Json coin_list = Json::array();
    for (const CoinSpec& spec : coins) {
        coin_list.push_back(LevelCoin{spec.k, spec.x, spec.y, coin_route(spec)}.to_json());
    }
    m["coins"] = std::move(coin_list);
    // Tier and sections are left out when empty, unlike the lists above, which are then written as
    // empty arrays.
    if (!tier.empty()) m["tier"] = tier;
    if (!sections.empty()) m["sections"] = json_list(sections);

    note_trigger_errors();
    return doc;
}

void ChartBuilder::note_trigger_errors() {
    for (std::string& line : trigger_errors()) {
        // Runs again for each probe and each document, so a line already present is skipped.
        if (std::find(errors.begin(), errors.end(), line) == errors.end()) errors.push_back(std::move(line));
    }
}

}  // namespace quenlark::level
