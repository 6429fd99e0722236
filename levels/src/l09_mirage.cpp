// The ninth main level, a cube level of dash orbs: green and magenta dash hops, ceiling dashes under
// a slab, a robot stretch that climbs by teleports onto ledges and plates, a ship and a wave with
// mirrored middles, a UFO through a window of three solids, and an upside-down, mirrored run under a
// ceiling slab before a fast ship and the final's long dash over the finish.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenlark::levels {
namespace {

using level::BarPath;
using level::DecoOpts;
using level::FlyOptions;
using level::SkipRange;
using sim::Mode;
using sim::Orb;
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale: every decor scale is a multiple of it.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const WORLD = "art/game/worlds/w9";
// The press of the long robot rows: four ticks past the robot's boost, held whole.
constexpr int64_t RH = 64;
// The block row of the mirrored stretch's ceiling slab (y 448 to 512).
constexpr int MIRROR_ROW = 7;
// The row of the ceiling dashes' slab (y 320 to 384).
constexpr int DASH_SLAB_ROW = 5;
// How long `_spikes_to_landing` follows the route for the landing (4 s).
constexpr int64_t LANDING_TICKS = 960;
// The dash hops' pits keep these margins from the jump and from the landing (px).
constexpr double PIT_START = 110.0;
constexpr double PIT_END = 90.0;
// The figure comes out of the mirrored stretch's teleports 2 px from the surface it settles on.
constexpr double UNDER_SLAB_Y = MIRROR_ROW * B - Tune::HALF_OUT - 2.0;
constexpr double ON_FLOOR_Y = Tune::HALF_OUT + 2.0;
// A teleport ledge starts this far behind the figure (px).
constexpr double LEDGE_BEHIND = 104.0;

class L09Mirage : public MainChart {
public:
    /// [bar, beat] of every teleport that passed its ground check, for the decor's marks.
    std::vector<BarBeat> _tele_marks;

    void build_chart() override {
        use_track("l09_mirage", "w9");
        title_key = "LVL_L09";
        difficulty = 7;
        set_tier("insane");
        meta["world"] = "w9";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break1", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("break2", "break", 49, 57);
        section("drop3", "drop", 57, 73);
        section("final", "final", 73, 77);
        _palette();

        _intro();
        _drop1();
        _break1();
        _drop2();
        _break2();
        _drop3();
        _final();

        finish_at(76, 3);
        checkpoint_grid();
        _coins();
        level::AutoDecor::apply(*this, WORLD);
        _decor();
    }

    // ---- the chart's own operations (public for the tests) --------------------------------------

    /// A teleport by `drows` block rows, coming out 1 px above the surface; going up, onto a one-block
    /// ledge from behind the figure to `x_end`.
    void _tele(double bar, double beat, int drows, double x_end = 0.0) {
        const ProbeResult p = probe(bar, beat);
        if (!p.on_ground) {
            _error("%s: _tele needs the player on a surface", label(bar, beat).c_str());
            return;
        }
        if (drows > 0) {
            const double top = (surface_row(p) + drows) * B;
            solid(p.x - LEDGE_BEHIND, top - B, x_end, top);
        }
        teleport(bar, beat, drows * B + 1.0);
        _tele_marks.push_back(BarBeat{bar, beat});
    }

    /// Into the upside-down run: the slab in `MIRROR_ROW` to `x_end`, a gravity-up portal, and a
    /// teleport that puts the figure just under the slab.
    void _flip_in(double bar, double beat, double x_end) {
        const ProbeResult p = probe(bar, beat);
        if (!p.on_ground) {
            _error("%s: _flip_in needs the player on the floor", label(bar, beat).c_str());
            return;
        }
        solid(p.x - 2 * B, MIRROR_ROW * B, x_end, (MIRROR_ROW + 1) * B);
        gravity_portal(bar, beat, true, p.y);
        _teleport_to(bar, beat + 0.15, UNDER_SLAB_Y);
        _tele_marks.push_back(BarBeat{bar, beat});
    }

    /// Out of the upside-down run: a gravity-down portal and a teleport to just above the floor.
    void _flip_out(double bar, double beat) {
        const ProbeResult p = probe(bar, beat);
        if (!p.on_ground) {
            _error("%s: _flip_out needs the player on the slab", label(bar, beat).c_str());
            return;
        }
        gravity_portal(bar, beat, false, p.y);
        _teleport_to(bar, beat + 0.15, ON_FLOOR_Y);
        _tele_marks.push_back(BarBeat{bar, beat});
    }

    /// Spikes on `row` from x0 to m1 px before where the jump or dash from bar:beat lands, on any
    /// surface (a block, the floor, a slab's underside).
    void _spikes_to_landing(double bar, double beat, int row, double x0, double m1) {
        const std::string at = label(bar, beat);
        const ProbeResult p = probe(bar, beat);
        const int64_t t0 = tick_of(bar, beat);
        const sim::LevelData level = _probe_level();
        sim::Sim run(&level);
        sim::Robot robot(route);
        bool airborne = false;
        std::optional<double> landing;
        while (run.tick < t0 + LANDING_TICKS) {
            robot.step(run);
            run.events.clear();  // nobody reads them here
            if (run.dead) {
                _error("%s: _spikes_to_landing probe died at x=%.0f", at.c_str(), run.x);
                return;
            }
            if (run.tick <= t0) continue;
            if (!airborne) {
                airborne = !run.on_ground;
            } else if (run.on_ground) {
                landing = run.x;
                break;
            }
        }
        if (!landing) {
            _error("%s: _spikes_to_landing found no landing", at.c_str());
            return;
        }
        int placed = 0;
        for (double x = x0 + B / 2; x < *landing - m1; x += B, ++placed) spike(x, row, p.gs == 1 ? 0 : 180);
        if (placed == 0) _error("%s: _spikes_to_landing has no room", at.c_str());
    }

    /// Coin slot k at the top of an extra jump from bar:beat, under either gravity.
    void _coin_jump_g(double bar, double beat, int k) {
        const ProbeResult p = probe(bar, beat);
        if (!p.on_ground) {
            _error("%s: _coin_jump_g needs the player on a surface", label(bar, beat).c_str());
            return;
        }
        const level::JumpProfile& prof = _jump_profile(p.spd, p.mini);
        coin_extra(k, p.x + prof.apex_x, p.y + prof.apex_y * p.gs, {RoutePress{tick_of(bar, beat), TAP_HOLD}});
    }

    /// Break 2's UFO path.
    BarPath _ufo_path() const {
        return {{49, 1, 100},   {49, 3, 200}, {50, 1, 300}, {50, 3, 240}, {51, 1, 320}, {51, 3, 260},
                {52, 1, 250},   {52, 3, 250}, {53, 1, 250}, {53, 3, 250}, {54, 1, 320}, {54, 3, 240},
                {55, 1, 330},   {55, 3, 250}, {56, 1, 200}, {56, 3, 110}, {56, 4, 60},  {57, 1, 50}};
    }

private:
    double _jump_w(double bar, double beat, double w_ms, int64_t robot_hold = -1) {
        return jump_w(bar, beat, w_ms, WindowRow::l09(robot_hold));
    }
    void _robot_plate(double bar, double beat, int rows, double end_x, double pull = 0.0) {
        robot_step(bar, beat, rows, 0, RobotStep::l09_plate(end_x, pull));
    }
    /// A teleport at bar:beat whose exit centre is at height y.
    void _teleport_to(double bar, double beat, double y) {
        const ProbeResult p = probe(bar, beat);
        teleport(bar, beat, y - p.y);
    }
    /// A dash hop held half a beat over a pit with this chart's margins.
    void _dash_pit(double bar, double beat, double angle, double hold_beats = 0.5) {
        dash_hop(bar, beat, angle, hold_beats, false, true, PIT_START, PIT_END);
    }
    /// The ceiling dash of bar: a magenta dash orb carries the figure up to a slab's underside, a row
    /// there, and a gravity-down portal on the next bar's first beat drops it back.
    void _ceiling_dash(int bar, double w_ms) {
        solid(x_at(bar, 1.5) - 40.0, DASH_SLAB_ROW * B, x_at(bar + 1, 1) + 2 * B, (DASH_SLAB_ROW + 1) * B);
        jump(bar, 1);
        dash_orb_at(bar, 1.5, 30.0, 0.5, true);
        _jump_w(bar, 3, w_ms);
        const ProbeResult p = probe(bar + 1, 1);
        gravity_portal(bar + 1, 1, false, p.y);
    }

    // ---- sections -------------------------------------------------------------------------------

    void _intro() {
        _jump_w(3, 1, 110);
        _jump_w(3, 3, 100);
        step_up(4, 1, 1, 4);
        _jump_w(4, 3, 100);
        _jump_w(5, 1, 95);
        _jump_w(5, 3, 95);
        dash_hop(6, 1, 0.0, 1.0, false, false);
        _jump_w(6, 3.5, 95);
        _dash_pit(7, 3, 20.0);
        _jump_w(8, 1, 95);
    }

    void _drop1() {
        speed(9, 1, Speed::X2);
        _jump_w(10, 1, 65);
        _dash_pit(10, 3, 30.0);
        _dash_pit(11, 3, 0.0);
        _dash_pit(12, 1, -20.0);
        _jump_w(12, 3, 65);
        _ceiling_dash(13, 65);
        _dash_pit(14, 3, 20.0);
        _jump_w(15, 1, 65);
        _dash_pit(15, 3, 0.0);
        _jump_w(16, 1, 85);
        _jump_w(16, 3, 90);

        // The robot climbs by teleports onto ledges and plates and drops back to the floor.
        mode_portal(17, 1, Mode::ROBOT);
        _jump_w(17, 3, 70, TAP_HOLD);
        _tele(18, 1, 4, x_at(20, 1) + 8.0);
        _jump_w(19, 1, 65, RH);
        _robot_plate(19, 3, 2, x_at(20, 1) + 8.0, 12.0);
        _tele(20, 1, -6);
        _jump_w(20, 3, 65, RH);
        _jump_w(21, 1, 65, TAP_HOLD);
        _tele(21, 3, 4, x_at(23, 1) + 8.0);
        _robot_plate(22, 1, 2, x_at(23, 1) + 8.0, 12.0);
        _jump_w(22, 3, 65, TAP_HOLD);
        _tele(23, 1, -6);
        _jump_w(23, 3, 65, RH);
        _jump_w(24, 1, 70, TAP_HOLD);
        _jump_w(24, 3, 100, TAP_HOLD);
    }

    void _break1() {
        const BarPath path = {{25, 1, 64},  {25, 3, 200}, {26, 1, 300}, {26, 3, 320}, {27, 1, 320}, {28, 1, 320},
                              {28, 3, 320}, {29, 1, 260}, {29, 3, 360}, {30, 1, 240}, {30, 3, 340}, {31, 1, 300},
                              {31, 3, 300}, {32, 1, 220}, {32, 3, 120}, {32, 4, 80},  {33, 1, 80}};
        // No exit portal: the wave's portal at 33:1 ends the ship.
        fly_section("ship", 25, 33, path, 2.0, {{25, 3.0}},
                    FlyOptions{.skip = {SkipRange{{27, 1}, {29, 0.5}}, SkipRange{{31, 1}, {31, 3.5}}},
                               .end = std::nullopt});
        mirror_portal(27, 1, true);
        mirror_portal(31, 1, false);
    }

    void _drop2() {
        BarPath wave = {{33, 1, 80}, {33, 2, 260}};
        for (int bar = 33; bar <= 40; ++bar) {
            const double high = bar <= 36 ? 440.0 : 420.0, low = bar <= 36 ? 220.0 : 240.0;
            for (int beat = bar == 33 ? 3 : 1; beat <= (bar == 40 ? 2 : 4); ++beat) {
                wave.push_back({double(bar), double(beat), beat % 2 == 1 ? high : low});
            }
        }
        wave.insert(wave.end(), {{40, 3, 220}, {40, 4, 60}, {41, 1, 40}});
        fly_section("wave", 33, 41, wave, 1.0, {{33, 2.5}, {37, 2.0}},
                    FlyOptions{.skip = {SkipRange{{40, 2.5}, {41, 1}}}});
        mirror_portal(33, 1.25, true);
        mirror_portal(40, 3, false);

        _jump_w(41, 3, 60);
        _tele(42, 1, 3, x_at(43, 1) + 40.0);
        _jump_w(42, 3, 60);
        dash_hop(43, 1, 0.0, 0.75, false, false);
        _spikes_to_landing(43, 1, 0, x_at(43, 1) + 120.0, 80.0);
        _ceiling_dash(44, 60);
        _jump_w(45, 3, 60);
        _tele(46, 1, 3, x_at(47, 1) + 8.0);
        _jump_w(46, 3, 60);
        _tele(47, 1, -3);
        _jump_w(47, 3, 60);
        _jump_w(48, 1, 60);
    }

    void _break2() {
        // A window of three solids: the main path threads it at 250, coin 1's over the slab.
        solid(x_at(52, 1), 576, x_at(53, 3), CEIL);
        solid(x_at(52, 3), 384, x_at(53, 2), 448);
        solid(x_at(53, 1), 0, x_at(53, 1) + B, 2 * B);
        fly_section("ufo", 49, 57, _ufo_path(), 2.0, {{49, 3.0}}, FlyOptions{.skip = {SkipRange{{51, 4.5}, {54, 2}}}});
    }

    void _drop3() {
        speed(57, 1, Speed::X3);
        // Upside down and mirrored under the slab; 61:1 stays free for coin 2.
        _flip_in(57, 3, x_at(63, 3) + 16.0);
        mirror_portal(57, 3.5, true);
        _jump_w(58, 1, 50);
        _jump_w(58, 3, 50);
        dash_hop(59, 1, 0.0, 0.75, false, false);
        _spikes_to_landing(59, 1, MIRROR_ROW - 1, x_at(59, 1) + 120.0, 80.0);
        _jump_w(59, 3, 50);
        _jump_w(60, 1, 50);
        _jump_w(60, 3, 50);
        _jump_w(61, 3, 50);
        _jump_w(62, 1, 50);
        _jump_w(62, 3, 50);
        _jump_w(63, 1, 50);
        _flip_out(63, 3);
        mirror_portal(63, 3.5, false);
        _jump_w(64, 1, 70);

        const BarPath ship = {{65, 1, 64},  {65, 3, 220}, {66, 1, 320}, {66, 3, 260}, {67, 1, 360}, {67, 3, 260},
                              {68, 1, 340}, {68, 3, 240}, {69, 1, 320}, {69, 3, 240}, {70, 1, 340}, {70, 3, 260},
                              {71, 1, 320}, {71, 3, 240}, {72, 1, 200}, {72, 3, 110}, {72, 4, 60},  {73, 1, 50}};
        fly_section("ship", 65, 73, ship, 1.0, {{65, 2.5}, {69, 2.0}},
                    FlyOptions{.skip = {SkipRange{{72, 2.5}, {73, 1}}}});
        mirror_portal(66, 1, true);
        mirror_portal(71, 1, false);
    }

    void _final() {
        _jump_w(73, 3, 90);
        orb_hop(74, 1, Orb::YELLOW, true, PIT_START, PIT_END);
        _jump_w(75, 1, 90);
        _jump_w(75, 3, 90);
        // The last dash carries the figure across the finish.
        jump(76, 1);
        dash_orb_at(76, 1.5, 0.0, 1.5, true);
    }

    void _coins() {
        // Coin 0: an extra jump just after the speed change.
        coin_jump(9, 3, 0, 8.0);
        // Coin 1: over the UFO window's slab, under the ceiling band.
        const BarPath alt = detour_path(_ufo_path(), {51, 3}, {54, 1}, {{52, 1.5, 512}, {53, 2, 512}, {53, 3, 380}});
        coin_fly(1, x_at(52, 4.5), 512, {51, 1}, {57, 1}, 49, alt);
        // Coin 2: a jump from the slab's underside, whose top lies below the upside-down figure.
        _coin_jump_g(61, 1, 2);
    }

    // ---- palette and decor ----------------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#0E0620"},
                        {"C2", "#3A1A48"},
                        {"LINE", "#B53DFF"},
                        {"OBJ", "#140A24"},
                        {"C1", "#E8C27A"},
                        {"C3", "#9C7AB8"},
                        {"C4", "#F0D8FF"},
                        {"C5", "#4A2E3E"},
                        {"C6", "#E8C27A"},
                        {"C7", "#D8D0FF"}});
        phase_table({"BG", "C2", "LINE", "C1"}, {{9, {"#120828", "#4C2058", "#B53DFF", "#E8C27A"}},
                                                 {25, {"#090416", "#2A1238", "#8E30C8", "#B8955A"}},
                                                 {33, {"#160A30", "#5A2868", "#C25CFF", "#F0D08A"}},
                                                 {49, {"#090416", "#2A1238", "#8E30C8", "#B8955A"}},
                                                 {57, {"#1A0C38", "#6A3080", "#CC70FF", "#FFE0A0"}},
                                                 {73, {"#200E44", "#7A3A90", "#D488FF", "#FFE8B8"}}});
        const BeatPulses pulses{.line_hex = "#E2B8FF", .beat_hex = "#FFF0C8"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 48, pulses);
        beat_pulses(57, 72, pulses);
        // On or just before each mirror portal.
        const BarBeat mirror_flashes[] = {{27, 1}, {31, 1}, {33, 1}, {40, 3}, {57, 3}, {63, 3}, {66, 1}, {71, 1}};
        for (const BarBeat& m : mirror_flashes) pulse(m.bar, m.beat, "C7", "#FFFFFF", 0.0, 0.0, 1.0);
        zoom(25, 1, 0.9);
        zoom(33, 1, 0.95);
        zoom(41, 1, 1.0);
        zoom(57, 1, 0.85);
        zoom(73, 1, 1.0);
        for (const int bar : {9, 33, 57, 73}) shockwave(bar, 0.7);
    }

    void _decor() {
        // Swinging signs, each in its own group.
        const int sign_bars[] = {9, 13, 17, 21, 33, 37, 41, 45, 57, 61, 65, 69};
        const double sign_y = 6.5 * B, sign_s = K * 0.7;
        int32_t group = 40;
        for (const int bar : sign_bars) {
            const double x = 0.6 * x_at(bar, 1) + 700.0;
            deco_sprite("B2", "sign1", x, sign_y,
                        DecoOpts{.sx = sign_s, .sy = sign_s, .ch = "C6", .blend = "add", .groups = {group}, .alpha = 0.7});
            const double pivot = sign_y + 2.39 * B * sign_s;
            for (int b = bar - 2; b <= bar + 5; ++b) rotate(b, 1, group, b % 2 == 0 ? 5.0 : -5.0, 4.0, x, pivot, "in_out");
            ++group;
        }

        // Spinning rings.
        const int ring_bars[] = {11, 19, 35, 43, 59, 67};
        const double ring_y = 4.5 * B, ring_s = K * 0.8;
        group = 30;
        for (const int bar : ring_bars) {
            const double x = 0.6 * x_at(bar, 1) + 900.0;
            deco_sprite("B2", "sign3", x, ring_y,
                        DecoOpts{.sx = ring_s, .sy = ring_s, .ch = "C1", .blend = "add", .groups = {group}, .alpha = 0.5});
            const double pivot = ring_y + 1.2 * B * ring_s;
            for (int b = bar - 2; b <= bar + 5; ++b) rotate(b, 1, group, 90.0, 4.0, x, pivot, "out");
            ++group;
        }

        // Floor lights along the run, flashing on the fourth beat of every drop bar.
        for (double x = x_at(9, 1); x < x_at(73, 1); x += 22 * B) {
            deco_sprite("B2", "sign2", 0.6 * x + 900.0, 0.5 * B,
                        DecoOpts{.sx = K * 0.8, .sy = K * 0.8, .ch = "C6", .blend = "add", .groups = {9}, .alpha = 0.35});
        }
        for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}, std::pair{57, 72}}) {
            for (int bar = from; bar <= to; ++bar) pulse(bar, 4, 9, "#FFFFFF", 0.1, 0.1, 0.8);
        }

        // A mark at every teleport; they share a group and flash together.
        for (const BarBeat& m : _tele_marks) {
            deco_sprite("B1", "sign2", x_at(m.bar, m.beat), 0,
                        DecoOpts{.sx = K * 0.6, .sy = K * 0.6, .ch = "C6", .blend = "add", .groups = {8}, .alpha = 0.2});
            pulse(m.bar, m.beat, 8, "#FFFFFF", 0.0, 0.0, 1.0);
        }

        // Beside coin 1's window.
        const double cx = x_at(51, 4);
        deco_sprite("B1", "prop4", cx, 6.2 * B, DecoOpts{.sx = K * 0.5, .sy = K * 0.5, .ch = "C5", .alpha = 0.45});
        deco_sprite("B1", "sign1", cx, 8.4 * B,
                    DecoOpts{.sx = K * 0.45, .sy = K * 0.45, .ch = "C6", .blend = "add", .alpha = 0.6});

        _mirror_world();
    }

    /// The mirrored stretch's decor: an upside-down world of props that shows while the figure runs
    /// upside down, and signs flashing over it.
    void _mirror_world() {
        fade(1, 1, 21, 0.35, 0.0);
        const char* const props[] = {"prop1", "prop3", "prop2", "pillar"};
        const double s = K * 0.9;
        int i = 0;
        for (double x = x_at(55, 1); x <= x_at(66, 1); x += 9 * B, ++i) {
            const std::string sprite = props[i % 4];
            const double lx = 0.6 * x + 800.0;
            deco_sprite("B2", sprite, lx, 2 * B, DecoOpts{.sx = s, .sy = s, .ch = "C5", .groups = {20}, .alpha = 0.8});
            deco_sprite("B2", sprite, lx, 2 * B,
                        DecoOpts{.sx = s, .sy = s, .rot = 180.0, .ch = "C5", .groups = {21}, .alpha = 1.0});
        }
        fade(57, 3, 21, 1.0, 1.0);
        fade(57, 3, 20, 0.35, 1.0);
        fade(63, 3, 21, 0.35, 1.0);
        fade(63, 3, 20, 1.0, 1.0);

        const BarBeat signs[] = {{57, 1}, {58, 3}, {60, 1}, {61, 3}, {63, 1}};
        for (const BarBeat& b : signs) {
            deco_sprite("B3", "sign1", 0.4 * x_at(b.bar, b.beat) + 1200.0, 7 * B,
                        DecoOpts{.sx = K, .sy = K, .ch = "C7", .blend = "add", .groups = {22}, .alpha = 0.5});
        }
        for (int bar = 57; bar <= 64; ++bar) pulse(bar, 1, 22, "#FFFFFF", 0.0, 0.0, 1.0);
        screen_fx(57, 3, "glow", 0.6, 1.0);
        screen_fx(63, 3, "glow", 0.6, 1.0);
    }
};

}  // namespace

QL_REGISTER_CHART("l09_mirage", L09Mirage);

}  // namespace quenlark::levels
