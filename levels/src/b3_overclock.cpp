// The third bonus level: all eight modes at every speed from X1 to X4, with press windows down to 21 ms
// and decoys that flash with the beat.

#include "b3_overclock.h"

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
using level::VT;
using sim::LevelData;
using sim::Mode;
using sim::Orb;
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale: every decor scale is a multiple of it.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const WORLD = "art/game/worlds/b3";
// The flight corridors' ceiling, the top of a false gate's upper pillar.
constexpr double GATE_CEIL = MainChart::CEIL;
// A false gate samples the guide at this many times, from this far before its first column to as far
// after its last; its pillars stand on lines this far apart and only when at least a block high.
constexpr int GATE_SAMPLES = 13;
constexpr double GATE_SAMPLE_MARGIN = 16.0;
constexpr double GATE_LINE = 32.0;
// Drop 2's and the final's wave gaps (blocks) by bar.
const std::vector<GapStep> W3_GAP = {{41, 1.75}, {45, 1.5}};
const std::vector<GapStep> W4_GAP = {{77, 2.25}, {80, 2.0}};
// A gate's pillars are kept free of corridor pillars from this long before it to this long after (beats).
constexpr double GATE_SKIP_BEFORE = 0.4;
constexpr double GATE_SKIP_AFTER = 0.6;
// Coin 0's stack: the orb's launch is stepped at most this often, and the player's bottom must reach
// the stack's top plus a little.
constexpr int STACK_STEPS = 200;
constexpr double STACK_TOP = 4 * B;
constexpr double STACK_BOTTOM = 2 * B;
constexpr double STACK_REACH = STACK_TOP + 6.0;
constexpr double STACK_COIN_Y = STACK_TOP + 32.0 + 4.0;
constexpr double STACK_DECOY_PITCH = 1.5 * B;

// Bars and beats count from 1 but the result counts from 0: with four-beat bars, 17:4 gives 16 * 4
// + 3 = 67.
double beats_of(double bar, double beat) { return (bar - 1) * ChartBuilder::BAR_BEATS + (beat - 1); }

/// A song position `beats` beats after bar:beat.
BarBeat after(double bar, double beat, double beats) { return BarBeat{bar, beat + beats}; }

}  // namespace

// The parts run in song order, because their probes read the flight that the parts before them
// have built. Two of them also leave data behind for `_make_coins`: `_break1` the ticks in
// `_robot_coin_ticks`, `_final` the pending coin in `_coin_specs`. So the coins can only be made
// after all the parts.
void B3Overclock::build_chart() {
    use_track("b3_overclock", "b3");
    title_key = "LVL_B3";
    difficulty = 10;
    set_tier("hard_demon");
    meta["world"] = "b3";
    section("intro", "intro", 1, 9);
    section("drop1", "drop", 9, 25);
    section("break1", "break", 25, 33);
    section("drop2", "drop", 33, 49);
    section("break2", "break", 49, 57);
    section("drop3", "drop", 57, 73);
    section("break3", "break", 73, 77);
    section("final", "drop", 77, 92);
    _palette();

    _intro();
    _drop1();
    _break1();
    _drop2();
    _break2();
    _drop3();
    _break3();
    _final();

    // The last section above ends at the same bar, so the two have to be moved together.
    finish_at(92, 1);
    checkpoint_grid({77, 85});
    _make_coins();
    level::AutoDecor::apply(*this, WORLD);
    _decor();
}

InputRoute B3Overclock::coin_route(const CoinSpec& spec) const {
    if (spec.full) return *spec.full;
    // The qualified name calls the builder's own rule directly; an unqualified call would come
    // back to this override and never end.
    return ChartBuilder::coin_route(spec);
}

// ---- families -----------------------------------------------------------------------------------

double B3Overclock::_jump_w(double bar, double beat, double w_ms, int64_t robot_hold, double bias_ms) {
    // The result is the x that `_trap` counts its decoys back from, negative when no row was
    // placed. `robot_hold` is given only in the robot part, `_break1`; elsewhere it stays at -1.
    return jump_w(bar, beat, w_ms, WindowRow::b3(robot_hold, bias_ms));
}

// Both ends are put on beat 1 of their bar, so a start inside a bar is written as a fractional bar
// number, as `_drop3` does with 69.25. The decoy group is handed over only with `fake_tips`, which
// the ship and the two waves set and the ufo and swing don't.
void B3Overclock::_fly(const std::string& kind, double bar_a, double bar_b, const BarPath& path, double every,
                       std::vector<GapStep> gaps, const FlyOptions& options, bool fake_tips) {
    corridor(kind, {bar_a, 1.0}, {bar_b, 1.0}, path,
             Corridor::b3_fly(every, std::move(gaps), options, fake_tips ? std::optional(FAKE_G) : std::nullopt));
}

void B3Overclock::_ball(double bar_a, double beat_a, double bar_b, double beat_b, const std::vector<BallFlip>& flips,
                        std::optional<Mode> end_mode) {
    // The decoy group goes in as an argument here, as it does in `_fly`, since these helpers do
    // their own drawing and don't pass through `_fake_vis`.
    ball_flips(bar_a, beat_a, flips, BallFlips::b3({bar_b, beat_b}, end_mode, ROW_BIAS_MS, FAKE_G));
}

// Translates the chart's short flip rows into the builder's flips. The `orb` flag decides whether
// a flip is made by an orb object or by a plain tap; the window is passed on unchanged.
void B3Overclock::_spider(double bar, double beat, const std::vector<Flip>& flips) {
    std::vector<SpiderFlip> out;
    out.reserve(flips.size());
    for (const Flip& f : flips) {
        out.push_back(SpiderFlip::window(f.bar, f.beat, f.w_ms, f.orb ? SpiderMove::ORB_OBJECT : SpiderMove::TAP));
    }
    spider_flips(bar, beat, out, SpiderFlips::b3(BIAS_MS));
}

void B3Overclock::_zig(BarPath& path, double bar_a, double beat_a, double bar_b, double beat_b, double lo,
                       double hi) const {
    // Extends the caller's path in place, so calls and hand-written points have to follow each
    // other in song order.
    zig(path, Zig::b3({bar_a, beat_a}, {bar_b, beat_b}, lo, hi));
}

// ---- decoys -------------------------------------------------------------------------------------

int32_t B3Overclock::_fake_vis(VT type, double x, double y, double w, double h, int32_t rot, int32_t param) {
    // The decoys drawn by this class go through here, which is what puts them in the one group
    // that the pulses in `_palette` flash. A decoy drawn another way would have to be given FAKE_G
    // itself, or it would not flash.
    return fake_vis(FAKE_G, type, x, y, w, h, rot, param);
}

void B3Overclock::_fake_spike(double cx, int row, int32_t rot, bool small) {
    // `cx` is the spike's centre and `row` counts blocks up from the floor, while the visual is
    // placed by its lower left corner; hence the half block taken off.
    _fake_vis(small ? VT::SPIKE_SMALL : VT::SPIKE, cx - B / 2, row * B, B, B, rot);
}

void B3Overclock::_fake_block(double x0, double y0, double x1, double y1) {
    // Like a solid's own visual: a slab under 48 px.
    _fake_vis(y1 - y0 < 48.0 ? VT::SLAB : VT::BLOCK, x0, y0, x1 - x0, y1 - y0);
}

void B3Overclock::_fake_orb(double cx, double cy, Orb t, double angle) {
    // The rotation is a whole number, so the angle is rounded, and the orb's kind travels in
    // `param`.
    _fake_vis(VT::ORB, cx - B / 2, cy - B / 2, B, B, saturate_i32(std::round(angle)), static_cast<int32_t>(t));
}

void B3Overclock::_fake_portal(double cx, int32_t sub, double cy) {
    // Takes its height from the real portals' hit height and is centred on `cy`, so callers can
    // pass the player's own height at that moment.
    _fake_vis(VT::PORTAL_MODE, cx - B / 2, cy - Tune::PORTAL_HIT_H / 2, B, Tune::PORTAL_HIT_H, 0, sub);
}

void B3Overclock::_trap(double bar, double beat, double w_ms, int n, double bias_ms) {
    const double first = _jump_w(bar, beat, w_ms, -1, bias_ms);
    // Without a real row there is nothing to lengthen, and the negative x would put the decoys
    // before the level's start. Otherwise their centres lie 1.5, 2.5, 3.5 and so on blocks before
    // `first`.
    if (first < 0.0) return;
    // The decoys extend the row backward: it looks longer than the jump that clears it.
    for (int k = 0; k < n; ++k) _fake_spike(first - (1.5 + k) * B, 0);
}

// Finds the heights the wave passes while it crosses the gate, widens that span by half the
// opening on both sides and builds real pillars outside it. The opening itself gets only a decoy.
// The path must already be complete, because the guide is made from it and not from a flown wave.
void B3Overclock::_fake_gate(const BarPath& path, double bar, double beat, double gap_rows, int columns) {
    const sim::ShipPilot guide = _guide(path, true);
    const double t = tau(bar, beat);
    const double x = x_at_tau(t);
    // The speed at the gate's start turns distances into times for all samples, so the speed must
    // not change within the gate.
    const double vx = Tune::vx(speed_at_tau(t));
    const double width = columns * B;
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (int k = 0; k < GATE_SAMPLES; ++k) {
        // Runs evenly from 16 px before the gate (k = 0) through its middle (k = 6) to 16 px after
        // it (k = 12).
        const double dx = -GATE_SAMPLE_MARGIN + (width + 2 * GATE_SAMPLE_MARGIN) * k / (GATE_SAMPLES - 1);
        const double y = guide.target(t + dx / vx);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    const double half = gap_rows * B / 2;
    // Rounding goes outward on both sides, so the opening can get wider than asked but never
    // narrower. With heights from 200 to 240 and a half opening of 48, 152 goes down to 128 and
    // 288 stays 288.
    const double lo = std::floor((lowest - half) / GATE_LINE) * GATE_LINE;
    const double hi = std::ceil((highest + half) / GATE_LINE) * GATE_LINE;
    if (lo >= B) solid(x, 0.0, x + width, lo);
    if (GATE_CEIL - hi >= B) solid(x, hi, x + width, GATE_CEIL);
    // Clamped to the floor and the ceiling, so that the filling does not stick out where the
    // opening reaches past them.
    _fake_block(x, std::max(lo, 0.0), x + width, std::min(hi, GATE_CEIL));
}

// ---- sections -----------------------------------------------------------------------------------

void B3Overclock::_intro() {
    _jump_w(3, 3, 110);
    // The low roof over six decoy spikes that the cube runs through.
    const double roof_x = x_at(3, 4.75);
    // Rounded up, so that the last column reaches at least to 4:4 and the roof does not end short
    // over the decoys.
    const int cols = saturate_i32(std::ceil((x_at(4, 4) - roof_x) / B));
    block(roof_x, 1, cols, 2);
    const double spikes_x = x_at(4, 1);
    for (int k = 0; k < 6; ++k) _fake_spike(spikes_x + 32.0 + k * B, 0);
    _jump_w(5, 1, 100);
    _jump_w(5, 3, 90);
    _jump_w(6, 1, 90);
    // Only drawn: the player stays a cube, and the jump at 8:3 is timed for that.
    _fake_portal(x_at(6, 3), LevelData::P_MODE_SHIP, 160.0);
    _jump_w(8, 3, 100);
}

void B3Overclock::_drop1() {
    speed(9, 1, Speed::X2);
    _jump_w(10, 1, WIDE + 5);
    {
        // Where a jump from 10:3 would peak.
        const ProbeResult p = probe(10, 3);
        const level::JumpProfile& prof = _jump_profile(p.spd, p.mini);
        // The route has no press at 10:3, between its jumps at 10:1 and 11:1, so the orb tempts
        // the player into an extra jump.
        _fake_orb(p.x + prof.apex_x, p.y + prof.apex_y, Orb::YELLOW);
    }
    _jump_w(11, 1, WIDE);
    _trap(11, 3, N_DROP1, 2);
    _jump_w(12, 1, N_DROP1);
    _trap(12, 3, N_DROP1, 3);
    _jump_w(13, 1, WIDE);
    // Has to come after the jump at 13:1, since its probe at 13:3 reads the flight up to there.
    // The main route has no press of its own until 15:1.
    _coin_stack();
    _trap(15, 1, N_DROP1, 3);
    _jump_w(15, 3, N_DROP1);
    _jump_w(16, 1, WIDE);

    BarPath ship = {{17, 1, 32}, {17, 2, 200}, {17, 3, 330}};
    // Fills the weave from 17:4 to 24:2, one point a beat, with heights 260, 320, 380, 320 over
    // each bar. For b = 68 the beat is 68 % 4 + 1 = 1 and the bar 17 + 1 = 18, which gives 260.
    // The tiny tolerance keeps the end point in.
    for (double b = beats_of(17, 4); b <= beats_of(24, 2) + 1e-9; b += 1.0) {
        const int beat = static_cast<int>(std::lround(b)) % BAR_BEATS + 1;
        const double bar = std::floor(b / BAR_BEATS) + 1;
        ship.push_back({bar, double(beat), beat == 1 ? 260.0 : beat == 3 ? 380.0 : 320.0});
    }
    ship.insert(ship.end(), {{24, 3, 100}, {24, 4, 32}, {25, 1, 32}});
    _fly("ship", 17, 25, ship, 1.0, {{17, 1.5}, {21, 1.25}},
         FlyOptions{.skip = {SkipRange{{17, 1}, {17, 3.5}}, SkipRange{{24, 2.5}, {25, 1}}},
                    .pattern = {"F", "G", "C", "G"},
                    .end = std::nullopt},
         true);
    // Comes after `_fly`, because the probe needs the ship's flight; the decoy then sits right on
    // the player's line.
    _fake_portal(x_at(22, 1), LevelData::P_MODE_CUBE, probe(22, 1).y);
}

// Builds the coin's side route from the main route's state at 13:3: a jump there, the orb at the
// top of that jump, then a landing on a stack that hangs over the main route. The stack's front is
// found by stepping the launch, so it moves along when the physics constants change.
void B3Overclock::_coin_stack() {
    const ProbeResult p = probe(13, 3);
    const level::JumpProfile& prof = _jump_profile(Speed::X2);
    const double vx = Tune::vx(Speed::X2);
    const int64_t t_jump = tick_of(13, 3);
    // The way to the jump's top divided by the speed is the rise time in seconds; dividing by the
    // tick length gives ticks. This is the press that takes the orb, so it must match the orb's
    // position below.
    const int64_t t_orb = t_jump + saturate_i64(std::round(prof.apex_x / vx / Tune::DT));
    const double ox = p.x + prof.apex_x, oy = p.y + prof.apex_y;
    orb(ox, oy, Orb::YELLOW);  // off the main route: only the coin's route takes it

    // The orb's launch, until the player's bottom clears the stack's top or the rise ends.
    std::optional<double> edge;
    double x = ox, y = oy, vy = Tune::ORB_V[static_cast<size_t>(Orb::YELLOW)];
    const double g = Tune::g(Speed::X2);
    for (int i = 0; i < STACK_STEPS; ++i) {
        // The velocity is changed before the position, so each step rises by the already reduced
        // speed. Swapping the two would make the rise higher and shift the stack's front.
        vy -= g * Tune::DT;
        x += vx * Tune::DT;
        y += vy * Tune::DT;
        if (y - Tune::HALF_OUT >= STACK_REACH) {
            // From the player's centre to its right side plus the face gap: the stack starts just
            // ahead of the player at the first step that is high enough, so its front is not hit.
            edge = x + Tune::HALF_OUT + FACE_GAP;
            break;
        }
        // From here the player only falls, so a stack not cleared by now cannot be cleared. The
        // height test comes first, so this step's height still counts.
        if (vy <= 0.0) break;
    }
    if (!edge) {
        _error("13:3: the coin orb cannot reach the stack");
        return;
    }
    const double end = x_at(14, 2.5);
    // Starts two blocks up, which leaves the floor below free for the main route; the decoys
    // further down stand in that passage.
    solid(*edge, STACK_BOTTOM, end, STACK_TOP);
    coin_alt(0, x_at(14, 1), STACK_COIN_Y, {RoutePress{t_jump, TAP_HOLD}, RoutePress{t_orb, TAP_HOLD}});
    for (double cx = *edge + 32.0; cx < end - 32.0; cx += STACK_DECOY_PITCH) _fake_spike(cx, 0);
}

void B3Overclock::_break1() {
    speed(25, 1, Speed::X1);
    mode_portal(25, 1, Mode::ROBOT);
    // From here to bar 32 each jump names its hold, because a robot's jump height depends on how
    // long the press lasts.
    _jump_w(25, 3, 90, TAP_HOLD);

    // The first step, made to look longer by a decoy block after it.
    {
        // The probe comes before the tap: it gives the state the jump starts from, and from that
        // come the hold for two rows and the x where the step may begin.
        const ProbeResult p = probe(26, 1);
        const int64_t hold = _robot_hold_for(p, 2);
        const double edge = _robot_edge(p, hold, 2);
        tap(26, 1, hold);
        // Rounded down, so the real step ends at or before 27:1. The decoy continues it for six
        // more blocks at the same height, where the robot drops through.
        const int cols = saturate_i32(std::floor((x_at(27, 1) - edge) / B));
        block(edge, 0, cols, 2);
        _fake_block(edge + cols * B, 0, edge + (cols + 6) * B, 2 * B);
    }
    _jump_w(26, 3, 70, TAP_HOLD);
    _jump_w(27, 3, 65, 30);

    // The floating ledge, made to look like a solid step by a decoy block under its start; coin 1
    // lies under it.
    {
        const ProbeResult p = probe(28, 1);
        const int64_t hold = _robot_hold_for(p, 3);
        const double edge = _robot_edge(p, hold, 3);
        tap(28, 1, hold);
        // The ledge is one block thick with two blocks of air below it. Coin 1's route runs
        // through that air, and through the decoy, which has no collision.
        solid(edge, 2 * B, x_at(29, 1.5), 3 * B);
        _fake_block(edge, 0, edge + 2 * B, 2 * B);
    }
    _jump_w(28, 3, 65, TAP_HOLD);
    // `_make_coins` finds these two presses by their exact start ticks. If the tap at 28:1 or the
    // jump at 28:3 is moved, this line has to follow, or the press stays in coin 1's route.
    _robot_coin_ticks = {tick_of(28, 1), tick_of(28, 3)};
    _jump_w(29, 3, 60, 30);
    _jump_w(30, 1, 60, TAP_HOLD);
    _jump_w(30, 3, 55, 40);
    _jump_w(31, 1, 55, TAP_HOLD);
    _jump_w(31, 3, 55, 30);
    _jump_w(32, 1, 60, TAP_HOLD);
}

void B3Overclock::_drop2() {
    speed(33, 1, Speed::X3);
    const double w = N_BALL;
    _ball(33, 1, 41, 1,
          {{33, 3, 60}, {34, 1, w}, {34, 3, 60}, {35, 1, w}, {35, 3, w}, {36, 1, w}, {36, 3, w}, {37, 1, w},
           {37, 2.5, 60}, {38, 1, w}, {38, 3, w}, {39, 1, w}, {39, 2.5, w}, {40, 1, 60}},
          std::nullopt);
    // Makes the wave that starts at 41:1 small; the portal at 48:3 ends that before the ufo
    // begins.
    size_portal(40, 4, true);

    BarPath wave = {{41, 1, 40}, {41, 2, 160}};
    _zig(wave, 41, 2, 45, 1, 160, 460);
    // Starts where the first zigzag stops. The corridor's gap also narrows at bar 45, by W3_GAP.
    _zig(wave, 45, 1, 48, 1.5, 150, 450);
    wave.insert(wave.end(), {{48, 2.5, 120}, {48, 3.5, 32}, {49, 1, 32}});
    portal_full(x_at(48, 3), LevelData::P_SIZE_NORMAL, 120.0);  // no probe: the wave is not flown yet
    const BarBeat gates[] = {{43, 3}, {45, 3}, {47, 1}};
    // The same gaps as W3_GAP has at bars 43, 45 and 47, so that a false gate is as wide as the
    // corridor around it. Change the two together.
    const double gate_gaps[] = {1.75, 1.5, 1.5};
    std::vector<SkipRange> skip = {SkipRange{{48, 1.75}, {49, 1}}};
    for (size_t i = 0; i < std::size(gates); ++i) {
        _fake_gate(wave, gates[i].bar, gates[i].beat, gate_gaps[i], 2);
        // Keeps the corridor's own pillars out of the gate: 43:3 gives 43:2.6 to 43:3.6. A beat
        // can fall below 1, as in 47:0.6 for the gate at 47:1, which counts back into the bar
        // before.
        skip.push_back({after(gates[i].bar, gates[i].beat, -GATE_SKIP_BEFORE),
                        after(gates[i].bar, gates[i].beat, GATE_SKIP_AFTER)});
    }
    _fly("wave", 41, 49, wave, 1.0, W3_GAP, FlyOptions{.skip = skip, .end = std::nullopt}, true);
}

void B3Overclock::_break2() {
    speed(49, 1, Speed::X2);
    const BarPath ufo = {{49, 1, 40},  {49, 3, 200}, {50, 1, 300}, {50, 3, 220}, {51, 1, 340}, {51, 3, 260},
                         {52, 1, 360}, {52, 3, 260}, {53, 1, 300}, {53, 3, 220}, {54, 1, 340}, {54, 3, 260},
                         {55, 1, 320}, {55, 3, 240}, {56, 1, 200}, {56, 3, 60},  {57, 1, 40}};
    mirror_portal(51, 1, true);
    // Ends the mirroring begun at 51:1, before the ufo's descent in bar 56.
    mirror_portal(55, 1, false);
    _fly("ufo", 49, 57, ufo, 2.0, {{49, 2.5}}, FlyOptions{.skip = {SkipRange{{56, 2}, {57, 1}}}, .end = std::nullopt});
    _fake_portal(x_at(53, 1), LevelData::P_MODE_WAVE, probe(53, 1).y);
}

void B3Overclock::_drop3() {
    speed(57, 1, Speed::X3);
    std::vector<Flip> flips = {{57, 3, WIDE}, {58, 1, WIDE}, {58, 2, NARROW}, {58, 3, NARROW}};
    for (int bar = 59; bar <= 63; ++bar) {
        // Fifteen narrow flips on beats 1 to 3, with beat 4 left as a rest. Only 59:3 and 63:1 are
        // made by orbs.
        for (int beat = 1; beat <= 3; ++beat) {
            const bool orb = (bar == 59 && beat == 3) || (bar == 63 && beat == 1);
            flips.push_back({double(bar), double(beat), NARROW, orb});
        }
    }
    flips.insert(flips.end(), {{64, 1, 40}, {64, 2, WIDE}, {64, 3, WIDE}});
    _spider(57, 1, flips);
    _fake_block(x_at(59, 1.5), 384, x_at(60, 1.5), 448);
    _fake_block(x_at(62, 1.5), 320, x_at(63, 1.5), 384);

    const BarPath swing1 = {{65, 1, 40},  {65, 3, 220}, {66, 1, 380}, {66, 3, 240},
                            {67, 1, 400}, {67, 3, 260}, {68, 1, 320}};
    _fly("swing", 65, 68, swing1, 2.0, {{65, 2.0}}, FlyOptions{.end = std::nullopt});
    {
        // Probed before the real orb is placed. The decoy has the same kind and angle but hangs
        // 1.3 blocks earlier, so a press at first sight comes too soon.
        const ProbeResult p = probe(68, 2);
        dash_orb_at(68, 2, 25.0, 0.75);
        _fake_orb(p.x - 1.3 * B, p.y, Orb::DASH_GREEN, 25.0);
    }
    {
        const ProbeResult p = probe(68, 3.5);
        _fake_orb(p.x + 0.8 * B, p.y + 1.2 * B, Orb::YELLOW);
    }
    // The shift is relative, so the current height is taken off the target: from 300 it is -80. It
    // ends at 220, the height at which the second swing path starts.
    teleport(69, 1, 220.0 - probe(69, 1).y);
    const BarPath swing2 = {{69, 2, 220}, {69, 4, 360}, {70, 2, 240}, {70, 4, 400}, {71, 2, 260},
                            {71, 4, 360}, {72, 2, 200}, {72, 3, 60},  {73, 1, 40}};
    // Bar 69.25 on beat 1 is one beat into bar 69, that is 69:2, the first point of `swing2`.
    _fly("swing", 69.25, 73, swing2, 2.0, {{69.25, 1.75}},
         FlyOptions{.skip = {SkipRange{{72, 2.5}, {73, 1}}}, .end = Mode::CUBE});
}

void B3Overclock::_break3() {
    speed(73, 1, Speed::X2);
    _jump_w(73, 3, 90);
    _jump_w(74, 1, 80);
    _jump_w(74, 3, 80);
    _jump_w(75, 1, 75);
    _jump_w(75, 3, 75);
    _jump_w(76, 1, 80);
    // Makes the player small for the final wave; the portal at 84:3 restores the size before the
    // cube takes over at bar 85.
    size_portal(76, 4, true);
}

void B3Overclock::_final() {
    speed(77, 1, Speed::X4);
    BarPath wave = {{77, 1, 40}, {77, 2, 160}};
    _zig(wave, 77, 2, 80, 1, 160, 500);
    _zig(wave, 80, 1, 81, 3, 140, 510);
    // The level stretch at 440 carries the main path over the upper slab, whose top is at 308.
    wave.insert(wave.end(), {{81, 3.5, 440}, {82, 4, 440}});
    _zig(wave, 82, 4.5, 84, 1, 130, 500);
    wave.insert(wave.end(), {{84, 1.5, 130}, {84, 3, 100}, {84, 4, 32}, {85, 1, 32}});

    // Two lanes: the main path takes the upper, coin 2 the lower, whose mouth a decoy block hides.
    const double lane_x0 = x_at(81, 4), lane_x1 = x_at(82, 4);
    // The two slabs leave an opening from 104 to 216. Its middle, (104 + 216) / 2 = 160, is the
    // height of coin 2 and of its detour.
    solid(lane_x0, 0, lane_x1, 104);
    solid(lane_x0, 216, lane_x1, 308);
    _fake_block(lane_x0 - B, 104, lane_x0 + B, 216);
    portal_full(x_at(84, 3), LevelData::P_SIZE_NORMAL, 120.0);  // no probe: the wave is not flown yet
    const BarBeat gates[] = {{79, 1}, {80, 3}};
    // Again the corridor's own gaps, from W4_GAP for bars 79 and 80.
    const double gate_gaps[] = {2.25, 2.0};
    // The first range keeps corridor pillars out of both lanes: they are fitted to the main path
    // and would block the lower one.
    std::vector<SkipRange> skip = {SkipRange{{81, 3.4}, {83, 1.4}}, SkipRange{{84, 1.5}, {85, 1}}};
    for (size_t i = 0; i < std::size(gates); ++i) {
        _fake_gate(wave, gates[i].bar, gates[i].beat, gate_gaps[i], 2);
        skip.push_back({after(gates[i].bar, gates[i].beat, -GATE_SKIP_BEFORE),
                        after(gates[i].bar, gates[i].beat, GATE_SKIP_AFTER)});
    }
    _fly("wave", 77, 85, wave, 1.0, W4_GAP, FlyOptions{.skip = skip, .end = Mode::CUBE}, true);

    const double coin_x = x_at(82, 2);
    coin(coin_x, 160, 2);
    // Needs the finished wave path, since the detour shares everything outside its stretch with
    // it.
    BarPath alt = detour_path(wave, {81, 3.1}, {83, 0.9}, {{81, 3.5, 160}, {82, 4, 160}, {82, 4.5, 160}});
    _coin_specs.push_back(PendingFlightCoin{2, coin_x, 160, tick_of(77, 1), std::move(alt), tick_of(81, 1), tick_of(85, 2)});

    // The cube at X4 in the normal size.
    _jump_w(85, 2, N_FINAL, -1, F_BIAS);
    _trap(85, 3.5, N_FINAL, 2, F_BIAS);
    _trap(86, 1, N_FINAL, 3, F_BIAS);
    // The false-orb hop: a decoy where the real orb seems to be, the real one later.
    jump(86, 3);
    {
        // Probed after the jump at 86:3, so the decoy lies on the hop's real arc, 0.4 beats before
        // the orb that counts.
        const ProbeResult p = probe(86, 3.35);
        _fake_orb(p.x, p.y, Orb::YELLOW);
    }
    orb_at(86, 3.75, Orb::YELLOW);
    // Follows the orb, because the orb decides where the hop lands.
    pit_to_landing(86, 3);
    _trap(87, 2, N_FINAL, 2, F_BIAS);
    _jump_w(88, 1, N_FINAL + 3, -1, F_BIAS);
    _jump_w(88, 3, N_FINAL + 3, -1, F_BIAS);
    _jump_w(89, 1, 90);
    step_up(89, 3, 1, 8);
    _jump_w(90, 3, 90);
    _jump_w(91, 1, 100);
}

// ---- coins --------------------------------------------------------------------------------------

void B3Overclock::_make_coins() {
    // Coin 1: without the ledge jump and the ledge row the robot runs under the ledge.
    InputRoute full;
    // Works on a copy, so the main route keeps the two presses that coin 1's route drops.
    for (const RoutePress& p : route) {
        if (std::find(_robot_coin_ticks.begin(), _robot_coin_ticks.end(), p.start) == _robot_coin_ticks.end()) {
            full.push_back(p);
        }
    }
    sim::sort_route(full);
    // HALF_OUT is the height of the player's centre when its bottom is on the floor, so the robot
    // meets the coin just by running.
    coin_full(1, x_at(29, 1), Tune::HALF_OUT, std::move(full));
    make_flight_coins(_coin_specs);
}

// ---- palette and decor --------------------------------------------------------------------------

void B3Overclock::_palette() {
    initial_colors({{"BG", "#050508"},
                    {"C2", "#160A18"},
                    {"LINE", "#9CFF3D"},
                    {"OBJ", "#07070A"},
                    {"C1", "#29E6FF"},
                    {"C3", "#3A3A48"},
                    {"C4", "#D8FFB0"},
                    {"C5", "#2A1830"},
                    {"C6", "#29E6FF"},
                    {"C7", "#FF3355"}});
    // C1 and C6 share one colour, so it is given once and entered twice. The order must match the
    // channel list below.
    const auto row = [](double bar, const char* bg, const char* c2, const char* line, const char* c1) {
        return PhaseRow{bar, {bg, c2, line, c1, c1}, 1.0};
    };
    phase_table({"BG", "C2", "LINE", "C1", "C6"}, {row(9, "#08060E", "#2A0A20", "#9CFF3D", "#FF3355"),
                                                   row(25, "#030305", "#10060E", "#7ACC30", "#1C9FB2"),
                                                   row(33, "#0A0812", "#3A0C2A", "#AEFF5C", "#29E6FF"),
                                                   row(49, "#030305", "#10060E", "#7ACC30", "#1C9FB2"),
                                                   row(57, "#0C0A16", "#4A1034", "#B8FF70", "#FF3355"),
                                                   row(73, "#000000", "#000000", "#6A9E2A", "#4D4D4D"),
                                                   row(77, "#000000", "#0A1A08", "#C4FF80", "#29E6FF")});
    const BeatPulses pulses{.line_hex = "#D8FFB0", .beat_hex = "#FFFFFF"};
    beat_pulses(9, 24, pulses);
    beat_pulses(33, 48, pulses);
    beat_pulses(57, 72, pulses);
    beat_pulses(77, 87, pulses);
    for (int bar = 78; bar <= 87; ++bar) color_hsv(bar, 1, "C1", 45.0, 0.0, 0.0, 1.0);
    // The decoys flash red on beat 1 and cyan on beat 3.
    for (int bar = 3; bar <= 87; ++bar) {
        pulse(bar, 1, FAKE_G, "#FF3355", 0.0, 0.0, 0.12);
        pulse(bar, 3, FAKE_G, "#29E6FF", 0.0, 0.0, 0.12);
    }
    // Each wider view in a drop is followed by a return to 1.0; in the final that comes at bar 85,
    // where the cube starts.
    const std::pair<int, double> zooms[] = {{17, 0.9}, {25, 1.0}, {33, 0.85}, {49, 1.0},
                                            {57, 0.9}, {73, 1.0}, {77, 0.8},  {85, 1.0}};
    for (const auto& [bar, z] : zooms) zoom(bar, 1, z);
    for (const int bar : {9, 33, 57, 77}) {
        shockwave(bar, 0.8);
        screen_fx(bar, 1, "glitch", 0.8, 0.5);
    }
    screen_fx(77, 1, "chroma", 0.8, 1.0);
}

void B3Overclock::_decor() {
    const int beam_bars[] = {9, 17, 25, 33, 41, 49, 57, 65, 73, 77, 81, 85};
    for (const int bar : beam_bars) {
        const double gx = x_at(bar, 1);
        // The factor on `gx` belongs to the layer: 0.4 for B3, 0.6 for B2 and 1 for T1. The signs
        // below use the same factors, so sprites meant for the same bar stay near each other.
        deco_sprite("B3", "beam", 0.4 * gx + 700.0, 0,
                    DecoOpts{.sx = 0.8, .sy = 1.0, .ch = "C7", .blend = "add", .groups = {20}, .alpha = 0.3});
        deco_sprite("B2", "prop1", 0.6 * gx + 900.0, 0,
                    DecoOpts{.sx = K, .sy = K, .ch = "C5", .groups = {21}, .alpha = 0.85});
        deco_sprite("T1", "fg", gx + 600.0, 448,
                    DecoOpts{.sx = K, .sy = K, .ch = "C6", .blend = "add", .groups = {22}, .alpha = 0.15});
    }
    for (const int bar : {9, 25, 33, 49, 57, 73, 77}) {
        pulse(bar, 1, 20, "#FFFFFF", 0.0, 0.25, 1.0);
        move(bar, 1, 21, 0.0, 0.6, 2.0, "out");
        // Takes back the rise from beat 1. The moves of groups 21 and 22 each sum to zero, as the
        // groups would otherwise drift further with every listed bar.
        move(bar, 3, 21, 0.0, -0.6, 2.0, "in_out");
        move(bar, 1, 22, -6.0, 0.0, 2.0, "linear");
        move(bar, 3, 22, 6.0, 0.0, 0.1, "linear");
    }
    for (int j = 0; j < 24; ++j) {
        const int bar = 9 + 3 * j;
        const double gx = x_at(bar, 1);
        const bool near = j % 2 == 0;
        // Signs alternate between the two layers and are spread by up to 420 px, so they don't
        // line up in even steps.
        const double x = (near ? 0.6 : 0.4) * gx + 500.0 + (j % 4) * 140.0;
        deco_sprite(near ? "B2" : "B3", j % 3 == 0 ? "sign1" : "sign2", x, (4.5 + (j % 3) * 1.2) * B,
                    DecoOpts{.sx = K, .sy = K, .ch = "C1", .blend = "add", .groups = {10 + j % 4}, .alpha = 0.45});
    }
    // The signs twitch on beat 4 of the drops' bars.
    for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}, std::pair{57, 72}, std::pair{77, 87}}) {
        for (int bar = from; bar <= to; ++bar) {
            // One of the four sign groups twitches per bar, in turn: in bar 9 it is group 11,
            // which moves by 1 at 9:4 and back at 10:1.
            const int32_t group = 10 + bar % 4;
            const double dx = bar % 2 == 1 ? 1.0 : -1.0;
            move(bar, 4, group, dx, 0.0, 0.1, "linear");
            move(bar + 1, 1, group, -dx, 0.0, 0.1, "linear");
        }
    }
    for (const int32_t group : {10, 11, 12, 13, 20, 21, 22}) {
        // Dims the scenery for the break, whose palette row is nearly black, and restores it as
        // the final starts.
        fade(73, 1, group, 0.1, 1.0);
        fade(77, 1, group, 1.0, 1.0);
    }
    // Over the robot steps and coin 1, and beside coin 0's stack.
    deco_sprite("B1", "prop2", x_at(27, 4), 0,
                DecoOpts{.sx = 0.45, .sy = 0.45, .ch = "C6", .blend = "add", .groups = {16}, .alpha = 0.5});
    for (int bar = 26; bar <= 29; ++bar) {
        for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 16, "#FFFFFF", 0.0, 0.0, 0.5);
    }
    deco_sprite("B1", "prop3", x_at(13, 4), 128, DecoOpts{.sx = 0.5, .sy = 0.5, .ch = "C1", .blend = "add", .alpha = 0.3});
    screen_fx(88, 1, "glow", 0.6, 4.0);
}

// The id is the same string as the one given to `use_track` in `build_chart`.
QL_REGISTER_CHART("b3_overclock", B3Overclock);

}  // namespace quenlark::levels
