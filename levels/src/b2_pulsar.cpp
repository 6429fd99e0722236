// The second bonus level: ship, ball, small ufo, wave, robot, a dual ship with a divider and a small cube
// with gravity orbs, closing on a wave; in the background, pulsars turn in every section.

#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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
using level::GapStep;
using level::SkipRange;
using sim::LevelData;
using sim::Mode;
using sim::Orb;
using sim::Pad;
using sim::Saw;
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale: every decor scale is a multiple of it.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const WORLD = "art/game/worlds/b2";
// The ball's corridor top, where the first gravity pad hangs.
constexpr double BALL_TOP = 512.0;
// Break 2: the divider between the ship and its twin, and the gap its columns are sized by.
constexpr double DIVIDER_LO = 288.0, DIVIDER_HI = 352.0;
// Used twice in break 2: as the gap given to the flight builder and for the heights of the
// columns, so that one change moves both.
constexpr double DUAL_GAP_ROWS = 2.5;
// The final's underside passage: the row of its platform.
constexpr int PASSAGE_ROW = 4;
// The beam sprite's size in the atlas (px), by which a pulsar's second beam stands opposite the first.
constexpr double BEAM_W = 446.0, BEAM_H = 756.0;

// The sections are built in chart order, and flight coins go in two steps: a section places its
// coin and queues the route, and the routes are made once the sections, finish and checkpoints
// exist. The decor comes last, on top of the finished layout.
class B2Pulsar : public MainChart {
public:
    void build_chart() override {
        use_track("b2_pulsar", "b2");
        title_key = "LVL_B2";
        difficulty = 9;
        set_tier("medium_demon");
        meta["world"] = "b2";
        // The ranges meet end to start, with the end bar excluded: a new section begins on the bar
        // where the last one stops, and the final's end, bar 73, is also where the level finishes.
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break1", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("break2", "break", 49, 57);
        section("final", "drop", 57, 73);
        _palette();

        _intro();
        _drop1();
        _break1();
        _drop2();
        _break2();
        _final();

        finish_at(73, 1);
        checkpoint_grid();
        // This has to wait for all the sections, because a route can run past the one that queued
        // it: coin 2 is queued in break 1, but its route is flown to 41:1, the end of drop 2's
        // wave.
        _make_coins();
        level::AutoDecor::apply(*this, WORLD);
        _decor();
    }

private:
    // Filled by _flight_coin while the sections are built and read afterwards by _make_coins. The
    // records hold ticks rather than bars and beats.
    std::vector<PendingFlightCoin> _coin_specs;

    // The window is in milliseconds. The robot rows of drop 2 pass their hold; the cube rows leave
    // it at -1.
    double _jump_w(double bar, double beat, double w_ms, int64_t robot_hold = -1) {
        return jump_w(bar, beat, w_ms, WindowRow::l09(robot_hold));
    }

    /// A ball from a to b: the flips guarded by spikes, then a cube portal at b.
    void _ball(double bar_a, double beat_a, double bar_b, double beat_b, const std::vector<BallFlip>& flips) {
        // The flips are placed before the cube portal that ends the ball, so the last flip in the
        // list should come earlier than b.
        ball_flips(bar_a, beat_a, flips, BallFlips::l12());
        mode_portal(bar_b, beat_b, Mode::CUBE);
    }

    /// The chart's flight builder: `corridor` in b2's form, from the first beat of bar a to that of bar b.
    void _fly(const std::string& kind, double bar_a, double bar_b, const BarPath& path, double every,
              std::vector<GapStep> gaps, const FlyOptions& options = {}) {
        // Both ends are fixed to beat 1 of their bars. The gap list is taken by value and moved
        // on, so callers can write it in place.
        corridor(kind, {bar_a, 1}, {bar_b, 1}, path, Corridor::b2_fly(every, std::move(gaps), options));
    }

    void _plate_spikes(double bar, double beat, double w_ms) { plate_spikes(bar, beat, w_ms, PlateSpikes::b2()); }

    /// Solids between two beats' x, one per height span.
    void _lanes(BarBeat from, BarBeat to, const std::vector<std::pair<double, double>>& spans) {
        // Both x values are read once, so the blocks of a stretch start and end flush. The lanes
        // are whatever the spans leave open between them.
        const double x0 = x_at(from.bar, from.beat), x1 = x_at(to.bar, to.beat);
        for (const auto& [y0, y1] : spans) solid(x0, y0, x1, y1);
    }

    /// A flight coin placed now, its route made once the level is.
    void _flight_coin(int k, double x, double y, double sec_bar, const BarPath& alt, BarBeat from, BarBeat to) {
        // The index k counts from 0, so coin 1 of the comments is k = 0. The section is given by
        // its bar alone and taken from beat 1, while `from` and `to` mark where the route leaves
        // and rejoins.
        coin(x, y, k);
        _coin_specs.push_back(PendingFlightCoin{k, x, y, tick_of(sec_bar, 1), alt, tick_of(from.bar, from.beat),
                                                tick_of(to.bar, to.beat)});
    }

    void _make_coins() { make_flight_coins(_coin_specs); }

    // ---- sections -------------------------------------------------------------------------------

    void _intro() {
        // Obstacles stand on beats 1 and 3. The jump windows narrow from 90 to 75 ms by 7:1, and
        // the last one, at 8:1, opens to 85 before the drop.
        step_up(3, 1, 1, 4);
        _jump_w(3, 3, 90);
        pad_roof(4, 1, 3, 8);
        _jump_w(4, 3, 90);
        _jump_w(5, 1, 80);
        pad_spikes(5, 3, PadSpikes::pink());
        step_up(6, 1, 1, 3);
        _jump_w(6, 3, 80);
        _jump_w(7, 1, 75);
        pad_roof(7, 3, 4, 7);
        _jump_w(8, 1, 85);
    }

    void _drop1() {
        speed(9, 1, Speed::X2);
        BarPath ship = {{9, 1, 96}, {9, 2, 200}, {9, 3, 330}, {9, 4, 320}};
        // These three bars share one swing between 240 and 400. Bars 12, 14 and 16 differ and are
        // added by hand, and bar 13 needs no points, since the path stays level at 192 from 12:4
        // to 14:1.
        for (const int bar : {10, 11, 15}) {
            const double b = bar;
            ship.insert(ship.end(), {{b, 1, 240}, {b, 2, 320}, {b, 3, 400}, {b, 4, 320}});
        }
        ship.insert(ship.end(), {{12, 1, 240},
                                 {12, 2, 320},
                                 {12, 3, 200},
                                 {12, 4, 192},
                                 {14, 1, 192},
                                 {14, 2, 320},
                                 {14, 3, 400},
                                 {14, 4, 320},
                                 {16, 1, 240},
                                 {16, 2, 320},
                                 {16, 3, 100},
                                 {16, 4, 20},
                                 {17, 1, 20}});
        // Bar 15 was added with bars 10 and 11, ahead of bar 12, so the points have to be put back
        // in time order before the flight is built.
        std::stable_sort(ship.begin(), ship.end(), [this](const level::BarPathPoint& a, const level::BarPathPoint& b) {
            return tau(a.bar, a.beat) < tau(b.bar, b.beat);
        });
        // The spans leave two lanes, 128 to 256 and 384 to 496. The main path runs at 192, the
        // middle of the lower one, and the coin's detour at 440, the middle of the upper one.
        _lanes({13, 1}, {14, 1}, {{0, 128}, {256, 384}, {496, CEIL}});
        // The gap narrows at bars 13 and 15. The skips keep the pattern's obstacles out of the
        // entry, the lanes with half a beat after them, and the descent to 20 at the end.
        _fly("ship", 9, 17, ship, 1.0, {{9, 2.0}, {13, 1.75}, {15, 1.5}},
             FlyOptions{
                 .skip = {SkipRange{{9, 1}, {9, 3.5}}, SkipRange{{12, 2.5}, {14, 1.5}}, SkipRange{{16, 2.5}, {17, 1}}},
                 .pattern = {"F", "G", "C", "G"}});
        // Coin 1 in the upper lane.
        _flight_coin(0, x_at(13, 3), 440, 9, detour_path(ship, {12, 2}, {14, 2}, {{12, 4, 440}, {14, 1, 440}}), {12, 1},
                     {17, 2});

        // The pads flip the ball at 19:3 and 22:1 without a press.
        pad(x_at(19, 3), BALL_TOP, Pad::GRAVITY, true);
        pad(x_at(22, 1), 0.0, Pad::GRAVITY);
        // Pads and presses together must alternate sides. From the floor, the presses at 18:1,
        // 18:3 and 19:1 leave the ball on the ceiling, where the 19:3 pad hangs; four more bring
        // it to the floor by 22:1, where the second pad lies. The twelve flips are an even number,
        // so the ball is back on the floor at the cube portal. Adding or removing one flip would
        // put later pads on the wrong side.
        _ball(17, 2, 24, 3,
              {{18, 1, 80},
               {18, 3, 75},
               {19, 1, 38},
               {20, 1, 38},
               {20, 3, 37},
               {21, 1, 37},
               {21, 3, 37},
               {22, 3, 72},
               {23, 1, 72},
               {23, 3, 37}});
    }

    void _break1() {
        speed(25, 1, Speed::X1);
        size_portal(25, 2, true, 160.0);
        size_portal(32, 3, false, 220.0);
        // The window: a ceiling block, a slab under coin 2 and a floor post.
        solid(x_at(28, 2), 576, x_at(29, 4), CEIL);
        // The slab splits the window in two. Above it, the opening runs from 448 to the ceiling
        // block at 576, with the coin at 512 in its middle; below it, the main path passes 29:1 at
        // 250, between the post's top at 128 and the slab's underside at 384.
        solid(x_at(28, 4), 384, x_at(29, 3), 448);
        solid(x_at(29, 1), 0, x_at(29, 1) + B, 128);
        const BarPath ufo = {{25, 1, 100}, {25, 3, 200}, {26, 1, 300}, {26, 3, 220}, {27, 1, 360}, {27, 3, 260},
                             {28, 1, 300}, {29, 1, 250}, {29, 3, 300}, {30, 1, 380}, {30, 3, 260}, {31, 1, 340},
                             {31, 3, 220}, {32, 1, 300}, {32, 3, 220}, {33, 1, 200}};
        // No exit portal: drop 2's wave portal stands at 33:1.
        _fly("ufo", 25, 33, ufo, 2.0, {{25, 3.0}},
             FlyOptions{.skip = {SkipRange{{28, 1.5}, {29, 4.5}}}, .end = std::nullopt});
        // Coin 2 above the slab; its route also flies drop 2's wave.
        _flight_coin(1, x_at(29, 1), 512, 25, detour_path(ufo, {28, 1}, {30, 1}, {{28, 2.5, 512}, {29, 3, 512}}),
                     {27, 3}, {41, 1});
    }

    void _drop2() {
        speed(33, 1, Speed::X3);
        BarPath wave = {{33, 1, 200}, {33, 3, 320}, {33, 4, 440}};
        for (int bar = 34; bar <= 36; ++bar) {
            const double b = bar;
            wave.insert(wave.end(), {{b, 1, 200}, {b, 2, 440}, {b, 3, 200}, {b, 4, 440}});
        }
        // From bar 37 two half-beat turns at 320 are added to the bar, and the gap given below
        // narrows from 1.75 to 1.5 at the same bar. The points are added in time order, so no sort
        // is needed here.
        for (int bar = 37; bar <= 39; ++bar) {
            const double b = bar;
            wave.insert(wave.end(), {{b, 1, 200}, {b, 2, 440}, {b, 2.5, 320}, {b, 3, 440}, {b, 4, 200}, {b, 4.5, 320}});
        }
        wave.insert(wave.end(), {{40, 1, 200}, {40, 2, 440}, {40, 2.5, 320}, {40, 3, 160}, {40, 4, 20}, {41, 1, 20}});
        // The exit portal turns the wave into the robot that the rows from 41:3 on are written
        // for. The skip leaves the descent to 20 free of obstacles.
        _fly("wave", 33, 41, wave, 1.0, {{33, 1.75}, {37, 1.5}},
             FlyOptions{.skip = {SkipRange{{40, 2.5}, {41, 1}}}, .end = Mode::ROBOT});

        // The last number is the robot's hold. Long holds of 30 to 60 go with the tight 33 ms
        // windows, and short ones of 17 to 24 with the wide windows of 75 and 80.
        _jump_w(41, 3, 80, 17);
        robot_step_up(42, 1, 2, 22);
        _jump_w(42, 3, 33, 30);
        robot_saw(43, 1, RobotSaw::l12(30, Saw::SMALL));
        _jump_w(44, 1, 33, 50);
        _jump_w(44, 3, 75, 17);
        robot_step_up(45, 1, 3, 14);
        robot_saw(45, 3, RobotSaw::l12(17, Saw::MEDIUM));
        _jump_w(46, 3, 33, 60);
        _jump_w(47, 1, 75, 24);
        _jump_w(47, 3, 33, 40);
        _jump_w(48, 1, 80, 17);
    }

    void _break2() {
        speed(49, 1, Speed::X2);
        // The pair of portals encloses the divider, which runs from 50:1 to 56:2, so the twin
        // exists for its whole length.
        portal_full(x_at(49, 3), LevelData::P_DUAL_ON, 320.0, 0.0);
        portal_full(x_at(56, 3), LevelData::P_DUAL_OFF, 160.0);
        BarPath ship = {{49, 1, 64}, {49, 2.5, 300}, {49, 3, 320}, {49, 4, 320}};
        // The column heights below are worked out from 220 and 84, repeated there as plain
        // numbers; a change here has to be made there too.
        for (int bar = 50; bar <= 55; ++bar) ship.insert(ship.end(), {{double(bar), 1, 220}, {double(bar), 3, 84}});
        ship.insert(ship.end(), {{56, 1, 140}, {56, 3, 100}, {56, 4, 20}, {57, 1, 20}});
        // The whole section is skipped: its obstacles are the divider and the columns below.
        _fly("ship", 49, 57, ship, 2.0, {{49, DUAL_GAP_ROWS}}, FlyOptions{.skip = {SkipRange{{49, 1}, {57, 1}}}});

        // The mirror line is read six ticks after the beat of the portal that brings in the twin.
        // If that portal moves, this tick has to move with it.
        const double axis = _dual_axis(tick_of(49, 3) + 6);
        // Reflection turns the block upside down, so the old top gives the new bottom. With an
        // axis of 320, a block from 192 to 288 would become 352 to 448.
        const auto mirrored = [&](double x0, double y0, double x1, double y1) {
            solid(x0, 2 * axis - y1, x1, 2 * axis - y0);
        };
        solid(x_at(50, 1), DIVIDER_LO, x_at(56, 2), DIVIDER_HI);
        mirrored(x_at(50, 1), DIVIDER_LO, x_at(56, 2), DIVIDER_HI);
        // The path's heights less (beat 1) or plus (beat 3) half the gap, on whole blocks.
        const double half_gap = DUAL_GAP_ROWS * B / 2;
        // Rounding down here and up for the hanging column can widen the opening but not narrow
        // it. With a block of 64, half the gap is 80: 220 - 80 = 140 gives a floor column of 128,
        // and 84 + 80 = 164 gives a hanging edge of 192.
        const double floor_top = std::floor((220.0 - half_gap) / B) * B;
        const double hang_low = std::ceil((84.0 + half_gap) / B) * B;
        for (int bar = 50; bar <= 55; ++bar) {
            // Up to bar 52 both ships meet a column on beats 1 and 3. From bar 53 the ship has
            // only the floor column on beat 1 and the twin only its hanging one on beat 3.
            const bool both = bar <= 52;
            const double x1 = x_at(bar, 1), x3 = x_at(bar, 3);
            solid(x1, 0, x1 + B, floor_top);
            // Written out instead of using the mirror helper, so that the twin's column reaches
            // CEIL wherever the axis lies.
            if (both) solid(x1, 2 * axis - floor_top, x1 + B, CEIL);
            if (both) solid(x3, hang_low, x3 + B, DIVIDER_LO);
            mirrored(x3, hang_low, x3 + B, DIVIDER_LO);
        }
    }

    void _final() {
        speed(57, 1, Speed::X3);
        size_portal(57, 2, true);
        _jump_w(57, 3, 80);
        _jump_w(58, 1, 33);
        _plate_spikes(58, 3, 75);
        orb_hop(59, 1, Orb::PINK);
        orb_hop(59, 3, Orb::RED);
        // Under a platform upside down: its length rounded up to whole blocks.
        const double px0 = x_at(60, 1.5);
        // Rounding up makes the platform reach at least 61:3.5, half a beat past the second
        // gravity orb; a length of 17.2 blocks becomes 18.
        platform(60, 1.5, PASSAGE_ROW, static_cast<int>(std::ceil((x_at(61, 3.5) - px0) / B)));
        // This jump meets the gravity orb half a beat later, which carries the cube to the
        // platform's underside. The rows at 60:3 and 61:1 are played there, and the jump at 61:2.5
        // meets the second orb, which restores gravity before 62:1. The two orbs belong together.
        jump(60, 1);
        orb_at(60, 1.5, Orb::GRAVITY);
        _jump_w(60, 3, 33);
        _jump_w(61, 1, 33);
        jump(61, 2.5);
        orb_at(61, 3, Orb::GRAVITY);
        _jump_w(62, 1, 75);
        _plate_spikes(62, 3, 33);
        // These two rows have the tightest jump windows of the chart, 30 ms.
        _jump_w(63, 1, 30);
        _jump_w(63, 3, 30);
        step_up(64, 1, 1, 6);
        size_portal(64, 3, false);

        const BarPath wave = {{65, 1, 40},  {65, 3, 320}, {65, 4, 440}, {66, 1, 380}, {67, 1, 380}, {67, 2, 200},
                              {67, 3, 440}, {67, 4, 200}, {68, 1, 440}, {68, 2, 200}, {68, 3, 440}, {68, 4, 200},
                              {69, 1, 320}, {70, 1, 200}, {71, 1, 380}, {72, 1, 220}, {72, 3, 180}, {73, 1, 180}};
        // The main path at 380 is the middle of the upper lane, 324 to 436, and the coin's 200 the
        // middle of the lower one, 152 to 248. The walls start a beat after the path levels out,
        // and the detour is down at 200 by 66:1.75, just before them.
        _lanes({66, 2}, {67, 1}, {{0, 152}, {248, 324}, {436, CEIL}});
        // The gap doubles from 1.5 to 3.0 at bar 69 for the closing bars. The path ends at 73:1,
        // the finish, so no exit portal is needed.
        _fly("wave", 65, 73, wave, 1.0, {{65, 1.5}, {69, 3.0}},
             FlyOptions{.skip = {SkipRange{{66, 1.5}, {67, 1.5}}}, .end = std::nullopt});
        // Coin 3 in the lower lane.
        _flight_coin(2, x_at(66, 3), 200, 65, detour_path(wave, {66, 1}, {67, 2}, {{66, 1.75, 200}, {67, 1, 200}}),
                     {65, 4}, {73, 1});
    }

    // ---- palette and decor ----------------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#04020E"},
                        {"C2", "#120830"},
                        {"LINE", "#9E5CFF"},
                        {"OBJ", "#0C0624"},
                        {"C1", "#FFFFFF"},
                        {"C3", "#8C78C8"},
                        {"C4", "#D8C4FF"},
                        {"C5", "#3A2A6E"},
                        {"C6", "#C8B4FF"},
                        {"C7", "#A88CFF"}});
        // The colours of a row follow the order of the channel list, and the rows start where the
        // sections after the intro do. C7, the channel of the pulsars' beams, is not listed, so
        // the table leaves it at its initial colour.
        phase_table({"BG", "C2", "LINE", "C1", "C6"}, {{9, {"#060314", "#1C0C48", "#9E5CFF", "#C8B4FF", "#C8B4FF"}},
                                                       {25, {"#03010A", "#0E0624", "#7A46CC", "#8C70D0", "#8C70D0"}},
                                                       {33, {"#08041A", "#26105E", "#B07AFF", "#E0D4FF", "#E0D4FF"}},
                                                       {49, {"#03010A", "#0E0624", "#7A46CC", "#8C70D0", "#8C70D0"}},
                                                       {57, {"#0A0520", "#301474", "#BC8CFF", "#FFFFFF", "#FFFFFF"}}});
        const BeatPulses pulses{.line_hex = "#D8C4FF", .beat_hex = "#FFFFFF"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 48, pulses);
        beat_pulses(57, 64, pulses);
        for (int bar = 3; bar <= 64; ++bar) {
            for (const int beat : {1, 3}) pulse(bar, beat, "C6", "#FFFFFF", 0.0, 0.0, 0.25);
        }
        // The view pulls back for the flights at bars 9, 25, 33 and 49 and returns to 1.0 for the
        // ball, the robot and the final.
        zoom(9, 1, 0.9);
        zoom(17, 1, 1.0);
        zoom(25, 1, 0.85);
        zoom(33, 1, 0.9);
        zoom(41, 1, 1.0);
        zoom(49, 1, 0.8);
        zoom(57, 1, 1.0);
        for (const int bar : {9, 33, 57}) shockwave(bar, 0.7);
    }

    /// Two light beams about a glowing core; the beams turn with the group, the core stands still.
    void _pulsar(const std::string& layer, double lx, double ly, double scale, int32_t group, double beam_alpha,
                 const std::string& ch) {
        const double k = K * scale;
        const DecoOpts beam{
            .sx = 0.5 * k, .sy = 0.8 * k, .ch = ch, .blend = "add", .groups = {group}, .alpha = beam_alpha};
        deco_sprite(layer, "beam", lx, ly, beam);
        DecoOpts opposite = beam;
        opposite.rot = 180.0;
        // Turned by 180 degrees, the sprite has to be shifted by its scaled width and twice its
        // scaled height to meet the first beam. At k = 1 that is 223 across and 1209.6 down. The
        // factors 0.5 and 0.8 repeat the beam's own scales and must change with them.
        deco_sprite(layer, "beam", lx + BEAM_W * k * 0.5, ly - 2 * BEAM_H * k * 0.8, opposite);
        const double c = K * scale * 0.6;
        // The core goes into group 20, shared by all pulsars, so the turns and fades applied to a
        // beam's group do not touch it.
        deco_sprite(layer, "sign1", lx, ly - 2.39 * B * c * 0.5 * 1.5,
                    DecoOpts{.sx = c, .sy = c, .ch = "C1", .blend = "add", .groups = {20}, .alpha = 0.6});
    }

    void _decor() {
        // Background pulsars, each turning once a bar around its bar.
        const int pulsar_bars[] = {3, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49, 53, 57, 61};
        for (size_t i = 0; i < std::size(pulsar_bars); ++i) {
            const int bar = pulsar_bars[i];
            // Group numbers must stay apart, or one prop's motion would move another: 10 to 15 are
            // the rocks, 16 the window light, 20 the cores, 21 to 27 the lighthouse and 30 to 44
            // these pulsars.
            const int32_t group = 30 + static_cast<int32_t>(i);
            const double lx = 0.4 * x_at(bar, 1) + 900.0, ly = 5.5 * B;
            _pulsar("B3", lx, ly, 1.6, group, 0.28, "C7");
            // A turn lasts four beats at an even rate, so the next bar's turn continues it without
            // a pause. The limits keep the bars within 1 to 64: the pulsar of bar 61 turns from 59
            // to 64.
            for (int b = std::max(1, bar - 2); b <= std::min(64, bar + 5); ++b) {
                rotate(b, 1, group, 360.0, 4.0, lx, ly, "linear");
            }
        }

        // Tumbling rocks.
        const int rock_bars[] = {10, 14, 19, 35, 39, 44};
        const double s = K * 0.9;
        for (size_t j = 0; j < std::size(rock_bars); ++j) {
            const int bar = rock_bars[j];
            const int32_t group = 10 + static_cast<int32_t>(j);
            // Heights repeat in threes, at 4, 4.8 and 5.6 blocks.
            const double rx = 0.6 * x_at(bar, 1) + 1000.0, ry = 4 * B + static_cast<double>(j % 3) * 0.8 * B;
            deco_sprite("B2", "prop1", rx, ry, DecoOpts{.sx = s, .sy = s, .ch = "C5", .groups = {group}, .alpha = 0.8});
            // Eight turns of 30 degrees make 240 in all. No limits are needed, as the bars run
            // from 8 to 49.
            for (int b = bar - 2; b <= bar + 5; ++b)
                rotate(b, 1, group, 30.0, 4.0, rx, ry + 3.33 * B * s * 0.75, "linear");
        }

        // A light by the ufo's window.
        deco_sprite("B1", "prop3", x_at(28, 3), 6.2 * B,
                    DecoOpts{.sx = 0.55, .sy = 0.55, .ch = "C6", .blend = "add", .groups = {16}, .alpha = 0.45});
        for (int bar = 26; bar <= 30; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, 16, "#FFFFFF", 0.0, 0.0, 0.5);
        }

        _lighthouse();
    }

    /// The final's lighthouse: big pulsars sweeping on every half bar, the camera rocking with them.
    void _lighthouse() {
        const int bars[] = {65, 67, 69, 71};
        for (size_t i = 0; i < std::size(bars); ++i) {
            const int bar = bars[i];
            const int32_t group = 21 + 2 * static_cast<int32_t>(i);
            const double lx = 0.6 * x_at(bar, 1) + 760.0, ly = 5 * B;
            _pulsar("B2", lx, ly, 2.0, group, 0.3, "C7");
            for (int b = bar - 1; b <= std::min(72, bar + 2); ++b) {
                // A full turn takes two beats, twice the speed of the background pulsars, and the
                // turns from beats 1 and 3 join up.
                for (const int beat : {1, 3}) rotate(b, beat, group, 360.0, 2.0, lx, ly, "linear");
            }
            // The last two pulsars dim together at 69:1, though the second one's own bar is 71.
            if (bar >= 69) fade(69, 1, group, 0.4, 2.0);
        }
        for (int bar = 65; bar <= 68; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) pulse(bar, beat, "LINE", "#FFFFFF", 0.0, 0.0, 0.25);
            // Odd bars lean to 8 degrees and even ones to -8, each swing lasting the whole bar.
            camera(bar, 1, CameraOptions{.rot = bar % 2 == 1 ? 8.0 : -8.0}, 4.0, "in_out");
        }
        // Bar 68 leaves the camera at -8, so it has to be levelled here for the closing bars.
        camera(69, 1, CameraOptions{.rot = 0.0}, 2.0);
        screen_fx(65, 1, "glow", 0.8, 1.0);
        screen_fx(65, 1, "shockwave", 0.9, 1.0);
    }
};

}  // namespace

// The class is local to this file, so the chart is reached through this registration, under the
// same name as its track.
QL_REGISTER_CHART("b2_pulsar", B2Pulsar);

}  // namespace quenlark::levels
