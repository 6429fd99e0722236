// The fourth main level: green orbs that flip the cube up under low ceilings and back down, spike rows
// of fixed pitch, three ufo flights and a ship, a slow break and a fast second half.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"

#include <cmath>
#include <optional>

namespace quenlark::levels {
namespace {

using level::BarPath;
using sim::Orb;
using sim::Tune;

constexpr double B = Tune::BLOCK;

class L04Abyss : public MainChart {
public:
    /// The block row of the low ceilings (y 256 to 320).
    static constexpr int CEIL_ROW = 4;
    /// The world's art folder.
    static constexpr const char* W = "art/game/worlds/w4";

    void build_chart() override {
        use_track("l04_abyss", "w4");
        title_key = "LVL_L04";
        difficulty = 5;
        set_tier("hard");
        meta["world"] = "w4";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("final", "final", 49, 57);
        speed(25, 1, sim::Speed::HALF);
        speed(33, 1, sim::Speed::X2);
        _palette();

        // Intro: a staircase, and the first flip up under a ceiling and back down.
        spike1(3, 1);
        spike2(3, 3);
        step_up(4, 1, 1, 8);
        step_up(4, 3, 1, 4);
        spike2(5, 3);
        _ceiling(6, 1, 7, 4);
        green_flip(6, 1);
        green_flip(7, 3);
        pad_roof(8, 1, 2, 4);

        // Drop 1: a ufo, then the reef of low ceilings.
        _flight("ufo", 9, 17, UFO1, {{11, 14, 2, 5.0}, {14, 16.5, 1, 4.5}});

        _row(17, 3, 3, 54);
        _ceiling(18, 1, 20, 1);
        green_flip(18, 1);
        pit_between(18, 2, 19, 3.5);
        spike2(18, 4);
        green_flip(19, 3);
        _ceiling(20, 2, 21, 1);
        pit(20, 1, 3);
        _row(20, 3, 2, 108);
        _row(21, 1, 3, 54);
        step_up(21, 3, 1, 4);
        _ceiling(22, 1, 23, 4);
        gravity_portal(22, 1, true, probe(22, 1).y + 48.0);
        pit_between(22, 2, 23, 4);
        _row(22, 3, 2, 108);
        _row(23, 1, 3, 54);
        green_flip(23, 3);
        _row(24, 1, 2, 108);

        // Break, at HALF: a slow ufo from 25:2 between single pillars.
        _flight("ufo", 25.25, 33, UFO2, {{25, 33, 4, 6.0, 1}});
        deco_sprite("B1", "arch", x_at(28, 3), 6.2 * B,
                    {.sx = 0.8, .sy = 0.8, .ch = "C6", .blend = "add", .alpha = 0.45});

        // Drop 2, at X2: rows of tighter pitch, a ledge, orbs over pits, a ceiling; then the ship.
        _row(34, 1, 4, 58);
        step_up(34, 3, 1, 14);
        _row(35, 1, 3, 87);
        orb_hop(35, 3, Orb::PINK);
        _row(36, 1, 3, 87);
        _ceiling(36, 3, 38, 1);
        green_flip(36, 3);
        pit_between(36, 4, 37, 4);
        _row(37, 1, 4, 58);
        green_flip(37, 3);
        pad_roof(38, 1, 3, 12);
        _row(38, 3, 3, 87);
        orb_hop(39, 1, Orb::RED);
        _row(40, 1, 4, 58);
        _row(40, 3, 3, 87);

        _flight("ship", 41, 49, SHIP, {{41, 45, 2, 4.0}, {45, 47, 2, 3.5}, {47, 49, 2, 3.0}}, false);

        // Final: a ufo between pillars on every beat, then wide ones.
        _flight("ufo", 49, 56.5, UFO3, {{49, 54, 1, 3.5}, {54, 56.25, 3, 6.0}});

        finish_at(56, 4);
        checkpoint_grid();
        _coin_green_reef();
        _coin_flight(1, "ufo", 28, 2, 33, 1,
                     {{28, 2, 330},
                      {28, 4, 460},
                      {29, 1, 520},
                      {29, 2, 520},
                      {29, 3, 460},
                      {29, 4, 380},
                      {30, 1, 330},
                      {30, 3, 340},
                      {31, 3, 280},
                      {32, 2, 200},
                      {32, 4, 110}},
                     29, 1.5, 120.0);
        _coin_flight(2, "ufo", 50, 4, 56.5, 1,
                     {{50, 4, 270},
                      {51, 2, 400},
                      {51, 3, 440},
                      {51, 4, 360},
                      {52, 1, 330},
                      {52, 3, 260},
                      {53, 1, 320},
                      {53, 3, 260},
                      {54, 1, 300},
                      {55, 1, 320},
                      {55, 3, 260},
                      {56, 1, 160},
                      {56, 2, 100}},
                     51, 3.0, 100.0);
        level::AutoDecor::apply(*this, W);
        _decor();
    }

private:
    inline static const BarPath UFO1 = {{9, 1, 96},    {9, 3, 240},   {10, 1, 330},  {10, 3, 300},
                                        {11, 1, 352},  {12, 1, 352},  {12, 3, 320},  {13, 1, 380},
                                        {13, 3, 340},  {14, 1, 260},  {14, 3, 330},  {15, 1, 400},
                                        {15, 3, 320},  {16, 1, 250},  {16, 3, 180},  {16, 4, 110}};
    inline static const BarPath UFO2 = {{25, 2, 96},  {25, 4, 260}, {26, 3, 320}, {27, 3, 280}, {28, 3, 320},
                                        {29, 3, 300}, {30, 3, 340}, {31, 3, 280}, {32, 2, 200}, {32, 4, 110}};
    inline static const BarPath SHIP = {{41, 1, 160}, {42, 1, 300}, {42, 3, 220}, {43, 1, 340}, {43, 3, 260},
                                        {44, 1, 380}, {44, 3, 280}, {45, 1, 220}, {45, 3, 320}, {46, 1, 260},
                                        {46, 3, 360}, {47, 1, 300}, {47, 3, 240}, {48, 1, 200}, {48, 3, 140},
                                        {48, 4, 96}};
    inline static const BarPath UFO3 = {{49, 1, 120}, {49, 3, 240}, {50, 1, 320}, {50, 3, 240}, {51, 1, 330},
                                        {51, 3, 250}, {52, 1, 340}, {52, 3, 260}, {53, 1, 320}, {53, 3, 260},
                                        {54, 1, 300}, {55, 1, 320}, {55, 3, 260}, {56, 1, 160}, {56, 2, 100}};

    // ---- the chart's own operations ---------------------------------------------------------------

    /// A low ceiling on `CEIL_ROW` from a block before a to b, in whole columns.
    void _ceiling(double bar_a, double beat_a, double bar_b, double beat_b) {
        const double x0 = x_at(bar_a, beat_a) - B;
        block(x0, CEIL_ROW, saturate_i32(std::ceil((x_at(bar_b, beat_b) - x0) / B)));
    }

    /// A jump and a green orb half a beat later: the cube ends on the other surface.
    void green_flip(double bar, double beat) {
        jump(bar, beat);
        orb_at(bar, beat + 0.5, Orb::GREEN);
    }

    void _row(double bar, double beat, int n, double pitch) { spike_row(bar, beat, n, SpikeRow::l04(pitch)); }

    void _flight(const std::string& kind, double bar_a, double bar_b, const BarPath& path,
                 std::vector<CorridorSegment> segments, bool exit_cube = true) {
        corridor(kind, {bar_a, 1}, {bar_b, 1}, path, Corridor::l04_flight(std::move(segments), exit_cube));
    }

    /// `probe_tick` with `r` played in place of the chart's route.
    ProbeResult _probe_with(const InputRoute& r, int64_t tick) {
        InputRoute own = std::move(route);
        route = r;
        const ProbeResult p = probe_tick(tick);
        route = std::move(own);
        return p;
    }

    /// The first coin, in the reef: a green orb in the air over the pit of 20:1 sends the cube up under
    /// the ceiling of 20:2, and a second one brings it back down.
    void _coin_green_reef() {
        const ProbeResult at_orb = probe(20, 1.5);
        orb(at_orb.x, at_orb.y, Orb::GREEN);
        const InputRoute presses = {{tick_of(20, 1), TAP_HOLD},
                                    {tick_of(20, 1.5), TAP_HOLD},
                                    {tick_of(20, 3), TAP_HOLD},
                                    {tick_of(20, 3.5), TAP_HOLD}};
        CoinSpec spec{0, 0.0, 0.0, presses, false, std::nullopt, Json::object()};
        const InputRoute coin_run = coin_route(spec);
        const auto before = [&](double bar, double beat) {
            InputRoute out;
            for (const RoutePress& p : coin_run) {
                if (p.start < tick_of(bar, beat)) out.push_back(p);
            }
            return out;
        };
        const ProbeResult at_coin = _probe_with(before(20, 3), tick_of(20, 2.75));
        coin_alt(0, at_coin.x, at_coin.y, presses);

        const ProbeResult at_return = _probe_with(before(20, 3.5), tick_of(20, 3.5));
        if (at_return.dead) {
            _error("coin 1 route dies before its return orb at x=%.0f", at_return.x);
            return;
        }
        orb(at_return.x, at_return.y, Orb::GREEN);
    }

    /// A coin on a flown detour: from a to b a pilot flies `path`, and the coin is where it is at the
    /// coin's beat, at least `least_rise` px above the main route there.
    void _coin_flight(int slot, const std::string& kind, double bar_a, double beat_a, double bar_b, double beat_b,
                      const BarPath& path, double coin_bar, double coin_beat, double least_rise) {
        const int64_t t0 = tick_of(bar_a, beat_a), t1 = tick_of(bar_b, beat_b), tc = tick_of(coin_bar, coin_beat);
        InputRoute main = route;
        sim::sort_route(main);
        InputRoute before, after;
        for (const RoutePress& p : main) {
            if (p.start < t0) before.push_back(p);
            if (p.start >= t1) after.push_back(p);
        }

        const sim::LevelData level = _probe_level();
        sim::Sim run(&level);
        sim::Robot robot(before);
        sim::ShipPath flown;
        flown.points = _path_pts(path);
        flown.kind = kind;
        sim::ShipPilot pilot = sim::ShipPilot::for_path(flown, 1);
        InputRoute detour = before;
        std::optional<std::pair<double, double>> at_coin;
        bool held = false;
        int64_t start = 0;
        while (run.tick < t1) {
            const int64_t n = run.tick + 1;
            sim::TickInput in;
            if (n < t0) {
                in = robot.input_for(n);
            } else {
                in = pilot.decide(run);
                if (in.hold && !held) start = n;
                if (!in.hold && held) detour.push_back(RoutePress{start, n - start});
                held = in.hold;
            }
            run.step(in.hold, in.press);
            run.events.clear();
            if (run.dead) {
                _error("coin %d pilot route died at tick %lld (x=%.0f)", slot, static_cast<long long>(run.tick),
                       run.x);
                return;
            }
            if (run.tick == tc) at_coin = std::pair{run.x, run.y};
        }
        if (held) detour.push_back(RoutePress{start, t1 - start});
        detour.insert(detour.end(), after.begin(), after.end());
        if (!at_coin) return;  // the coin's beat lies outside the detour

        const ProbeResult on_main = probe_tick(tc);
        const double rise = at_coin->second - on_main.y;
        if (rise < least_rise) {
            _error("coin %d: the detour is only %.0f px above the main route (< %.0f)", slot, rise, least_rise);
        }
        // The detour holds every press from the route's first to its last, so as replacement presses
        // it is the coin's whole route.
        coin_alt(slot, at_coin->first, at_coin->second, std::move(detour));
    }

    // ---- looks ------------------------------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#020B1F"},
                        {"C2", "#06223F"},
                        {"LINE", "#2BEDE6"},
                        {"OBJ", "#06243A"},
                        {"C1", "#80386A"},
                        {"C5", "#2E6F78"},
                        {"C6", "#80386A"},
                        {"C7", "#B8FFF8"}});
        phase_table({"BG", "C2", "LINE", "C1", "C6"},
                    {{9, {"#031030", "#082E57", "#2BEDE6", "#FF6FD0", "#FF6FD0"}},
                     {25, {"#01060F", "#041A30", "#1FB3AE", "#C24FA0", "#C24FA0"}, 4.0},
                     {33, {"#04173D", "#0B3D6E", "#4DF5EE", "#FF8AD8", "#FF8AD8"}},
                     {49, {"#062050", "#0F4F85", "#70FFF6", "#FFA6E2", "#FFA6E2"}}});
        beat_pulses(9, 24, {.line_hex = "#B0FFFF", .beat_hex = "#FFD0F0"});
        beat_pulses(33, 56, {.line_hex = "#D0FFFF", .beat_hex = "#FFD0F0"});
        zoom(9, 1, 0.9);
        zoom(25, 1, 0.8, 4.0);
        zoom(33, 1, 1.0);
        shockwave(9, 0.6);
        shockwave(33, 1.0, 1.2);
        shockwave(49, 0.7);
        pulse(33, 1, "C7", "#FFFFFF", 0.0, 0.5, 2.0);
    }

    void _decor() {
        // Plants swaying on the near parallax layer, each in its own group.
        const int plant_bars[] = {10, 14, 18, 22, 34, 38, 42, 46, 50, 54};
        for (int i = 0; i < 10; ++i) {
            const int b = plant_bars[i];
            const int group = i == 0 ? 10 : 40 + i;
            const double x = parallax_x("B2", b, 1, 900.0);
            deco_sprite("B2", "prop4", x, 0.0, {.sx = 0.62, .sy = 0.62, .ch = "C5", .groups = {group}, .alpha = 0.8});
            const int from = b < 25 ? 9 : 33, to = b < 25 ? 24 : 56;
            for (int bar = from; bar <= to; ++bar) {
                const double deg = bar == from ? 4.0 : (bar - from) % 2 == 1 ? -8.0 : 8.0;
                rotate(bar, 1, group, deg, 4.0, x, 0.0, "in_out");
            }
        }

        // Signs drifting right over two bars at a time; each has drifted into place when its bar begins.
        std::vector<int> drift_starts;
        for (int bar = 9; bar <= 23; bar += 2) drift_starts.push_back(bar);
        for (int bar = 33; bar <= 55; bar += 2) drift_starts.push_back(bar);
        for (const int bar : drift_starts) move(bar, 1, 11, 12.0, 0.0, 8.0, "linear");
        for (const int b : {11, 15, 19, 23, 35, 39, 43, 47, 51, 55}) {
            int moves_before = 0;
            for (const int s : drift_starts) moves_before += s < b ? 1 : 0;
            deco_sprite("B2", "sign2", parallax_x("B2", b, 1, 700.0) - 12 * B * moves_before, 5.2 * B,
                        {.sx = 0.6, .sy = 0.6, .ch = "C6", .blend = "add", .groups = {11}, .alpha = 0.6});
        }

        // A glowing figure that drifts along with the slow break.
        const double lx = parallax_x("B2", 25, 1, 1300.0), ly = 4.6 * B;
        deco_sprite("B2", "sign1", lx, ly, {.sx = 3.0, .sy = 3.0, .ch = "C6", .blend = "add", .groups = {20}, .alpha = 0.85});
        for (int j = 0; j < 3; ++j) {
            deco_sprite("B2", "fg", lx + 90.0 * (j - 1), 1.4 * B,
                        {.sx = 0.45, .sy = 0.6, .ch = "C6", .blend = "add", .groups = {21 + j}, .alpha = 0.4});
        }
        for (int g = 20; g <= 23; ++g) move(25, 1, g, 30.0, 0.0, 32.0, "linear");
        for (int bar = 25; bar <= 32; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 20, "#FFFFFF", 0.0, 0.0, 0.8);
            const double d = bar == 25 ? 6.0 : 12.0;
            for (int j = 0; j < 3; ++j) {
                const double sign = (bar + j) % 2 == 0 ? 1.0 : -1.0;
                const double px = lx + 90.0 * (j - 1) + 30 * B * (bar - 25) / 8.0;
                rotate(bar, 1, 21 + j, d * sign, 4.0, px, ly, "in_out");
            }
        }
        pulse(32, 3, 20, "#FFFFFF", 0.0, 0.5, 1.5);
        move(32, 3, 20, 0.0, 0.4, 1.0, "out");
        move(32, 4, 20, 0.0, -0.4, 1.0, "in_out");
    }
};

}  // namespace

QL_REGISTER_CHART("l04_abyss", L04Abyss);

}  // namespace quenlark::levels
