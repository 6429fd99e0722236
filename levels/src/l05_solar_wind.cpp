// The fifth main level: a cube level that turns into a ship course and then two long wave courses,
// the speed rising from X1 to X2 and X3. Two coins lie on flown detours of the wave courses.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"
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
using sim::Orb;
using sim::Pad;
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;

class L05SolarWind : public MainChart {
public:
    /// Vertical px per horizontal px of every climb and descent of the wave and ship paths.
    static constexpr double SLOPE = 0.97;

    void build_chart() override {
        use_track("l05_solar_wind", "w5");
        title_key = "LVL_L05";
        difficulty = 5;
        set_tier("hard");
        meta["world"] = "w5";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break1", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("break2", "break", 49, 53);
        section("final", "drop", 53, 61);
        speed(33, 1, Speed::X2);
        speed(49, 1, Speed::X3);
        _palette();

        _intro();
        _drop1();
        _ship();
        _wave_a();
        _drop2_cube();
        _wave_b();

        finish_at(61, 1);
        checkpoint_grid({53});
        level::AutoDecor::apply(*this, "art/game/worlds/w5");
        _decor();
    }

private:
    // ---- the path language: absolute beats from 1:1 (starting at 0) ------------------------------

    BarPath _P;

    static double _ab(double bar, double beat) { return (bar - 1) * BAR_BEATS + beat - 1; }
    /// Horizontal px per beat at absolute beat b.
    double _vxb(double b) const { return Tune::vx(speed_at_tau(b * beat_sec)) * beat_sec; }
    double _last_b() const { return _P.back().beat - 1; }
    double _last_y() const { return _P.back().y; }
    void _pt(double b, double y) { _P.push_back(BarPathPoint{1.0, 1.0 + b, y}); }
    /// A straight climb or descent to y at `SLOPE`.
    void _to(double y) {
        const double dy = std::abs(y - _last_y());
        _pt(_last_b() + dy / (SLOPE * _vxb(_last_b() + 0.001)), y);
    }
    /// Level flight to absolute beat b.
    void _ride(double b) { _pt(b, _last_y()); }
    /// Level flight until the climb or descent at `SLOPE` that reaches y exactly on absolute beat b.
    void _ride_to(double b, double y) {
        _ride(b - std::abs(y - _last_y()) / (SLOPE * _vxb(b)));
        _pt(b, y);
    }
    void _zig(double end_b, double lo, double hi, bool up, bool keep = false) {
        zig(_P, Zig::l05(end_b, lo, hi, up, keep));
    }

    static CorridorGate gate(double b, double gap, PillarSide side = PillarSide::BOTH) {
        return CorridorGate{1.0, 1.0 + b, gap, side};
    }
    /// Gates with both columns every 64 px of run from absolute beat a (the run taken at a) while
    /// before (or, with `to_end`, at) absolute beat b.
    void tunnel(std::vector<CorridorGate>& gates, double a, double b, double gap, bool to_end) const {
        const double step = B / _vxb(a);
        for (int k = 0;; ++k) {
            const double t = a + k * step;
            if (to_end ? t > b + 1e-9 : t >= b - 1e-9) break;
            gates.push_back(gate(t, gap));
        }
    }

    /// The probe at bar:beat with `r` played in place of the main route.
    ProbeResult _probe_route(const InputRoute& r, double bar, double beat) {
        InputRoute main = std::move(route);
        route = r;
        const ProbeResult p = probe(bar, beat);
        route = std::move(main);
        return p;
    }

    // ---- sections -------------------------------------------------------------------------------

    void _intro() {
        spike1(3, 1);
        spike2(3, 3);
        step_up(4, 3, 1, 4);
        spike1(5, 3);
        spike2(6, 1);
        pad_roof(6, 3, 3, 6);
        spike1(8, 1);
        spike2(8, 3);
    }

    void _drop1() {
        spike_row(9, 1, 2, SpikeRow::l05(54));
        spike1(9, 3);

        // Upside down under a ceiling platform.
        block(x_at(10, 1) - 128.0, 7, 38, 1);
        gravity_portal(10, 1, true, probe(10, 1).y);
        spike_row(10, 3, 2, SpikeRow::l05(66));
        spike_row(11, 1, 2, SpikeRow::l05(54));
        spike1(11, 3);
        gravity_portal(12, 1, false, probe(12, 1).y);
        spike_row(12, 3, 2, SpikeRow::l05(54));

        // A gravity pad up to a second platform.
        block(x_at(13, 2), 7, 26, 1);
        pad_at(13, 3, Pad::GRAVITY);
        gravity_portal(14, 2, false, probe(14, 2).y);

        // Two orbs over a pit.
        jump(15, 1);
        orb_at(15, 2, Orb::YELLOW);
        orb_at(15, 3, Orb::RED);
        pit_to_landing(15, 1);

        spike_row(16, 1, 2, SpikeRow::l05(54));
        spike1(16, 3);
        _coin_one();
    }

    void _ship() {
        const double ys[] = {96, 180, 300, 400, 440, 380, 260, 220, 300, 420, 440, 340, 220, 240, 360, 330, 320};
        BarPath path;
        for (int i = 0; i < 17; ++i) path.push_back(BarPathPoint{17.0 + i / 2, i % 2 == 0 ? 1.0 : 3.0, ys[i]});
        std::vector<CorridorGate> gates;
        for (int bar = 17; bar <= 24; ++bar) {
            const double gap = bar <= 20 ? 3.5 : bar <= 22 ? 3.25 : 3.0;
            if (bar > 17) gates.push_back({double(bar), 1.0, gap, bar >= 23 ? PillarSide::BOTH : PillarSide::CEILING});
            gates.push_back({double(bar), 3.0, gap, PillarSide::FLOOR});
        }
        // The wave course's portal at 25:1 ends the ship.
        corridor("ship", {17, 1}, {25, 1}, path, Corridor::l05_course(std::move(gates), false));
    }

    void _wave_a() {
        _P.clear();
        _pt(_ab(25, 1), 320);
        _to(162);
        _ride(_ab(25, 3.4));
        _to(414);
        _ride(_ab(26, 2.3));
        _to(162);
        _ride_to(_ab(27, 1), 422);
        _zig(_ab(33, 1), 164, 422, false);
        _zig(_ab(36, 3), 101, 422, false);
        _pt(_ab(36, 4), 199);
        _zig(_ab(38, 4), 199, 520, true);
        _pt(_ab(39, 1), 422);
        _zig(_ab(40, 2), 101, 422, false);
        _pt(_ab(40, 3), 355);
        _pt(_ab(40, 4), 34);
        _ride(_ab(41, 1));
        const BarPath main = _P;

        // The corridor narrowed to 128..448 at the start.
        solid(x_at(25, 1.5), 0, x_at(26, 4.3), 128);
        solid(x_at(25, 1.5), 448, x_at(26, 4.3), CEIL);
        std::vector<CorridorGate> gates;
        for (const double b : {_ab(27, 1), _ab(27, 4), _ab(28, 3), _ab(29, 2)}) gates.push_back(gate(b, 4.0, PillarSide::AWAY));
        for (double b = _ab(30, 1); b <= _ab(32, 4); b += 1.0) {
            gates.push_back(gate(b, 4.0, b == _ab(30, 4) ? PillarSide::FLOOR : PillarSide::BOTH));
        }
        // The block that coin 1's detour flies over.
        solid(x_at(30, 3.6), 384, x_at(30, 4.55), 448);
        for (double b = _ab(33, 3); b <= _ab(34, 4); b += 1.0) gates.push_back(gate(b, 3.5));
        tunnel(gates, _ab(35, 1), _ab(37, 1), 3.5, false);
        for (double b = _ab(37, 1); b <= _ab(38, 4); b += 1.0) gates.push_back(gate(b, 3.25));
        for (double b = _ab(39, 1); b <= _ab(40, 3); b += 1.0) gates.push_back(gate(b, 3.0));
        corridor("wave", {25, 1}, {41, 1}, main, Corridor::l05_course(std::move(gates), true));

        // Coin 1: up over the block and through the open ceiling of the 30:4 gate.
        const BarPath coin_path = detour_path(main, {30, 2}, {31, 2}, {{30, 3.75, 604}, {30, 4.2, 604}});
        _coin_fly(1, "wave", {30, 2}, {41, 1}, coin_path, {30, 3.95}, -10.0);
    }

    void _drop2_cube() {
        spike_row(41, 3, 3, SpikeRow::l05(54));
        step_up(42, 1, 1, 5);
        spike_row(42, 3, 3, SpikeRow::l05(66));
        pad_roof(43, 1, 3, 6);
        jump(44, 1);
        orb_at(44, 2, Orb::YELLOW);
        orb_at(44, 3, Orb::PINK);
        pit_to_landing(44, 1);
        spike_row(45, 1, 3, SpikeRow::l05(54));
        step_up(45, 3, 1, 4);
        spike_row(46, 1, 3, SpikeRow::l05(66));
        orb_hop(46, 3, Orb::YELLOW);
        spike_row(47, 1, 3, SpikeRow::l05(54));
        step_up(47, 3, 1, 3);
        spike_row(48, 1, 3, SpikeRow::l05(54));
    }

    void _wave_b() {
        constexpr double LOW = 125, HIGH = 510;
        _P.clear();
        _pt(_ab(49, 2), 32);
        _to(414);
        _ride(_ab(49, 4.4));
        _to(162);
        _ride(_ab(50, 2.4));
        _to(414);
        _ride(_ab(50, 4.2));
        _to(34);
        _ride(_ab(51, 3));
        _to(606);
        _ride_to(_ab(53, 1), LOW);
        _zig(_ab(54, 4), LOW, HIGH, true);
        _to(418);
        _ride_to(_ab(55, 2), HIGH);
        _zig(_ab(58, 1), LOW, HIGH, false);
        _to(34);
        _ride(_ab(58, 4));
        _to(606);
        _ride(_ab(60, 1.5));
        _to(34);
        _ride(_ab(61, 1));
        const BarPath main = _P;

        solid(x_at(49, 3.2), 0, x_at(50, 4.6), 128);
        solid(x_at(49, 2.5), 448, x_at(50, 4.6), CEIL);
        std::vector<CorridorGate> gates;
        for (const double b : {_ab(51, 1.5), _ab(51, 2.5), _ab(52, 1), _ab(52, 2)}) gates.push_back(gate(b, 4.5));
        for (double b = _ab(53, 2); b <= _ab(54, 3) + 1e-9; b += 0.5) gates.push_back(gate(b, 3.5));
        gates.push_back(gate(_ab(54, 4), 3.5, PillarSide::CEILING));
        // The block that coin 2's detour flies under.
        solid(x_at(54, 4) - 16.0, 192, x_at(55, 2.2), 384);
        tunnel(gates, _ab(55, 3), _ab(57, 1), 3.0, true);
        for (const double b : {_ab(57, 2), _ab(57, 3), _ab(57, 4)}) gates.push_back(gate(b, 3.25));
        for (const double b : {_ab(58, 2.5), _ab(59, 3), _ab(60, 1)}) gates.push_back(gate(b, 5.0));
        // The finish at 61:1 ends the wave.
        corridor("wave", {49, 2}, {61, 1}, main, Corridor::l05_course(std::move(gates), false));

        // Coin 2: down under the block while the main path passes over it.
        const double down = _ab(54, 3) + (LOW - 34) / (SLOPE * _vxb(_ab(54, 3)));
        const double up = _ab(55, 3) - (LOW - 34) / (SLOPE * _vxb(_ab(55, 2)));
        const BarPath coin_path = detour_path(main, {54, 3}, {55, 3}, {{1, 1 + down, 34}, {1, 1 + up, 34}});
        _coin_fly(2, "wave", {54, 3}, {61, 1}, coin_path, {55, 1}, 48.0);
    }

    // ---- coins ----------------------------------------------------------------------------------

    /// Coin 0: a jump over the gravity pad at 13:3 and a yellow orb in its air carry the player up to
    /// the coin; both presses replace the main ones near them.
    void _coin_one() {
        const int64_t t_jump = tick_of(13, 2.75), t_orb = tick_of(13, 3.5);
        InputRoute r = route;
        r.push_back(RoutePress{t_jump, TAP_HOLD});
        const ProbeResult p = _probe_route(r, 13, 3.5);
        if (p.dead) {
            _error("coin 1: the jump over the pad dies (x=%.0f)", p.x);
            return;
        }
        orb(p.x, p.y, Orb::YELLOW);
        r.push_back(RoutePress{t_orb, TAP_HOLD});
        double x = p.x, y = p.y;
        bool found = false;
        for (const TracePoint& s : _trace(r, tick_of(14, 3))) {
            if (s.tick <= t_orb || (found && !(s.y > y))) continue;
            x = s.x;
            y = s.y;
            found = true;
        }
        coin_alt(0, x, y, {RoutePress{t_jump, TAP_HOLD}, RoutePress{t_orb, TAP_HOLD}});
        deco_sprite("B1", "prop3", x, 0, DecoOpts{.sx = K, .sy = K, .ch = "C5", .alpha = 0.25});
    }

    /// A coin on a flown detour: the main presses before `a` (cut to end by it), then the flight pilot
    /// along `coin_path` from `a` to `end`; the coin where that flight has the player at `coin_at`, `dy`
    /// px higher. Its route is that detour followed by the main presses from `end` on.
    void _coin_fly(int k, const std::string& kind, BarBeat a, BarBeat end, const BarPath& coin_path, BarBeat coin_at,
                   double dy) {
        const int64_t t_a = tick_of(a.bar, a.beat), t_end = tick_of(end.bar, end.beat);
        const int64_t t_coin = tick_of(coin_at.bar, coin_at.beat);
        InputRoute pre;
        for (const RoutePress& p : route) {
            if (p.start < t_a) pre.push_back(RoutePress{p.start, std::min(p.hold, t_a - p.start)});
        }
        sim::sort_route(pre);

        const sim::LevelData level = _probe_level();
        sim::Sim run(&level);
        sim::Robot robot(pre);
        sim::ShipPilot pilot = sim::ShipPilot::for_path(sim::ShipPath{t_a, t_end, _path_pts(coin_path), kind}, 1);
        InputRoute flown;
        bool held = false;
        int64_t start = 0;
        double cx = 0.0, cy = 0.0;
        while (run.tick < t_end) {
            const int64_t n = run.tick + 1;
            sim::TickInput in;
            if (n < t_a) {
                in = robot.input_for(n);
            } else {
                in = pilot.decide(run);
                if (in.hold && !held) start = n;
                if (!in.hold && held) flown.push_back(RoutePress{start, n - start});
                held = in.hold;
            }
            run.step(in.hold, in.press);
            run.events.clear();  // nobody reads them here
            if (run.dead) {
                _error("coin %d detour died at tick %lld (x=%.0f y=%.0f)", k, static_cast<long long>(run.tick), run.x,
                       run.y);
                return;
            }
            if (run.tick == t_coin) {
                cx = run.x;
                cy = run.y + dy;
            }
        }
        if (held) flown.push_back(RoutePress{start, t_end - start});
        pre.insert(pre.end(), flown.begin(), flown.end());
        coin_pre_cut(k, cx, cy, std::move(pre), t_end);
    }

    // ---- palette and decor ----------------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#1A0820"},
                        {"C2", "#6A2A10"},
                        {"LINE", "#8A5CFF"},
                        {"OBJ", "#160A1E"},
                        {"C1", "#996B13"},
                        {"C5", "#3A1C10"},
                        {"C6", "#996B13"},
                        {"C7", "#80693D"}});
        phase_table({"BG", "C2", "LINE", "C1", "C6"},
                    {{9, {"#22091F", "#8A3A12", "#8A5CFF", "#FFB21F", "#FFB21F"}},
                     {25, {"#12051A", "#4A1E3A", "#7048D6", "#D98A1A", "#D98A1A"}},
                     {33, {"#2A0B22", "#A84A14", "#9A70FF", "#FFC84D", "#FFC84D"}},
                     {49, {"#160620", "#5A2450", "#7A52E6", "#B39355", "#B39355"}},
                     {53, {"#330E24", "#C85A16", "#A986FF", "#FFE08A", "#FFE08A"}}});
        const BeatPulses pulses{.line_hex = "#C9B5FF", .beat_hex = "#FFE6A8"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 48, pulses);
        beat_pulses(53, 60, pulses);
        for (const auto& [from, to] : {std::pair{25, 40}, std::pair{49, 60}}) {
            for (int bar = from; bar <= to; ++bar) {
                for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, "C6", "#FFE6A8", 0.0, 0.0, 0.6);
            }
        }
        zoom(25, 1, 0.9);
        zoom(41, 1, 1.0);
        zoom(49, 1, 0.85);
        shockwave(9, 0.6);
        shockwave(33, 0.8);
        shockwave(53, 1.0);
        screen_fx(49, 1, "chroma", 0.5, 0.5);
    }

    void _decor() {
        // Three rocking dishes in the middle distance.
        const struct {
            int bar, group, from, to;
        } dishes[] = {{11, 10, 9, 23}, {23, 11, 9, 23}, {43, 15, 33, 47}};
        for (const auto& d : dishes) {
            const double x = parallax_x("B2", d.bar, 1, 700.0);
            deco_sprite("B2", "prop2", x, 0,
                        DecoOpts{.sx = K * 1.1, .sy = K * 1.1, .ch = "C5", .groups = {d.group}, .alpha = 0.8});
            for (int bar = d.from; bar <= d.to; bar += 2) {
                rotate(bar, 1, d.group, 8.0, 4.0, x, 40.0, "in_out");
                rotate(bar + 1, 1, d.group, -8.0, 4.0, x, 40.0, "in_out");
            }
        }

        // Swaying foreground signs.
        const DecoOpts sign{.sx = K * 1.2, .sy = K * 0.8, .ch = "C6", .blend = "add", .groups = {12}, .alpha = 0.2};
        for (double x = x_at(9, 1); x <= x_at(49, 1); x += 22 * B) deco_sprite("T1", "sign3", x, 8.5 * B, sign);
        for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}}) {
            for (int bar = from; bar <= to; ++bar) {
                move(bar, 1, 12, -5.0, 0.0, 1.0, "out");
                move(bar, 2, 12, 5.0, 0.0, 3.0, "linear");
            }
        }

        // Beside coin 1's detour.
        const double cx = x_at(30, 3.3);
        deco_sprite("B1", "prop4", cx, 448, DecoOpts{.sx = K, .sy = K, .ch = "C5", .alpha = 0.25});
        deco_sprite("B1", "sign2", cx, 560,
                    DecoOpts{.sx = K * 0.7, .sy = K * 0.7, .ch = "C6", .blend = "add", .groups = {21}, .alpha = 0.25});
        for (int bar = 28; bar <= 30; ++bar) {
            pulse(bar, 1, 21, "#FFFFFF", 0.0, 0.0, 1.0);
            pulse(bar, 3, 21, "#FFFFFF", 0.0, 0.0, 1.0);
        }

        // An arc of lights that sweeps across the wave's last run.
        for (const double u : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
            const double x = 900.0 + 0.6 * (x_at(49, 1) - 448.0) + u * 2.6 * B;
            deco_sprite("B2", "sign1", x, (-3.0 + 2.6 * (1 - u * u)) * B,
                        DecoOpts{.sx = K * 1.8, .sy = K * 1.8, .rot = u * 24.0, .ch = "C1", .blend = "add",
                                 .groups = {20}, .alpha = 0.85});
        }
        move(49, 1, 20, 55.0, 6.0, 16.0, "out");
        move(53, 1, 20, 70.0, 0.0, 20.0, "linear");
        pulse(53, 1, 20, "#FFFFFF", 0.0, 0.0, 0.5);
        for (int bar = 54; bar <= 57; ++bar) pulse(bar, 1, 20, "#FFE08A", 0.0, 0.0, 0.5);
        fade(58, 1, 20, 0.0, 4.0);
    }
};

}  // namespace

QL_REGISTER_CHART("l05_solar_wind", L05SolarWind);

}  // namespace quenlark::levels
