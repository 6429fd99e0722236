// The twelfth and last main level: a tour of every mode at changing speeds (cube, ship, UFO, ball,
// wave, robot, spider, swing, a dual cube with a mirrored stretch and a final small wave) in 16-bar
// drops and 8-bar breaks, while lens triggers raise the play scene's distortion step by step and rings
// of glowing signs turn in the background.

#include "base/det_math.h"
#include "chart_registry.h"
#include "level/auto_decor.h"
#include "main_chart.h"
#include "sim/level_data.h"
#include "sim/tune.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::levels {
namespace {

using level::BarPath;
using level::BarPathPoint;
using level::CameraOptions;
using level::DecoOpts;
using level::FlyOptions;
using level::SkipRange;
using sim::LevelData;
using sim::Mode;
using sim::Orb;
using sim::Speed;
using sim::Tune;

constexpr double B = Tune::BLOCK;
// The decoration atlas's natural scale: every decor scale is a multiple of it.
constexpr double K = level::AutoDecor::DEFAULT_NATURAL_SCALE;
const char* const WORLD = "art/game/worlds/w12";
// The small lane of the lens split: 80 px high, its middle (and coin 3) at 120 px.
constexpr double COIN3_GAP = 1.25;
// With blocks of 64 px, half the lane is 1.25 * 64 / 2 = 40 px, so it runs from 80 to 160 px
// between the two solids that `_lens_split` places.
constexpr double COIN3_MID = 120.0;
// The small wave's gap from bar 85.
constexpr double LENS_MINI_GAP = 3.5;
// Coin 1: the dash orb of the detour aims this far up; its trace must rise with its bottom above
// DEBRIS_CLEAR, and the debris block lies between these heights.
constexpr double DASH_UP_DEG = 35.0;
// This stands 12 px above DEBRIS_Y1, so where the debris begins the rising figure's bottom already
// has that much room. Raise the two together, or the block's front corner gets into the detour.
constexpr double DEBRIS_CLEAR = 332.0;
constexpr double DEBRIS_Y0 = 256.0;
constexpr double DEBRIS_Y1 = 320.0;
// The detour's 13:1 press lets go this many ticks before the 35° orb.
constexpr int64_t DASH_RELEASE_TICKS = 6;
// Coin 1's detour must be back this low by 13:4.8.
constexpr double DETOUR_FLOOR_Y = 40.0;
// `_step`: the step's tail past its beat.
constexpr double STEP_TAIL = 300.0;
// Points of a path within this of a cut (s) stay.
constexpr double CUT_EPS = 0.000001;

// Some results wait in members until the main route is complete: `_coin_dash` fills `_coin1`,
// `_break1` fills `_ufo_path`, and `_final` fills both lens paths through `_lens_split`. `_coins`
// reads them at the end, so it has to run after all the sections.
class L12Singularity : public MainChart {
public:
    void build_chart() override {
        use_track("l12_singularity", "w12");
        title_key = "LVL_L12";
        difficulty = 9;
        set_tier("medium_demon");
        meta["world"] = "w12";
        section("intro", "intro", 1, 9);
        section("drop1", "drop", 9, 25);
        section("break1", "break", 25, 33);
        section("drop2", "drop", 33, 49);
        section("break2", "break", 49, 57);
        section("drop3", "drop", 57, 73);
        section("break3", "break", 73, 81);
        section("final", "drop", 81, 96);
        // Every speed first, so that every bar:beat x is final from the start.
        speed(9, 1, Speed::X2);
        speed(25, 1, Speed::HALF);
        speed(33, 1, Speed::X3);
        speed(49, 1, Speed::X2);
        speed(57, 1, Speed::X3);
        speed(73, 1, Speed::X2);
        speed(81, 1, Speed::X4);
        speed(89, 1, Speed::X3);
        _palette();

        // The sections run in bar order, because `_step` and `_coin_dash` probe the figure at a
        // beat, and its state there follows from the presses and objects laid down before it.
        _intro();
        _drop1a();
        _drop1b();
        _break1();
        _drop2a();
        _drop2b();
        _break2();
        _drop3a();
        _drop3b();
        _break3();
        _final();

        finish_at(96, 1);
        checkpoint_grid();
        // Coin 1's full route copies the main presses from its cut onward. Called before `_final`,
        // this would miss the presses of the sections still to come and find `_lens_alt` empty.
        _coins();
        level::AutoDecor::apply(*this, WORLD);
        _decor();
        _lens_shader();
    }

private:
    /// Coin 1's pending detour, filled by `_coin_dash`.
    struct DashDetour {
        InputRoute alt;  ///< its presses up to the cut
        double x = 0.0, y = 0.0;
        // First tick at which the main route's presses count again in coin 1's route.
        int64_t cut = 0;
    };
    // Stays empty when the probe finds the figure dead or the dash does not rise over the debris.
    // `_coins` then leaves coin 1's route out.
    std::optional<DashDetour> _coin1;
    BarPath _ufo_path;
    BarPath _lens_path, _lens_alt;

    // ---- the chart's own operations -------------------------------------------------------------

    /// A step `rows` high whose block reaches `tail` px past the x of to bar:to beat.
    void _step(double bar, double beat, int rows, double to_bar, double to_beat, double tail = STEP_TAIL) {
        // The block's left face is worked out here just to turn the wanted end into a number of
        // columns. `step_up` and `robot_step_up` receive no x and place the block themselves.
        const ProbeResult p = probe(bar, beat);
        const double need = rows * B + STEP_CLEARANCE;
        // A dead probe does not count as a robot, whatever its mode, so it goes the way of the
        // plain step.
        const bool robot = !p.dead && p.mode == Mode::ROBOT;
        double dx = _rise_dx(p.spd, need, p.mini);
        if (robot) {
            // The robot step's own jump; when no hold is high enough, the whole boost.
            const std::optional<RobotStepJump> jump = _robot_step_jump(p.spd, rows, p.mini);
            // -1 marks that no hold was found. The search below replaces it with the first point
            // of the full boost that reaches `need`, and so with a point of the rise.
            dx = jump ? jump->dx : -1.0;
            if (!jump) {
                for (const level::JumpProfile::Point& pt : _robot_profile(p.spd, Tune::ROBOT_BOOST_TICKS, p.mini).pts) {
                    if (pt.dy >= need) {
                        dx = pt.dx;
                        break;
                    }
                }
            }
        }
        // The figure's centre is high enough at `p.x + dx`, but its front is `p.half` ahead of
        // that, so the face stands beyond the front by a further FACE_GAP.
        const double edge = p.x + dx + p.half + FACE_GAP;
        // Rounding to whole blocks shifts the end by up to 32 px: 500 px from the face give 7.8,
        // so 8 columns. A tail of 60 px thus still leaves at least 28 px of block past the beat.
        // Short distances are raised to two columns.
        const int cols = std::max(2, saturate_i32(std::round((x_at(to_bar, to_beat) + tail - edge) / B)));
        if (robot) {
            robot_step_up(bar, beat, rows, cols);
        } else {
            step_up(bar, beat, rows, cols);
        }
    }

    // Ties the chart's timed jumps to its own window row. `_break2` gives robot holds, in ticks,
    // and `_break3` sets `dual`; the cube jumps elsewhere keep the defaults.
    double _jump_w(double bar, double beat, double w_ms, int64_t robot_hold = -1, bool dual = false) {
        return jump_w(bar, beat, w_ms, WindowRow::l12(robot_hold, dual));
    }

    /// Coin 1: a second dash orb at 13:1.5 aimed up, which only the detour presses for, over a piece of
    /// debris that the main route's level dash passes under.
    void _coin_dash() {
        // The orb is put at the figure's own position on the main route at 13:1.5, in the middle
        // of the level dash, so the detour meets it without a change of height.
        const ProbeResult p = probe(13, 1.5);
        if (p.dead) return;
        orb(p.x, p.y, Orb::DASH_GREEN, DASH_UP_DEG);  // off the main route: its held press passes through it

        // The detour's presses are the main ones before 13:1, the 13:1 press cut short, and a new
        // one at 13:1.5. Main presses that start after 13:1, such as the jump at 13:3, are left
        // out.
        const int64_t t_dash = tick_of(13, 1);
        const int64_t t_up = tick_of(13, 1.5);
        InputRoute alt;
        for (const RoutePress& r : route) {
            if (r.start < t_dash) alt.push_back(r);
            // The orb needs a fresh press, so the dash must be let go first. With a beat of 96
            // ticks, 13:1.5 comes 48 ticks after 13:1 and the hold becomes 42. The start must
            // match the tick of 13:1 exactly, or the detour loses its first dash.
            if (r.start == t_dash) alt.push_back(RoutePress{r.start, t_up - DASH_RELEASE_TICKS - r.start});
        }
        // Held for one beat, rounded to whole ticks, to carry the climb to about 13:2.5.
        alt.push_back(RoutePress{t_up, saturate_i64(std::round(beat_sec / Tune::DT))});
        sim::sort_route(alt);

        // The trace is taken before the debris exists, since the block's left end is derived from
        // it.
        const std::vector<TracePoint> rise = _trace(alt, tick_of(14, 1));
        std::optional<double> x_r0;
        std::optional<TracePoint> top;
        for (const TracePoint& s : rise) {
            // Points up to the second orb are passed over, so that an earlier jump cannot count as
            // the rise or as the top.
            if (s.tick <= t_up) continue;
            // `s.y - HALF_OUT` is the figure's bottom and `s.x + HALF_OUT` its front. The debris
            // starts at the front's x on the first tick when the bottom is above 332 px.
            if (!x_r0 && s.y - Tune::HALF_OUT > DEBRIS_CLEAR) x_r0 = s.x + Tune::HALF_OUT;
            // The strict comparison keeps the earliest of several equally high points.
            if (!top || s.y > top->y) top = s;
        }
        // On this error neither debris nor coin is placed. Past it `top` is set as well, because
        // the point that gave `x_r0` went through the same comparison.
        if (!x_r0) {
            _error("coin 1: the dash does not rise above the debris");
            return;
        }
        // One block high, from 256 to 320 px. The main dash runs below it and the detour above.
        solid(*x_r0, DEBRIS_Y0, x_at(13, 3.6), DEBRIS_Y1);
        // The coin sits on the highest point of the traced detour, so the stored presses lead
        // through it by construction. A change to the orb's angle or to the hold moves the coin
        // too.
        coin(top->x, top->y, 0);

        const int64_t cut = tick_of(13, 4.8);
        // Played a second time, now with the debris and the coin in place, as far as the tick
        // where the main route takes over.
        const std::vector<TracePoint> back = _trace(alt, cut);
        // Rejects an empty trace, one that stops before the cut, and one that is still higher than
        // 40 px at its end. The main presses from the cut on assume a figure back on the floor.
        // The error is reported, but the detour is stored all the same.
        if (back.empty() || back.back().tick < cut || back.back().y > DETOUR_FLOOR_Y) {
            _error("coin 1: the detour is not back on the floor by 13:4.8 (y %.0f)", back.empty() ? -1.0 : back.back().y);
        }
        _coin1 = DashDetour{std::move(alt), top->x, top->y, cut};
    }

    /// The final's two lanes from 86:1 to 87:1: the main path over the upper solid, coin 3's through
    /// the small lane.
    void _lens_split(const BarPath& path) {
        // The solids fill 0 to 80 and 160 to 232 px over exactly one bar, which leaves the small
        // lane between them and open space above for the main path at 400.
        const double x0 = x_at(86, 1), x1 = x_at(87, 1);
        const double half_lane = COIN3_GAP * B / 2;
        solid(x0, 0, x1, COIN3_MID - half_lane);
        solid(x0, COIN3_MID + half_lane, x1, 232);
        // The points between 85:4 and 87:2 are taken out to make room for the two variants. The
        // end points stay, both at 440 px, so each variant leaves the common path and rejoins it
        // at the same places.
        const double t_from = tau(85, 4), t_to = tau(87, 2);
        BarPath kept;
        for (const BarPathPoint& pt : path) {
            const double t = tau(pt.bar, pt.beat);
            if (!(t > t_from + CUT_EPS && t < t_to - CUT_EPS)) kept.push_back(pt);
        }
        const auto sorted = [this](BarPath p) {
            // The new points are appended at the end and have to be brought into time order,
            // compared by seconds since bar and beat are separate fields.
            std::stable_sort(p.begin(), p.end(), [this](const BarPathPoint& a, const BarPathPoint& b) {
                return tau(a.bar, a.beat) < tau(b.bar, b.beat);
            });
            return p;
        };
        BarPath main = kept, alt = kept;
        main.insert(main.end(), {{86, 1, 400}, {87, 1, 400}});
        // The coin's variant has to drop from 440 to 100 px in three quarters of a beat, to be at
        // lane height a quarter beat before the solids begin at 86:1.
        alt.insert(alt.end(), {{85, 4.75, 100}, {87, 1, 100}});
        _lens_path = sorted(std::move(main));
        _lens_alt = sorted(std::move(alt));
    }

    // ---- sections -------------------------------------------------------------------------------

    void _intro() {
        // The timing windows narrow from 90 to 75 ms through the intro, and the last jump before
        // the drop eases to 85.
        _step(3, 1, 1, 3, 3, 220.0);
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

    void _drop1a() {
        _jump_w(10, 1, 70);
        // The short tail ends the block soon after 11:1, where the next step's jump starts from
        // its top.
        _step(10, 3, 1, 11, 1, 60.0);
        _step(11, 1, 1, 11, 3, 310.0);
        _jump_w(11, 3, 65);
        orb_hop(12, 1, Orb::PINK);
        _jump_w(12, 3, 65);
        // The hop's dash press falls on 13:1, the very tick that `_coin_dash` looks for in the
        // route. Moving this hop means moving the coin's beats with it.
        dash_hop(12, 4.5, 0.0, 1.0, false, true, 96.0, 80.0);
        _jump_w(13, 3, 60);
        _jump_w(14, 1, 60);
        orb_hop(14, 3, Orb::RED);
        _jump_w(15, 3, 60);
        step_up(16, 1, 1, 6);
        // Comes after the pieces of bars 13 and 14, so that the press at 13:1 is in the route and
        // the traces run through the finished obstacles.
        _coin_dash();
    }

    void _drop1b() {
        BarPath path = {{17, 1, 40}, {17, 2, 140}, {17, 3, 260}};
        for (int bar = 17; bar <= 24; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) {
                // Leaves out the beats that are written by hand: the climb of 17:1 to 17:3 before
                // the loop and the descent from 24:3 after it.
                if ((bar == 17 && beat < 4) || (bar == 24 && beat > 2)) continue;
                // One bar is one swell: 240, 320, 400 and 320 px on its four beats.
                path.push_back({double(bar), double(beat), beat == 1 ? 240.0 : beat == 3 ? 400.0 : 320.0});
            }
        }
        path.insert(path.end(), {{24, 3, 150}, {24, 4, 56}, {25, 1, 48}});
        fly_section("ship", 17, 25, path, 1.0, {{17, 2.25}, {21, 2.0}},
                    FlyOptions{.skip = {SkipRange{{24, 2.5}, {25, 1}}}, .pattern = {"F", "FC", "C", "FC"},
                               .end = std::nullopt});
    }

    void _break1() {
        // Coin 2's window: a ceiling block, a slab over the coin's lane and a floor post.
        solid(x_at(28, 2), 576, x_at(29, 4), CEIL);
        // The slab parts two lanes. Above it 448 to 576 px is open, with the coin in the middle at
        // 512; below it the main path passes at 220 px over the post, which is 128 high, and under
        // the slab at 384.
        solid(x_at(28, 4), 384, x_at(29, 3), 448);
        solid(x_at(29, 1), 0, x_at(29, 1) + B, 128);
        _ufo_path = {{25, 1, 60},  {25, 3, 200}, {26, 1, 300}, {26, 3, 220}, {27, 1, 340}, {27, 3, 260},
                     {28, 1, 270}, {29, 1, 220}, {29, 3, 270}, {30, 1, 360}, {30, 3, 260}, {31, 1, 340},
                     {31, 3, 220}, {32, 1, 200}, {32, 3, 32},  {33, 1, 32}};
        // The first skip runs from before the ceiling block at 28:2 to past its end at 29:4, which
        // keeps the section's own columns out of the hand-built window. The second clears the
        // descent to the next mode.
        fly_section("ufo", 25, 33, _ufo_path, 2.0, {{25, 4.0}},
                    FlyOptions{.skip = {SkipRange{{28, 1.5}, {29, 4.5}}, SkipRange{{32, 1.5}, {33, 1}}},
                               .end = std::nullopt});
    }

    void _drop2a() {
        // Two windows for each of the bars 34 to 39, read in playing order: 34:1 takes 70 ms, 34:3
        // takes 60, and 39:3 the last, 55. Another bar in the loop needs two more values, or the
        // index runs past the array.
        const double windows[] = {70, 60, 52, 52, 48, 50, 48, 48, 50, 48, 45, 55};
        std::vector<BallFlip> flips;
        size_t i = 0;
        for (int bar = 34; bar <= 39; ++bar) {
            flips.push_back({double(bar), 1.0, windows[i++], FlipGuard::BOTH});
            flips.push_back({double(bar), 3.0, windows[i++], FlipGuard::SAW});
        }
        ball_flips(33, 1, flips, BallFlips::l12());
    }

    void _drop2b() {
        // After the climb the path zigzags by 240 px a beat, 200 on odd beats and 440 on even
        // ones.
        BarPath path = {{41, 1, 32}, {41, 3, 200}, {41, 4, 440}};
        for (int bar = 42; bar <= 46; ++bar) {
            for (int beat = 1; beat <= BAR_BEATS; ++beat) path.push_back({double(bar), double(beat), beat % 2 ? 200.0 : 440.0});
        }
        // Bar 47 adds turns on half beats, such as 440, 320, 440 between beats 2 and 3, just where
        // the gap narrows from 1.75 to 1.5 blocks.
        path.insert(path.end(), {{47, 1, 200},
                                 {47, 2, 440},
                                 {47, 2.5, 320},
                                 {47, 3, 440},
                                 {47, 4, 200},
                                 {47, 4.5, 320},
                                 {48, 1, 200},
                                 {48, 2, 160},
                                 {48, 3, 32},
                                 {49, 1, 32}});
        fly_section("wave", 41, 49, path, 1.0, {{41, 1.75}, {47, 1.5}},
                    FlyOptions{.skip = {SkipRange{{48, 1.5}, {49, 1}}}, .end = std::nullopt});
    }

    void _break2() {
        // The portal has to stand before the pieces below are built: `_step` at 50:3 takes its
        // robot branch from the mode that its probe finds.
        mode_portal(49, 1, Mode::ROBOT);
        _jump_w(49, 3, 75, 17);
        _jump_w(50, 1, 70, 40);
        _step(50, 3, 2, 51, 1, 300.0);
        _jump_w(51, 1, 75, 17);
        robot_saw(51, 3, RobotSaw::l12(30, sim::Saw::SMALL));
        _jump_w(52, 1, 70, 60);
        _jump_w(52, 3, 75, 17);
        // The figure is small from here to 55:4.5, and all three spiked plates fall within that
        // stretch.
        size_portal(53, 1, true);
        plate_spikes(53, 3, 75, PlateSpikes::l12(17));
        plate_spikes(54, 1, 70, PlateSpikes::l12(17));
        _jump_w(54, 3, 70, 30);
        plate_spikes(55, 1, 75, PlateSpikes::l12(17));
        _jump_w(55, 3, 75, 17);
        size_portal(55, 4.5, false);
        _jump_w(56, 1, 70, 17);
    }

    void _drop3a() {
        // Windows for beat 3 of the bars 58 to 63, indexed by `bar - 58`. The array and the loop's
        // bounds must change together.
        const double beat3[] = {50, 48, 46, 46, 48, 50};
        std::vector<SpiderFlip> flips = {SpiderFlip::window(57, 3, 75), SpiderFlip::window(57, 4, 0, SpiderMove::PAD)};
        for (int bar = 58; bar <= 63; ++bar) {
            flips.push_back(SpiderFlip::window(bar, 1, 66));
            // The second beat alternates: an orb in bars 58, 60 and 62, a plain tap in the others.
            flips.push_back(SpiderFlip::window(bar, 2, 66, bar % 2 == 0 ? SpiderMove::ORB : SpiderMove::TAP));
            flips.push_back(SpiderFlip::window(bar, 3, beat3[bar - 58]));
            flips.push_back(SpiderFlip::window(bar, 4, 0, SpiderMove::PAD));
        }
        // These two bring the count to 2 + 6 * 4 + 2 = 28. An even number of flips returns the
        // spider to the surface it started from, and the swing after it begins low, at 40 px.
        flips.push_back(SpiderFlip::window(64, 1, 75));
        flips.push_back(SpiderFlip::window(64, 2, 80));
        spider_flips(57, 1, flips, SpiderFlips::l12());
    }

    void _drop3b() {
        const BarPath path = {{65, 1, 40},  {65, 3, 200}, {66, 1, 360}, {66, 3, 240}, {67, 1, 400}, {67, 3, 260},
                              {68, 1, 380}, {68, 3, 220}, {69, 1, 340}, {69, 3, 240}, {70, 1, 380}, {70, 3, 260},
                              {71, 1, 360}, {71, 3, 220}, {72, 1, 260}, {72, 3, 100}, {73, 1, 40}};
        // The path turns every two beats and the section's step is two beats as well, so columns
        // and turns keep the same rhythm. The gap goes from 192 to 160 px at bar 69.
        fly_section("swing", 65, 73, path, 2.0, {{65, 3.0}, {69, 2.5}},
                    FlyOptions{.skip = {SkipRange{{72, 2.5}, {73, 1}}}, .end = std::nullopt});
    }

    void _break3() {
        mode_portal(73, 1, Mode::CUBE);
        dual_on(73, 3);
        for (int bar = 74; bar <= 80; ++bar) {
            if (bar == 77) mirror_portal(77, 1, true);
            // Wide windows of 75 ms mark the first and last jump of the dual stretch. The jump at
            // 77:1, where the mirror starts, gets 38, slightly more than the 33 of the other bars.
            _jump_w(bar, 1, bar == 74 || bar == 80 ? 75 : bar == 77 ? 38 : 33, -1, true);
            // Bar 80 has no jump on beat 3, because the dual ends there.
            if (bar == 80) break;
            _jump_w(bar, 3, bar == 77 ? 33 : 35, -1, true);
        }
        mirror_portal(80, 2, false);
        dual_off(80, 3);
    }

    void _final() {
        BarPath path = {{81, 1, 32}, {81, 3, 300}, {81, 4, 440}, {82, 1, 200}};
        // Adds a point on every beat between two places, both included: 440 px on even beats, 200
        // on odd ones. From 82:2 to 84:4 that makes 3 + 4 + 4 = 11 points.
        const auto alternate = [&path](double from_bar, double from_beat, double to_bar, double to_beat) {
            for (double bar = from_bar; bar <= to_bar; ++bar) {
                for (int beat = 1; beat <= BAR_BEATS; ++beat) {
                    if ((bar == from_bar && beat < from_beat) || (bar == to_bar && beat > to_beat)) continue;
                    path.push_back({bar, double(beat), beat % 2 == 0 ? 440.0 : 200.0});
                }
            }
        };
        alternate(82, 2, 84, 4);
        path.push_back({85, 1, 320});
        alternate(85, 2, 88, 2);
        path.insert(path.end(), {{88, 3, 140}, {88, 4, 120}, {89, 1, 120}});
        // Needs the finished path and must come before the corridor, which is built along the
        // `_lens_path` that it fills.
        _lens_split(path);
        portal_full(x_at(85, 1), LevelData::P_SIZE_MINI, 320.0);
        // The path falls from 140 px at 88:3 to 120 at 88:4, so halfway between them it is at 130,
        // the height given here.
        portal_full(x_at(88, 3.5), LevelData::P_SIZE_NORMAL, 130.0);
        // The gap closes from 128 to 112 and 96 px, then opens to 224 for the small wave. The
        // first skip reaches half a beat beyond the lens split on each side, so no generated
        // column stands in either lane.
        corridor("wave", {81, 1}, {89, 1}, _lens_path,
                 Corridor::l12_fly(1.0, {{81, 2.0}, {83, 1.75}, {84, 1.5}, {85, LENS_MINI_GAP}},
                                   FlyOptions{.skip = {SkipRange{{85, 4.5}, {87, 1.5}}, SkipRange{{88, 2.5}, {89, 1}}},
                                              .end = std::nullopt},
                                   85.0));

        // Starts at 120 px, where the wave's path ends. The gap is 1.5 blocks until bar 92 and
        // then opens to 4 for the run to the finish.
        const BarPath ship = {{89, 1, 120}, {89, 3, 260}, {90, 1, 400}, {90, 3, 240}, {91, 1, 380}, {91, 3, 260},
                              {92, 1, 360}, {92, 3, 280}, {93, 1, 340}, {94, 1, 300}, {95, 1, 320}, {96, 1, 320}};
        fly_section("ship", 89, 96, ship, 1.0, {{89, 1.5}, {92, 4.0}},
                    FlyOptions{.skip = {SkipRange{{95, 3}, {96, 1}}}, .end = std::nullopt});
    }

    // ---- coins ----------------------------------------------------------------------------------

    void _coins() {
        if (_coin1) {
            InputRoute full = _coin1->alt;
            for (const RoutePress& p : route) {
                // The cut at 13:4.8 lies just before 14:1, so that jump is the first main press to
                // be taken over again, with a little room for its start to vary.
                if (p.start >= _coin1->cut) full.push_back(p);
            }
            sim::sort_route(full);
            // `_coin_dash` has already placed the coin object, and here it just gets its route.
            // The slots count from 0, so coin 1 is slot 0.
            coin_full(0, _coin1->x, _coin1->y, std::move(full), CoinObject::PLACED);
        }
        const double x2 = x_at(29, 1);
        // Between 28:1 and 30:1 the detour climbs to 512 px and runs level over the slab before it
        // returns to the UFO's own path.
        coin_fly(1, x2, 512, {27, 3}, {33, 1}, 25, detour_path(_ufo_path, {28, 1}, {30, 1}, {{28, 2.5, 512}, {29, 3, 512}}));
        coin_fly(2, x_at(86, 3), COIN3_MID, {85, 3}, {96, 1}, 81, _lens_alt);
    }

    // ---- palette, decor and lens ----------------------------------------------------------------

    void _palette() {
        initial_colors({{"BG", "#020208"},
                        {"C2", "#0A0A1C"},
                        {"LINE", "#6A8CFF"},
                        {"OBJ", "#04040C"},
                        {"C1", "#666666"},
                        {"C3", "#8A94C8"},
                        {"C4", "#D0D8FF"},
                        {"C5", "#262640"},
                        {"C6", "#808080"},
                        {"C7", "#FFFFFF"}});
        const auto row = [](double bar, const char* bg, const char* c2, const char* line, const char* c1) {
            // The last tone is given twice, for C1 and C6, so the order of these values must stay
            // that of the channel list handed to `phase_table`.
            return PhaseRow{bar, {bg, c2, line, c1, c1}};
        };
        phase_table({"BG", "C2", "LINE", "C1", "C6"}, {row(9, "#06030F", "#2A0A30", "#6A8CFF", "#FF3DB5"),
                                                       row(17, "", "", "", "#A15CFF"),
                                                       row(25, "#010104", "#0A0818", "#5470CC", "#808080"),
                                                       row(33, "#080410", "#3A2010", "#7E9CFF", "#E8A33D"),
                                                       row(41, "", "", "", "#FFB21F"),
                                                       row(49, "#02030A", "#0C1E3E", "#5470CC", "#7FE3FF"),
                                                       row(57, "#04080A", "#0F3A14", "#8AA6FF", "#5CFF3D"),
                                                       row(65, "", "", "", "#3D7BFF"),
                                                       row(73, "#000000", "#050510", "#5470CC", "#999999"),
                                                       row(81, "#000000", "#301040", "#9AB2FF", "#FF5C5C")});
        // C1 alone dips to a darker grey for the start of the break and then comes back to the
        // tone that the table gives for bar 73; C6 does not take part.
        color(73, 1, "C1", "#333333", 2.0);
        color(73, 3, "C1", "#999999", 4.0);
        // The final's colours cycle.
        for (int bar = 82; bar <= 95; ++bar) {
            color_hsv(bar, 1, "C2", 30.0, 0.0, 0.0, 1.0);
            color_hsv(bar, 1, "C1", 45.0, 0.0, 0.0, 1.0);
            color_hsv(bar, 1, "C6", 45.0, 0.0, 0.0, 1.0);
        }

        const BeatPulses pulses{.line_hex = "#C4D2FF", .beat_hex = "#FFFFFF"};
        beat_pulses(9, 24, pulses);
        beat_pulses(33, 48, pulses);
        beat_pulses(57, 72, pulses);
        // Stops at bar 91, since from bar 92 the rings fade and the lens is let go.
        beat_pulses(81, 91, pulses);

        zoom(9, 1, 1.0);
        zoom(17, 1, 0.9);
        zoom(25, 1, 0.75);
        camera(33, 1, CameraOptions{.zoom = 0.9, .rot = 4.0});
        camera(41, 1, CameraOptions{.rot = -4.0});
        camera(49, 1, CameraOptions{.zoom = 0.9, .rot = 0.0});
        zoom(57, 1, 1.0);
        // Each turn lasts 8 beats, the two bars up to the next entry, so the sway goes on without
        // a rest.
        for (const auto& [bar, rot] : {std::pair{65, 6.0}, std::pair{67, -6.0}, std::pair{69, 6.0}, std::pair{71, -6.0}}) {
            camera(bar, 1, CameraOptions{.rot = rot}, 8.0, "in_out");
        }
        // The static camera holds for the dual stretch and must be released again at bar 81, as
        // the next call does.
        camera(73, 1, CameraOptions{.zoom = 0.7, .rot = 0.0, .is_static = true});
        camera(81, 1, CameraOptions{.zoom = 0.85, .is_static = false});
        // Thirty beats from 81:3 end exactly at 89:1, where the next call turns the view back to
        // 0.
        camera(81, 3, CameraOptions{.rot = 15.0}, 30.0, "in_out");
        camera(89, 1, CameraOptions{.zoom = 0.85, .rot = 0.0});

        for (const int bar : {9, 33, 57, 81}) shockwave(bar, 0.8);
        screen_fx(73, 1, "chroma", 0.6, 0.5);
        screen_fx(95, 4, "glow", 1.0, 2.0);
    }

    void _decor() {
        _lens(K);

        // Drifting shards, each piece's two turning about their middles.
        struct Piece {
            int first, end;
            const char* sprite;
            double angle;
        };
        const Piece pieces[] = {{9, 17, "prop1", 10},   {17, 25, "prop2", 10},  {33, 41, "prop3", 45},
                                {41, 49, "pillar", 10}, {49, 57, "prop4", 10},  {57, 65, "pillar", 10},
                                {65, 73, "pillar", 10}};
        int32_t group = 60;
        for (const Piece& pc : pieces) {
            for (int j = 0; j < 2; ++j, ++group) {
                const int b = pc.first + 1 + 4 * j;
                // The x follows the layer's own scale: pieces on "B2" stand at 0.6 of the level's
                // x, those on "B3" at 0.4 and those on "B1" at the full x. A piece with another
                // layer's factor would show up at the wrong time.
                const double x = 0.6 * x_at(b, 1) + 700.0, y = (2.5 + 1.2 * j) * B;
                const double s = K * (0.8 + 0.2 * j);
                deco_sprite("B2", pc.sprite, x, y, DecoOpts{.sx = s, .sy = s, .ch = "C5", .groups = {group}, .alpha = 0.75});
                // Neighbouring group numbers turn in opposite directions, so the two shards of a
                // piece never turn alike.
                const double turn = group % 2 == 0 ? pc.angle : -pc.angle;
                // The 45° shards turn in jerks of one beat and then rest; the 10° ones take the
                // whole bar, so their turns join into a steady drift.
                const bool steps = pc.angle > 10.0;
                for (int bar = std::max(1, b - 3); bar <= std::min(95, pc.end + 1); ++bar) {
                    rotate(bar, 1, group, turn, steps ? 1.0 : 4.0, x, y + 2.25 * B * s, steps ? "out" : "linear");
                }
            }
            // The sprite is a plain C string, so it is wrapped to compare the text and not the
            // pointers.
            if (std::string(pc.sprite) == "pillar") {
                deco_sprite("B3", "beam", 0.4 * x_at(pc.first + 2, 1) + 900.0, 0,
                            DecoOpts{.sx = K, .sy = K * 1.1, .ch = "C6", .blend = "add", .alpha = 0.3});
            }
        }

        // Signs drifting on during the drops.
        for (double gx = x_at(9, 1); gx < x_at(92, 1); gx += 24 * B) {
            deco_sprite("B2", "sign2", 0.6 * gx + 600.0, 7 * B,
                        DecoOpts{.sx = K * 0.8, .sy = K * 0.8, .ch = "C6", .blend = "add", .groups = {10}, .alpha = 0.35});
        }
        for (const auto& [from, to] : {std::pair{9, 24}, std::pair{33, 48}, std::pair{57, 72}, std::pair{81, 91}}) {
            // Each move fills its bar at an even rate, so the steps of one block join into a
            // continuous drift.
            for (int bar = from; bar <= to; ++bar) move(bar, 1, 10, 1.0, 0.0, 4.0, "linear");
        }

        // Pillars falling in the ball part.
        int32_t fall = 90;
        // Every pillar has a group of its own, or each fall would move all three. It drops from
        // 768 to 512 px during the bar's first beat and is at rest before the figure gets to its
        // place after beat 3.
        for (const int bar : {34, 36, 38}) {
            deco_sprite("B1", "pillar", x_at(bar, 3) + 2 * B, 12 * B,
                        DecoOpts{.sx = 0.4, .sy = 0.35, .ch = "C5", .groups = {fall}, .alpha = 0.6});
            move(bar, 1, fall, 0.0, -4.0, 1.0, "out");
            ++fall;
        }

        // Coin 1's debris.
        deco_sprite("B1", "prop1", x_at(13, 3), DEBRIS_Y1, DecoOpts{.sx = K * 0.5, .sy = K * 0.5, .ch = "C5", .alpha = 0.3});

        // The UFO window and its spinners.
        deco_sprite("B1", "prop3", x_at(28, 3), 6 * B, DecoOpts{.sx = K * 0.5, .sy = K * 0.5, .ch = "C5", .alpha = 0.45});
        int32_t spinner = 70;
        for (const int bar : {25, 27, 30, 31}) {
            const double x = x_at(bar, 2) + B, y = 8 * B;
            deco_sprite("B1", "prop3", x, y,
                        DecoOpts{.sx = K * 0.4, .sy = K * 0.4, .ch = "C5", .groups = {spinner}, .alpha = 0.25});
            for (int b = bar - 2; b <= bar + 2; ++b) rotate(b, 1, spinner, 45.0, 2.0, x, y + 1.4 * B * K * 0.4 * 1.5, "out");
            ++spinner;
        }
    }

    /// The lens rings: every fourth bar from 3 a ring of arcs and an ellipse of specks on "B3", each
    /// ring's arcs turning about its centre around its bar.
    void _lens(double k) {
        const double r = 2.2 * B;
        int i = 0;
        for (int bar = 3; bar <= 91; bar += 4, ++i) {
            const double lx = 0.4 * x_at(bar, 1) + 640.0, ly = 6 * B;
            // There are 23 rings for 20 group numbers, so those of bars 83, 87 and 91 share with
            // bars 3, 7 and 11. The early rings turn for 8 bars of 90°, two full turns, which
            // bring the later ring's arcs back to their place.
            const int32_t g = 40 + i % 20;
            for (int j = 0; j < 6; ++j) {
                const double a = j * 60.0;
                const double rad = det_radians(a);
                deco_sprite("B3", "sign3", lx + r * det_cos(rad), ly + r * det_sin(rad),
                            DecoOpts{.sx = k * 0.5, .sy = k * 0.5, .rot = a, .ch = "C4", .blend = "add", .groups = {20, g},
                                     .alpha = 0.7});
            }
            for (int j = 0; j < 8; ++j) {
                // The half step of 22.5° sets the specks between the axes of an ellipse of about
                // 225 by 63 px. They belong to group 20 alone, so they fade and pulse with the
                // arcs but do not turn.
                const double rad = det_radians((j + 0.5) * 45.0);
                deco_sprite("B3", "sign1", lx + 1.6 * r * det_cos(rad), ly + 0.45 * r * det_sin(rad),
                            DecoOpts{.sx = k * 0.55, .sy = k * 0.35, .ch = "C2", .blend = "add", .groups = {20}, .alpha = 0.8});
            }
            for (int b = std::max(1, bar - 2); b <= std::min(95, bar + 5); ++b) rotate(b, 1, g, 90.0, 4.0, lx, ly, "linear");
        }
        // The alpha of the common group 20 rises from 0.25 to 1 over the level, so the rings grow
        // clearer along with the lens strength.
        for (const auto& [bar, alpha] : {std::pair{1, 0.25}, std::pair{9, 0.35}, std::pair{25, 0.35}, std::pair{33, 0.5},
                                         std::pair{49, 0.5}, std::pair{57, 0.65}, std::pair{73, 0.8}, std::pair{81, 1.0}}) {
            fade(bar, 1, 20, alpha, 2.0);
        }
        for (int bar = 3; bar <= 91; ++bar) pulse(bar, 1, 20, "#FFFFFF", 0.0, 0.0, 1.0);
        fade(92, 1, 20, 0.0, 4.0);
    }

    /// The play scene's lens, raised step by step and let go at the end.
    void _lens_shader() {
        lens(1, 1, 0.1, 0.0);
        for (const auto& [bar, strength] : {std::pair{9, 0.2}, std::pair{33, 0.35}, std::pair{57, 0.5},
                                            std::pair{73, 0.7}, std::pair{81, 1.0}}) {
            lens(bar, 1, strength, 2.0);
        }
        // Falls over the same four beats as the rings' fade at bar 92, so both are gone well
        // before the finish at 96:1.
        lens(92, 1, 0.0, 4.0, "in");
    }
};

}  // namespace

// The class lives in an unnamed namespace, so this registration is its way out to the rest of the
// program. The key is the same name that `build_chart` passes to `use_track`.
QL_REGISTER_CHART("l12_singularity", L12Singularity);

}  // namespace quenlark::levels
