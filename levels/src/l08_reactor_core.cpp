// The eighth main level, a spider level: three spider runs whose spike rows follow each tap's early
// and late windows, black-orb dives under spiked plates, spider pads and orbs under ceiling blocks, a
// ship, a wave and a UFO break, and a closing set piece of lights and beams.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quenlark::levels {
namespace {

using level::BarPath;
using level::BarPathPoint;
using level::DecoOpts;
using level::FlyOptions;
using sim::Mode;
using sim::Orb;
using sim::Pad;
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const W = "art/game/worlds/w8";
// The ceiling blocks the spider pads and orbs flip the player under: row 4, its underside at 256 px.
constexpr int CEILING_ROW = 4;
constexpr double CEILING_UNDERSIDE = CEILING_ROW * B;
// The black orb's press, and how long `_landing_x` follows the route for the dive's landing (2 s).
constexpr int64_t BLACK_ORB_HOLD = 8;
constexpr int64_t LANDING_TICKS = 480;
// The spiked plate after a dive: row 2, its spikes on row 3, starting this far past the landing (px).
constexpr int PLATE_ROW = 2;
constexpr double PLATE_AFTER_LANDING = Tune::HALF_OUT + 24.0;
// The spider's corridor top: the ceiling coin 2 runs along.
constexpr double SPIDER_TOP = Tune::CORRIDOR_SPIDER;

class L08ReactorCore : public MainChart {
public:
    void build_chart() override {
        use_track("l08_reactor_core", "w8");
        title_key = "LVL_L08";
        difficulty = 7;
        set_tier("insane");
        meta["world"] = "w8";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break1", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("break2", "break", 49, 57);
        section("final", "drop", 57, 73);
        speed(9, 1, Speed::X2);
        speed(57, 1, Speed::X3);
        _palette();

        _intro();
        _drop1();
        _break1();
        _drop2();
        _break2();
        _final();

        finish_at(72, 3);
        checkpoint_grid();
        _make_coins();
        level::AutoDecor::apply(*this, W);
        _decor();
    }

private:
    /// Coin 0's set piece, kept until the coins are made: the coin, the first and last start tick of
    /// the main presses its route leaves out, and the presses it adds.
    struct CoinDetour {
        double x = 0.0, y = 0.0;
        int64_t drop_from = 0, drop_to = -1;
        InputRoute add;
    };
    CoinDetour _coin1;
    /// The first break's ship path, of which coin 1's route flies a variant.
    BarPath _ship_path;

    /// A spider tap whose window of w_ms leans 8 ms to the late side.
    static SpiderFlip _sp(double bar, double beat, double w_ms) {
        return SpiderFlip::sides(bar, beat, w_ms / 2 - 4, w_ms / 2 + 4);
    }
    void _jump_w(double bar, double beat, double w_ms) { jump_w(bar, beat, w_ms, WindowRow::l03()); }
    void _spider(double bar, double beat, const std::vector<SpiderFlip>& taps,
                 std::map<size_t, SpiderRowKind> kinds = {}, bool tail = true) {
        spider_flips(bar, beat, taps, SpiderFlips::l08(std::move(kinds), tail));
    }
    /// Whole columns of a ceiling block in row 4 from x0 until they reach x1.
    void ceiling_block(double x0, double x1) {
        block(x0, CEILING_ROW, std::max(1, static_cast<int>(std::ceil((x1 - x0) / B))), 1);
    }

    // ---- sections -------------------------------------------------------------------------------

    void _intro() {
        spike1(3, 1);
        spike2(3, 3);
        step_up(4, 1, 1, 3);
        spike1(4, 3);
        pad_roof(5, 1, 3, 6);
        // Up under a ceiling block by a spider pad, and back down by another on its underside.
        ceiling_block(x_at(6, 1) - 40.0, x_at(7, 4));
        pad_at(6, 1, Pad::SPIDER);
        pad_at(7, 3, Pad::SPIDER);
        spike2(8, 1);
    }

    void _drop1() {
        std::vector<SpiderFlip> taps;
        for (int beat = 1; beat <= 4; ++beat) taps.push_back(SpiderFlip::sides(10, beat, 0, 0));
        for (const int bar : {11, 12}) {
            taps.push_back(SpiderFlip::sides(bar, 1, 0, 46));
            taps.push_back(SpiderFlip::sides(bar, 3, 46, 0));
        }
        for (int bar = 13; bar <= 16; ++bar) {
            taps.push_back(_sp(bar, 1, 88));
            if (bar < 16) taps.push_back(_sp(bar, 3, 88));
        }
        taps.push_back(SpiderFlip::sides(16, 3, 41, 0));
        _spider(9, 2, taps);
        mode_portal(17, 1, Mode::CUBE);

        _jump_w(17, 3, 100);
        _black_safe(18, 1);
        _jump_w(18, 3, 94);
        _black_dive(19, 1);
        _jump_w(20, 1, 92);

        // Coin 0: a spider orb at the top of a jump flips the player under a ceiling block, along it
        // through the coin, and a spider pad on its underside brings it back.
        ceiling_block(x_at(20, 2.5), x_at(21, 3) + 3 * B);
        const ProbeResult p = probe(20, 3);
        const level::JumpProfile& prof = _jump_profile(p.spd, p.mini);
        orb(p.x + prof.apex_x, p.y + prof.apex_y, Orb::SPIDER);
        pad(x_at(21, 3), CEILING_UNDERSIDE, Pad::SPIDER, true);
        _coin1.x = x_at(21, 1);
        _coin1.y = CEILING_UNDERSIDE - Tune::HALF_OUT;
        coin(_coin1.x, _coin1.y, 0);
        const int64_t t_jump = tick_of(20, 3);
        const int64_t apex_ticks = saturate_i64(std::round(prof.apex_x / Tune::vx(p.spd) / Tune::DT));
        _coin1.drop_from = tick_of(20, 2.5);
        _coin1.drop_to = tick_of(21, 3.5);
        _coin1.add = {RoutePress{t_jump, TAP_HOLD}, RoutePress{t_jump + apex_ticks, BLACK_ORB_HOLD}};

        _jump_w(21, 1, 92);
        _jump_w(22, 1, 92);
        _jump_w(22, 3, 92);
        _jump_w(23, 1, 92);
        _jump_w(23, 3, 92);
        _jump_w(24, 1, 94);
    }

    void _break1() {
        // Two lanes around a block: the main path over it, coin 1's under it.
        solid(x_at(28, 2), 0, x_at(29, 4), 64);
        solid(x_at(28, 2), 448, x_at(29, 4), CEIL);
        solid(x_at(28, 4), 192, x_at(29, 3), 256);
        _ship_path = {{25, 1, 96},  {25, 3, 200},   {26, 1, 300},   {26, 3, 220}, {27, 1, 340}, {27, 3, 260},
                      {28, 1, 330}, {28, 2.5, 352}, {29, 3.5, 352}, {30, 1, 300}, {30, 3, 380}, {31, 1, 260},
                      {31, 3, 340}, {32, 1, 260},   {32, 3, 160},   {32, 4, 110}, {33, 1, 100}};
        // The wave's portal follows at 33:1.
        fly_section("ship", 25, 33, _ship_path, 1.0, {{25, 3.0}, {29, 2.5}},
                    FlyOptions{.skip = {level::SkipRange{{28, 1.5}, {29, 4.5}}}, .end = std::nullopt});
    }

    void _drop2() {
        BarPath wave = {{33, 1, 100}, {33, 2, 160}, {33, 3, 360}, {33, 4, 200}};
        for (int bar = 34; bar <= 40; ++bar) {
            const bool narrow = bar == 37 || bar == 38;
            for (int beat = 1; beat <= 4; ++beat) {
                if (bar == 40 && beat > 2) break;
                const bool high = beat % 2 == 1;
                wave.push_back({double(bar), double(beat), high ? (narrow ? 360.0 : 400.0) : (narrow ? 240.0 : 200.0)});
            }
        }
        wave.insert(wave.end(), {{40, 3, 200}, {40, 4, 100}, {41, 1, 40}});
        fly_section("wave", 33, 41, wave, 1.0, {{33, 2.5}, {39, 2.0}}, FlyOptions{.end = std::nullopt});

        std::vector<SpiderFlip> taps = {_sp(41, 3, 88)};
        for (int bar = 42; bar <= 44; ++bar) {
            taps.push_back(_sp(bar, 1, 88));
            taps.push_back(_sp(bar, 3, 88));
        }
        for (int bar = 45; bar <= 48; ++bar) {
            for (int beat = 1; beat <= 4; ++beat) {
                if (bar == 48 && beat > 2) break;
                taps.push_back(_sp(bar, beat, 80));
            }
        }
        taps.push_back(SpiderFlip::sides(48, 3, 31, 0));
        _spider(41, 1.5, taps, {}, false);
    }

    void _break2() {
        const BarPath path = {{49, 1, 64},  {49, 3, 180}, {50, 1, 260}, {50, 3, 300}, {51, 1, 360}, {51, 3, 320},
                              {52, 1, 280}, {52, 3, 340}, {53, 1, 380}, {53, 3, 320}, {54, 1, 280}, {54, 3, 240},
                              {55, 1, 300}, {55, 3, 260}, {56, 1, 200}, {56, 3, 120}, {56, 4, 60},  {57, 1, 40}};
        fly_section("ufo", 49, 57, path, 2.0, {{49, 3.0}}, FlyOptions{.end = std::nullopt});
        mode_portal(57, 1.5, Mode::CUBE);
    }

    void _final() {
        _jump_w(58, 1, 92);
        saw_jump(58, 3, sim::Saw::SMALL);
        _black_dive(59, 1);
        ceiling_block(x_at(59, 4.5), x_at(61, 4));
        pad_at(60, 1, Pad::SPIDER);
        _jump_w(60, 3, 90);
        _jump_w(61, 1, 90);
        pad_at(61, 3, Pad::SPIDER);
        _jump_w(62, 1, 72);
        _jump_w(62, 3, 72);
        _jump_w(63, 1, 70);
        _jump_w(63, 3, 70);
        _jump_w(64, 1, 72);

        std::vector<SpiderFlip> taps;
        for (int bar = 65; bar <= 68; ++bar) {
            for (int beat = bar == 65 ? 2 : 1; beat <= 4; ++beat) taps.push_back(_sp(bar, beat, 54));
        }
        for (int bar = 69; bar <= 72; ++bar) {
            taps.push_back(SpiderFlip::sides(bar, 1, bar == 69 ? 30 : 48, 0));
            if (bar < 72) taps.push_back(SpiderFlip::sides(bar, 3, 0, 48));
        }
        // The hazard before 66:2 is a pair of saws in the corridor's middle: coin 2's stretch of the
        // ceiling stays free.
        _spider(65, 1, taps, {{4, SpiderRowKind::SAW}}, false);
        coin(x_at(66, 1.5), SPIDER_TOP - Tune::HALF_OUT, 2);
    }

    // ---- own operations -------------------------------------------------------------------------

    /// The x at which the main route first lands after leaving the ground after bar:beat; -1 when it
    /// dies or finds no landing.
    double _landing_x(double bar, double beat) {
        const std::string at = label(bar, beat);
        const int64_t t = tick_of(bar, beat);
        const sim::LevelData level = _probe_level();
        sim::Sim run(&level);
        sim::Robot robot(route);
        bool left = false;
        while (run.tick < t + LANDING_TICKS) {
            robot.step(run);
            run.events.clear();  // nobody reads them here
            if (run.dead) {
                _error("%s: landing probe died at x=%.0f", at.c_str(), run.x);
                return -1.0;
            }
            if (run.tick <= t) continue;
            if (!left) {
                left = !run.on_ground;
            } else if (run.on_ground) {
                return run.x;
            }
        }
        _error("%s: landing probe found no landing", at.c_str());
        return -1.0;
    }

    /// A jump and a black orb dt beats later that pushes the player down early.
    void _black_safe(double bar, double beat, double dt = 0.5) {
        const ProbeResult p = probe(bar, beat);
        _hint("tap", bar, beat, p);
        tap(bar, beat);
        const ProbeResult o = probe(bar, beat + dt);
        orb(o.x, o.y, Orb::BLACK);
        _hint("orb", bar, beat + dt, o);
        tap(bar, beat + dt, BLACK_ORB_HOLD);
    }

    /// `_black_safe` with a spike under the dive and a spiked plate after its landing, which the
    /// player's undived arc would meet.
    void _black_dive(double bar, double beat, double dt = 0.5, double plate_beats = 0.9) {
        const ProbeResult p = probe(bar, beat);
        if (p.dead || !p.on_ground) {
            _error("%s: _black_dive needs the player on the ground", label(bar, beat).c_str());
            return;
        }
        _black_safe(bar, beat, dt);
        const double landing = _landing_x(bar, beat);
        if (landing < 0.0) return;
        spike((p.x + landing) / 2, surface_row(p));
        const double x0 = landing + PLATE_AFTER_LANDING;
        const int cols = std::max(2, static_cast<int>(std::ceil(plate_beats * beat_sec * Tune::vx(p.spd) / B)));
        block(x0, PLATE_ROW, cols, 1);
        for (int c = 0; c < cols; ++c) spike(x0 + (c + 0.5) * B, PLATE_ROW + 1);
    }

    /// The three coins, each with the whole route that collects it.
    void _make_coins() {
        InputRoute main = route;
        sim::sort_route(main);
        const auto without = [&main](auto&& left_out) {
            InputRoute out;
            for (const RoutePress& p : main) {
                if (!left_out(p.start)) out.push_back(p);
            }
            return out;
        };

        // Coin 0: under the ceiling block from the spider orb to the pad.
        InputRoute r0 = without([this](int64_t t) { return t >= _coin1.drop_from && t <= _coin1.drop_to; });
        r0.insert(r0.end(), _coin1.add.begin(), _coin1.add.end());
        sim::sort_route(r0);
        coin_full(0, _coin1.x, _coin1.y, std::move(r0), CoinObject::PLACED);

        // Coin 1: the ship dives under the block in the middle of the break.
        const BarPath alt = detour_path(_ship_path, {28, 1.5}, {30, 1}, {{28, 2, 300}, {28, 3.5, 128}, {29, 3, 128}});
        coin_fly(1, x_at(29, 1), 128, {27, 3}, {41, 1}, 25, alt);

        // Coin 2: the spider stays on the ceiling from 65:4 to 66:3.
        const int64_t t1 = tick_of(66, 1), t2 = tick_of(66, 2);
        coin_full(2, x_at(66, 1.5), SPIDER_TOP - Tune::HALF_OUT,
                  without([t1, t2](int64_t t) { return t == t1 || t == t2; }), CoinObject::PLACED);
    }

    // ---- palette and decor ----------------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#030A04"},
                        {"C2", "#0C2410"},
                        {"LINE", "#5CFF3D"},
                        {"OBJ", "#06140A"},
                        {"C1", "#FF8A1F"},
                        {"C3", "#6A8C6E"},
                        {"C4", "#C8FFB8"},
                        {"C5", "#1E3A22"},
                        {"C6", "#5CFF3D"},
                        {"C7", "#9CFF80"}});
        phase_table({"BG", "C2", "LINE", "C1"}, {{9, {"#041006", "#103518", "#5CFF3D", "#FF8A1F"}},
                                                 {25, {"#020703", "#0A1E0C", "#46CC2E", "#C46A18"}},
                                                 {33, {"#061508", "#154520", "#78FF5C", "#FFA040"}},
                                                 {49, {"#020703", "#0C2410", "#46CC2E", "#C46A18"}},
                                                 {57, {"#0A1F0A", "#1F6A24", "#8CFF70", "#FFB050"}}});
        color(65, 1, "C2", "#3AFF5A", 1.0);
        color(65, 2, "C2", "#1F6A24", 1.0);
        const BeatPulses pulses{.line_hex = "#C8FFB8", .beat_hex = "#FFD8A0"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 48, pulses);
        beat_pulses(57, 72, pulses);
        zoom(9, 1, 0.9);
        zoom(17, 1, 1.0);
        zoom(25, 1, 0.95);
        zoom(33, 1, 0.9);
        zoom(41, 1, 0.9);
        zoom(49, 1, 1.0);
        for (const int bar : {9, 33, 57, 65}) shockwave(bar, 0.8);
        screen_fx(65, 1, "glow", 0.8, 1.0);
        shake(65, 1, 6.0, 1.0);
    }

    void _decor() {
        // Every spider tap flashes the lights.
        for (const BarBeat& t : _tap_beats) pulse(t.bar, t.beat, "C6", "#E0FFD0", 0.0, 0.0, 0.25);

        // Towers in the middle distance.
        for (double x = x_at(9, 1); x <= x_at(73, 1); x += 28 * B) {
            const double lx = 0.6 * x + 900.0;
            deco_sprite("B2", "prop3", lx, 0, DecoOpts{.sx = K * 0.8, .sy = K * 0.8, .ch = "C5", .alpha = 0.7});
            deco_sprite("B2", "sign2", lx, 5.6 * K * 0.8 * B,
                        DecoOpts{.sx = K * 0.6, .sy = K * 0.6, .ch = "C1", .blend = "add", .groups = {10}, .alpha = 0.55});
            deco_sprite("B2", "sign3", lx + 2 * B, 6.4 * K * 0.8 * B,
                        DecoOpts{.sx = K * 0.7, .sy = K * 0.7, .ch = "C6", .blend = "add", .groups = {11}, .alpha = 0.35});
        }
        for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}, std::pair{57, 72}}) {
            for (int bar = from; bar <= to; ++bar) {
                pulse(bar, 2, 10, "#FFFFFF", 0.0, 0.0, 0.5);
                pulse(bar, 4, 10, "#FFFFFF", 0.0, 0.0, 0.5);
                pulse(bar, 4, 11, "#FFFFFF", 0.1, 0.1, 0.8);
            }
        }

        // Foreground lights.
        const DecoOpts light{.sx = K * 1.2, .sy = K * 0.8, .ch = "C6", .blend = "add", .alpha = 0.16};
        const double spacing[] = {34, 39, 44};
        int i = 0;
        for (double x = x_at(5, 1); x <= x_at(72, 1); x += spacing[i++ % 3] * B) deco_sprite("T1", "sign3", x, 9.2 * B, light);

        // At coin 1.
        deco_sprite("B1", "prop2", x_at(28, 3), B, DecoOpts{.sx = 0.4, .sy = 0.4, .ch = "C5", .alpha = 0.55});
        deco_sprite("B1", "sign2", x_at(28, 3) + 0.6 * B, 3.6 * B,
                    DecoOpts{.sx = 0.4, .sy = 0.4, .ch = "C1", .blend = "add", .groups = {12}, .alpha = 0.6});
        for (int bar = 26; bar <= 30; ++bar) {
            pulse(bar, 1, 12, "#FFFFFF", 0.0, 0.0, 0.5);
            pulse(bar, 3, 12, "#FFFFFF", 0.0, 0.0, 0.5);
        }

        // Over the UFO break.
        for (const int bar : {50, 52, 54, 56}) {
            deco_sprite("B1", "sign2", x_at(bar, 1) + 0.5 * B, 9 * B,
                        DecoOpts{.sx = 0.35, .sy = 0.35, .ch = "C1", .blend = "add", .groups = {13}, .alpha = 0.5});
        }
        for (int bar = 49; bar <= 56; ++bar) pulse(bar, 1, 13, "#FFFFFF", 0.0, 0.0, 1.0);

        _critical_mass();
    }

    /// The closing set piece: a reactor of lights that pulses through the final's cube run and flashes
    /// with every spider tap after it, and a row of beams rising bar by bar.
    void _critical_mass() {
        for (const int bar : {58, 63, 68}) {
            const double x = parallax_x("B2", bar, 1, 780.0);
            deco_sprite("B2", "prop1", x, 0, DecoOpts{.sx = K * 1.3, .sy = K * 1.3, .ch = "C5", .groups = {20}, .alpha = 0.85});
            deco_sprite("B2", "sign1", x + 0.4 * B, 3.6 * B,
                        DecoOpts{.sx = K * 0.9, .sy = K * 0.9, .ch = "C6", .blend = "add", .groups = {20}, .alpha = 0.75});
            if (bar == 68) continue;
            deco_sprite("B2", "sign1", x + 3.4 * B, 2.6 * B,
                        DecoOpts{.sx = K * 0.6, .sy = K * 0.6, .ch = "C6", .blend = "add", .groups = {20}, .alpha = 0.6});
        }
        for (int bar = 57; bar <= 64; ++bar) {
            const int32_t g = 21 + (bar - 57);
            deco_sprite("B2", "beam", parallax_x("B2", bar, 1, 900.0), -2 * B,
                        DecoOpts{.sx = K * 0.7, .sy = K, .ch = "C7", .blend = "add", .groups = {g}, .alpha = 0.3});
            fade(1, 1, g, 0.0, 0.0);
            fade(bar, 1, g, 1.0, 1.0);
            move(bar, 1, g, 0.0, 2.0, 1.0, "out");
            fade(69, 1, g, 0.4, 4.0);
        }
        for (int bar = 57; bar <= 64; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 20, "#C8FFB8", 0.0, 0.0, 0.5);
        }
        for (const BarBeat& t : _tap_beats) {
            if (t.bar >= 65 && t.bar < 69) pulse(t.bar, t.beat, 20, "#FFFFFF", 0.0, 0.0, 0.25);
        }
        fade(69, 1, 20, 0.4, 4.0);
    }
};

}  // namespace

QL_REGISTER_CHART("l08_reactor_core", L08ReactorCore);

}  // namespace quenlark::levels
