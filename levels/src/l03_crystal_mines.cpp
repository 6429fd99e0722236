// The third main level: pink pads, red orbs onto bridges, timing-window spike rows and a flip under a
// bar, a long ball run through the break and the second drop, a ship, and a faster final.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/tune.h"

#include <algorithm>
#include <optional>

namespace quenlark::levels {
namespace {

using level::BarPath;
using sim::Orb;
using sim::Pad;
using sim::Tune;

constexpr double B = Tune::BLOCK;

class L03CrystalMines : public MainChart {
public:
    /// px, the top of the ball corridor.
    static constexpr double BALL_TOP = 512.0;
    /// The decoration atlas's natural scale, the base of every decor sprite's scale.
    static constexpr double DK = level::AutoDecor::DEFAULT_NATURAL_SCALE;

    void build_chart() override {
        use_track("l03_crystal_mines", "w3");
        title_key = "LVL_L03";
        difficulty = 4;
        set_tier("normal");
        meta["world"] = "w3";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("final", "drop", 49, 57);
        // The final taps eight times in its eight bars, below normal's band at any tempo it can play at.
        design_taps["final"] = 8;
        speed(49, 1, sim::Speed::X2);
        _palette();
        _intro();
        _drop1a();
        _drop1b();
        _ball_part();
        _ship_part();
        _final();
        finish_at(56, 4);
        checkpoint_grid();
        _make_coin2();
        level::AutoDecor::apply(*this, "art/game/worlds/w3");
        _decor();
    }

private:
    /// The second coin's centre, kept from the ball run until its route is made after the level.
    std::optional<std::pair<double, double>> _coin2;

    // ---- the chart's own operations ---------------------------------------------------------------

    /// Follows a launch of `v` px/s from height 0 at the probed speed; the run at which it first rises
    /// `need` px, or none when it starts falling first.
    static std::optional<double> launch_reach(const ProbeResult& p, double v, double need) {
        const double g = Tune::g(p.spd), vx = Tune::vx(p.spd);
        double y = 0.0, dx = 0.0;
        for (int i = 0; i < 400; ++i) {
            v -= g * Tune::DT;
            y += v * Tune::DT;
            dx += vx * Tune::DT;
            if (y >= need) return dx;
            if (v < 0.0) break;
        }
        return std::nullopt;
    }

    /// A pink pad at the player and a one-row block of `cols` whose top is row `top_row`, where the
    /// pad's launch first clears it.
    void _pink_roof(double bar, double beat, int top_row, int cols) {
        const ProbeResult p = probe(bar, beat);
        pad_at(bar, beat, Pad::PINK);
        const std::optional<double> dx = launch_reach(p, Tune::pad_v(p.mode, p.mini, Pad::PINK),
                                                      (top_row - surface_row(p)) * B + STEP_CLEARANCE);
        if (!dx) {
            _error("%s: pink pad cannot reach ledge row %d", label(bar, beat).c_str(), top_row);
            return;
        }
        block(p.x + *dx + Tune::HALF_OUT + FACE_GAP, top_row - 1, cols);
    }

    /// The ledge on `row` that an orb of `t` taken at bar:beat lands on, up to the end beat's x. The
    /// orb itself is not placed.
    void _bridge(double bar, double beat, Orb t, int row, double end_bar, double end_beat) {
        const ProbeResult p = probe(bar, beat);
        const double need = (row + 1) * B + STEP_CLEARANCE - (p.y - p.half);
        const std::optional<double> dx = launch_reach(p, Tune::orb_v(p.mode, p.mini, t), need);
        if (!dx) {
            _error("%s: orb cannot reach bridge row %d", label(bar, beat).c_str(), row);
            return;
        }
        solid(p.x + *dx + Tune::HALF_OUT + FACE_GAP, row * B, x_at(end_bar, end_beat), (row + 1) * B);
    }

    void row(double bar, double beat, double w_ms) { jump_w(bar, beat, w_ms, WindowRow::l03()); }

    // ---- sections ---------------------------------------------------------------------------------

    void _intro() {
        spike1(3, 1);
        spike2(3, 3);
        step_up(4, 1, 1, 4);
        spike1(4, 3);
        _pink_roof(5, 1, 1, 5);
        spike1(6, 1);
        spike2(6, 3);
        solid(x_at(6, 4.2), BUS * B, x_at(7, 2.2), (BUS + 1) * B);
        pad_spikes(7, 1);
        spike1(7, 3);
        spike2(8, 1);
        spike1(8, 3);
    }

    void _drop1a() {
        spike1(9, 1);
        row(9, 3, 120);
        pit(10, 1, 2);
        row(10, 3, 125);
        jump(11, 1);
        _bridge(11, 1.5, Orb::RED, BUS, 12, 3.6);
        orb_at(11, 1.5, Orb::RED);
        row(12, 1, 130);
        spike1(12, 3);
        _bar_to_portal(13, 2, 15, 1);
        _grav(13, 3, true);
        row(14, 1, 125);
        spike1(14, 3);
        spike2(15, 3);
        step_up(16, 1, 1, 4);
        row(16, 3, 120);
    }

    void _drop1b() {
        step_up(17, 1, 1, 8);
        step_up(17, 3, 1, 8);
        step_up(18, 1, 1, 9);
        jump(18, 3);
        orb_at(18, 3.5, Orb::RED);
        pit_to_landing(18, 3, 160.0, 72.0);
        row(19, 3, 120);
        jump(20, 1);
        orb_at(20, 1.5, Orb::YELLOW);
        orb_at(20, 2.2, Orb::PINK);
        pit_to_landing(20, 1);
        spike1(21, 1);
        _coin_cornice();
        spike1(21, 3);
        row(22, 3, 120);
        row(23, 1, 120);
        pad_spikes(23, 3);
        spike1(24, 1);
    }

    /// The first coin, on a cornice that only the launch of a red orb beside the main route reaches.
    void _coin_cornice() {
        const ProbeResult p = probe(21, 1.5);
        orb(p.x, p.y, Orb::RED);
        _bridge(21, 1.5, Orb::RED, BUS, 22, 1);
        const RoutePress jump_press{tick_of(21, 1), TAP_HOLD};
        const RoutePress orb_press{tick_of(21, 1.5), TAP_HOLD};
        InputRoute with = route;
        with.push_back(orb_press);
        const SimAt s = _sim_at(with, tick_of(21, 2.7));
        if (s.dead || s.y < (BUS + 1) * B) {
            _error("coin 1 route is not on the cornice at 21:2.7");
            return;
        }
        coin_alt(0, s.x, s.y + 8.0, {jump_press, orb_press});
    }

    void _ball_part() {
        // The ceiling pad turns the ball without a press.
        pad(x_at(36, 3), BALL_TOP, Pad::GRAVITY, true);
        _flip(36, 3);
        const auto n = [](double bar, double beat) { return BallFlip{bar, beat, 0.0, FlipGuard::NONE}; };
        const auto l = [](double bar, double beat, double w) { return BallFlip{bar, beat, w, FlipGuard::DEPART}; };
        const auto b = [](double bar, double beat, double w) { return BallFlip{bar, beat, w, FlipGuard::BOTH}; };
        ball_flips(25, 1,
                   {n(25, 3),      n(26, 3),      l(27, 1, 130), l(27, 3, 130), l(28, 1, 120), l(28, 3, 120),
                    l(30, 1, 120), b(30, 3, 120), b(31, 1, 120), b(31, 3, 115), b(32, 1, 115), b(32, 3, 115),
                    b(33, 1, 115), b(33, 3, 120), b(34, 1, 120), b(34, 3, 120), b(35, 1, 120), b(35, 3, 120),
                    l(36, 1, 110), b(37, 1, 120), b(37, 3, 120), b(38, 1, 120), b(38, 3, 120), b(39, 1, 120),
                    b(39, 3, 120), b(40, 1, 110), l(40, 3, 120)},
                   BallFlips::l03());

        // The second coin waits on the ceiling of bar 29, where the main route runs on the floor.
        InputRoute with = route;
        with.push_back(RoutePress{tick_of(29, 3), TAP_HOLD});
        const SimAt s = _sim_at(with, tick_of(29, 4.6), {tick_of(30, 1)});
        if (s.dead || s.gs != -1) {
            _error("coin 2 route is not on the ceiling at 29:4.6");
            return;
        }
        coin(s.x, s.y, 1);
        _coin2 = std::pair{s.x, s.y};
    }

    void _ship_part() {
        const BarPath ship = {{41, 1, 64},    {41, 3, 150},   {42, 1, 270},   {42, 3, 370}, {43, 1, 320},
                              {43, 3, 220},   {44, 1, 250},   {44, 3, 370},   {45, 1, 430}, {45, 3, 350},
                              {46, 1, 260},   {46, 3, 200},   {47, 1, 280},   {47, 3, 370}, {48, 1, 300},
                              {48, 2.5, 150}, {48, 3.5, 40},  {49, 1, 32}};
        fly_section("ship", 41, 49, ship, 2.0, {{41, 4.0}, {46, 3.5}}, level::FlyOptions{.end = std::nullopt});

        // The ship glides down for the last 30 ticks, so it meets the cube portal on the floor.
        const int64_t end = tick_of(49, 1), c = end - 30;
        std::erase_if(route, [&](const RoutePress& p) { return p.start >= c && p.start < end; });
        for (RoutePress& p : route) {
            if (p.start < c && p.start + p.hold > c) p.hold = c - p.start;
        }
    }

    void _final() {
        mode_portal(49, 1, sim::Mode::CUBE);
        row(50, 1, 110);
        row(50, 3, 90);
        orb_hop(51, 1, Orb::RED);
        pad_spikes(52, 1);
        row(52, 3, 85);
        _bar_to_portal(52, 4, 54, 1);
        _coin_risky(CoinRisky::l03());
        _grav(53, 1, true);
        row(53, 3, 95);
        // Two steps down from the bar's end to the floor.
        solid(x_at(54, 1) + 16.0, 2 * B, x_at(54, 2.3), 3 * B);
        solid(x_at(54, 2.3), B, x_at(54, 3.6), 2 * B);
        row(55, 1, 120);
        spike1(55, 3);
    }

    /// The second coin's route: the main route flipping up at 29:3 in place of 30:1.
    void _make_coin2() {
        if (!_coin2) return;
        const int64_t dropped = tick_of(30, 1);
        InputRoute full;
        for (const RoutePress& p : route) {
            if (p.start != dropped) full.push_back(p);
        }
        full.push_back(RoutePress{tick_of(29, 3), TAP_HOLD});
        sim::sort_route(full);
        coin_full(1, _coin2->first, _coin2->second, std::move(full), CoinObject::PLACED);
    }

    // ---- looks ------------------------------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#0D0826"},
                        {"C2", "#24124F"},
                        {"LINE", "#B85CFF"},
                        {"OBJ", "#0B0620"},
                        {"C1", "#1A867D"},
                        {"C3", "#A99BC8"},
                        {"C4", "#9446D6"},
                        {"C5", "#125E58"},
                        {"C6", "#1A867D"},
                        {"C7", "#71617F"}});
        phase_table({"BG", "C2", "LINE", "C1", "C6", "C5"},
                    {{9, {"#120A33", "#33186B", "#B85CFF", "#2BE0D0", "#2BE0D0", "#1E9C92"}},
                     {25, {"#080519", "#1A0E3A", "#9446D6", "#1FA79C", "#1FA79C", "#16756D"}},
                     {33, {"#170C3D", "#3D1C7A", "#C47AFF", "#44F0E0", "#44F0E0", "#30A89D"}},
                     {49, {"#1E1048", "#4A2290", "#D08CFF", "#7FFFF0", "#7FFFF0", "#59B3A8"}}});
        const BeatPulses pulses{.line_hex = "#E2C2FF", .beat_hex = "#C8FFF8"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 56, pulses);
        zoom(25, 1, 0.9);
        zoom(41, 1, 0.95);
        zoom(49, 1, 1.0);
        shockwave(9, 0.6);
        shockwave(33, 0.8);
        shockwave(49, 1.0);
    }

    void _decor() {
        // Crystals on the far layer, glinting on every beat of the drops.
        const double props_end = 0.6 * finish_x + 1600.0;
        int j = 0;
        for (double x = 700.0; x < props_end; x += 1100.0 + 180.0 * (j % 3), ++j) {
            deco_sprite("B2", j % 2 == 0 ? "prop1" : "prop2", x, 0.0,
                        {.sx = 1.1 * DK, .sy = 1.1 * DK, .ch = "C5", .groups = {10}, .alpha = 0.85});
        }
        for (const int from : {9, 33}) {
            for (int bar = from; bar < from + 16; ++bar) {
                for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 10, "#E2C2FF", 0.0, 0.0, 0.5);
            }
        }
        for (const int bar : {3, 5, 7}) {
            deco_sprite("B1", "prop4", x_at(bar, 1) - 1.2 * B, 0.0,
                        {.sx = DK, .sy = DK, .ch = "C5", .alpha = 0.25});
        }

        // A mine cart that keeps pace with the ball through the break.
        deco_sprite("B1", "prop3", x_at(25, 1) + 2 * B, 0.0,
                    {.sx = 0.8 * DK, .sy = 0.8 * DK, .ch = "C5", .groups = {11}, .alpha = 0.25});
        toggle(1, 1, 11, false);
        toggle(25, 1, 11, true);
        const double bar_blocks = Tune::vx(sim::Speed::X1) * BAR_BEATS * beat_sec / B;
        for (int bar = 25; bar <= 32; ++bar) move(bar, 1, 11, bar_blocks, 0.0, 4.0, "linear");
        toggle(33, 1, 11, false);

        // Crystals hanging from the ball's ceiling.
        for (const int bar : {25, 27, 29, 31}) {
            deco_sprite("B1", "prop4", x_at(bar, 3), BALL_TOP,
                        {.sx = 0.7 * DK, .sy = 0.7 * DK, .rot = 180.0, .ch = "C6", .blend = "add", .groups = {12},
                         .alpha = 0.22});
        }
        for (int bar = 25; bar <= 32; ++bar) pulse(bar, 1, 12, "#FFF2C0", 0.0, 0.0, 1.0);
        deco_sprite("B1", "prop4", x_at(29, 2.6), 4 * B,
                    {.sx = 0.6 * DK, .sy = 0.6 * DK, .ch = "C6", .blend = "add", .alpha = 0.25});

        for (const BarBeat& f : _flips) pulse(f.bar, f.beat, "C6", "#E2C2FF", 0.0, 0.0, 0.5);

        // A chase of lights over the second drop, one group per eighth.
        const double xa = 0.6 * x_at(33, 1) + 500.0, xb = 0.6 * x_at(53, 1) + 900.0;
        for (int i = 0; i < 8; ++i) {
            for (int s = 0; s < 3; ++s) {
                deco_sprite("B2", "sign3", xa + (xb - xa) / 8 * (i + (s + 0.5) / 3), 5.2 * B,
                            {.sx = 1.4 * DK, .sy = 3.0 * DK, .rot = 90.0, .ch = "C6", .blend = "add",
                             .groups = {20 + i}, .alpha = 0.5});
            }
        }
        for (int bar = 33; bar <= 48; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) {
                pulse(bar, beat, 20 + ((bar - 33) * 4 + beat - 1) % 8, "#E8FFFC", 0.0, 0.0, 0.75);
            }
        }
        for (int bar = 49; bar <= 53; ++bar) pulse(bar, 1, 20 + (bar - 49) % 8, "#E8FFFC", 0.0, 0.0, 1.0);

        // A burst as the final begins.
        for (int i = 0; i < 6; ++i) {
            deco_in_view("B2", "sign1", 49, 1, 700.0 + (i - 2.5) * 1.6 * B, 8 * B,
                         {.sx = 0.9 * DK, .sy = 0.9 * DK, .rot = 30.0 * i, .ch = "C1", .blend = "add",
                          .groups = {30}, .alpha = 0.6});
        }
        for (int i = 0; i < 4; ++i) {
            deco_in_view("B3", "beam", 49, 1, 600.0 + 7 * B * i, 0.0,
                         {.sx = DK, .sy = 1.2 * DK, .ch = "C7", .blend = "add", .groups = {31}, .alpha = 0.5});
        }
        fade(1, 1, 30, 0.0, 0.05);
        fade(1, 1, 31, 0.0, 0.05);
        fade(48, 4, 30, 1.0, 0.25);
        move(49, 1, 30, 2.0, 4.0, 2.0, "out");
        fade(49, 1.5, 30, 0.0, 1.5);
        fade(49, 1, 31, 1.0, 2.0);
    }
};

}  // namespace

QL_REGISTER_CHART("l03_crystal_mines", L03CrystalMines);

}  // namespace quenlark::levels
