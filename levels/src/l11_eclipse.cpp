// The eleventh main level, an eclipse in seven modes: a cube with black-orb slams into spiked
// tunnels and spider pads, a robot of rows, saws and a plate, a spider that teleports onto raised
// floors, a dual ship about a divider, a UFO, a wave and a small wave, a swing through a window, a
// mirrored cube, a small ship with saws set into its columns, and a dual wave in the final, while the
// moon's disc moves over the sun until the eclipse is total at 77:1.

#include "l11_eclipse.h"

#include "base/det_math.h"
#include "chart_registry.h"
#include "level/auto_decor.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenlark::levels {
namespace {

using level::BarPath;
using level::DecoOpts;
using level::FlyOptions;
using level::GapStep;
using level::SkipRange;
using sim::LevelData;
using sim::Mode;
using sim::Orb;
using sim::Pad;
using sim::Saw;
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale: every decor scale is a multiple of it.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const WORLD = "art/game/worlds/w11";
// Half a block: the grid of the hand-placed dual columns and of the column saws' tips.
constexpr double HALF_B = B / 2;

// `_slam` follows the slam this long past the orb (2 s) and counts a landing only after 2 ticks.
constexpr int64_t SLAM_TICKS = 480;
constexpr int64_t SLAM_SETTLE_TICKS = 2;
// A slam lands on the floor level: the figure's centre at most this high.
constexpr double SLAM_FLOOR_Y = 40.0;
// The tunnel starts this far past the landing, between these heights (row 2).
constexpr double TUNNEL_GAP = 40.0;
constexpr double TUNNEL_Y0 = 2 * B, TUNNEL_Y1 = 3 * B;

// The spider's raised floors (row 2) and the teleports onto them and off them.
constexpr double RAISE_DY = 3 * B;

// The dual corridors' divider is one block high about the axis; its columns stop at it.
constexpr double DIVIDER_HALF = B / 2;
// The dual wave's twin keeps this much more room on each side of its mirrored path.
constexpr double TWIN_WIDER = 16.0;

// The column saws: small saws whose hit circle stands this far out of their column's tip.
constexpr double SAW_OUT = 8.0;

// Coin 0: the rubble's top plus 8 px is what the full robot jump rises over.
constexpr int64_t RUBBLE_HOLD = 60;
constexpr double RUBBLE_RISE = 200.0;
// Coin 2: the magenta dash orb above the figure, its angle, and the slab the dash reaches.
constexpr double MAGENTA_DY = 80.0;
constexpr double MAGENTA_ANGLE = 45.0;
constexpr double COIN2_Y = 352.0;

}  // namespace

void L11Eclipse::build_chart() {
    use_track("l11_eclipse", "w11");
    title_key = "LVL_L11";
    difficulty = 8;
    set_tier("easy_demon");
    meta["world"] = "w11";
    section("intro", "intro", 1, 9);
    section("drop1", "drop", 9, 25);
    section("break1", "break", 25, 33);
    section("drop2", "drop", 33, 49);
    section("break2", "break", 49, 57);
    section("drop3", "drop", 57, 73);
    section("break3", "break", 73, 77);
    section("final", "drop", 77, 89);
    _palette();

    _intro();
    _robot();
    _spider();
    _dual_ship();
    _ufo();
    _wave();
    _swing();
    _cube3();
    _ship_mini();
    _break3();
    _dual_wave();
    _crown();
    _seal_coin_magenta();

    finish_at(88, 3);
    checkpoint_grid({77, 85});
    _coin_swing();
    level::AutoDecor::apply(*this, WORLD);
    _decor();
}

void L11Eclipse::_slam(double bar_j, double beat_j, double bar_o, double beat_o, double end_bar, double end_beat) {
    const ProbeResult p = probe(bar_j, beat_j);
    if (!p.on_ground) {
        _error("%s: _slam needs the player on the ground", label(bar_j, beat_j).c_str());
        return;
    }
    jump(bar_j, beat_j);
    orb_at(bar_o, beat_o, Orb::BLACK);

    const std::string at = label(bar_o, beat_o);
    const int64_t t_orb = tick_of(bar_o, beat_o);
    const LevelData level = _probe_level();
    sim::Sim run(&level);
    sim::Robot robot(route);
    std::optional<double> landing;
    while (run.tick < t_orb + SLAM_TICKS) {
        robot.step(run);
        run.events.clear();  // nobody reads them here
        if (run.dead) {
            _error("%s: _slam probe died at x=%.0f", at.c_str(), run.x);
            return;
        }
        if (run.tick > t_orb + SLAM_SETTLE_TICKS && run.on_ground) {
            landing = run.x;
            break;
        }
    }
    if (!landing || run.y > SLAM_FLOOR_Y) {
        _error("%s: _slam does not land on the floor (y %.0f)", at.c_str(), run.y);
        return;
    }
    const double x0 = *landing + TUNNEL_GAP;
    const double x1 = x_at(end_bar, end_beat);
    solid(x0, TUNNEL_Y0, x1, TUNNEL_Y1);
    const int n = saturate_i32(std::floor((x1 - x0) / B));
    for (int k = 0; k < n; ++k) {
        const double x = x0 + (k + 0.5) * B;
        spike(x, 1, 180);  // under the slab
        spike(x, 3, 0);    // on it
    }
}

void L11Eclipse::_column_saws(double bar_a, double bar_b, const BarPath& path, double every,
                              const std::vector<GapStep>& gaps, const std::vector<int>& bars) {
    const sim::ShipPilot guide = _guide(path, false);
    const std::vector<double> steps = _pillar_steps(bar_a, bar_b, 2.0, every);
    const double bar_s = BAR_BEATS * beat_sec;
    const double r = Tune::saw_r(Saw::SMALL);
    for (size_t k = 0; k < steps.size(); ++k) {
        const double t = steps[k];
        const int bar = saturate_i32(std::floor((t + TIME_EPS) / bar_s)) + 1;
        if (std::find(bars.begin(), bars.end(), bar) == bars.end()) continue;
        double rows = gaps.front().rows;
        for (const GapStep& g : gaps) {
            if (tau(g.bar, 1.0) <= t + TIME_EPS) rows = g.rows;
        }
        const double half = rows * B / 2;
        const double yc = guide.target(t);
        const double cx = x_at_tau(t) + B / 2;
        if (k % 2 == 0) {
            const double tip = std::floor((yc - half) / HALF_B) * HALF_B;
            if (tip >= B) saw(cx, tip - r + SAW_OUT, Saw::SMALL, true);
        } else {
            const double tip = std::ceil((yc + half) / HALF_B) * HALF_B;
            if (CEIL - tip >= B) saw(cx, tip + r - SAW_OUT, Saw::SMALL, false);
        }
    }
}

void L11Eclipse::_coin_rubble() {
    const ProbeResult p = probe(13, 1);
    const level::JumpProfile prof = _robot_profile(p.spd, RUBBLE_HOLD, false);
    double dx = prof.len;
    for (const level::JumpProfile::Point& pt : prof.pts) {
        if (pt.dy >= RUBBLE_RISE) {
            dx = pt.dx;
            break;
        }
    }
    solid(p.x + dx + Tune::HALF_OUT + FACE_GAP, TUNNEL_Y0, x_at(13, 3.4), TUNNEL_Y1);
    coin_alt(0, p.x + prof.apex_x, p.y + prof.apex_y, {RoutePress{tick_of(13, 1), RUBBLE_HOLD}});
}

void L11Eclipse::_coin_magenta() {
    const ProbeResult p = probe(61, 2.5);
    const double ox = p.x;
    orb(ox, p.y + MAGENTA_DY, Orb::DASH_MAGENTA, MAGENTA_ANGLE);  // off the main route
    solid(ox - 40.0, 6 * B, x_at(62, 1), 7 * B);
    gravity_portal(62, 1, false, COIN2_Y);
    const int64_t beat_ticks = saturate_i64(std::round(beat_sec / Tune::DT));
    coin_alt(2, x_at(61, 4), COIN2_Y, {RoutePress{tick_of(61, 2), TAP_HOLD}, RoutePress{tick_of(61, 2.5), beat_ticks}});
    _coin_magenta_spec = coins.size() - 1;
}

void L11Eclipse::_seal_coin_magenta() {
    if (!_coin_magenta_spec) return;
    CoinSpec& spec = coins[*_coin_magenta_spec];
    const int64_t beat_ticks = saturate_i64(std::round(beat_sec / Tune::DT));
    const int64_t lo = tick_of(61, 2) - beat_ticks, hi = tick_of(61, 3.5);
    InputRoute full;
    for (const RoutePress& p : route) {
        if (p.start < lo || p.start > hi) full.push_back(p);
    }
    full.insert(full.end(), spec.alt.begin(), spec.alt.end());
    sim::sort_route(full);
    spec.full = std::move(full);
}

void L11Eclipse::_coin_swing() {
    const BarPath alt =
        detour_path(_swing_path(), {51, 2}, {53, 3}, {{51, 4, 500}, {52, 1, 512}, {53, 1, 512}, {53, 3, 330}});
    coin_fly(1, x_at(52, 3), 512, {51, 1}, {57, 1}, 49, alt);
}

BarPath L11Eclipse::_swing_path() const {
    return {{49, 1, 300}, {50, 1, 200}, {51, 1, 320}, {52, 1, 240}, {53, 1, 250},
            {54, 1, 380}, {55, 1, 240}, {56, 1, 160}, {56, 3, 90},  {57, 1, 64}};
}

void L11Eclipse::_jump_w(double bar, double beat, double w_ms, int64_t robot_hold) {
    jump_w(bar, beat, w_ms, WindowRow::l09(robot_hold));
}

void L11Eclipse::_robot_plate(double bar, double beat, int rows, double end_bar, double end_beat) {
    robot_step(bar, beat, rows, 0, RobotStep::l11_plate(x_at(end_bar, end_beat)));
}

void L11Eclipse::_flips(const std::vector<SpiderFlip>& flips) { spider_flips(0, 0, flips, SpiderFlips::l11()); }

std::vector<SpiderFlip> L11Eclipse::_flip_run(BarBeat from, BarBeat to) const {
    std::vector<SpiderFlip> out;
    for (double t = (from.bar - 1) * BAR_BEATS + from.beat - 1; t <= (to.bar - 1) * BAR_BEATS + to.beat - 1; t += 1.0) {
        const double bar = std::floor(t / BAR_BEATS) + 1, beat = t - (bar - 1) * BAR_BEATS + 1;
        out.push_back(SpiderFlip::window(bar, beat, static_cast<int>(beat) % 2 == 1 ? 80.0 : 116.0));
    }
    return out;
}

void L11Eclipse::_dual_portal(double bar, double beat, bool on, double vis_y) {
    portal_full(x_at(bar, beat), on ? LevelData::P_DUAL_ON : LevelData::P_DUAL_OFF, vis_y);
}

void L11Eclipse::_column(double x, double y0, double y1) { solid(x, y0, x + B, y1); }

void L11Eclipse::_intro() {
    step_up(3, 1, 1, 15);
    _jump_w(3, 3, 130);
    step_up(4, 1, 1, 6);
    _slam(4, 3, 4, 3.5, 5, 2);
    // Up to the block's underside by one spider pad, and down from it by another.
    platform(5, 2, 4, 13);
    pad_at(5, 3, Pad::SPIDER);
    pad_at(6, 1, Pad::SPIDER);
    _jump_w(6, 3, 130);
    dash_hop(7, 1, 8.0, 1.0, false, true, 110.0, 80.0);
    _jump_w(8, 1, 120);
}

void L11Eclipse::_robot() {
    speed(9, 1, Speed::X2);
    mode_portal(9, 1, Mode::ROBOT);
    _jump_w(9, 3, 85, TAP_HOLD);
    _robot_plate(10, 1, 2, 10, 3.25);
    _slam(10, 3, 10, 3.5, 11, 2);
    _jump_w(11, 3, 80, 30);
    robot_saw(12, 1, RobotSaw::l12(40, Saw::SMALL));
    _jump_w(12, 3, 80, TAP_HOLD);
    _coin_rubble();
    _jump_w(14, 1, 80, TAP_HOLD);
    robot_step_up(14, 3, 3, 9);
    _jump_w(15, 1, 80, 22);
    robot_saw(15, 3, RobotSaw::l12(TAP_HOLD, Saw::MEDIUM));
    _jump_w(16, 1, 85, TAP_HOLD);
}

void L11Eclipse::_spider() {
    mode_portal(17, 1, Mode::SPIDER);
    // Even runs of flips between the teleports, so each finds the spider on a floor.
    _flips(_flip_run({17, 3}, {18, 2}));
    solid(x_at(18, 2.6), 2 * B, x_at(21, 1) + 48.0, 3 * B);
    teleport(18, 3, RAISE_DY);
    std::vector<SpiderFlip> run = _flip_run({18, 4}, {20, 3});
    _flips(run);
    teleport(21, 1, -RAISE_DY);
    run = _flip_run({21, 2}, {23, 1});
    _flips(run);
    solid(x_at(23, 2.6), 2 * B, x_at(24, 3.6), 3 * B);
    teleport(23, 3, RAISE_DY);
    _flips(_flip_run({23, 4}, {24, 3}));
}

void L11Eclipse::_dual_ship() {
    _dual_portal(25, 3, true, 320.0);
    _dual_portal(32, 3, false, 160.0);
    BarPath path = {{25, 1, 64}, {25, 2.5, 300}, {25, 3, 320}, {25, 4, 320}};
    for (int bar = 26; bar <= 31; ++bar) {
        path.push_back({double(bar), 1, 210});
        path.push_back({double(bar), 3, 100});
    }
    path.insert(path.end(), {{32, 1, 150}, {32, 3, 180}, {33, 1, 200}});
    // The tier's test of the gap; every column of the section is the chart's own.
    fly_section("ship", 25, 33, path, 2.0, {{25, 2.75}},
                FlyOptions{.skip = {SkipRange{{25, 1}, {33, 1}}}, .end = std::nullopt});

    const double ys = _dual_axis(tick_of(25, 3) + 6);
    solid(x_at(26, 1), ys - DIVIDER_HALF, x_at(32, 2), ys + DIVIDER_HALF);
    const double half = 2.75 * B / 2;
    const double top1 = std::floor((210 - half) / B) * B;             // under the path's highs
    const double bottom3 = std::ceil((100 + half) / B) * B + HALF_B;  // over its lows
    for (int bar = 26; bar <= 31; ++bar) {
        // From bar 29 each obstacle stands in one lane: beat 1 the figure's, beat 3 the twin's.
        const bool split = bar >= 29;
        const double x1 = x_at(bar, 1), x3 = x_at(bar, 3);
        _column(x1, 0, top1);
        if (!split) _column(x1, 2 * ys - top1, CEIL);
        if (!split) _column(x3, bottom3, ys - DIVIDER_HALF);
        _column(x3, ys + DIVIDER_HALF, 2 * ys - bottom3);
    }
}

void L11Eclipse::_ufo() {
    speed(33, 1, Speed::X3);
    gravity_portal(36, 1, true, 320.0);
    gravity_portal(38, 1, false, 320.0);
    const BarPath path = {{33, 1, 220}, {34, 1, 280}, {35, 1, 320}, {35, 3, 280}, {36, 1, 320},
                          {37, 1, 360}, {37, 3, 320}, {38, 1, 320}, {39, 1, 280}, {39, 3, 320},
                          {40, 1, 260}, {40, 3, 220}, {41, 1, 200}};
    fly_section("ufo", 33, 41, path, 1.0, {{33, 3.5}, {36, 3.25}}, FlyOptions{.end = std::nullopt});
}

void L11Eclipse::_wave() {
    BarPath wave = {{41, 1, 200}, {41, 3, 320}, {41, 4, 440}};
    for (int bar = 42; bar <= 44; ++bar) {
        for (int beat = 1; beat <= BAR_BEATS; ++beat)
            wave.push_back({double(bar), double(beat), beat % 2 ? 200.0 : 440.0});
    }
    wave.push_back({45, 1, 320});
    fly_section("wave", 41, 45, wave, 1.0, {{41, 2.0}, {43, 1.75}}, FlyOptions{.end = std::nullopt});
    size_portal(44, 4.75, true, 380.0);
    size_portal(48, 3, false, 320.0);

    BarPath small = {{45, 1, 320}};
    int i = 0;
    for (double t = 44 * BAR_BEATS + 2; t <= 47 * BAR_BEATS + 1.5 + 1e-9; t += 0.5, ++i) {
        const double bar = std::floor(t / BAR_BEATS) + 1;
        small.push_back({bar, t - (bar - 1) * BAR_BEATS + 1, i % 2 == 0 ? 260.0 : 380.0});
    }
    small.insert(small.end(), {{48, 3, 320}, {49, 1, 300}});
    fly_section("wave", 45, 49, small, 0.5, {{45, 3.0}, {45.5, 2.5}, {47, 2.25}, {48.25, 3.0}},
                FlyOptions{.lead = 2.0, .end = std::nullopt});
}

void L11Eclipse::_swing() {
    speed(49, 1, Speed::X2);
    // The window: a ceiling band, a slab and a post; the main route passes between the post and
    // the slab, coin 1's over the slab.
    solid(x_at(51, 4), 576, x_at(53, 3), CEIL);
    solid(x_at(52, 2), 384, x_at(53, 2), 448);
    solid(x_at(52, 3), 0, x_at(52, 3) + B, 2 * B);
    fly_section("swing", 49, 57, _swing_path(), 2.0, {{49, 3.5}},
                FlyOptions{.skip = {SkipRange{{51, 3}, {53, 4}}}, .end = Mode::CUBE});
}

void L11Eclipse::_cube3() {
    speed(57, 1, Speed::X3);
    mirror_portal(57, 3, true);
    _jump_w(57, 3, 44);
    _jump_w(58, 1, 44);
    dash_hop(58, 3, 0.0, 1.0, false, true, 110.0, 80.0);
    _jump_w(59, 3, 44);
    // A raised block the figure is teleported onto, and a slam from it.
    const ProbeResult p = probe(60, 1);
    solid(p.x - 24.0, 2 * B, x_at(60, 2.5) - 12.0, 3 * B);
    teleport(60, 1, RAISE_DY);
    _slam(60, 2, 60, 2.5, 61, 1);
    _coin_magenta();
    dash_hop(61, 3, 0.0, 1.0, false, true, 110.0, 80.0);
    mirror_portal(62, 1, false);
    _jump_w(62, 3, 44);
    _jump_w(63, 1, 44);
    _jump_w(63, 3, 44);
    _jump_w(64, 1, 44);
}

void L11Eclipse::_ship_mini() {
    size_portal(64, 4.75, true, 48.0);
    size_portal(72, 3, false, 140.0);
    gravity_portal(69, 1, true, 320.0);
    gravity_portal(71, 1, false, 320.0);
    const BarPath path = {{65, 1, 48},  {65, 3, 200}, {66, 1, 300}, {66, 3, 220}, {67, 1, 360}, {67, 3, 260},
                          {68, 1, 320}, {68, 3, 240}, {69, 1, 320}, {69, 3, 380}, {70, 1, 300}, {70, 3, 400},
                          {71, 1, 320}, {71, 3, 260}, {72, 1, 220}, {72, 3, 140}, {73, 1, 40}};
    const std::vector<GapStep> gaps = {{65, 2.5}, {66, 2.25}, {67, 2.0}, {71, 2.25}, {72, 3.0}};
    fly_section("ship", 65, 73, path, 1.0, gaps);
    _column_saws(65, 73, path, 1.0, gaps, {66, 67, 68, 70});
}

void L11Eclipse::_break3() {
    speed(73, 1, Speed::X2);
    _jump_w(73, 3, 38);
    step_up(74, 1, 1, 12);
    _jump_w(74, 3, 37);
    _jump_w(75, 3, 37);
    _jump_w(76, 1, 36);
}

void L11Eclipse::_dual_wave() {
    speed(77, 1, Speed::X3);
    _dual_portal(77, 2, true, 320.0);
    _dual_portal(84, 3, false, 320.0);
    BarPath path = {{77, 1, 40}, {77, 1.9, 320}, {77, 2.2, 320}, {77, 4, 150}};
    for (int bar = 78; bar <= 83; ++bar) {
        for (int beat = 1; beat <= BAR_BEATS; ++beat)
            path.push_back({double(bar), double(beat), beat % 2 ? 96.0 : 196.0});
    }
    path.insert(path.end(), {{84, 1, 150}, {84, 3, 320}, {85, 1, 40}});
    fly_section("wave", 77, 85, path, 1.0, {{77, 1.75}}, FlyOptions{.skip = {SkipRange{{77, 1}, {85, 1}}}});

    const double ys = _dual_axis(tick_of(77, 2) + 6);
    const double div_lo = ys - DIVIDER_HALF, div_hi = ys + DIVIDER_HALF;
    solid(x_at(77, 4), div_lo, x_at(84, 1), div_hi);
    const sim::ShipPilot guide = _guide(path, true);
    const double half = 1.75 * B / 2;
    for (double beats = 77 * BAR_BEATS; beats <= 82 * BAR_BEATS + 3.5 + 1e-9; beats += 0.5) {
        const double t = beats * beat_sec;
        const int bar = saturate_i32(std::floor(beats / BAR_BEATS)) + 1;
        const bool whole = std::abs(beats - std::round(beats)) < 1e-9;
        // In the rift bars the figure meets its columns on whole beats, the twin on half beats.
        const bool rift = bar == 79 || bar == 81 || bar == 83;
        const bool figure = !rift || whole, twin = !rift || !whole;
        const double x = x_at_tau(t);
        const auto [lo, hi] = _wave_spread(guide, t);
        const double f = std::floor((lo - half) / HALF_B) * HALF_B;
        const double c = std::ceil((hi + half) / HALF_B) * HALF_B;
        if (figure && f >= HALF_B) _column(x, 0, f);
        if (twin && f - TWIN_WIDER >= HALF_B) _column(x, 2 * ys - (f - TWIN_WIDER), CEIL);
        if (figure && div_lo - c >= HALF_B) _column(x, c, div_lo);
        if (twin && div_lo - (c + TWIN_WIDER) >= HALF_B) _column(x, div_hi, 2 * ys - (c + TWIN_WIDER));
    }
}

void L11Eclipse::_crown() {
    _jump_w(85, 3, 37);
    step_up(86, 1, 1, 14);
    _jump_w(86, 3, 36);
    _jump_w(87, 1, 36);
    _jump_w(87, 3, 35);
    _jump_w(88, 1, 36);
}

void L11Eclipse::_palette() {
    initial_colors({{"BG", "#0E0404"},
                    {"C2", "#3A0E0A"},
                    {"LINE", "#FF3D55"},
                    {"OBJ", "#140606"},
                    {"C1", "#B07E2B"},
                    {"C3", "#8A5A40"},
                    {"C4", "#FFD9A0"},
                    {"C5", "#2A1414"},
                    {"C6", "#B07E2B"},
                    {"C7", "#FF3D3D"}});
    const auto row = [](double bar, const char* bg, const char* c2, const char* line, const char* c1) {
        return PhaseRow{bar, {bg, c2, line, c1, c1}};
    };
    phase_table(
        {"BG", "C2", "LINE", "C1", "C6"},
        {row(9, "#140505", "#4E120C", "#FF3D55", "#FFB43D"), row(25, "#0A0303", "#2A0A08", "#CC3046", "#C88A30"),
         row(33, "#180606", "#601610", "#FF5A6E", "#FFC45C"), row(49, "#0A0303", "#2A0A08", "#CC3046", "#C88A30"),
         row(57, "#1C0707", "#721A12", "#FF6E80", "#FFD070"), row(73, "#050101", "#1A0504", "#A82638", "#8A5E20")});
    // Totality, and the light's return after it.
    phase_table({"BG", "C2", "LINE", "C1", "C6", "C5"},
                {PhaseRow{77, {"#000000", "#140202", "#FF7A8A", "#FFE0A0", "#FFE0A0", "#0A0404"}, 1.0},
                 PhaseRow{85, {"#140505", "#4E120C", "", "", "", "#2A1414"}, 4.0}});
    for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}, std::pair{57, 72}}) {
        beat_pulses(from, to, BeatPulses{.line_hex = "#FFB0BC", .beat_hex = "#FFE0A0"});
        for (int bar = from; bar <= to; ++bar) pulse(bar, 1, "C5", "#FF3D3D", 0.0, 0.0, 0.5);
    }
    zoom(25, 1, 0.8);
    zoom(33, 1, 0.9);
    zoom(57, 1, 1.0);
    zoom(77, 1, 0.8, 1.0);
    zoom(85, 1, 1.0);
    for (const int bar : {9, 33, 57, 77}) shockwave(bar, 0.7);
    screen_fx(57, 1, "chroma", 0.6, 0.5);
}

void L11Eclipse::_decor() {
    // The eclipse in five stages: in each, the moon's disc stands further over the sun, and from the
    // second on it moves on at the stage's start to where the next stage's disc begins.
    const double ss = K * 1.6;
    const double dw = 4.5 * B * ss;
    const int spans[] = {1, 9, 25, 49, 73};
    for (int i = 0; i < 5; ++i) {
        const double ax = 0.4 * x_at(spans[i], 1) + 700.0;
        deco_sprite("B3", "arch", ax, 4.5 * B, DecoOpts{.sx = ss, .sy = ss, .ch = "C6", .blend = "add", .alpha = 0.55});
        deco_sprite("B3", "sign3", ax - dw * (1.0 - 0.2 * i), 4.8 * B,
                    DecoOpts{.sx = ss * 1.1, .sy = ss * 1.1, .ch = "C5", .groups = {30 + i}, .alpha = 0.95});
        if (i > 0) move(spans[i], 1, 30 + i, 0.2 * dw / B, 0.0, 2.0);
    }

    // Standing stones that bob through the drops.
    for (const int bar : {9, 17, 33, 41, 57, 65}) {
        deco_sprite("B2", "prop1", 0.6 * x_at(bar, 1) + 900.0, 3 * B,
                    DecoOpts{.sx = K * 0.8, .sy = K * 0.8, .ch = "C5", .groups = {10}, .alpha = 0.8});
        move(bar, 1, 10, 0.0, 2.0, 16.0, "in_out");
        move(bar + 4, 1, 10, 0.0, -2.0, 16.0, "in_out");
    }

    // Beside coin 1's window.
    const double wx = x_at(51, 3);
    deco_sprite("B1", "prop2", wx, 5 * B, DecoOpts{.sx = K * 0.6, .sy = K * 0.6, .ch = "C5", .alpha = 0.5});
    deco_sprite("B1", "sign1", wx, 6 * B,
                DecoOpts{.sx = K * 0.5, .sy = K * 0.5, .ch = "C6", .blend = "add", .groups = {16}, .alpha = 0.6});
    for (int bar = 49; bar <= 53; ++bar) {
        for (const int beat : {1, 3}) pulse(bar, beat, 16, "#FFFFFF", 0.0, 0.0, 0.5);
    }

    _total_eclipse();
}

void L11Eclipse::_total_eclipse() {
    const double cx = 0.6 * x_at(79, 1) + 600.0, cy = 5 * B;
    const double radius = 3.2 * B, out = 0.75;
    for (int i = 0; i < 6; ++i) {
        const double a = i * 60.0;
        const double rad = det_radians(a);
        deco_sprite("B2", "sign2", cx + radius * det_cos(rad), cy + radius * det_sin(rad),
                    DecoOpts{.sx = K * 0.7,
                             .sy = K * 0.7,
                             .rot = a - 90.0,
                             .ch = "C1",
                             .blend = "add",
                             .groups = {20, 21 + i},
                             .alpha = 0.9});
        for (int bar = 77; bar <= 84; ++bar) {
            move(bar, 1, 21 + i, out * det_cos(rad), out * det_sin(rad), 2.0, "out");
            move(bar, 3, 21 + i, -out * det_cos(rad), -out * det_sin(rad), 2.0, "in");
        }
    }
    fade(1, 1, 20, 0.0, 0.0);
    fade(77, 1, 20, 1.0, 1.0);
    fade(85, 1, 20, 0.0, 4.0);
    for (int bar = 77; bar <= 84; ++bar) pulse(bar, 1, "C1", "#FFFFFF", 0.0, 0.0, 0.5);
    for (double x = x_at(78, 1); x < x_at(84, 1); x += 9 * B) {
        deco_sprite("B1", "fg", x, 288.0,
                    DecoOpts{.sx = K * 0.8, .sy = K * 0.5, .ch = "C6", .blend = "add", .alpha = 0.25});
    }
    screen_fx(85, 1, "glow", 0.8, 1.0);
}

QL_REGISTER_CHART("l11_eclipse", L11Eclipse);

}  // namespace quenlark::levels
