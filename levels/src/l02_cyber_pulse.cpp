// The second main level: gravity flips under overhead bars (gravity pads, orbs and portals that put the
// cube on a bar's underside and bring it down again), a ship under a ceiling band in the break, and a
// faster final.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/ship_pilot.h"
#include "sim/sim.h"

#include <cmath>

namespace quenlark::levels {
namespace {

using level::BarPath;
using sim::Orb;
using sim::Pad;
using sim::Tune;

constexpr double B = Tune::BLOCK;

class L02CyberPulse : public MainChart {
public:
    /// The row of the higher bar that carries the first coin (y 320 to 384).
    static constexpr int LID = 5;
    /// The decoration atlas's natural scale, the base of every decor sprite's scale.
    static constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;

    void build_chart() override {
        use_track("l02_cyber_pulse", "w2");
        title_key = "LVL_L02";
        difficulty = 2;
        set_tier("easy");
        meta["world"] = "w2";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break", "break", 25, 33);
        section("final", "drop", 33, 49);
        speed(33, 1, sim::Speed::X2);
        _palette();

        // Intro: spikes, a step, a pad onto a ledge, then the first flip under a bar.
        spike1(3, 1);
        spike2(3, 3);
        step_up(4, 1, 1, 4);
        spike1(4, 3);
        pad_roof(5, 1, 3, 5);
        _bar_to_pad(5, 4, 7, 1, BUS);
        pad_at(6, 1, Pad::GRAVITY);
        _flip(6, 1);
        _flip(7, 1);
        spike1(7, 3);
        spike2(8, 1);
        spike1(8, 3);

        // Drop 1: under a bar through a portal, up to one by a gravity orb, orbs over pits.
        spike1(9, 1);
        _bar_to_portal(9, 2, 11, 1);
        _grav(9, 3, true);
        spike1(10, 3);
        spike2(11, 3);
        step_up(12, 1, 1, 4);
        spike1(12, 3);
        _bar_to_pad(13, 2, 14, 1, BUS);
        jump(13, 2);
        orb_at(13, 2.5, Orb::GRAVITY);
        _flip(13, 2.5);
        _flip(14, 1);
        spike1(14, 3);
        orb_hop(15, 1, Orb::YELLOW);
        spike2(15, 3);
        step_up(16, 1, 1, 4);
        spike1(16, 3);

        _bar_to_portal(16, 4, 18, 3);
        _grav(17, 1, true);
        spike1(17, 3);
        spike2(18, 1);
        jump(19, 1);
        orb_at(19, 1.5, Orb::YELLOW);
        orb_at(19, 2, Orb::YELLOW);
        pit_to_landing(19, 1);
        _bar(20, 1, 21, 1, 96.0);
        jump(20, 1);
        orb_at(20, 1.5, Orb::GRAVITY);
        _flip(20, 1.5);
        gap(x_at(20, 1) + 96.0, x_at(20, 1) + 460.0);
        spike1(20, 3);
        jump(21, 1);
        orb_at(21, 1.5, Orb::GRAVITY);
        _flip(21, 1.5);
        _bar_to_pad(21, 2.5, 23, 1, LID);
        spike1(22, 1);
        spike2(22, 3);
        step_up(23, 3, 1, 4);
        spike1(24, 1);
        _coin_lid();

        // Break: the ship under a band with a pocket for the second coin.
        corridor("ship", {25, 1}, {33, 1}, SHIP, Corridor::l02_ship(25, 33, 2.0, 5.0, 4.5, 30));
        _coin_pocket(SHIP);

        // Final, at X2: flips under two bars, spikes on both sides.
        spike1(34, 3);
        spike1(35, 1);
        spike2(35, 3);
        _bar_to_portal(35, 4, 37, 3);
        _grav(36, 1, true);
        spike2(36, 3);
        spike3(37, 1);
        spike1(38, 1);
        _bar_to_portal(38, 2, 40, 1);
        spike2(38, 3);
        _grav(39, 1, true);
        spike2(39, 3);
        spike3(40, 3);

        _bar_to_portal(41, 1, 42, 1);
        jump(41, 1);
        orb_at(41, 1.5, Orb::GRAVITY);
        _flip(41, 1.5);
        gap(x_at(41, 1) + 96.0, x_at(41, 1) + 520.0);
        orb_hop(41, 3, Orb::YELLOW, false);
        _ceiling_spikes_after(41, 3, 2);
        spike3(42, 2);
        pad_roof(42, 4, 3, 6);
        spike3(43, 3);
        _coin_risky(CoinRisky::l02());
        spike3(44, 2);
        step_up(45, 1, 1, 6);
        spike1(45, 3);
        spike1(46, 1);
        step_up(46, 3, 1, 4);
        spike1(47, 1);
        spike1(47, 3);

        finish_at(48, 4);
        checkpoint_grid();
        level::AutoDecor::apply(*this, "art/game/worlds/w2");
        _decor();
    }

private:
    inline static const BarPath SHIP = {
        {25, 1, 140}, {25, 3, 200}, {26, 1, 280}, {26, 3, 220}, {27, 1, 300}, {27, 3, 240},
        {28, 1, 300}, {28, 3, 240}, {29, 1, 220}, {29, 3, 280}, {30, 1, 320}, {30, 3, 240},
        {31, 1, 200}, {31, 3, 280}, {32, 1, 240}, {32, 3, 180}, {32, 4, 120}};

    /// A bar on row `BUS` from a to `extra` px past b, in whole columns.
    void _bar(double bar_a, double beat_a, double bar_b, double beat_b, double extra = 0.0) {
        const double x0 = x_at(bar_a, beat_a);
        block(x0, BUS, saturate_i32(std::ceil((x_at(bar_b, beat_b) + extra - x0) / B)));
    }

    /// Spikes hanging under a bar where a plain jump from bar:beat would land.
    void _ceiling_spikes_after(double bar, double beat, int n) {
        const ProbeResult p = probe(bar, beat);
        const double land = p.x + _jump_profile(p.spd).len;
        for (int k = 0; k < n; ++k) spike(land - 16.0 + B * k, BUS - 1, 180);
    }

    /// The first coin, on the underside of the lid: an extra jump at 21:3 and a gravity orb half a beat
    /// later that only that jump reaches.
    void _coin_lid() {
        InputRoute with = route;
        const RoutePress jump_press{tick_of(21, 3), TAP_HOLD};
        const RoutePress orb_press{tick_of(21, 3.5), TAP_HOLD};
        with.push_back(jump_press);
        const SimAt at_orb = _sim_at(with, orb_press.start);
        orb(at_orb.x, at_orb.y, Orb::GRAVITY);
        with.push_back(orb_press);
        const SimAt s = _sim_at(with, tick_of(22, 2));
        if (s.gs != -1) _error("coin 1 route is not on the lid at 22:2");
        coin_alt(0, s.x, s.y, {jump_press, orb_press});
    }

    /// The presses a ship pilot makes flying `path` from tick t0 to t1 after the main route; empty after
    /// an error when it dies.
    InputRoute _pilot_presses(int64_t t0, int64_t t1, const BarPath& path) {
        InputRoute main = route;
        sim::sort_route(main);
        const sim::LevelData level = _probe_level();
        sim::Sim run(&level);
        sim::Robot robot(main);
        sim::ShipPilot pilot = sim::ShipPilot::for_path(sim::ShipPath{t0, t1, _path_pts(path), "ship"}, 1);
        InputRoute out;
        bool held = false;
        int64_t start = 0;
        while (run.tick < t1) {
            const int64_t n = run.tick + 1;
            sim::TickInput in = robot.input_for(n);  // every tick, so the robot stays in step
            if (n >= t0 + 2) {
                in = pilot.decide(run);
                if (in.hold && !held) start = n;
                if (!in.hold && held) out.push_back(RoutePress{start, n - start});
                held = in.hold;
            }
            run.step(in.hold, in.press);
            run.events.clear();
            if (run.dead) {
                _error("coin 2 pilot died at tick %lld (x=%.0f)", static_cast<long long>(run.tick), run.x);
                return {};
            }
        }
        if (held) out.push_back(RoutePress{start, t1 - start});
        return out;
    }

    /// The second coin, in the band's pocket: the ship flies up through the opening at 28:3.
    void _coin_pocket(const BarPath& path) {
        const BarPath alt = detour_path(path, {28, 1}, {29, 1}, {{28, 2, 430}, {28, 3, 540}, {28, 4, 430}});
        const int64_t t0 = tick_of(25, 1), t1 = tick_of(33, 1);
        InputRoute pilot = _pilot_presses(t0, t1, alt);
        if (pilot.empty()) return;
        CoinSpec spec{1, 0.0, 0.0, std::move(pilot), false, std::nullopt, Json::object()};
        spec.more["outside_from"] = t0;
        spec.more["outside_to"] = t1;
        const SimAt s = _sim_at(coin_route(spec), tick_of(28, 3));
        spec.x = s.x;
        spec.y = s.y;
        coin(s.x, s.y, 1);
        coins.push_back(std::move(spec));
    }

    /// The pocket coin's route is the one it was placed by: the main route outside the ship section
    /// and the pilot's presses inside it. As replacement presses, the main ship presses more than a
    /// beat after the pilot's last one would stay in and fly another run.
    InputRoute coin_route(const CoinSpec& spec) const override {
        if (json_get(spec.more, "outside_from") == nullptr) return MainChart::coin_route(spec);
        const int64_t t0 = json_i64(spec.more, "outside_from", 0), t1 = json_i64(spec.more, "outside_to", 0);
        InputRoute out = spec.alt;
        for (const RoutePress& p : route) {
            if (p.start < t0 || p.start >= t1) out.push_back(p);
        }
        sim::sort_route(out);
        return out;
    }

    void _palette() {
        initial_colors({{"BG", "#031A1E"},
                        {"C2", "#0A3B40"},
                        {"LINE", "#B6FF3D"},
                        {"OBJ", "#06222A"},
                        {"C1", "#198A99"},
                        {"C3", "#9FC8CC"},
                        {"C4", "#8FD63A"},
                        {"C5", "#11616B"},
                        {"C6", "#198A99"},
                        {"C7", "#5E8F2A"}});
        phase_table({"BG", "C2", "LINE", "C1", "C6", "C5"},
                    {{9, {"#04222A", "#0D4F57", "#B6FF3D", "#29E6FF", "#29E6FF", "#1DA1B3"}},
                     {25, {"#021216", "#072C33", "#93D62F", "#1FA9C2", "#1FA9C2", "#157688"}},
                     {33, {"#062B33", "#12646B", "#C2FF5C", "#5CF0FF", "#5CF0FF", "#40A8B3"}}});
        const BeatPulses pulses{.line_hex = "#DCFFB0", .beat_hex = "#B8F8FF"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 48, pulses);
        zoom(25, 1, 0.9);
        zoom(33, 1, 1.0);
        shockwave(9, 0.6);
        shockwave(33, 0.8);
        screen_fx(33, 1, "chroma", 0.6, 0.5);
    }

    void _decor() {
        // Signs drifting on the far layer, pushed along on every bar of the drops.
        const double signs_end = 0.6 * finish_x + 1600.0;
        int j = 0;
        for (double x = 900.0; x < signs_end; x += 760.0 + 140.0 * (j % 2), ++j) {
            deco_sprite("B2", "sign1", x, (4.5 + 1.5 * (j % 3)) * B,
                        {.sx = 0.8 * K, .sy = 0.8 * K, .ch = "C1", .blend = "add", .groups = {10}, .alpha = 0.55});
        }
        for (const int from : {9, 33}) {
            for (int bar = from; bar < from + 16; ++bar) move(bar, 1, 10, 6.0, 0.0, 4.0, "linear");
        }

        // Every flip flashes the bars; in the final it also flashes the props and strips.
        for (const BarBeat& f : _flips) {
            pulse(f.bar, f.beat, "C6", "#E8FFC0", 0.0, 0.0, 0.5);
            if (f.bar >= 33 && f.bar <= 44) pulse(f.bar, f.beat, 20, "#FFFFFF", 0.0, 0.0, 0.5);
        }

        // By the band's pocket.
        deco_sprite("B1", "sign2", x_at(27, 4), 6.3 * B,
                    {.sx = 0.7 * K, .sy = 0.7 * K, .ch = "C6", .blend = "add", .alpha = 0.25});
        for (const int bar : {34, 38, 42}) {
            deco_in_view("B2", "prop1", bar, 1, 600.0, 0.0,
                         {.sx = 2.5 * K, .sy = 2.5 * K, .ch = "C5", .groups = {20}, .alpha = 0.9});
        }

        // Light strips along the floor and the bars of the final's first flips.
        const level::DecoOpts strip{.sx = K, .sy = 0.6 * K, .ch = "C6", .blend = "add", .groups = {20}};
        for (double x = x_at(35, 4); x < x_at(40, 1.5); x += 7 * B * K) {
            level::DecoOpts low = strip, high = strip;
            low.alpha = 0.2;
            high.alpha = 0.22;
            deco_sprite("B1", "fg", x, 0.05 * B, low);
            deco_sprite("B1", "fg", x, (BUS + 1.05) * B, high);
        }

        // Small signs that run along the bars on every bar of the final.
        for (int bar = 36; bar <= 40; ++bar) {
            deco_sprite("B1", "sign1", x_at(bar, 1) - 4 * B, (BUS + 1.2) * B,
                        {.sx = 0.35 * K, .sy = 0.35 * K, .ch = "LINE", .blend = "add", .groups = {21}, .alpha = 0.25});
        }
        for (int bar = 33; bar <= 44; ++bar) {
            fade(bar, 1, 21, 1.0, 0.05);
            move(bar, 1, 21, 8.0, 0.0, 1.0, "linear");
            fade(bar, 1.75, 21, 0.0, 0.25);
            move(bar, 2, 21, -8.0, 0.0, 0.05, "linear");
        }
    }
};

}  // namespace

QL_REGISTER_CHART("l02_cyber_pulse", L02CyberPulse);

}  // namespace quenlark::levels
