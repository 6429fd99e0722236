// Families 1, 10 and 14: spike rows under one jump, spread to leave the press a window (under a plate,
// or not), or at a pitch.

#include "main_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quenlark::levels {
namespace {

using level::JumpProfile;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The spike's hit box is this far either side of its centre.
constexpr double SPIKE_HALF_W = Tune::SPIKE_HIT_W / 2;
// The roof over a timing-window row stands this far inside the jump's take-off and landing (px) and
// this far over the top of the player's box at the apex.
constexpr double ROOF_INSET = 20.0;
constexpr double ROOF_CLEARANCE = 22.0;
constexpr double ROOF_H = B / 2;
// A plate over a timing-window row: one row of this many columns, starting half a beat of run before
// the take-off.
constexpr int PLATE_COLS = 7;
constexpr double PLATE_LEAD_BEATS = 0.5;

int rot_of(const ProbeResult& p) { return p.gs == 1 ? 0 : 180; }

/// The first and last run of a jump above `height` (strictly, or reaching it).
std::optional<std::pair<double, double>> run_above(const JumpProfile& prof, double height, bool reaching) {
    std::optional<std::pair<double, double>> out;
    for (const JumpProfile::Point& pt : prof.pts) {
        if (reaching ? pt.dy >= height : pt.dy > height) {
            if (!out) out.emplace(pt.dx, pt.dx);
            out->second = pt.dx;
        }
    }
    return out;
}

}  // namespace

// ---- presets ------------------------------------------------------------------------------------

WindowRow WindowRow::l12(int64_t robot_hold, bool dual) {
    WindowRow o;
    o.robot_hold = robot_hold;
    o.figure = dual ? RowFigure::BOTH : RowFigure::MAIN;
    return o;
}

WindowRow WindowRow::l03() { return WindowRow{}; }

WindowRow WindowRow::l07(RowFigure who, bool roof) {
    WindowRow o;
    o.name = "_jw";
    o.figure = who;
    o.roof = roof;
    return o;
}

WindowRow WindowRow::l09(int64_t robot_hold) { return l12(robot_hold, false); }

WindowRow WindowRow::b1(double shift_ticks) {
    WindowRow o;
    o.shift_s = shift_ticks * Tune::DT;
    return o;
}

WindowRow WindowRow::b3(int64_t robot_hold, double bias_ms) {
    WindowRow o = l12(robot_hold, false);
    o.shift_s = bias_ms * 0.001;
    return o;
}

PlateSpikes PlateSpikes::l12(int64_t robot_hold) { return PlateSpikes{.rows_up = 3, .robot_hold = robot_hold}; }

PlateSpikes PlateSpikes::b2() { return PlateSpikes{.rows_up = 2, .robot_hold = -1}; }

SpikeRow SpikeRow::l04(double pitch) {
    SpikeRow o;
    o.pitch = pitch;
    return o;
}

SpikeRow SpikeRow::l05(double window_ms) {
    SpikeRow o;
    o.form = Form::WINDOW;
    o.window_ms = window_ms;
    o.hint = true;
    o.place_airborne = false;
    return o;
}

SpikeRow SpikeRow::l06(double spacing, int64_t hold) {
    SpikeRow o;
    o.name = "spikes_s";
    o.pitch = spacing;
    o.hold = hold;
    o.robot = true;
    o.hint = true;
    o.place_airborne = false;
    return o;
}

// ---- family 1 -----------------------------------------------------------------------------------

double MainChart::jump_w(double bar, double beat, double w_ms, const WindowRow& o) {
    const ProbeResult p = probe(bar, beat);
    const std::string at = label(bar, beat);
    if (!p.on_ground) {
        _error("%s: %s needs the player on the ground", at.c_str(), o.name);
        return -1.0;
    }
    const bool robot = o.robot_hold > 0;
    const JumpProfile prof = robot ? _robot_profile(p.spd, o.robot_hold, p.mini) : _jump_profile(p.spd, p.mini);
    // While the player's centre is above this run a spike's hit box may lie under its box.
    const std::optional<std::pair<double, double>> clear = run_above(prof, SPIKE_CLEAR, false);
    if (!clear) {
        _error("%s: %s jump does not clear a spike", at.c_str(), o.name);
        return -1.0;
    }
    const auto [xr, xf] = *clear;
    const double h = p.half;
    const double vx = Tune::vx(p.spd);
    const double free = (xf - xr) - 2 * h - Tune::SPIKE_HIT_W;
    const double span = std::max(0.0, free - (w_ms + W_CAL) * 0.001 * vx);
    const int n = span == 0.0 ? 1 : saturate_i32(std::ceil(span / B)) + 1;
    const double first = p.x + xr + h + SPIKE_HALF_W + (free - span) / 2 + o.shift_s * vx;

    _hint(robot ? "robot" : "tap", bar, beat, p);
    tap(bar, beat, robot ? o.robot_hold : TAP_HOLD);

    // Rows against the dual ceiling need a finite ceiling to make a row of: outside a dual corridor the
    // probe's ceiling is infinite, so the floor row and the press stand alone.
    const bool wants_ceiling = o.figure != RowFigure::MAIN || (o.roof && o.figure == RowFigure::BOTH);
    const bool has_ceiling = std::isfinite(p.ceil_y);
    if (wants_ceiling && !has_ceiling) _error("%s: %s needs a dual corridor", at.c_str(), o.name);
    const int row = surface_row(p);
    const int top_row = has_ceiling ? saturate_i32(std::round(p.ceil_y / B) - 1.0) : 0;
    for (int k = 0; k < n; ++k) {
        const double x = n == 1 ? first : first + span * k / (n - 1);
        if (o.figure != RowFigure::TWIN) spike(x, row, rot_of(p));
        if (o.figure != RowFigure::MAIN && has_ceiling) spike(x, top_row, 180);
    }
    if (o.roof) {
        const double x0 = p.x + ROOF_INSET;
        const double x1 = p.x + prof.len - ROOF_INSET;
        const double bottom = p.y - h + prof.apex_y + 2 * h + ROOF_CLEARANCE;
        solid(x0, bottom, x1, bottom + ROOF_H);
        if (o.figure == RowFigure::BOTH && has_ceiling) {
            const double axis = p.ceil_y / 2;
            solid(x0, 2 * axis - bottom - ROOF_H, x1, 2 * axis - bottom);
        }
    }
    return first;
}

// ---- family 10 -----------------------------------------------------------------------------------

double MainChart::plate_spikes(double bar, double beat, double w_ms, const PlateSpikes& o) {
    const ProbeResult p = probe(bar, beat);
    const double x0 = p.x - PLATE_LEAD_BEATS * Tune::vx(p.spd) * beat_sec;
    block(x0, surface_row(p) + o.rows_up, PLATE_COLS, 1);
    return jump_w(bar, beat, w_ms, WindowRow::l09(o.robot_hold));
}

// ---- family 14 ----------------------------------------------------------------------------------

void MainChart::spike_row(double bar, double beat, int n, const SpikeRow& o) {
    const ProbeResult p = probe(bar, beat);
    const std::string at = label(bar, beat);
    const bool window_form = o.form == SpikeRow::Form::WINDOW;
    // The window form needs a live take-off to spread from; the others report and place at the place
    // of death like the vocabulary.
    if (!p.on_ground && (!p.dead || window_form)) {
        _error("%s: %s needs the player on the ground", at.c_str(), o.name);
        if (!o.place_airborne) return;
    }
    const int row = surface_row(p);
    if (window_form) {
        const std::optional<std::pair<double, double>> clear =
            run_above(_jump_profile(p.spd, p.mini), SPIKE_CLEAR, true);
        const double span = clear ? (clear->second - clear->first) - Tune::SPIKE_HIT_W - 2 * Tune::HALF_OUT -
                                        o.window_ms * 0.001 * Tune::vx(p.spd)
                                  : -1.0;
        if (span < 0.0 || n < 2) {
            _error("%s: %s of %d spikes cannot leave %.0f ms", at.c_str(), o.name, n, o.window_ms);
            return;
        }
        _hint("tap", bar, beat, p);
        tap(bar, beat);
        const double mid = p.x + (clear->first + clear->second) / 2;
        for (int k = 0; k < n; ++k) spike(mid + (k - (n - 1) / 2.0) * span / (n - 1), row, rot_of(p));
        return;
    }
    const bool robot = o.robot && !p.dead && p.mode == sim::Mode::ROBOT;
    const double apex_x = robot ? _robot_profile(p.spd, o.hold, p.mini).apex_x : _jump_profile(p.spd, p.mini).apex_x;
    if (o.hint) _hint("tap", bar, beat, p);
    tap(bar, beat, robot ? o.hold : TAP_HOLD);
    for (int k = 0; k < n; ++k) spike(p.x + apex_x + (k - (n - 1) / 2.0) * o.pitch, row, rot_of(p));
}

}  // namespace quenlark::levels
