// The first bonus level: a wave level. Three wave sections with pillar steps every half beat (two with
// gravity portals), two ships and short cube stretches between them; in three flight parts the corridor
// splits into two lanes for a bar, with a coin in the lane the main route does not take.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/tune.h"

#include <algorithm>
#include <iterator>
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
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale: every decor scale is a multiple of it.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const WORLD = "art/game/worlds/b1";
// The press windows of the rows (ms): the intro's and break's, and drop 2's cube rows, whose window is
// centred W_SHIFT2 ticks before the beat.
constexpr double W_EASY = 95.0;
constexpr double W_CUBE = 44.0;
constexpr double W_SHIFT2 = -2.5;
// Every coin route rejoins the main route here, after the last flight's lanes.
constexpr BarBeat COIN_REJOIN{56, 2};

/// A pending flight coin: flown along `alt` in the section that starts at bar `sec`, leaving the main
/// route at `from`.
struct CoinRecord {
    int k = 0;
    double x = 0.0, y = 0.0;
    double sec = 1.0;
    BarPath alt;
    BarBeat from;
};

class B1HyperWave : public MainChart {
public:
    void build_chart() override {
        use_track("b1_hyper_wave", "b1");
        title_key = "LVL_B1";
        difficulty = 7;
        set_tier("insane");
        meta["world"] = "b1";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break1", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("final", "drop", 49, 57);
        _palette();

        _intro();
        _drop1();
        _break1();
        _drop2();
        _final();

        finish_at(56, 3);
        checkpoint_grid();
        // Each coin's route leaves at its own beat and is flown through every later flight.
        for (const CoinRecord& c : _coin_specs) coin_fly(c.k, c.x, c.y, c.from, COIN_REJOIN, c.sec, c.alt);
        level::AutoDecor::apply(*this, WORLD);
        _decor();
    }

private:
    std::vector<CoinRecord> _coin_specs;

    double _jump_w(double bar, double beat, double w_ms, double shift_ticks = 0.0) {
        return jump_w(bar, beat, w_ms, WindowRow::b1(shift_ticks));
    }

    /// Two lane walls and the floor or ceiling block of a two-lane stretch, from one beat's x to another.
    void _lanes(BarBeat from, BarBeat to, const std::vector<std::pair<double, double>>& spans) {
        const double x0 = x_at(from.bar, from.beat), x1 = x_at(to.bar, to.beat);
        for (const auto& [y0, y1] : spans) solid(x0, y0, x1, y1);
    }

    // ---- sections -------------------------------------------------------------------------------

    void _intro() {
        _jump_w(3, 1, W_EASY);
        step_up(3, 3, 1, 10);
        _jump_w(4, 1, W_EASY);
        _jump_w(4, 3, W_EASY);
        _jump_w(5, 1, W_EASY);
        pad_roof(5, 3, 3, 6);
        _jump_w(6, 1, W_EASY);
        _jump_w(6, 3, W_EASY);
        _jump_w(7, 1, W_EASY);
        _jump_w(7, 3, W_EASY);
        _jump_w(8, 1, W_EASY);
    }

    void _drop1() {
        speed(9, 1, Speed::X2);
        // Up and down on every beat, with flat stretches through the gravity portals and the lanes.
        BarPath path = {{9, 1, 32}, {9, 2, 200}};
        for (int bar = 9; bar <= 24; ++bar) {
            for (int beat = bar == 9 ? 3 : 1; beat <= BAR_BEATS; ++beat) {
                path.push_back({double(bar), double(beat), beat % 2 == 1 ? 440.0 : 200.0});
            }
        }
        const auto removed = [](const level::BarPathPoint& p) {
            const std::pair<double, double> at{p.bar, p.beat};
            static const std::vector<std::pair<double, double>> gone = {{16, 4}, {17, 1}, {18, 4}, {19, 1},
                                                                        {20, 4}, {23, 1}, {24, 3}, {24, 4}};
            return p.bar == 21 || p.bar == 22 || std::find(gone.begin(), gone.end(), at) != gone.end();
        };
        path.erase(std::remove_if(path.begin(), path.end(), removed), path.end());
        const BarPath added = {{16, 4, 320}, {17, 1, 320}, {18, 4, 320}, {19, 1, 320}, {20, 4, 176},
                               {21, 1, 176}, {22, 1, 176}, {22, 2, 400}, {22, 3, 200}, {22, 4, 320},
                               {23, 1, 320}, {24, 3, 120}, {24, 4, 32},  {25, 1, 32}};
        path.insert(path.end(), added.begin(), added.end());
        std::stable_sort(path.begin(), path.end(), [this](const level::BarPathPoint& a, const level::BarPathPoint& b) {
            return tau(a.bar, a.beat) < tau(b.bar, b.beat);
        });

        gravity_portal(17, 1, true, 320);
        gravity_portal(19, 1, false, 320);
        // One in each lane, so the flip happens in either.
        gravity_portal(21, 1, true, 176);
        gravity_portal(21, 1, true, 512);
        gravity_portal(23, 1, false, 320);
        _lanes({21, 1}, {22, 1}, {{0, 96}, {256, 432}, {592, CEIL}});
        fly_section("wave", 9, 25, path, 0.5, {{9, 3.0}, {15, 2.5}, {19, 2.0}},
                    FlyOptions{.skip = {SkipRange{{20, 3.25}, {22, 1.75}}, SkipRange{{24, 2.75}, {25, 1}}}});

        // Coin 1 in the upper lane, flipped at the upper portal.
        const BarPath alt = detour_path(path, {20, 3}, {22, 2}, {{20, 4, 512}, {21, 1, 512}, {22, 1, 512}});
        _coin_specs.push_back(CoinRecord{0, x_at(21, 3), 512, 9, alt, {20, 2}});
    }

    void _break1() {
        speed(25, 1, Speed::X1);
        for (const BarBeat& r : {BarBeat{25, 3}, BarBeat{26, 1}, BarBeat{26, 3}, BarBeat{27, 1}, BarBeat{27, 3}}) {
            _jump_w(r.bar, r.beat, W_EASY);
        }
        const BarPath path = {{28, 1, 32},  {28, 3, 250}, {29, 1, 420}, {29, 4, 420}, {30, 1, 360}, {30, 3, 240},
                              {31, 1, 320}, {31, 3, 420}, {32, 1, 320}, {32, 3, 220}, {33, 1, 200}};
        _lanes({29, 1}, {29, 4}, {{192, 320}, {528, CEIL}});
        // No exit portal: drop 2's wave portal stands at 33:1.
        fly_section("ship", 28, 33, path, 2.0, {{28, 3.0}},
                    FlyOptions{.skip = {SkipRange{{28, 2.5}, {30, 1.5}}}, .end = std::nullopt});

        // Coin 2 in the lower lane.
        const BarPath alt = detour_path(path, {28, 1}, {30, 3}, {{28, 3, 96}, {29, 4, 96}, {30, 2, 220}});
        _coin_specs.push_back(CoinRecord{1, x_at(29, 2.5), 96, 28, alt, {28, 1.5}});
    }

    void _drop2() {
        speed(33, 1, Speed::X3);
        BarPath wave = {{33, 1, 200}, {33, 3, 480}, {33, 3.5, 320}, {33, 4, 480}};
        for (int bar = 34; bar <= 40; ++bar) {
            const double b = bar;
            wave.insert(wave.end(), {{b, 1, 180}, {b, 1.5, 340}, {b, 2, 180}});
            if (bar <= 39) wave.insert(wave.end(), {{b, 3, 480}, {b, 3.5, 320}, {b, 4, 480}});
        }
        wave.insert(wave.end(), {{40, 3, 32}, {41, 1, 32}});
        fly_section("wave", 33, 41, wave, 0.5, {{33, 2.5}}, FlyOptions{.skip = {SkipRange{{40, 2.75}, {41, 1}}}});

        for (const BarBeat& r : {BarBeat{41, 3}, BarBeat{42, 1}, BarBeat{42, 3}, BarBeat{43, 1}, BarBeat{43, 3}}) {
            _jump_w(r.bar, r.beat, W_CUBE, W_SHIFT2);
        }

        BarPath ship = {{44, 1, 32}, {44, 3, 240}};
        for (int bar = 45; bar <= 48; ++bar) ship.insert(ship.end(), {{double(bar), 1, 380}, {double(bar), 3, 230}});
        ship.push_back({49, 1, 240});
        // No exit portal: the final's wave portal stands at 49:1.
        fly_section("ship", 44, 49, ship, 1.0, {{44, 2.5}, {46, 2.0}}, FlyOptions{.end = std::nullopt});
    }

    void _final() {
        const BarPath path = {
            {49, 1, 240},   {49, 3, 480}, {49, 4, 180}, {50, 1, 480},   {50, 1.5, 320}, {50, 2, 480},   {50, 2.5, 400},
            {50, 3, 400},   {51, 1, 440}, {51, 4, 440}, {52, 1, 300},   {52, 2, 480},   {52, 2.5, 320}, {52, 3, 480},
            {52, 3.5, 320}, {52, 4, 480}, {53, 1, 180}, {53, 1.5, 340}, {53, 2, 180},   {53, 3, 480},   {53, 3.5, 320},
            {53, 4, 480},   {54, 1, 320}, {55, 1, 200}, {56, 1, 360},   {57, 1, 320}};
        gravity_portal(50, 3, true, 400);
        gravity_portal(52, 1, false, 300);
        _lanes({51, 1}, {51, 4}, {{0, 96}, {224, 360}, {520, CEIL}});
        // Bar 56.5 begins at 56:3, the finish: the wave is flown to it, without an exit portal.
        fly_section("wave", 49, 56.5, path, 0.5, {{49, 2.0}, {54, 4.0}},
                    FlyOptions{.skip = {SkipRange{{50, 3.25}, {52, 1.25}}}, .end = std::nullopt});

        // Coin 3 in the lower lane, under normal gravity.
        const BarPath alt = detour_path(path, {50, 3}, {52, 1}, {{51, 1, 160}, {51, 4, 160}});
        _coin_specs.push_back(CoinRecord{2, x_at(51, 2.5), 160, 49, alt, {50, 2}});
    }

    // ---- palette and decor ----------------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#021410"},
                        {"C2", "#06352B"},
                        {"LINE", "#7DFF5C"},
                        {"OBJ", "#03100C"},
                        {"C1", "#4DF5C4"},
                        {"C3", "#3FA88A"},
                        {"C4", "#B8FFE8"},
                        {"C5", "#0E4A3C"},
                        {"C6", "#4DF5C4"},
                        {"C7", "#4DF5C4"}});
        phase_table({"BG", "C2", "LINE", "C1", "C6", "C7"},
                    {{9, {"#031A15", "#084538", "#7DFF5C", "#4DF5C4", "#4DF5C4", "#4DF5C4"}},
                     {25, {"#020E0B", "#05261F", "#62CC48", "#FF3DDB", "#FF3DDB", "#FF3DDB"}},
                     {33, {"#04201A", "#0B5646", "#96FF7A", "#6BFFD4", "#6BFFD4", "#4DF5C4"}},
                     {49, {"#06281F", "#106A56", "#A8FF90", "#FF6BE6", "#FF6BE6", "#FF6BE6"}}});
        const BeatPulses pulses{.line_hex = "#D0FFC4", .beat_hex = "#FFFFFF"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 48, pulses);
        zoom(9, 1, 0.9);
        zoom(25, 1, 1.0);
        zoom(33, 1, 0.85);
        zoom(41, 1, 1.0);
        zoom(49, 1, 0.9);
        for (const int bar : {9, 33, 49}) shockwave(bar, 0.7);
    }

    void _decor() {
        // Beams that snap a quarter turn and back on alternate beats around their bars.
        const int beam_bars[] = {9, 13, 17, 21, 33, 37, 41, 45, 49, 53};
        const double s = K * 0.8;
        for (size_t i = 0; i < std::size(beam_bars); ++i) {
            const int bar = beam_bars[i];
            const int32_t group = 10 + static_cast<int32_t>(i);
            const double lx = 0.4 * x_at(bar, 1) + 900.0, ly = 5 * B;
            deco_sprite("B3", "beam", lx - 478.0 * s, ly - 384.0 * s,
                        DecoOpts{.sx = s, .sy = s, .ch = "C7", .blend = "add", .groups = {group}, .alpha = 0.3});
            double turn = 90.0;
            for (int b = std::max(1, bar - 2); b <= std::min(56, bar + 4); ++b) {
                for (int beat = 1; beat <= BAR_BEATS; ++beat) {
                    rotate(b, beat, group, turn, 0.25, lx, ly, "out");
                    turn = -turn;
                }
            }
        }

        // A sign by each gravity portal of the main route, fading as the figure flips.
        struct Portal {
            double bar, beat, y;
        };
        const Portal portals[] = {{17, 1, 320}, {19, 1, 320}, {21, 1, 176}, {23, 1, 320}, {50, 3, 400}, {52, 1, 300}};
        for (size_t j = 0; j < std::size(portals); ++j) {
            const Portal& p = portals[j];
            const int32_t group = 40 + static_cast<int32_t>(j);
            deco_sprite("B1", j % 2 == 0 ? "sign1" : "sign2", x_at(p.bar, p.beat) - 1.3 * B * s * 1.5,
                        p.y - 0.54 * B * s * 1.5,
                        DecoOpts{.sx = s, .sy = s, .ch = "C1", .blend = "add", .groups = {group}, .alpha = 0.35});
            fade(p.bar, p.beat, group, 0.0, 1.0);
        }

        // A prop pulsing at the break's ship window.
        deco_sprite("B1", "prop3", x_at(28, 4), 0,
                    DecoOpts{.sx = 0.5, .sy = 0.5, .ch = "C6", .groups = {16}, .alpha = 0.6});
        for (int bar = 27; bar <= 29; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 16, "#FFFFFF", 0.0, 0.0, 0.5);
        }

        _crest();
    }

    /// The final's crest: columns that rise with the last drop, flash on its bars and sink before the end.
    void _crest() {
        screen_fx(49, 1, "glow", 0.8, 1.0);
        for (int bar = 49; bar <= 53; ++bar) pulse(bar, 1, "C1", "#FFFFFF", 0.0, 0.0, 0.5);
        const double s = K * 1.6;
        const double x0 = x_at(49, 1), x1 = x_at(57, 1);
        for (int i = 0; i < 6; ++i) {
            const double gx = x0 + i * (x1 - x0) / 6;
            const double lx = 0.6 * gx + 700.0;
            deco_sprite("B2", "prop1", lx, -256.0,
                        DecoOpts{.sx = s, .sy = s, .ch = "C1", .groups = {20}, .alpha = 0.55});
            deco_sprite(
                "B2", "prop2", lx + 76.8, -192.0,
                DecoOpts{.sx = 0.6 * s, .sy = 0.6 * s, .ch = "C6", .blend = "add", .groups = {20, 21}, .alpha = 0.4});
            deco_sprite(
                "B2", "sign3", lx + 38.4, 32.0,
                DecoOpts{.sx = 0.5 * s, .sy = 0.5 * s, .ch = "C6", .blend = "add", .groups = {20, 21}, .alpha = 0.35});
        }
        move(48, 3, 20, 0.0, 4.0, 2.0, "out");
        move(54, 1, 20, 0.0, -4.0, 4.0, "in_out");
        for (int bar = 49; bar <= 53; ++bar) pulse(bar, 1, 21, "#FFFFFF", 0.0, 0.0, 0.5);
        fade(54, 1, 21, 0.0, 4.0);
    }
};

}  // namespace

QL_REGISTER_CHART("b1_hyper_wave", B1HyperWave);

}  // namespace quenlark::levels
