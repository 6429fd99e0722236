/*
 * Files timed trigger records into lists by kind and answers, for a time t, what colours, group
 * motion, alpha, visibility, camera, shake, screen effects, backgrounds and lens look like. The
 * constructor appends its records and sorts the channel and group lists once, while a later add
 * inserts into sorted place and recomputes what depends on it. Colour fades and motion sums are
 * derived ahead, so their queries need a bisection and little more; the remaining kinds are walked
 * from the front on each query. Queries take t as an argument and change no state, so they can be
 * asked in any order of time.
 */
#include "sim/trigger_track.h"

#include "base/det_math.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenlark::sim {
namespace {

// These use the same numbering as the cases of ease_of. They are the defaults for records without
// an ease: linear for colours, out for moves and rotations, in-out for camera and lens.
constexpr int EASE_LINEAR = 0;
constexpr int EASE_OUT = 2;
constexpr int EASE_IN_OUT = 3;

double clamp01(double x) {
    if (!(x > 0.0)) return 0.0;  // also NaN
    return x < 1.0 ? x : 1.0;
}

/// Progress 0..1 of a record that starts at t0 and runs for dur seconds, at time t.
double progress(double t0, double dur, double t) {
    // A zero duration makes the change a step at t0, and keeps the division below from seeing 0 /
    // 0.
    if (dur <= 0.0) return t >= t0 ? 1.0 : 0.0;
    return clamp01((t - t0) / dur);
}

// k is not clamped here: the eases that overshoot pass values above 1, and the result then runs
// past the target for a moment.
double blend(double from, double to, double k) { return from + (to - from) * k; }

int ease_index(std::string_view name) {
    for (size_t i = 0; i < TriggerTrack::EASES.size(); ++i) {
        if (TriggerTrack::EASES[i] == name) return static_cast<int>(i);
    }
    return EASE_LINEAR;
}

/// The record's "ease" as an index: a name, or a number taken as the index itself.
int read_ease(const Json& r, int def) {
    const Json* e = json_get(r, "ease");
    if (!e) return def;
    // An unknown name becomes linear, not def; def covers only a missing ease or one that as_i32
    // cannot use.
    if (e->is_string()) return ease_index(e->get_ref<const std::string&>());
    return as_i32(*e, def);
}

Color read_color(const Json& r) {
    const Json* c = json_get(r, "color");
    if (c && c->is_string()) {
        if (auto parsed = Color::from_hex(c->get_ref<const std::string&>())) return *parsed;
    }
    return Color();
}

/// Inserts after the records of equal time, or appends when the list is sorted later in one go.
template <class R>
void place(std::vector<R>& list, R rec, bool keep_sorted) {
    if (!keep_sorted) {
        list.push_back(std::move(rec));
        return;
    }
    // The position is found before rec is moved from. Going after equal times gives the same order
    // as the stable sort in the constructor, so of two records with one time the one filed last
    // takes effect.
    const auto at =
        std::upper_bound(list.begin(), list.end(), rec.t, [](double t, const R& other) { return t < other.t; });
    list.insert(at, std::move(rec));
}

// Stable, so that records of equal time keep the order in which they were filed.
template <class R>
void sort_by_time(std::vector<R>& list) {
    std::stable_sort(list.begin(), list.end(), [](const R& a, const R& b) { return a.t < b.t; });
}

/// Number of records with "t" <= t in a list sorted by time.
template <class R>
size_t started(const std::vector<R>& list, double t) {
    return static_cast<size_t>(
        std::upper_bound(list.begin(), list.end(), t, [](double v, const R& other) { return v < other.t; }) -
        list.begin());
}

}  // namespace

TriggerTrack::TriggerTrack(std::vector<std::string> names, std::vector<Color> init, const Json& records)
    : names_(std::move(names)), init_(std::move(init)) {
    // Channels without a starting colour get the default one and surplus colours are dropped, so
    // one index is valid in names_, init_, colors_ and channel_pulses_ alike.
    init_.resize(names_.size(), Color());
    colors_.resize(names_.size());
    channel_pulses_.resize(names_.size());
    if (records.is_array()) {
        for (const Json& r : records) file(r, false);
    }
    for (size_t c = 0; c < colors_.size(); ++c) {
        // Sorting has to come before deriving, because each colour record starts from what its
        // predecessor in time had reached.
        sort_by_time(colors_[c].recs);
        derive_colors(static_cast<int>(c));
        sort_by_time(channel_pulses_[c]);
    }
    for (auto& [id, g] : groups_) {
        sort_by_time(g.pulses);
        sort_by_time(g.moves.recs);
        derive_sums(g.moves);
        sort_by_time(g.rotations.recs);
        derive_sums(g.rotations);
        sort_by_time(g.alphas);
        sort_by_time(g.toggles);
    }
}

void TriggerTrack::add(const Json& record) { file(record, true); }

// With keep_sorted false the lists are only appended to, and the caller must sort and derive
// before any query. Every record is counted, even one that is then ignored for its shape, type,
// channel or missing group.
void TriggerTrack::file(const Json& r, bool keep_sorted) {
    ++count_;
    if (!r.is_object()) return;
    const double t = json_double(r, "t", 0.0);
    if (std::isnan(t)) return;  // cannot be ordered; JSON text never carries one
    const std::string type = json_string(r, "type", "");
    const bool has_group = json_get(r, "group") != nullptr;
    const int32_t group_id = json_i32(r, "group", 0);

    if (type == "color") {
        const int ch = channel_index(json_string(r, "ch", ""));
        if (ch < 0) return;
        ColorRec rec;
        rec.t = t;
        rec.dur = json_double(r, "dur", 0.0);
        rec.ease = read_ease(r, EASE_LINEAR);
        rec.color = read_color(r);
        const Json* hsv = json_array(r, "hsv");
        // The shift counts only as exactly three numbers; otherwise the record is a plain fade to
        // its colour.
        if (hsv && hsv->size() == 3 && (*hsv)[0].is_number() && (*hsv)[1].is_number() && (*hsv)[2].is_number()) {
            rec.has_hsv = true;
            rec.dh = as_double((*hsv)[0], 0.0);
            rec.ds = as_double((*hsv)[1], 0.0);
            rec.dv = as_double((*hsv)[2], 0.0);
        }
        place(colors_[static_cast<size_t>(ch)].recs, rec, keep_sorted);
        if (keep_sorted) derive_colors(ch);
    } else if (type == "pulse") {
        PulseRec rec;
        rec.t = t;
        rec.attack = json_double(r, "attack", 0.0);
        rec.hold = json_double(r, "hold", 0.0);
        rec.decay = json_double(r, "decay", 0.25);
        rec.color = read_color(r);
        // The longest pulse over all channels and groups bounds how far back apply_pulses has to
        // look. It only grows, and a bound that is too long costs time but changes no result.
        longest_pulse_ = std::max(longest_pulse_, rec.attack + rec.hold + rec.decay);
        if (has_group) {
            place(groups_[group_id].pulses, rec, keep_sorted);
        } else {
            const int ch = channel_index(json_string(r, "ch", ""));
            if (ch >= 0) place(channel_pulses_[static_cast<size_t>(ch)], rec, keep_sorted);
        }
    } else if (type == "move" || type == "rotate") {
        MotionRec rec;
        rec.t = t;
        rec.dur = json_double(r, "dur", 0.0);
        rec.ease = read_ease(r, EASE_OUT);
        longest_motion_ = std::max(longest_motion_, rec.dur);
        if (!has_group) return;
        Group& g = groups_[group_id];
        MotionList* list = &g.moves;
        if (type == "move") {
            rec.a = json_double(r, "dx", 0.0);
            rec.b = json_double(r, "dy", 0.0);
        } else {
            // Stored in radians, so the running sums and group_rotation are in radians too.
            rec.a = det_radians(json_double(r, "deg", 0.0));
            rec.cx = json_double(r, "cx", 0.0);
            rec.cy = json_double(r, "cy", 0.0);
            list = &g.rotations;
        }
        place(list->recs, rec, keep_sorted);
        // A record inserted in the middle shifts every later sum, so the whole list is summed
        // again.
        if (keep_sorted) derive_sums(*list);
    } else if (type == "alpha") {
        if (!has_group) return;
        place(groups_[group_id].alphas, AlphaRec{t, json_double(r, "dur", 0.0), json_double(r, "alpha", 1.0)},
              keep_sorted);
    } else if (type == "toggle") {
        if (!has_group) return;
        place(groups_[group_id].toggles, ToggleRec{t, json_bool(r, "on", true)}, keep_sorted);
    } else if (type == "camera") {
        CameraRec rec;
        rec.t = t;
        rec.dur = json_double(r, "dur", 0.0);
        rec.ease = read_ease(r, EASE_IN_OUT);
        if (const Json* v = json_get(r, "zoom"); v && v->is_number()) {
            // The has_ flags separate a field that was not given from one given as its neutral
            // value: zoom 1 eases back to normal, while no zoom leaves it where it is.
            rec.has_zoom = true;
            rec.zoom = std::clamp(as_double(*v, 1.0), 0.6, 1.6);
        }
        if (const Json* v = json_get(r, "dx"); v && v->is_number()) {
            rec.has_dx = true;
            rec.dx = as_double(*v, 0.0);
        }
        if (const Json* v = json_get(r, "dy"); v && v->is_number()) {
            rec.has_dy = true;
            rec.dy = as_double(*v, 0.0);
        }
        if (const Json* v = json_get(r, "rot"); v && v->is_number()) {
            rec.has_rot = true;
            rec.rot = std::clamp(as_double(*v, 0.0), -15.0, 15.0);
        }
        if (const Json* v = json_get(r, "static"); v && (v->is_boolean() || v->is_number())) {
            rec.has_static = true;
            rec.is_static = as_bool(*v, false);
        }
        // Camera, shake, fx, bg and lens records stay in the order they were filed; keep_sorted
        // has no effect on them.
        cameras_.push_back(rec);
    } else if (type == "shake") {
        shakes_.push_back(ShakeRec{t, json_double(r, "strength", 6.0), json_double(r, "dur", 0.3)});
    } else if (type == "fx") {
        fxs_.push_back(FxRec{t, json_string(r, "fx", ""), json_double(r, "strength", 1.0), json_double(r, "dur", 0.4)});
    } else if (type == "bg") {
        bgs_.push_back(
            BgRec{t, json_string(r, "layer", "BG_FAR"), json_string(r, "tex", ""), json_double(r, "dur", 0.0)});
    } else if (type == "lens") {
        LensRec rec;
        rec.t = t;
        rec.dur = json_double(r, "dur", 0.0);
        rec.ease = read_ease(r, EASE_IN_OUT);
        rec.strength = clamp01(json_double(r, "strength", 0.0));
        rec.breath = json_double(r, "breath", 0.0);
        lenses_.push_back(rec);
    }
}

// The colour reached when each record starts and the colour it heads for: exactly what walking the
// records from the first one gives, computed once so that a query is one bisection.
void TriggerTrack::derive_colors(int channel) {
    ColorList& list = colors_[static_cast<size_t>(channel)];
    const size_t n = list.recs.size();
    list.from.resize(n);
    list.to.resize(n);
    Color from = init_[static_cast<size_t>(channel)];
    Color to = from;
    for (size_t i = 0; i < n; ++i) {
        const ColorRec& rec = list.recs[i];
        if (i > 0) {
            const ColorRec& active = list.recs[i - 1];
            // Here to is still the previous record's target. With a linear fade from black to
            // white at t 0 over 2 s and a new record at t 1, progress is 0.5 and the new fade
            // starts from mid grey, so an interrupted fade does not jump.
            from = from.lerp(to, static_cast<float>(ease_of(active.ease, progress(active.t, active.dur, rec.t))));
        }
        if (rec.has_hsv) {
            double h = static_cast<double>(from.hue()) + rec.dh / 360.0;
            // Wraps the hue into one turn in both directions: 0.9 + 90/360 = 1.15 becomes 0.15,
            // and 0.1 - 90/360 = -0.15 becomes 0.85.
            h -= std::floor(h);
            const double s = std::clamp(static_cast<double>(from.saturation()) + rec.ds, 0.0, 1.0);
            // The value may go up to 4, so a shift can brighten a colour beyond 1; alpha is
            // carried over unchanged.
            const double v = std::clamp(static_cast<double>(from.value()) + rec.dv, 0.0, 4.0);
            to = Color::from_hsv(static_cast<float>(h), static_cast<float>(s), static_cast<float>(v), from.a);
        } else {
            to = rec.color;
        }
        list.from[i] = from;
        list.to[i] = to;
    }
}

void TriggerTrack::derive_sums(MotionList& list) {
    const size_t n = list.recs.size();
    // Entry i holds the sum of the first i records, hence n + 1 entries with a leading 0, and the
    // count from started can be used directly as the index.
    list.sum_a.assign(n + 1, 0.0);
    list.sum_b.assign(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) {
        list.sum_a[i + 1] = list.sum_a[i] + list.recs[i].a;
        list.sum_b[i + 1] = list.sum_b[i] + list.recs[i].b;
    }
}

// Returns the first match, or -1 for an unknown name, which makes file ignore the record.
int TriggerTrack::channel_index(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

double TriggerTrack::ease_of(std::string_view name, double x) { return ease_of(ease_index(name), x); }

// Input is clamped to 0..1, but output is not: case 5 gives about 1.09 at x = 0.5 before settling
// at 1. An index without a case is linear, so any number in a record is acceptable.
double TriggerTrack::ease_of(int index, double x) {
    x = clamp01(x);
    switch (index) {
        case 1: return x * x * x;
        case 2: {
            const double u = 1.0 - x;
            return 1.0 - u * u * u;
        }
        case 3: {
            // The halves meet at x = 0.5, where both give 0.5.
            if (x < 0.5) return 4.0 * x * x * x;
            const double u = 2.0 - 2.0 * x;
            return 1.0 - u * u * u / 2.0;
        }
        case 4: return (1.0 - det_cos(DET_PI * x)) / 2.0;
        case 5: {
            constexpr double c = 1.70158;
            const double u = x - 1.0;
            return 1.0 + (c + 1.0) * u * u * u + c * u * u;
        }
        case 6: {
            // The ends are pinned because the formula misses them slightly: at x = 1 it gives 1 +
            // 0.5 / 1024, about 1.0005. Without this a finished move would sit a little off in
            // motion_at until it left the look-back window, then jump.
            if (x == 0.0 || x == 1.0) return x;
            return std::exp2(-10.0 * x) * det_sin((10.0 * x - 0.75) * (2.0 * DET_PI / 3.0)) + 1.0;
        }
        case 7: {
            constexpr double n = 7.5625;
            constexpr double d = 2.75;
            // Four parabolas, each of the first three ending at 1 where the next begins; the later
            // arcs dip to 0.75, 0.9375 and 0.984375.
            if (x < 1.0 / d) return n * x * x;
            if (x < 2.0 / d) {
                const double u = x - 1.5 / d;
                return n * u * u + 0.75;
            }
            if (x < 2.5 / d) {
                const double u = x - 2.25 / d;
                return n * u * u + 0.9375;
            }
            const double u = x - 2.625 / d;
            return n * u * u + 0.984375;
        }
        default: return x;
    }
}

// Rises over attack, stays at 1 for hold, then falls over decay. With 0.1, 0.2 and 0.4 the
// envelope at dt = 0.5 is 1 - 0.2 / 0.4 = 0.5. Zero attack or decay never reaches its division.
double TriggerTrack::pulse_env(double dt, double attack, double hold, double decay) {
    if (dt < 0.0) return 0.0;
    if (dt < attack) return dt / attack;
    if (dt < attack + hold) return 1.0;
    const double d = dt - attack - hold;
    if (decay <= 0.0 || d >= decay) return 0.0;
    return 1.0 - d / decay;
}

// The newest live pulse wins; pulses never add up.
Color TriggerTrack::apply_pulses(const std::vector<PulseRec>& list, const Color& base, double t, double longest) {
    for (size_t i = started(list, t); i-- > 0;) {
        const PulseRec& p = list[i];
        // The list is sorted, so once one pulse is older than the longest possible one, all before
        // it have ended too.
        if (t - p.t > longest) break;
        const double env = pulse_env(t - p.t, p.attack, p.hold, p.decay);
        // A pulse that has ended is passed over, so an older, longer one shows again after a short
        // one on top of it.
        if (env > 0.0) return base.lerp(p.color, static_cast<float>(env));
    }
    return base;
}

const TriggerTrack::Group* TriggerTrack::group(int32_t id) const {
    const auto it = groups_.find(id);
    return it == groups_.end() ? nullptr : &it->second;
}

Color TriggerTrack::channel_color(int channel, double t) const {
    if (channel < 0 || static_cast<size_t>(channel) >= names_.size()) return Color();
    const auto c = static_cast<size_t>(channel);
    const ColorList& list = colors_[c];
    const size_t n = started(list.recs, t);
    Color base = init_[c];
    if (n > 0) {
        const ColorRec& active = list.recs[n - 1];
        base = list.from[n - 1].lerp(list.to[n - 1],
                                     static_cast<float>(ease_of(active.ease, progress(active.t, active.dur, t))));
    }
    return apply_pulses(channel_pulses_[c], base, t, longest_pulse_);
}

Color TriggerTrack::group_pulse(int32_t id, const Color& base, double t) const {
    const Group* g = group(id);
    return g ? apply_pulses(g->pulses, base, t, longest_pulse_) : base;
}

// Moves and rotations are relative and add up: the sum of every started record, less what the ones
// still easing have not covered yet.
Vec2 TriggerTrack::motion_at(const MotionList& list, double t, double longest) {
    const size_t n = started(list.recs, t);
    // The sums are empty for a group that add created and that has no such records; n is 0 then.
    Vec2 sum{list.sum_a.empty() ? 0.0 : list.sum_a[n], list.sum_b.empty() ? 0.0 : list.sum_b[n]};
    // Linear example: 100 at t 0 and 50 at t 0.5, each over 1 s. At t 1 the sum is 150, the second
    // is half done and takes back 25, which leaves 125.
    for (size_t i = n; i-- > 0;) {
        const MotionRec& m = list.recs[i];
        if (t - m.t > longest) break;
        const double k = ease_of(m.ease, progress(m.t, m.dur, t));
        if (k != 1.0) {
            sum.x -= m.a * (1.0 - k);
            sum.y -= m.b * (1.0 - k);
        }
    }
    return sum;
}

Vec2 TriggerTrack::group_offset(int32_t id, double t) const {
    const Group* g = group(id);
    return g ? motion_at(g->moves, t, longest_motion_) : Vec2{};
}

TriggerTrack::GroupRotation TriggerTrack::group_rotation(int32_t id, double t) const {
    const Group* g = group(id);
    if (!g) return {};
    const size_t n = started(g->rotations.recs, t);
    if (n == 0) return {};
    const MotionRec& last = g->rotations.recs[n - 1];
    // The angle adds up all started rotations, but the pivot is that of the latest one alone, so a
    // new record with another centre moves the pivot at once.
    return {motion_at(g->rotations, t, longest_motion_).x, Vec2{last.cx, last.cy}};
}

double TriggerTrack::group_alpha(int32_t id, double t) const {
    const Group* g = group(id);
    if (!g) return 1.0;
    double from = 1.0;
    double to = 1.0;
    const AlphaRec* active = nullptr;
    for (const AlphaRec& a : g->alphas) {
        if (a.t > t) break;
        // Alpha fades are linear and start from the value reached: a fade from 1 to 0 over 2 s,
        // interrupted after 1 s, continues from 0.5.
        if (active) from = blend(from, to, progress(active->t, active->dur, a.t));
        to = a.alpha;
        active = &a;
    }
    return active ? blend(from, to, progress(active->t, active->dur, t)) : 1.0;
}

bool TriggerTrack::group_visible(int32_t id, double t) const {
    const Group* g = group(id);
    if (!g) return true;
    const size_t n = started(g->toggles, t);
    return n == 0 ? true : g->toggles[n - 1].on;
}

TriggerTrack::CameraState TriggerTrack::camera(double t) const {
    struct Fields {
        double zoom = 1.0, dx = 0.0, dy = 0.0, rot = 0.0;
    };
    const auto mix = [](const Fields& a, const Fields& b, double k) {
        return Fields{blend(a.zoom, b.zoom, k), blend(a.dx, b.dx, k), blend(a.dy, b.dy, k), blend(a.rot, b.rot, k)};
    };
    Fields from;
    Fields to;
    bool is_static = false;
    const CameraRec* active = nullptr;
    for (const CameraRec& c : cameras_) {
        if (c.t > t) break;
        if (active) from = mix(from, to, ease_of(active->ease, progress(active->t, active->dur, c.t)));
        // A field the record leaves out is held at the value reached when it starts. A zoom-only
        // record 1 s into a 2 s pan to dx 100 with the default ease therefore stops the pan at 50.
        to.zoom = c.has_zoom ? c.zoom : from.zoom;
        to.dx = c.has_dx ? c.dx : from.dx;
        to.dy = c.has_dy ? c.dy : from.dy;
        to.rot = c.has_rot ? c.rot : from.rot;
        // The static flag switches at once and stays until a record sets it again.
        if (c.has_static) is_static = c.is_static;
        active = &c;
    }
    if (!active) return CameraState{1.0, Vec2{}, 0.0, is_static};
    const Fields now = mix(from, to, ease_of(active->ease, progress(active->t, active->dur, t)));
    return CameraState{now.zoom, Vec2{now.dx, now.dy}, now.rot, is_static};
}

double TriggerTrack::shake(double t) const {
    double sum = 0.0;
    for (const ShakeRec& s : shakes_) {
        if (s.t > t) continue;
        // The lower limit keeps a zero duration from dividing by zero. Overlapping shakes add up,
        // each fading linearly: strength 6 over 0.3 s contributes 4 after 0.1 s.
        const double d = std::max(s.dur, 0.001);
        if (t - s.t < d) sum += s.strength * (1.0 - (t - s.t) / d);
    }
    return sum;
}

TriggerTrack::ScreenFxState TriggerTrack::screen_fx(double t) const {
    ScreenFxState out;
    for (const FxRec& f : fxs_) {
        if (f.t > t) continue;
        const double d = std::max(f.dur, 0.001);
        const double p = (t - f.t) / d;
        // Effects that have ended have no entry. When two live records share a name, the later one
        // in the list replaces the other instead of adding to it.
        if (p < 1.0) out[f.name] = FxValue{f.strength * (1.0 - p), p};
    }
    return out;
}

TriggerTrack::BgSwapState TriggerTrack::bg_state(double t) const {
    BgSwapState out;
    for (const BgRec& b : bgs_) {
        if (b.t > t) continue;
        BgSwap& swap = out[b.layer];
        // The old texture must be saved before it is overwritten. Only the last started swap of a
        // layer counts, so one that interrupts a fade starts from the previous target texture, not
        // from the mixture on show.
        swap.prev_tex = swap.tex;
        swap.tex = b.tex;
        swap.progress = progress(b.t, b.dur, t);
    }
    return out;
}

double TriggerTrack::lens(double t) const {
    double from = 0.0;
    double to = 0.0;
    const LensRec* active = nullptr;
    for (const LensRec& l : lenses_) {
        if (l.t > t) continue;
        if (active) from = blend(from, to, ease_of(active->ease, progress(active->t, active->dur, l.t)));
        to = l.strength;
        active = &l;
    }
    return active ? blend(from, to, ease_of(active->ease, progress(active->t, active->dur, t))) : 0.0;
}

// Unlike the strength, the breath is not eased: it takes the value of the last started record in
// the list at once.
double TriggerTrack::lens_breath(double t) const {
    double breath = 0.0;
    for (const LensRec& l : lenses_) {
        if (l.t <= t) breath = l.breath;
    }
    return breath;
}

}  // namespace quenlark::sim
