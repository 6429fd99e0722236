// The tenth main level: a storm in six modes at speeds rising to X4, ending in a lightning strike that
// opens a two-lane swing finale.

#include "l10_storm_front.h"

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "sim/tune.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenlark::levels {
namespace {

using level::BarPath;
using level::CameraOptions;
using level::DecoOpts;
using level::FlyOptions;
using level::SkipRange;
using sim::Mode;
using sim::Orb;
using sim::Pad;
using sim::Speed;
using sim::Tune;

// One block is 64 units, which is why the ledge of coin 0, from LEDGE_BOTTOM to LEDGE_BOTTOM + B,
// spans y 256 to 320.
constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale: every decor scale is a multiple of it.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const WORLD = "art/game/worlds/w10";
// `_black_slam` follows the pad's arc for one second.
constexpr int64_t SLAM_TRACE_TICKS = 240;
// The slab of a slam: its x past the last high point of the arc, and three blocks long.
constexpr double SLAM_RISE_MARGIN = 8.0;
// The slammed figure's top must stay at least this far below the slab's underside.
constexpr double SLAM_HIGH_MARGIN = 4.0;
// Trace samples come at discrete ticks, so any sample within this x distance of the chosen point
// counts as being at the slab.
constexpr double SLAM_NEAR_X = 3.0;
constexpr int SLAM_SLAB_BLOCKS = 3;
// Coin 0's ledge: y 256 to 320, its underside where the upside-down figure runs.
constexpr double LEDGE_BOTTOM = 256.0;
// The small wave's zigzag: every half-beat leg inside a bar climbs or falls at this slope.
constexpr double ZIG_SLOPE = 1.7;

}  // namespace

// The sections are laid in bar order because several of them probe the player's position and build
// on what is already placed. _break1 must also run before the coin 1 call below, since it fills
// _coin2_alt.
void L10StormFront::build_chart() {
    use_track("l10_storm_front", "w10");
    title_key = "LVL_L10";
    difficulty = 7;
    set_tier("insane");
    meta["world"] = "w10";
    // The end bar is exclusive and equals the next section's start: drop1 from 9 to 25 covers bars
    // 9 to 24, the same bars that _palette gives beat pulses.
    section("intro", "intro", 1, 9);
    section("drop1", "drop", 9, 25);
    section("break1", "break", 25, 33);
    section("drop2", "drop", 33, 49);
    section("break2", "break", 49, 57);
    section("drop3", "drop", 57, 73);
    section("final", "final", 73, 81);
    // Every speed first, so that every bar:beat x is final from the start.
    speed(9, 1, Speed::X2);
    speed(33, 1, Speed::X3);
    speed(49, 1, Speed::X4);
    speed(57, 1, Speed::X3);
    speed(73, 1, Speed::X4);
    _palette();

    _intro();
    _drop1();
    _break1();
    _drop2();
    _break2();
    _drop3();
    _final();

    finish_at(80, 3);
    // Coin 1 over the slab of the first swing; its run sees the whole level.
    coin_fly(1, x_at(28, 3), 544, {27, 2}, {57, 2}, 25, _coin2_alt);
    checkpoint_grid();
    level::AutoDecor::apply(*this, WORLD);
    _decor();
}

// Every windowed jump in this level goes through here, so they all share the l09 window row. w_ms
// is the timing window asked for; robot_hold matters to the robot jumps of _drop3, which pass
// their own holds.
double L10StormFront::_jump_w(double bar, double beat, double w_ms, int64_t robot_hold) {
    return jump_w(bar, beat, w_ms, WindowRow::l09(robot_hold));
}

// ---- own operations -----------------------------------------------------------------------------

void L10StormFront::_black_slam(double bar, double beat, double clear) {
    // Builds a pad, a black orb 0.375 beats later and a slab that blocks the pad's plain arc while
    // the slammed route passes beneath. The slab's place is measured from two traces of the same
    // second, one without the orb and one with it.
    const std::string at = label(bar, beat);
    const ProbeResult p = probe(bar, beat);
    if (!p.on_ground) {
        _error("%s: _black_slam needs the player on the ground", at.c_str());
        return;
    }
    // The probe gives the figure's centre, so half its size below that is the surface it stands
    // on. All heights below are measured upwards from this surface.
    const double h = p.half;
    const double surface = p.y - h;
    const int64_t t0 = tick_of(bar, beat);
    pad_at(bar, beat);
    // This trace has to be taken after the pad is placed and before the orb is. With the orb
    // already there, both traces would follow the same slammed path and the slab could not be
    // placed against the plain arc.
    const std::vector<TracePoint> arc = _trace(t0, t0 + SLAM_TRACE_TICKS);
    const ProbeResult o = probe(bar, beat + 0.375);
    orb_at(bar, beat + 0.375, Orb::BLACK);
    const std::vector<TracePoint> slam = _trace(t0, t0 + SLAM_TRACE_TICKS);

    // Where the pad's arc alone is last high above the slab's underside, past the orb.
    std::optional<double> xc;
    // Each match overwrites xc, so the last high sample wins. With the surface at 0 and clear at
    // 128, the figure's underside must be above 136 to count. Samples up to the orb are ignored,
    // since both routes share that stretch.
    for (const TracePoint& s : arc) {
        if (s.x > o.x && s.y - h > surface + clear + SLAM_RISE_MARGIN) xc = s.x;
    }
    // The pad and the orb are already in the chart at this point; only the slab is left out.
    if (!xc) {
        _error("%s: _black_slam arc never rises over the slab", at.c_str());
        return;
    }
    // With the surface at 0 and clear at 128, the figure's top may reach 124 here. Each sample
    // above that is reported, and the slab is still placed afterwards.
    for (const TracePoint& s : slam) {
        if (std::abs(s.x - *xc) <= SLAM_NEAR_X && s.y + h > surface + clear - SLAM_HIGH_MARGIN) {
            _error("%s: _black_slam slam is still high at the slab (y %.0f)", at.c_str(), s.y);
        }
    }
    // The slab starts half a figure past xc, so a centre at 1000 with a half size of 30 puts it
    // from 1030 to 1222. It is one block thick.
    solid(*xc + h, surface + clear, *xc + h + SLAM_SLAB_BLOCKS * B, surface + clear + B);
}

// The coin's route jumps at 14:1, presses a spider orb at the top of that jump, runs along the
// ledge's underside through the coin and leaves by the spider pad. It depends on where the player
// stands at 14:1, so _drop1 calls it only after placing the spider orb at 13:1.5.
void L10StormFront::_coin_one() {
    const ProbeResult p = probe(14, 1);
    if (!p.on_ground) {
        _error("14:1: coin 1 needs the player on the ground");
        return;
    }
    const level::JumpProfile& prof = _jump_profile(p.spd, false);
    const double ox = p.x + prof.apex_x, oy = p.y + prof.apex_y;
    orb(ox, oy, Orb::SPIDER);  // off the main route: only the coin's route takes it
    const double pad_x = x_at(14, 3.75);
    // The ledge begins 40 units before the orb and ends 48 past the pad, so both lie within its
    // length.
    solid(ox - 40.0, LEDGE_BOTTOM, pad_x + 48.0, LEDGE_BOTTOM + B);
    pad(pad_x, LEDGE_BOTTOM, Pad::SPIDER, true);
    const int64_t t = tick_of(14, 1);
    // Distance over speed gives seconds, and dividing by the tick length gives ticks. An apex 120
    // units ahead at 600 units a second takes 0.2 s, or 48 ticks at 240 a second. The second press
    // then lands on the orb at the apex.
    const int64_t top = t + saturate_i64(std::round(prof.apex_x / Tune::vx(p.spd) / Tune::DT));
    coin_alt(0, x_at(14, 2.75), LEDGE_BOTTOM - Tune::HALF_OUT, {RoutePress{t, TAP_HOLD}, RoutePress{top, TAP_HOLD}});
}

// ---- sections -----------------------------------------------------------------------------------

void L10StormFront::_intro() {
    // The jump windows tighten through the intro, from 150 at 3:3 down to 110 at 8:1.
    step_up(3, 1, 1, 4);
    _jump_w(3, 3, 150);
    _jump_w(4, 1, 130);
    pad_roof(4, 3, 3, 6);
    _jump_w(5, 1, 130);
    _jump_w(5, 3, 120);
    // The first green orb flips gravity, the second flips it back, over the pit.
    jump(6, 1);
    orb_at(6, 1.5, Orb::GREEN);
    orb_at(6, 2.5, Orb::GREEN);
    pit_to_landing(6, 1);
    _jump_w(7, 1, 115);
    _jump_w(7, 3, 110);
    _jump_w(8, 1, 110);
}

// Jumps fill bars 10 to 16 and two waves fill bars 17 to 24. The first wave's path ends at 21:1 on
// y 320 and the small wave's path starts there, so the two heights must change together.
void L10StormFront::_drop1() {
    _jump_w(10, 1, 85);
    _jump_w(10, 3, 70);
    _black_slam(11, 1);
    _jump_w(11, 3, 70);
    // Upside down under a solid from 11:4, back to the floor by a spider orb.
    solid(x_at(11, 4), 320, x_at(13, 2.5), 384);
    // The portal takes its height from the probe, so it sits on the player's own path at 12:1.
    gravity_portal(12, 1, true, probe(12, 1).y);
    _jump_w(12, 3, 70);
    jump(13, 1);
    orb_at(13, 1.5, Orb::SPIDER);
    _coin_one();
    _jump_w(15, 1, 70);
    _jump_w(15, 3, 65);
    _jump_w(16, 1, 85);

    // Each point is bar, beat and height.
    const BarPath wave = {{17, 1, 48},  {17, 3, 300}, {18, 1, 180}, {18, 2, 400}, {18, 3, 240},
                          {18, 4, 420}, {19, 1, 260}, {19, 2, 440}, {19, 3, 260}, {19, 4, 420},
                          {20, 1, 240}, {20, 2, 400}, {20, 3, 220}, {20, 4, 360}, {21, 1, 320}};
    fly_section("wave", 17, 21, wave, 1.0, {{17, 2.5}, {19, 2.0}}, FlyOptions{.end = std::nullopt});
    // The figure shrinks half a beat before the small wave's path begins at 21:1.
    size_portal(20, 4.5, true);
    const BarPath small = {{21, 1, 320}, {21, 4, 320}, {22, 1, 200}, {22, 2, 460}, {22, 3, 180},
                           {22, 4, 440}, {23, 1, 200}, {23, 2, 480}, {23, 3, 220}, {23, 4, 460},
                           {24, 1, 240}, {24, 2, 420}, {24, 3, 300}, {25, 1, 300}};
    fly_section("wave", 21, 25, small, 1.0, {{21, 3.0}, {22, 2.5}, {23, 2.0}},
                FlyOptions{.skip = {SkipRange{{24, 2.5}, {25, 1}}}, .end = std::nullopt});
    // The return to full size falls inside the skipped range 24:2.5 to 25:1, so moving the portal
    // means checking that range too.
    size_portal(24, 3, false);
}

void L10StormFront::_break1() {
    // The roof of coin 1's lane.
    solid(x_at(28, 1.5), 384, x_at(29, 1), 448);
    // Bars 25 to 32 are written out with turns on beats 1 and 3; the loop below then adds a turn
    // on every beat up to bar 40.
    BarPath swing = {{25, 1, 100}, {25, 3, 300}, {26, 1, 220}, {26, 3, 380}, {27, 1, 240}, {27, 3, 360},
                     {28, 1, 220}, {28, 3, 200}, {29, 1, 220}, {29, 3, 380}, {30, 1, 240}, {30, 3, 400},
                     {31, 1, 240}, {31, 3, 380}, {32, 1, 240}, {32, 3, 380}};
    for (int bar = 33; bar <= 40; ++bar) {
        // The swing narrows halfway: 250 to 370 in bars 33 to 36, then 270 to 350 in bars 37 to
        // 40. Odd beats take the low height and even beats the high one.
        const double low = bar <= 36 ? 250.0 : 270.0, high = bar <= 36 ? 370.0 : 350.0;
        for (int beat = 1; beat <= BAR_BEATS; ++beat) swing.push_back({double(bar), double(beat), beat % 2 ? low : high});
    }
    swing.push_back({41, 1, 310});
    // The second skipped range, 27:3.5 to 29:2.5, spans the hand-placed slab of coin 1's lane.
    fly_section("swing", 25, 41, swing, 1.0, {{25, 5.0}, {33, 4.0}, {37, 3.0}},
                FlyOptions{.skip = {SkipRange{{25, 1}, {27, 1}}, SkipRange{{27, 3.5}, {29, 2.5}}}, .end = std::nullopt});
    // The detour passes over the slab, whose top is at 448, while the main path stays below its
    // underside at 384. Its point at 28:3 has the same height, 544, as the coin placed in
    // build_chart.
    _coin2_alt = detour_path(swing, {27, 3}, {29, 3}, {{28, 1, 540}, {28, 3, 544}, {29, 1, 540}});
}

void L10StormFront::_drop2() {
    size_portal(40, 4.5, true);
    // A zigzag about each bar's centre whose legs inside a bar keep the slope at any tempo.
    const double centres[] = {320, 320, 300, 330, 310, 330, 300, 320};
    // A leg lasts half a beat and spans twice amp. With 0.4 s beats at 600 units a second it
    // covers 120 units, climbs 1.7 times that, 204, and so amp is 102. The speed must match the
    // one set for these bars in build_chart.
    const double amp = ZIG_SLOPE * 0.5 * beat_sec * Tune::vx(Speed::X3) * 0.5;
    BarPath wave = {{41, 1, 310}, {41, 3, 320}};
    int i = 0;
    for (int bar = 41; bar <= 48; ++bar) {
        // Bar 41 starts at 3.5 because its first two points are already in the path, and bar 48
        // stops at 2 to leave room for the level exit at 300. The index i runs on across bars, so
        // high and low keep alternating over each bar line.
        for (double beat = bar == 41 ? 3.5 : 1.0; beat <= (bar == 48 ? 2.0 : 4.5); beat += 0.5, ++i) {
            const double c = centres[bar - 41];
            // A leg that crosses a bar line also takes up the change of centre. From bar 45 to bar
            // 46 the centre rises from 310 to 330, so with amp at 102 that leg falls 184 instead
            // of 204.
            wave.push_back({double(bar), beat, i % 2 == 0 ? c + amp : c - amp});
        }
    }
    wave.insert(wave.end(), {{48, 3, 300}, {49, 1, 300}});
    fly_section("wave", 41, 49, wave, 1.0, {{41, 2.0}, {45, 1.75}, {47, 1.5}},
                FlyOptions{.skip = {SkipRange{{48, 1.5}, {49, 1}}}, .end = std::nullopt});
    size_portal(48, 3, false);
}

// The ship comes down to y 32 by 56:4 and holds it to 57:1. This is the one flight here that names
// an end mode, because _drop3 continues with robot jumps.
void L10StormFront::_break2() {
    const BarPath ship = {{49, 1, 300}, {50, 1, 300}, {51, 1, 220}, {52, 1, 340}, {53, 1, 240}, {54, 1, 360},
                          {55, 1, 260}, {56, 1, 180}, {56, 3, 60},  {56, 4, 32},  {57, 1, 32}};
    fly_section("ship", 49, 57, ship, 2.0, {{49, 3.5}},
                FlyOptions{.skip = {SkipRange{{56, 2}, {57, 1}}}, .end = Mode::ROBOT});
}

void L10StormFront::_drop3() {
    _jump_w(57, 3, 85, TAP_HOLD);
    robot_step(58, 1, 2, 3, RobotStep::l06(20));
    _jump_w(58, 3, 65, 30);
    robot_saw(59, 1, RobotSaw::l12(30, sim::Saw::SMALL));
    _jump_w(59, 3, 60, 50);
    // The same slam as in drop 1 works for the robot because its heights and slab come from the
    // probe and the traces.
    _black_slam(60, 1);
    robot_step(60, 3, 3, 2, RobotStep::l06(30));
    _jump_w(61, 1, 60, 24);
    robot_saw(61, 3, RobotSaw::l12(TAP_HOLD, sim::Saw::MEDIUM));
    _jump_w(62, 1, 60, 40);
    robot_step(62, 3, 1, 3, RobotStep::l06(20));
    _jump_w(63, 1, 55, 30);
    robot_saw(63, 3, RobotSaw::l12(40, sim::Saw::SMALL));
    _jump_w(64, 1, 60, TAP_HOLD);

    // The spider flips on every beat but the run's first two and two rests; the final's swing portal
    // ends it.
    std::vector<SpiderFlip> flips;
    for (int bar = 65; bar <= 72; ++bar) {
        for (int beat = 1; beat <= BAR_BEATS; ++beat) {
            // The rests at 68:3 and 72:3 last to the end of their bars. The second one leaves the
            // blackout of _strike at 72:4 without a flip.
            if ((bar == 65 && beat <= 2) || ((bar == 68 || bar == 72) && beat >= 3)) continue;
            const bool wide = bar <= 68;
            // The first four bars use the wider pair of values, 45 and 55; the last four tighten
            // to 24 and 32.
            flips.push_back(SpiderFlip::sides(bar, beat, wide ? 45 : 24, wide ? 55 : 32));
        }
    }
    spider_flips(65, 1, flips, SpiderFlips::l10());
}

void L10StormFront::_final() {
    // Two lanes: the main route takes the lower, coin 2 the upper.
    solid(x_at(74, 1), 0, x_at(75, 1), 48);
    // This block divides the lanes. The lower one is open from 48 to 272 with its middle at 160,
    // the upper from 400 to 560 with its middle at 480; the main path and the detour hold exactly
    // those heights through bar 74.
    solid(x_at(74, 1), 272, x_at(75, 1), 400);
    solid(x_at(74, 1), 560, x_at(75, 1), CEIL);
    const BarPath swing = {{73, 1, 40},  {73, 3, 200}, {73, 4, 190}, {74, 1, 160}, {74, 3, 160}, {75, 1, 160},
                           {75, 2, 300}, {75, 3, 220}, {75, 4, 340}, {76, 1, 220}, {76, 2, 340}, {76, 3, 220},
                           {76, 4, 330}, {77, 1, 280}, {78, 1, 360}, {79, 1, 260}, {80, 1, 320}, {81, 1, 300}};
    // The skipped range reaches past the lane blocks on both sides, which stand from 74:1 to 75:1.
    fly_section("swing", 73, 81, swing, 1.0, {{73, 3.5}, {75, 3.0}, {77, 6.0}},
                FlyOptions{.skip = {SkipRange{{73, 3.5}, {75, 1.5}}}, .end = std::nullopt});
    // The upper route leaves the main path after 73:1 and is back on it by 75:2.
    const BarPath alt =
        detour_path(swing, {73, 1}, {75, 2}, {{73, 3, 300}, {73, 4, 460}, {74, 1, 480}, {74, 3, 480}, {75, 1, 480}});
    coin_fly(2, x_at(74, 3), 480, {73, 2}, {81, 1}, 73, alt);
}

// ---- palette and decor --------------------------------------------------------------------------

void L10StormFront::_palette() {
    initial_colors({{"BG", "#0A0E18"},
                    {"C2", "#1C2434"},
                    {"LINE", "#3D7BFF"},
                    {"OBJ", "#0C1220"},
                    {"C1", "#C8D8FF"},
                    {"C3", "#6C7A96"},
                    {"C4", "#C8D8FF"},
                    {"C5", "#1A2232"},
                    {"C6", "#C8D8FF"},
                    {"C7", "#DCE6FF"}});
    // The colours must follow the channel order given to phase_table. The last one is used twice,
    // so C1 and C6 always change to the same colour.
    const auto row = [](double bar, const char* bg, const char* c2, const char* line, const char* c1) {
        return PhaseRow{bar, {bg, c2, line, c1, c1}};
    };
    phase_table({"BG", "C2", "LINE", "C1", "C6"}, {row(9, "#0C1220", "#243048", "#3D7BFF", "#C8D8FF"),
                                                   row(25, "#070A12", "#161C2A", "#3060CC", "#8C9CC0"),
                                                   row(33, "#0E1628", "#2A3A58", "#5A8CFF", "#DCE6FF"),
                                                   row(49, "#060810", "#121826", "#3060CC", "#8C9CC0"),
                                                   row(57, "#101A30", "#304468", "#6E9AFF", "#E6EEFF"),
                                                   row(73, "#121E38", "#384E78", "#82A8FF", "#FFFFFF")});
    const BeatPulses pulses{.line_hex = "#A8C4FF", .beat_hex = "#FFFFFF"};
    beat_pulses(9, 24, pulses);
    beat_pulses(33, 48, pulses);
    beat_pulses(57, 72, pulses);
    // The pulses follow the swing's turns: beats 1 and 3 in these bars, then every beat in bars 33
    // to 40 below.
    for (int bar = 25; bar <= 32; ++bar) {
        for (const int beat : {1, 3}) pulse(bar, beat, "C6", "#FFFFFF", 0.0, 0.0, 0.4);
    }
    for (const auto& [from, to] : {std::pair{33, 40}, std::pair{73, 76}}) {
        for (int bar = from; bar <= to; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, "C6", "#FFFFFF", 0.0, 0.0, 0.4);
        }
    }
    zoom(9, 1, 1.0);
    zoom(17, 1, 0.9);
    zoom(25, 1, 0.85);
    zoom(41, 1, 0.9);
    // The tilt set here is taken back to 0 at 57:1, where the robot part begins.
    camera(49, 1, CameraOptions{.zoom = 0.75, .rot = 4.0});
    camera(57, 1, CameraOptions{.zoom = 0.9, .rot = 0.0});
    zoom(65, 1, 0.95);
    zoom(73, 1, 0.8, 1.0);
    for (const int bar : {9, 33, 57}) shockwave(bar, 0.7);
}

void L10StormFront::_decor() {
    // Lightning in the sky on the off-beats of the drops.
    toggle(1, 1, 9, false);
    for (double x = x_at(9, 1); x < x_at(73, 1); x += 22 * B) {
        // Sprites on B3 are placed at 0.4 of the level's x and those on B2 at 0.6, while B1 uses
        // it unscaled. The 22-block step of 1408 units therefore becomes about 563 on this layer.
        deco_sprite("B3", "sign1", 0.4 * x + 600.0, 3 * B,
                    DecoOpts{.sx = K * 1.6, .sy = K * 1.6, .ch = "C7", .blend = "add", .groups = {9}, .alpha = 0.5});
    }
    for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}, std::pair{57, 72}}) {
        for (int bar = from; bar <= to; ++bar) {
            for (const double beat : {2.0, 4.0}) {
                toggle(bar, beat, 9, true);
                toggle(bar, beat + 0.5, 9, false);
            }
        }
    }

    // Wind mills whose rotors turn about their middles.
    const int mill_bars[] = {9, 13, 19, 35, 39, 45, 59, 63};
    const double m = K * 0.9;
    // Each mill needs its own group because each turns about its own point. The eight mills take
    // groups 10 to 17, and 18 to 22 are used further down, so a ninth mill would collide with the
    // beam.
    int32_t group = 10;
    for (const int bar : mill_bars) {
        const double x = 0.6 * x_at(bar, 1) + 900.0;
        deco_sprite("B2", "prop2", x, 0, DecoOpts{.sx = m, .sy = m, .ch = "C5", .groups = {group}, .alpha = 0.8});
        // One half turn is added per bar, from two bars before the mill's bar to five after it.
        // Linear easing keeps the speed even where one turn hands over to the next.
        for (int b = bar - 2; b <= bar + 5; ++b) rotate(b, 1, group, 180.0, 4.0, x, 5.75 * B * m * 1.5 * 0.5, "linear");
        ++group;
    }

    // The intro's skyline and a beam flashing on every bar.
    const BarBeat skyline[] = {{3, 1}, {4, 3}, {6, 1}, {7, 3}};
    for (size_t i = 0; i < std::size(skyline); ++i) {
        deco_sprite("B2", i % 2 == 0 ? "pillar" : "prop4", 0.6 * x_at(skyline[i].bar, skyline[i].beat) + 700.0, 0,
                    DecoOpts{.sx = K * 0.8, .sy = K * 0.8, .ch = "C5", .alpha = 0.8});
    }
    deco_sprite("B3", "beam", 0.4 * x_at(4, 1) + 700.0, 0,
                DecoOpts{.sx = K, .sy = K * 1.1, .ch = "C7", .blend = "add", .groups = {18}, .alpha = 0.35});
    // The beam starts invisible, then each bar from 3 to 8 raises it quickly and lets it die away
    // slowly.
    fade(1, 1, 18, 0.0, 0.0);
    for (int bar = 3; bar <= 8; ++bar) {
        fade(bar, 1, 18, 1.0, 0.05);
        fade(bar, 1.1, 18, 0.0, 0.8);
    }

    // Beside coin 1's lane.
    const double lane = x_at(28, 1.5);
    deco_sprite("B1", "prop1", lane + 40.0, 7 * B, DecoOpts{.sx = K * 0.6, .sy = K * 0.5, .ch = "C5", .alpha = 0.5});
    deco_sprite("B1", "sign3", lane - 30.0, 7.2 * B,
                DecoOpts{.sx = K * 0.45, .sy = K * 0.45, .ch = "C6", .blend = "add", .groups = {19}, .alpha = 0.6});
    for (int bar = 26; bar <= 29; ++bar) {
        for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 19, "#FFFFFF", 0.0, 0.0, 0.5);
    }

    // A mark by each robot saw.
    for (const BarBeat& s : {BarBeat{59, 1}, BarBeat{61, 3}, BarBeat{63, 3}}) {
        // The three positions repeat those of the robot_saw calls in _drop3 and have to be moved
        // along with them.
        deco_sprite("B1", "sign3", x_at(s.bar, s.beat) + 120.0, 1.2 * B,
                    DecoOpts{.sx = K * 0.5, .sy = K * 0.5, .ch = "C6", .blend = "add", .alpha = 0.25});
    }

    _strike();
}

void L10StormFront::_strike() {
    // A blackout before the strike and the light back with it.
    color(72, 4, "C2", "#04060C", 0.5);
    color(72, 4, "BG", "#03040A", 0.5);
    // These are the same BG and C2 colours as the bar 73 row in _palette, so the two places must
    // be changed together.
    color(73, 1, "C2", "#384E78", 1.0);
    color(73, 1, "BG", "#121E38", 1.0);

    // The bolt.
    deco_sprite("B1", "sign1", x_at(73, 1) + 520.0, -0.5 * B,
                DecoOpts{.sx = K * 4, .sy = K * 8, .ch = "C1", .blend = "add", .groups = {20}, .alpha = 0.9});
    // The bolt is hidden from the start of the level, shown at 73:1 and faded out from a quarter
    // beat later.
    toggle(1, 1, 20, false);
    toggle(73, 1, 20, true);
    fade(73, 1.25, 20, 0.0, 0.75);
    screen_fx(73, 1, "glow", 1.0, 1.0);
    screen_fx(73, 1, "shockwave", 1.0, 1.0);
    shake(73, 1, 8.0, 1.0);

    // Rain over the two lanes and after them.
    for (double x = x_at(73, 2); x < x_at(77, 1); x += 7 * B * K * 1.2) {
        // The step between tiles carries the same K * 1.2 factor as their sx, so changing the
        // scale means changing the step as well.
        deco_sprite("T1", "fg", x, 9.2 * B,
                    DecoOpts{.sx = K * 1.2, .sy = K * 0.6, .ch = "C6", .blend = "add", .groups = {21}, .alpha = 0.2});
        deco_sprite("B1", "fg", x + 200.0, 0,
                    DecoOpts{.sx = K * 1.2, .sy = K * 0.5, .ch = "C6", .blend = "add", .groups = {21}, .alpha = 0.2});
    }
    for (int bar = 73; bar <= 76; ++bar) {
        for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 21, "#FFFFFF", 0.0, 0.0, 0.5);
    }
    fade(77, 1, 21, 0.0, 2.0);

    // Flashes in the middle distance.
    toggle(1, 1, 22, false);
    for (int bar = 73; bar <= 76; ++bar) {
        deco_sprite("B2", "sign1", 0.6 * x_at(bar, 1) + 700.0, 2 * B,
                    DecoOpts{.sx = K * 1.4, .sy = K * 2.0, .ch = "C1", .blend = "add", .groups = {22}, .alpha = 0.45});
        // All four sprites share group 22, so they appear together on beat 1 of bars 74 to 76 and
        // go on beat 2. Bar 73 gets no flash because the bolt strikes there.
        if (bar >= 74) {
            toggle(bar, 1, 22, true);
            toggle(bar, 2, 22, false);
        }
    }

    // The camera rolls with the storm and settles.
    camera(73, 1, CameraOptions{.rot = 5.0}, 8.0, "in_out");
    // The opposite roll starts two bars after the first, and bar 77 brings the camera level again
    // as the rain fades.
    camera(75, 1, CameraOptions{.rot = -5.0}, 8.0, "in_out");
    camera(77, 1, CameraOptions{.zoom = 0.9, .rot = 0.0}, 4.0);
    color(77, 1, "BG", "#1E2C4C", 8.0);
    color(77, 1, "C2", "#4A6494", 8.0);
}

QL_REGISTER_CHART("l10_storm_front", L10StormFront);

}  // namespace quenlark::levels
