// The seventh main level, of size and dual play: a mini cube, a mini ship, a dual cube, a dual ship
// about a divider, an upside-down rim, a UFO break and a fast dual mini finale.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace quenlark::levels {
namespace {

using level::BarPath;
using level::BarPathPoint;
using level::DecoOpts;
using level::FlyOptions;
using level::GapStep;
using sim::LevelData;
using sim::Orb;
using sim::Speed;
using sim::Tune;

// The 4-block ledge height of 256 px below puts one block at 64 px, the unit for the worked
// numbers in this chart.
constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const W = "art/game/worlds/w7";
// The ledge of coin 0: its top, and how far the mini jump must rise to land on it (px).
constexpr double LEDGE_TOP = 80.0;
// The main route runs along the ground beneath this underside, so the mini cube has 56 px of
// height to pass through.
constexpr double LEDGE_BOTTOM = 56.0;
// The ledge of coin 2: its top (4 blocks), and the height at which the falling orb arc crosses it.
constexpr double HIGH_LEDGE_TOP = 256.0;
// Four px above HIGH_LEDGE_TOP, so the crossing is taken just before the figure's lower edge would
// touch the ledge.
constexpr double HIGH_LEDGE_CROSS = 260.0;
// The coin 2 orb arc is followed this long (1 s).
constexpr int64_t ORB_ARC_TICKS = 240;

// Builds the chart in playing order, because the helpers measure the chart made so far: probe
// gives the figure's state at a beat, and pieces are then placed from that state. A jump, portal
// or solid added out of order would change what later probes see. Size and dual state carry over
// from one section method to the next, so a method can rely on a portal placed by an earlier one.
// _sign_g and _coin2_alt are the state that the methods share.
class L07FrostSpire : public MainChart {
public:
    /// The divider slab between the two ships of the dual ship, centred on the corridor's middle.
    static constexpr double DIV_LO = 288.0;
    // The two edges average 320. _drop2_a mirrors the twin's columns about the measured dual axis,
    // so they stand exactly on this edge only while that axis is 320 too.
    static constexpr double DIV_HI = 352.0;

    void build_chart() override {
        use_track("l07_frost_spire", "w7");
        title_key = "LVL_L07";
        difficulty = 6;
        set_tier("harder");
        meta["world"] = "w7";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break1", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("break2", "break", 49, 57);
        section("final", "drop", 57, 73);
        // Set before any section is built, so that the finale's bar:beat positions and jump
        // profiles are worked out at its own speed.
        speed(57, 1, Speed::X2);
        _palette();

        _intro();
        _drop1_a();
        _drop1_b();
        _break1();
        _drop2_a();
        _drop2_b();
        // Has to run before the coin_fly call below, which reads the _coin2_alt path that this
        // method fills.
        _break2();
        _final();

        finish_at(72, 3);
        // The UFO climbs over the block of bar 52.
        coin_fly(1, x_at(52, 3), 512, {51, 1}, {57, 3}, 49, _coin2_alt);
        checkpoint_grid();
        level::AutoDecor::apply(*this, W);
        _decor();
    }

private:
    /// The next decor group of a flash.
    int32_t _sign_g = 40;
    /// The UFO path on which coin 1 is collected.
    BarPath _coin2_alt;

    // w_ms is the width of the timing window, so a smaller number is a harder jump: the calls go
    // from 170 in the intro down to 60 in the finale, whose last bars ease back to 170. `who`
    // names the figure that the window is meant for, which matters in the dual parts.
    void _jw(double bar, double beat, double w_ms, RowFigure who = RowFigure::MAIN, bool roof = false) {
        jump_w(bar, beat, w_ms, WindowRow::l07(who, roof));
    }

    // ---- sections -------------------------------------------------------------------------------

    void _intro() {
        _jw(3, 1, 170);
        step_up(3, 3, 1, 3);
        _jw(4, 1, 150);
        pad_spikes(4, 3, PadSpikes::l07(2));
        _jw(5, 3, 130);
        _size(6, 1, true);
        // The low bridge, which only the mini cube passes under.
        solid(x_at(6, 2), 40, x_at(7, 2), 104);
        // The cube grows again one beat after the bridge ends at 7:2. Under the bridge there are
        // only 40 px, too few for the full size.
        _size(7, 3, false);
        _jw(8, 1, 130);
    }

    // Played mini throughout. The portal at 9:1 must come before _coin_ledge, which refuses any
    // figure but a mini cube on the ground, and the small size lasts through the ship flight until
    // the portal that _drop1_b puts at 24:3.
    void _drop1_a() {
        _size(9, 1, true);
        _jw(9, 3, 110);
        _jw(10, 1, 85, RowFigure::MAIN, true);
        _jw(10, 3, 100);
        orb_hop(11, 1, Orb::YELLOW);
        _jw(11, 3, 85, RowFigure::MAIN, true);
        _jw(12, 1, 95);
        _jw(12, 3, 85, RowFigure::MAIN, true);
        _coin_ledge(13, 1, 13, 4, 0);
        _jw(14, 1, 85);
        orb_hop(14, 3, Orb::PINK);
        _jw(15, 1, 85, RowFigure::MAIN, true);
        _jw(15, 3, 95);
        _jw(16, 1, 85, RowFigure::MAIN, true);
        _jw(16, 3, 110);
    }

    void _drop1_b() {
        // Portal and flash get their height by hand, near the path's 130 at 24:3. _size would
        // probe for it, but the flight that brings the ship there is only built at the end of this
        // method.
        size_portal(24, 3, false, 120.0);
        _flash(24, 3, 120.0);
        const BarPath path = {{17, 1, 40},  {17, 2, 140}, {17, 3, 230}, {18, 1, 330}, {18, 3, 230},
                              {19, 1, 360}, {19, 3, 250}, {20, 1, 380}, {20, 3, 270}, {21, 1, 350},
                              {21, 3, 240}, {22, 1, 360}, {22, 3, 250}, {23, 1, 330}, {23, 3, 230},
                              {24, 1, 250}, {24, 3, 130}, {24, 4, 50},  {25, 1, 40}};
        // The list narrows the gap along the flight, in blocks: 3 from bar 17, 2.75 from bar 21
        // and 2.5 from bar 23. The path begins and ends at 40, low over the floor, where the cube
        // sections join it.
        fly_section("ship", 17, 25, path, 1.0, {{17, 3.0}, {21, 2.75}, {23, 2.5}}, FlyOptions{.lead = 2.0});
    }

    void _break1() {
        // No call here ends the dual: the twin stays through the ship flight until the portal at
        // 40:3 in _drop2_a.
        dual_on(25, 3, 0.0);
        _jw(27, 1, 160, RowFigure::BOTH);
        _jw(27, 3, 140, RowFigure::BOTH);
        _jw(28, 1, 130, RowFigure::BOTH);
        _jw(28, 3, 120, RowFigure::BOTH);
        _jw(29, 1, 110, RowFigure::BOTH);
        _jw(29, 3, 120, RowFigure::BOTH);
        // Then one figure at a time.
        _jw(30, 1, 110, RowFigure::MAIN);
        // The twin gets two windows in a row, 30:3 and 31:1, between two of the main figure, so
        // the player can't simply alternate.
        _jw(30, 3, 110, RowFigure::TWIN);
        _jw(31, 1, 100, RowFigure::TWIN);
        _jw(31, 3, 100, RowFigure::MAIN);
        _jw(32, 1, 110, RowFigure::BOTH);
    }

    void _drop2_a() {
        portal_full(x_at(40, 3), LevelData::P_DUAL_OFF, 120.0);
        // The axis is taken two ticks before the ship section begins. A height y of the main
        // figure is 2 * ys - y for the twin, and the twin's columns below are placed with that
        // formula.
        const double ys = _dual_axis(tick_of(33, 1) - 2);
        // This is the main ship's path, which stays below the divider: high at 208 on beat 1 and
        // low at 80 on beat 3 of bars 34 to 39.
        BarPath path = {{33, 1, 40}, {33, 2, 110}, {33, 3, 160}, {33, 4, 190}};
        for (int bar = 34; bar <= 39; ++bar) {
            path.push_back({double(bar), 1, 208});
            path.push_back({double(bar), 3, 80});
        }
        path.insert(path.end(), {{40, 1, 150}, {40, 3, 90}, {40, 4, 40}, {41, 1, 36}});

        // The divider ends at 40:2, one beat before the portal that removes the twin.
        solid(x_at(34, 1) - 40.0, DIV_LO, x_at(40, 2), DIV_HI);
        constexpr double HALF_GRID = B / 2;
        for (int bar = 34; bar <= 39; ++bar) {
            // Half the gap in px: 96 for the 3-block gaps up to bar 36, then 80 for 2.5 blocks.
            // These sizes match the steps given to fly_section below, so change both together.
            const double half = (bar <= 36 ? 3.0 : 2.5) * B / 2;
            // In the rift bars the figure and the twin meet their columns on different beats.
            const bool rift = bar == 37 || bar == 39;
            const double x1 = x_at(bar, 1), x3 = x_at(bar, 3);
            // Rounding down to the half-block grid can only widen the gap. With half = 96, (208 -
            // 96) / 32 = 3.5 gives a top of 96, which leaves 192 px, or 3 blocks, up to the
            // divider. With half = 80 the top is 128 and 160 px are left.
            const double top1 = std::floor((208 - half) / HALF_GRID) * HALF_GRID;
            // Rounded up for the same reason: 176 becomes 192, and 160 stays as it is, so the gap
            // above the floor is again 3 or 2.5 blocks.
            const double bottom3 = std::ceil((80 + half) / HALF_GRID) * HALF_GRID;
            solid(x1, 0, x1 + B, top1);
            // In a rift bar the main ship meets a column on beat 1 only and the twin on beat 3
            // only. The two columns left out are the twin's here and the main ship's on the next
            // line.
            if (!rift) solid(x1, 2 * ys - top1, x1 + B, 2 * ys);
            if (!rift) solid(x3, bottom3, x3 + B, DIV_LO);
            solid(x3, 2 * ys - DIV_LO, x3 + B, 2 * ys - bottom3);
        }
        // The tier's test of the gaps; every column of the section is the chart's own.
        fly_section("ship", 33, 41, path, 2.0, {{33, 3.0}, {37, 2.5}},
                    FlyOptions{.skip = {level::SkipRange{{33, 1}, {41, 1}}}});
    }

    void _drop2_b() {
        _jw(41, 3, 85);
        // The rim has to exist before the portal is probed and the next jumps are built, since the
        // upside-down cube runs along its underside at 6 blocks. It stops 100 px after 43:2.5, so
        // the jump there leaves it towards the green orb.
        solid(x_at(41, 4), 6 * B, x_at(43, 2.5) + 100.0, 7 * B);
        gravity_portal(42, 1, true, probe(42, 1).y);
        _jw(42, 3, 70);
        _jw(43, 1, 75);
        jump(43, 2.5);
        orb_at(43, 3, Orb::GREEN);
        orb_hop(44, 3, Orb::YELLOW);
        orb_hop(45, 3, Orb::RED);
        step_up(46, 3, 1, 10);
        _jw(47, 1, 70);
        _jw(47, 3, 85);
        _jw(48, 1, 70);
    }

    // The main path passes under the block, at 260 to 270 against its underside of 384. Coin 1's
    // path goes over it at 512, the middle of the 128 px channel between the block's top at 448
    // and the lowered ceiling at 576. The skipped range keeps fly_section from adding its own
    // columns around this fork.
    void _break2() {
        solid(x_at(51, 4), 576, x_at(53, 2), CEIL);
        solid(x_at(52, 1.5), 384, x_at(52, 4), 448);
        const BarPath path = {{49, 1, 50},  {49, 3, 200}, {50, 1, 300}, {50, 3, 240}, {51, 1, 320}, {51, 3, 270},
                              {52, 1, 260}, {52, 3, 270}, {53, 1, 280}, {53, 3, 340}, {54, 1, 260}, {54, 3, 360},
                              {55, 1, 280}, {55, 3, 320}, {56, 1, 220}, {56, 3, 120}, {56, 4, 50},  {57, 1, 36}};
        fly_section("ufo", 49, 57, path, 2.0, {{49, 3.5}}, FlyOptions{.skip = {level::SkipRange{{51, 3}, {53, 2}}}});
        _coin2_alt = detour_path(path, {51, 3}, {53, 3}, {{52, 1, 512}, {52, 4, 512}});
    }

    void _final() {
        dual_on(57, 3, 0.0);
        _size(58, 1, true);
        _jw(58, 3, 95, RowFigure::BOTH);
        _jw(59, 1, 65, RowFigure::BOTH, true);
        _jw(59, 3, 70, RowFigure::MAIN);
        _jw(60, 1, 65, RowFigure::TWIN);
        _jw(60, 3, 60, RowFigure::BOTH, true);
        _jw(61, 1, 70, RowFigure::MAIN);
        _jw(61, 3, 60, RowFigure::BOTH);
        _jw(62, 1, 65, RowFigure::TWIN, true);
        _jw(62, 3, 60, RowFigure::BOTH);
        _jw(63, 1, 65, RowFigure::MAIN);
        _jw(63, 3, 60, RowFigure::BOTH, true);
        _jw(64, 1, 70, RowFigure::BOTH);
        // Dual ends before the size changes back, so the rest of the level has one full-size
        // figure, which _coin_orb then measures.
        dual_off(64, 3);
        _size(65, 1, false);

        _jw(65, 3, 70);
        _coin_orb(66, 1, 2);
        _jw(67, 1, 65);
        orb_hop(67, 3, Orb::YELLOW);
        _jw(68, 3, 110);
        step_up(69, 1, 1, 5);
        _jw(69, 3, 150);
        _jw(70, 1, 160);
        _jw(70, 3, 160);
        _jw(71, 1, 170);
        _jw(71, 3, 170);
    }

    // ---- own operations -------------------------------------------------------------------------

    void _size(double bar, double beat, bool small) {
        // Probed before the portal goes in, so the flash sits at the height at which the figure
        // arrives.
        const ProbeResult p = probe(bar, beat);
        size_portal(bar, beat, small);
        _flash(bar, beat, p.y);
    }

    /// Three sparks around bar:beat at height y, shown for half a beat from it.
    void _flash(double bar, double beat, double y) {
        // Each flash takes a group of its own, from 40 upwards, so that its fades don't touch
        // another's. _decor uses fixed groups up to 30, which must stay below this range.
        const int32_t g = _sign_g++;
        const double x = x_at(bar, beat);
        const DecoOpts spark{.sx = 0.3, .sy = 0.3, .ch = "C4", .blend = "add", .groups = {g}, .alpha = 1.0};
        for (const auto& [dx, dy] : {std::pair{-70.0, 50.0}, std::pair{60.0, 90.0}, std::pair{10.0, -60.0}}) {
            deco_sprite("B1", "sign2", x + dx, y + dy, spark);
        }
        // Hides the sparks from the start of the level, as they would otherwise show at full alpha
        // until their beat. For a flash at 6:1 they reach 0.9 at 6:1.1, start to fade at 6:1.15
        // and are gone by 6:1.5.
        fade(1, 1, g, 0.0, 0.0);
        fade(bar, beat, g, 0.9, 0.1);
        fade(bar, beat + 0.15, g, 0.0, 0.35);
    }

    /// Coin k on a low ledge from bar:beat to the end beat that only an extra mini jump reaches, under a
    /// roof that keeps the jump low.
    void _coin_ledge(double bar, double beat, double bar_e, double beat_e, int k) {
        // The ledge heights are absolute while the jump profile gives rises, so the jump must
        // start from ground at height 0. After an error nothing is placed, neither the ledge nor
        // the coin.
        const ProbeResult p = probe(bar, beat);
        const std::string at = label(bar, beat);
        if (p.dead || !p.on_ground || !p.mini || p.mode != sim::Mode::CUBE) {
            _error("%s: _coin_ledge needs the mini cube on the ground", at.c_str());
            return;
        }
        const double h = p.half;
        const level::JumpProfile& prof = _jump_profile(p.spd, true);
        double x_rise = -1.0, x_land = -1.0;
        // x_rise is the first point on the way up that clears the top by 6 px, and x_land the
        // first one after the apex that is back within 1 px of it. A value still at -1 afterwards
        // means that the jump is too low.
        for (const level::JumpProfile::Point& pt : prof.pts) {
            if (x_rise < 0.0 && pt.dy >= LEDGE_TOP + 6.0) x_rise = pt.dx;
            if (pt.dx > prof.apex_x && pt.dy < prof.apex_y && pt.dy <= LEDGE_TOP + 1.0) {
                x_land = pt.dx;
                break;
            }
        }
        if (x_rise < 0.0 || x_land < 0.0) {
            _error("%s: _coin_ledge the mini jump does not reach the ledge", at.c_str());
            return;
        }
        // The first term keeps the ledge's left face ahead of the cube's front edge until the cube
        // is high enough. The second lets the ledge begin at most 40 px before the rear edge of
        // the landing cube. The larger one meets both conditions.
        const double x0 = p.x + std::max(x_rise + h + FACE_GAP, x_land - h - 40.0);
        const double end = x_at(bar_e, beat_e);
        solid(x0, LEDGE_BOTTOM, end, LEDGE_TOP);
        // A mini cube standing on the ledge has 18 px of air above it. The roof starts 60 px in
        // from the ledge's left end, which leaves the entry open to the falling cube.
        const double roof = LEDGE_TOP + 2 * h + 18.0;
        solid(x0 + 60.0, roof, end, roof + B / 2);
        const double cx = (x0 + end) / 2 + 40.0;
        // The press is handed to the coin alone and isn't part of the main route, which stays on
        // the ground until the jump at 14:1.
        coin_extra(k, cx, LEDGE_TOP + h, {RoutePress{tick_of(bar, beat), TAP_HOLD}});
        deco_sprite("B1", "sign2", cx, roof + B / 2,
                    DecoOpts{.sx = 0.3, .sy = 0.3, .ch = "C4", .blend = "add", .alpha = 0.6});
    }

    /// A timing-window jump at bar:beat, an orb half a beat later that only the coin's route takes, and
    /// coin k on a ledge where that orb's arc comes down.
    void _coin_orb(double bar, double beat, int k) {
        const std::string at = label(bar, beat);
        _jw(bar, beat, 95);
        // Half a beat after the jump the figure is in the air, and the orb is put exactly where it
        // is then.
        const ProbeResult p = probe(bar, beat + 0.5);
        orb(p.x, p.y, Orb::YELLOW);  // off the main route: it passes without a tap
        const int64_t t_jump = tick_of(bar, beat), t_orb = tick_of(bar, beat + 0.5);

        // Works on a copy, so the extra orb press never gets into the main route.
        InputRoute r = route;
        r.push_back(RoutePress{t_orb, TAP_HOLD});
        // Taken after the orb is placed, so the run can use it, and before the ledge is, so the
        // arc is measured in free flight. The simulation holds a pointer to this object, which
        // must outlive it.
        const sim::LevelData level = _probe_level();
        sim::Sim run(&level);
        sim::Robot robot(r);
        double peak = -1e9, x_cross = -1.0;
        while (run.tick < t_orb + ORB_ARC_TICKS) {
            robot.step(run);
            run.events.clear();  // nobody reads them here
            if (run.dead) {
                _error("%s: _coin_orb probe died at x=%.0f", at.c_str(), run.x);
                return;
            }
            // Peak and crossing count only after the orb press. The first jump's own arc must not
            // be mistaken for the orb's.
            if (run.tick <= t_orb) continue;
            peak = std::max(peak, run.y);
            if (run.vy < 0.0 && run.y - run.half <= HIGH_LEDGE_CROSS) {
                x_cross = run.x;
                break;
            }
        }
        // Fails if the arc never came down to the crossing height within the time limit, or if the
        // figure's lower edge peaked below 264, 8 px above the ledge.
        if (x_cross < 0.0 || peak - p.half < HIGH_LEDGE_TOP + 8.0) {
            _error("%s: _coin_orb arc peak %.0f does not clear the ledge", at.c_str(), peak);
            return;
        }
        // For a crossing at x = 1000 the ledge runs from 960 to 1120 and the coin sits at 1049.6,
        // just past the landing, at the height of a figure standing there.
        const double x0 = x_cross - 40.0;
        solid(x0, HIGH_LEDGE_TOP - B / 2, x0 + 2.5 * B, HIGH_LEDGE_TOP);
        // Lists the main route's jump as well as the orb press, while _coin_ledge passes just its
        // one added press.
        coin_alt(k, x0 + 1.4 * B, HIGH_LEDGE_TOP + Tune::HALF_OUT,
                 {RoutePress{t_jump, TAP_HOLD}, RoutePress{t_orb, TAP_HOLD}});
    }

    // ---- palette and decor ----------------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#040A1C"},
                        {"C2", "#0C1E3E"},
                        {"LINE", "#7FE3FF"},
                        {"OBJ", "#081630"},
                        {"C1", "#5CFFC0"},
                        {"C3", "#9CC4E0"},
                        {"C4", "#E8F8FF"},
                        {"C5", "#1A3A64"},
                        {"C6", "#5CFFC0"},
                        {"C7", "#5CFFC0"}});
        // Each row is a bar and then one colour per channel, in the order of the list above it.
        // The bars are the starts of the sections after the intro, so they have to move with them.
        phase_table({"BG", "C2", "LINE", "C1", "C6"},
                    {{9, {"#050D24", "#10284F", "#7FE3FF", "#5CFFC0", "#5CFFC0"}},
                     {25, {"#03081A", "#0A1A38", "#63C2E0", "#B07CFF", "#B07CFF"}},
                     {33, {"#071230", "#163566", "#99EBFF", "#5CFFC0", "#5CFFC0"}},
                     {49, {"#03081A", "#0E2246", "#63C2E0", "#B07CFF", "#B07CFF"}},
                     {57, {"#0A1838", "#1C4580", "#B0F0FF", "#8CFFD6", "#8CFFD6"}}});
        // Changes colour every two bars: green at 9, 13, 17 and so on, purple at 11, 15, 19.
        for (int bar = 9; bar <= 71; bar += 2) color(bar, 1, "C7", (bar - 9) % 4 == 0 ? "#5CFFC0" : "#B07CFF", 2.0);
        const BeatPulses pulses{.line_hex = "#C2F2FF", .beat_hex = "#E8FFF6"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 48, pulses);
        beat_pulses(57, 72, pulses);
        // The zoom drops below 1 for the ship and dual bars and returns to 1 at 41 and 65, once a
        // single figure is left.
        zoom(17, 1, 0.9);
        zoom(25, 1, 0.8);
        zoom(33, 1, 0.85);
        zoom(41, 1, 1.0);
        zoom(57, 1, 0.8);
        zoom(65, 1, 1.0);
        shockwave(9, 0.6);
        shockwave(33, 0.8);
        shockwave(57, 0.8);
    }

    void _decor() {
        // Bobbing signs in the distance.
        for (const int bar : {9, 13, 17, 21, 33, 37, 41, 45, 57, 61, 65, 69}) {
            deco_in_view("B3", "sign1", bar, 1, 640.0, 6.5 * B,
                         DecoOpts{.sx = K * 1.2, .sy = K * 1.2, .ch = "C7", .blend = "add", .groups = {10}, .alpha = 0.45});
        }
        for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}, std::pair{57, 72}}) {
            // Odd bars move the signs up and even bars down by the same amount. Each range starts
            // on an odd bar and ends on an even one, so the signs end where they began and don't
            // drift from drop to drop.
            for (int bar = from; bar <= to; ++bar) move(bar, 1, 10, 0.0, bar % 2 == 1 ? 1.0 : -1.0, 4.0, "in_out");
        }

        // At the low bridge.
        deco_sprite("B1", "prop3", x_at(6, 2) + 40.0, 104, DecoOpts{.sx = K * 0.35, .sy = K * 0.35, .ch = "C4", .alpha = 0.5});
        deco_in_view("B2", "prop2", 6, 2, 500.0, 0, DecoOpts{.sx = K * 0.8, .sy = K * 0.8, .ch = "C5", .alpha = 0.7});

        // Beams over the dual ship, shown while it flies.
        for (int i = 0; i < 4; ++i) {
            deco_sprite("B3", "beam", (x_at(33, 1) + i * 2.2 * 997) * 0.4 + 500.0, 0,
                        DecoOpts{.sx = K, .sy = K * 1.2, .ch = "C7", .blend = "add", .groups = {20}, .alpha = 1.0});
        }
        // The beams are placed at full alpha, so their group has to be hidden from the first bar
        // until the fade-in at 33.
        fade(1, 1, 20, 0.0, 0.0);
        fade(33, 1, 20, 0.35, 2.0);
        for (int bar = 34; bar <= 40; ++bar) pulse(bar, 1, 20, "#FFFFFF", 0.0, 0.0, 1.0);
        fade(41, 1, 20, 0.0, 2.0);

        // Streaks along the divider, marks at the rifts and pillars behind.
        for (int bar = 34; bar <= 39; ++bar) {
            // Groups 21 to 26, one per bar, let each streak slide and fade on its own beat. A
            // seventh or later bar is possible only up to group 29, as 30 belongs to the sign at
            // coin 1.
            const int32_t g = 21 + (bar - 34);
            deco_sprite("B1", "fg", x_at(bar, 1), DIV_LO + 4.0,
                        DecoOpts{.sx = K * 0.5, .sy = K * 0.25, .ch = "C4", .blend = "add", .groups = {g}, .alpha = 0.4});
            move(bar, 1, g, 10.0, 0.0, 1.0, "linear");
            fade(bar, 1.5, g, 0.0, 0.5);
        }
        // The same bars as the rift test in _drop2_a, which have to be changed together.
        for (const int bar : {37, 39}) {
            deco_sprite("B1", "sign3", x_at(bar, 1) - 120.0, DIV_LO + 8.0,
                        DecoOpts{.sx = K * 0.35, .sy = K * 0.35, .ch = "C4", .blend = "add", .alpha = 0.55});
        }
        for (int bar = 34; bar <= 39; ++bar) {
            deco_in_view("B2", "pillar", bar, 2, 300.0, 0, DecoOpts{.sx = K * 0.5, .sy = K * 0.45, .ch = "C5", .alpha = 0.45});
        }

        // At coin 1.
        deco_sprite("B1", "prop4", x_at(51, 3), 6.2 * B,
                    DecoOpts{.sx = K * 0.5, .sy = K * 0.5, .ch = "C6", .blend = "add", .alpha = 0.35});
        deco_sprite("B1", "sign2", x_at(52, 3), 7.4 * B,
                    DecoOpts{.sx = K * 0.3, .sy = K * 0.3, .ch = "C4", .blend = "add", .groups = {30}, .alpha = 0.5});
        // Group 30 flashes on every beat from bar 50 to 53, so the sign draws the eye before the
        // path to the coin forks off at 51:3.
        for (int bar = 50; bar <= 53; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 30, "#FFFFFF", 0.0, 0.0, 0.5);
        }
    }
};

}  // namespace

// The class sits in an unnamed namespace, so other files get at it through this registration. The
// id is the same string that build_chart gives to use_track.
QL_REGISTER_CHART("l07_frost_spire", L07FrostSpire);

}  // namespace quenlark::levels
