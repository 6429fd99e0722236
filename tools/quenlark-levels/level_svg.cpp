/*
 * Draws a level as one SVG picture cut into strips, with the paths its stored routes take when
 * played in the simulation and markers for errors. locate_errors runs first and gives each error
 * text an x where it can; draw_level_svg takes that list, plays the routes through trace_route,
 * and has the draw functions append to one level group. Their order is the paint order, later
 * shapes covering earlier ones. Each strip is a window onto that single group. World y points up,
 * so the small shape helpers negate it, and callers pass plain world coordinates.
 */
#include "level_svg.h"

#include "base/json.h"
#include "level/chart_builder.h"
#include "level/chart_meta.h"
#include "level/level_builder.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"
#include "sim/tune.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

namespace quenlark::levels {
namespace {

using sim::LevelData;
using sim::Sim;
using K = LevelData::K;

// The drawing is in drawing px; the level inside each strip keeps world px (y negated, so up is up)
// and is scaled down by SCALE.
constexpr double SCALE = 0.25;                   // drawing px per world px
constexpr double STRIP_W = 5120.0;               // world px of level per strip (80 blocks)
// The negative start leaves 128 world px, 32 drawing px, of ground in view before x = 0.
constexpr double X_START = -128.0;               // world x at the left of the first strip
constexpr double Y_TOP = 800.0;                  // world y drawn: a little above the 640 px corridors
// Y_TOP - Y_BOTTOM is 896 world px, so a strip is 224 drawing px high; STRIP_W makes it 1280 wide.
constexpr double Y_BOTTOM = -96.0;               // and a little of the ground below the floor
constexpr double MARGIN = 10.0;                  // drawing px around everything
constexpr double HEADER = 30.0;                  // drawing px of the title line
constexpr double STRIP_GAP = 10.0;               // drawing px between strips
constexpr double LINE = 15.0;                    // drawing px per line below the strips
constexpr double FONT = 44.0;                    // world px: 11 drawing px
// Compared with the x and y steps separately, so a move of 150 in both does not break the trace.
constexpr double TELEPORT_JUMP = 200.0;          // world px in one tick: the trace breaks there
// One world px is a quarter of a drawing px, so the points left out make no visible difference.
constexpr double TRACE_TOLERANCE = 1.0;          // world px a simplified trace may stray from the run
// The cap also ends the loop in draw_bars if the bar positions do not get past the end of the
// drawing.
constexpr int32_t MAX_BARS = 4000;               // bar lines drawn at most (far beyond any song)

struct Pt {
    double x = 0.0, y = 0.0;
};

/// A coordinate at 0.1 px: enough for a drawing, and short. The tool never sets a locale, so printf
/// writes a point.
std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s(buf);
    // Whole values lose the decimal, so 12.0 is written as 12, while 0.5 keeps its digit.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    // A small negative such as -0.04 prints as -0.0, is cut to -0 above and becomes 0 here.
    if (s == "-0") s = "0";
    return s;
}

/// World y to the level group's y: negated and held to the drawn band, so full-height portals and
/// infinite ceilings stay finite.
std::string wy(double y) { return num(-std::clamp(y, Y_BOTTOM - 40.0, Y_TOP + 40.0)); }

// Replaces the characters that would open a tag or entity or end a double-quoted attribute, so
// ids, titles and error texts can stand in the markup. The style strings given to the shape
// helpers do not pass through here and are written as they are.
std::string xml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Takes any two opposite corners. SVG places a rect by its top left, and y is negated, so the
// larger world y becomes the y attribute. The band reaches 40 px past the visible strip on both
// sides, which keeps a clamped edge out of sight. A box wholly above the band, say from 900 to
// 1000, has both edges clamped to 840 and height 0, which SVG does not render.
void rect(std::string& out, double x0, double y0, double x1, double y1, std::string_view style) {
    const double top = std::clamp(std::max(y0, y1), Y_BOTTOM - 40.0, Y_TOP + 40.0);
    const double bottom = std::clamp(std::min(y0, y1), Y_BOTTOM - 40.0, Y_TOP + 40.0);
    out += "<rect x=\"" + num(std::min(x0, x1)) + "\" y=\"" + num(-top) + "\" width=\"" + num(std::abs(x1 - x0)) +
           "\" height=\"" + num(top - bottom) + "\" " + std::string(style) + "/>\n";
}

// Each end's y is clamped on its own and x is left alone. The vertical lines for bars, speeds and
// errors keep their direction under this; a slanted line with one end outside the band would
// change its slope.
void line(std::string& out, double x0, double y0, double x1, double y1, std::string_view style) {
    out += "<line x1=\"" + num(x0) + "\" y1=\"" + wy(y0) + "\" x2=\"" + num(x1) + "\" y2=\"" + wy(y1) + "\" " +
           std::string(style) + "/>\n";
}

// The centre's y is held to the band, but the radius is written unchanged.
void circle(std::string& out, double cx, double cy, double r, std::string_view style) {
    out += "<circle cx=\"" + num(cx) + "\" cy=\"" + wy(cy) + "\" r=\"" + num(r) + "\" " + std::string(style) + "/>\n";
}

// y is the baseline of the text, not its middle or top. The content is escaped here, so callers
// pass plain text; escaping it beforehand would make the entities show up as letters.
void text(std::string& out, double x, double y, std::string_view content, std::string_view style) {
    out += "<text x=\"" + num(x) + "\" y=\"" + wy(y) + "\" " + std::string(style) + ">" + xml(content) + "</text>\n";
}

// The 12 bytes a point are only a reservation; longer coordinates still fit because the string
// grows.
std::string polyline_points(const std::vector<Pt>& pts) {
    std::string s;
    s.reserve(pts.size() * 12);
    for (const Pt& p : pts) {
        if (!s.empty()) s += ' ';
        s += num(p.x) + "," + wy(p.y);
    }
    return s;
}

// ---- route traces ----

struct Trace {
    // Indexed by step, entry 0 being the start. detours compares two of these entry by entry, and
    // polylines needs a shown flag for each entry, so this list must not be simplified before they
    // have used it.
    std::vector<Pt> run;                      // the figure after each tick, from tick 0
    std::vector<std::vector<Pt>> twin_parts;  // the dual twin's path, while there is one
    std::vector<Pt> presses;                  // where each press began
    // When both this and dead are false the run stopped at the tick limit.
    bool finished = false;
    bool dead = false;
    int64_t tick = 0;
    Pt end;
    // Printed by trace_result only for a run that died.
    Sim::DC cause = Sim::DC::NONE;
    // Bit k stands for coin k.
    uint32_t coins = 0;
};

// Distance from p to the nearest point of the segment, not of the endless line through a and b.
double segment_distance(const Pt& p, const Pt& a, const Pt& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is the place of the foot point along the segment, 0 at a and 1 at b. When a and b coincide
    // the division would be 0 by 0, so t is 0 and the result is the distance to a. That happens
    // when a path comes back to the point where it began.
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

/// The points a polyline needs to stay within `tolerance` of the path (Douglas-Peucker): runs along
/// the ground become one segment, jumps keep their arcs.
std::vector<Pt> simplify(const std::vector<Pt>& pts, double tolerance) {
    // With two points or fewer there is nothing to leave out; this also keeps front, back and size
    // - 1 below from being used on an empty list.
    if (pts.size() < 3) return pts;
    std::vector<uint8_t> keep(pts.size(), 0);
    keep.front() = keep.back() = 1;
    // An explicit stack of index ranges replaces recursion, so a long trace cannot use up the call
    // stack. The order in which ranges are handled does not matter, since they only set flags in
    // keep.
    std::vector<std::pair<size_t, size_t>> stack{{0, pts.size() - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        double worst = 0.0;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double d = segment_distance(pts[i], pts[a], pts[b]);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        // Take (0,0), (1,0), (2,5), (3,0) at tolerance 1. The third point is 5 away from the chord
        // between the ends and is kept. In the left half (1,0) is about 0.93 from the segment
        // (0,0)-(2,5), so it is dropped and three points remain. A range with no inner points has
        // worst 0 and ends here.
        if (worst > tolerance) {
            keep[at] = 1;
            stack.emplace_back(a, at);
            stack.emplace_back(at, b);
        }
    }
    std::vector<Pt> out;
    // Reading the flags in index order returns the points in path order, whatever order the ranges
    // were split in.
    for (size_t i = 0; i < pts.size(); ++i) {
        if (keep[i]) out.push_back(pts[i]);
    }
    return out;
}

/// The simplified polylines of the ticks marked in `shown`, broken wherever the figure jumps (a
/// teleport) or a stretch is not shown.
std::vector<std::vector<Pt>> polylines(const std::vector<Pt>& run, const std::vector<uint8_t>& shown) {
    // shown must have at least as many entries as run, because it is read at each index of run.
    // With shown = 0 1 1 0 1 and no jump, entries 1 and 2 form a part, and entry 4 stands alone
    // and is left out.
    std::vector<std::vector<Pt>> parts;
    std::vector<Pt> part;
    auto end_part = [&] {
        // A single point makes no line, so it is dropped. Simplifying part by part keeps the ends
        // of each part in place.
        if (part.size() >= 2) parts.push_back(simplify(part, TRACE_TOLERANCE));
        part.clear();
    };
    for (size_t i = 0; i < run.size(); ++i) {
        const bool jump = i > 0 && (std::abs(run[i].x - run[i - 1].x) > TELEPORT_JUMP ||
                                    std::abs(run[i].y - run[i - 1].y) > TELEPORT_JUMP);
        // The part must be closed before the current point is added, so that the landing point of
        // a jump starts the next part and is not joined to the point before it.
        if (!shown[i] || jump) end_part();
        if (shown[i]) part.push_back(run[i]);
    }
    end_part();
    return parts;
}

/// Plays a route as the validator does (a robot from tick 1 on a fresh simulation, until death, the
/// finish or the tick limit) and keeps where the figure went.
Trace trace_route(const LevelData& level, const sim::InputRoute& route) {
    Trace t;
    sim::Robot robot(route);
    Sim run(&level);
    // The press marks follow the route the robot reports, not the argument, so they belong to what
    // is actually played.
    const sim::InputRoute& presses = robot.route();
    size_t next_press = 0;
    // The starting position goes in before the first step, so run holds one entry more than the
    // number of steps.
    t.run.push_back({run.x, run.y});
    std::vector<Pt> twin_part;
    // Three exits: death, finish and the tick limit. The limit sets neither flag, which is how
    // trace_result recognises it.
    while (!run.dead && !run.finished && run.tick < sim::Robot::MAX_TICKS) {
        robot.step(run);
        t.run.push_back({run.x, run.y});
        // Runs after the step, so a press is marked where the figure stands at the end of its
        // first tick. next_press only moves forward, which needs the presses in order of start. A
        // press whose start is already behind is passed over without a mark.
        for (; next_press < presses.size() && presses[next_press].start <= run.tick; ++next_press) {
            if (presses[next_press].start == run.tick) t.presses.push_back({run.x, run.y});
        }
        // While a twin exists its positions collect in twin_part; the first step without one
        // closes the part, so a twin that appears again later starts a separate line.
        if (const Sim* twin = run.twin()) {
            twin_part.push_back({twin->x, twin->y});
        } else if (!twin_part.empty()) {
            t.twin_parts.push_back(simplify(twin_part, TRACE_TOLERANCE));
            twin_part.clear();
        }
    }
    // A run can end while the twin is still there, and the loop above closes a part only on a step
    // without one.
    if (twin_part.size() >= 2) t.twin_parts.push_back(simplify(twin_part, TRACE_TOLERANCE));
    t.finished = run.finished;
    t.dead = run.dead;
    t.tick = run.tick;
    t.end = {run.x, run.y};
    t.cause = run.death_cause;
    t.coins = run.coins_mask();
    return t;
}

/// Ticks at which a coin route's figure is elsewhere than the main route's, widened a little so each
/// detour joins the main trace where it leaves and rejoins it.
std::vector<uint8_t> detours(const Trace& coin, const Trace& main) {
    // If only entry 10 differs, entries 8 to 12 are shown.
    constexpr size_t JOIN_TICKS = 2;
    constexpr double SAME = 0.5;  // world px
    const size_t n = coin.run.size();
    std::vector<uint8_t> off(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // Positions are compared at the same tick, not at the same x, so a coin route that follows
        // the same path a little later also counts as elsewhere. Entries past the end of the main
        // run count too: if main has 501 entries and this run 520, entries 501 to 519 are off.
        off[i] = i >= main.run.size() || std::abs(coin.run[i].x - main.run[i].x) > SAME ||
                 std::abs(coin.run[i].y - main.run[i].y) > SAME;
    }
    std::vector<uint8_t> shown(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (!off[i]) continue;
        // The test before subtracting keeps the unsigned index from wrapping below 0, and min
        // keeps the end inside the list. Overlapping windows set the same flags again, which does
        // no harm.
        for (size_t j = i >= JOIN_TICKS ? i - JOIN_TICKS : 0; j < std::min(n, i + JOIN_TICKS + 1); ++j) shown[j] = 1;
    }
    return shown;
}

// NONE and any value outside the list give "none".
const char* cause_name(Sim::DC cause) {
    switch (cause) {
        case Sim::DC::SPIKE: return "hazard";
        case Sim::DC::BLOCK: return "block";
        case Sim::DC::PIT: return "pit";
        case Sim::DC::OUT: return "out of the field";
        case Sim::DC::NONE: break;
    }
    return "none";
}

// Mask 5, binary 101, gives "0, 2"; mask 0 gives "none".
std::string coins_text(uint32_t mask) {
    std::string s;
    for (int k = 0; k < 32; ++k) {
        if ((mask >> k) & 1u) s += (s.empty() ? "" : ", ") + std::to_string(k);
    }
    return s.empty() ? "none" : s;
}

// finished is tested first, so it decides the wording if both flags are set. Seconds are the tick
// count times sim::Tune::DT.
std::string trace_result(const Trace& t) {
    char buf[160];
    if (t.finished) {
        std::snprintf(buf, sizeof buf, "finishes at tick %lld (%.2f s)", static_cast<long long>(t.tick),
                      static_cast<double>(t.tick) * sim::Tune::DT);
    } else if (t.dead) {
        std::snprintf(buf, sizeof buf, "dies at tick %lld, x=%.0f (%s)", static_cast<long long>(t.tick), t.end.x,
                      cause_name(t.cause));
    } else {
        std::snprintf(buf, sizeof buf, "runs out of time at tick %lld, x=%.0f", static_cast<long long>(t.tick),
                      t.end.x);
    }
    return std::string(buf) + "; coins taken: " + coins_text(t.coins);
}

// ---- colours ----

constexpr std::string_view BG = "#0d1117";
constexpr std::string_view GROUND = "#1c2333";
constexpr std::string_view PIT = "#3a1620";
constexpr std::string_view FLOOR_LINE = "#7c8aa5";
constexpr std::string_view BAR_LINE = "#262d3d";
constexpr std::string_view SOLID_FILL = "#4f5d7a";
constexpr std::string_view SOLID_EDGE = "#8fa0c4";
constexpr std::string_view HAZARD = "#ff4d5e";
constexpr std::string_view COIN = "#ffc83d";
constexpr std::string_view FLIGHT = "#3ee8ff";
constexpr std::string_view ROUTE = "#ffffff";
constexpr std::string_view ERROR = "#ff3030";
constexpr std::string_view SPEED = "#9d7bff";
constexpr std::array<std::string_view, 3> COIN_ROUTE = {"#ffb000", "#41e0a0", "#ff70b0"};

// Coins numbered outside the table share one grey, so several such routes cannot be told apart by
// colour.
std::string_view coin_route_colour(int32_t k) {
    return k >= 0 && k < static_cast<int32_t>(COIN_ROUTE.size()) ? COIN_ROUTE[static_cast<size_t>(k)] : "#b0b0b0";
}

/// Pads and orbs share the colours of their kinds (yellow, pink, red, gravity blue, green, ...).
std::string_view touch_colour(int32_t sub) {
    // The position in the table is the sub value, so the order of the entries matters. A sub
    // outside 0 to 8 gives grey.
    constexpr std::array<std::string_view, 9> C = {"#ffd84d", "#ff6ad5", "#ff4040", "#4dc3ff", "#5dff7a",
                                                   "#303030", "#b36bff", "#5dff7a", "#ff3dff"};
    return sub >= 0 && sub < static_cast<int32_t>(C.size()) ? C[static_cast<size_t>(sub)] : "#b0b0b0";
}

struct PortalLook {
    std::string_view colour;
    std::string_view label;
};

// The views returned point at string literals, so they stay valid after the call.
PortalLook portal_look(int32_t sub) {
    static constexpr std::array<std::string_view, 8> MODES = {"cube",  "ship",  "ball",   "wave",
                                                              "ufo",   "robot", "spider", "swing"};
    switch (sub) {
        case LevelData::P_GRAV_DOWN: return {"#4dc3ff", "grav down"};
        case LevelData::P_GRAV_UP: return {"#ffd84d", "grav up"};
        case LevelData::P_GRAV_TOGGLE: return {"#7dffdf", "grav flip"};
        case LevelData::P_SIZE_NORMAL: return {"#ff6ad5", "normal size"};
        case LevelData::P_SIZE_MINI: return {"#ff6ad5", "mini"};
        case LevelData::P_MIRROR_OFF: return {"#ffa94d", "unmirror"};
        case LevelData::P_MIRROR_ON: return {"#ffa94d", "mirror"};
        case LevelData::P_DUAL_OFF: return {"#e6e6e6", "single"};
        case LevelData::P_DUAL_ON: return {"#e6e6e6", "dual"};
        case LevelData::P_TELEPORT: return {"#b36bff", "teleport"};
        default: break;
    }
    // The mode portals are found by offset from P_MODE_CUBE, so MODES must keep the order of those
    // eight values: P_MODE_CUBE + 2 is "ball". The explicit cases above are tested first.
    if (sub >= LevelData::P_MODE_CUBE && sub < LevelData::P_MODE_CUBE + 8) {
        return {"#5dff7a", MODES[static_cast<size_t>(sub - LevelData::P_MODE_CUBE)]};
    }
    return {"#b0b0b0", "portal"};
}

// An id outside the table still gets a readable label: 5 becomes "speed 5".
std::string speed_name(int32_t id) {
    constexpr std::array<std::string_view, 5> N = {"half speed", "1x", "2x", "3x", "4x"};
    return id >= 0 && id < 5 ? std::string(N[static_cast<size_t>(id)]) : "speed " + std::to_string(id);
}

// ---- the level group ----

void draw_ground(std::string& out, const LevelData& lv, double end_x) {
    std::vector<std::pair<double, double>> gaps;
    // Gaps are stored flat as start, end, start, end; an odd value at the end is ignored.
    for (size_t i = 0; i + 1 < lv.gaps.size(); i += 2) gaps.emplace_back(lv.gaps[i], lv.gaps[i + 1]);
    // The sweep below moves only to the right, so it needs the gaps in order of their start.
    std::stable_sort(gaps.begin(), gaps.end());
    const std::string ground = "fill=\"" + std::string(GROUND) + "\"";
    const std::string pit = "fill=\"" + std::string(PIT) + "\"";
    const std::string edge = "stroke=\"" + std::string(FLOOR_LINE) + "\" stroke-width=\"4\"";
    // x is the point up to which the floor is already drawn. Gaps 300-500 and 400-600 give ground
    // up to 300, a pit from 300 to 500 and a second pit from 500 to 600, with nothing drawn twice.
    double x = X_START;
    for (const auto& [a, b] : gaps) {
        // A gap that ends at or before x adds nothing; going on with it would move x back.
        if (b <= x) continue;
        if (a > x) {
            rect(out, x, Y_BOTTOM, a, 0.0, ground);
            line(out, x, 0.0, a, 0.0, edge);
        }
        rect(out, std::max(a, x), Y_BOTTOM, b, 0.0, pit);
        x = b;
    }
    // The ground after the last gap, or the whole floor when there are no gaps.
    if (end_x > x) {
        rect(out, x, Y_BOTTOM, end_x, 0.0, ground);
        line(out, x, 0.0, end_x, 0.0, edge);
    }
}

void draw_bars(std::string& out, const LevelData& lv, const level::BeatInfo& beat, double end_x) {
    // Written as a negated comparison so that a NaN tempo is refused along with zero and negative
    // ones. Without a tempo there is no bar length to draw from.
    if (!(beat.bpm > 0.0) || beat.bar_beats <= 0) return;
    // At 120 bpm with 4 beats a bar this is 60 / 120 * 4 = 2 seconds.
    const double bar_s = 60.0 / beat.bpm * beat.bar_beats;
    const std::string style = "stroke=\"" + std::string(BAR_LINE) + "\" stroke-width=\"3\"";
    const std::string label = "fill=\"#6b7690\" font-size=\"" + num(FONT) + "\"";
    for (int32_t bar = 1; bar <= MAX_BARS; ++bar) {
        // Bars are counted from 1, so bar 1 stands at time 0. x_at_time turns the time into a
        // place; bars evenly spaced in time need not be evenly spaced in x when the speed changes.
        const double x = lv.x_at_time((bar - 1) * bar_s);
        if (x > end_x) break;
        line(out, x, Y_BOTTOM, x, Y_TOP, style);
        text(out, x + 8.0, Y_TOP - 44.0, std::to_string(bar), label);
    }
}

void draw_speeds(std::string& out, const LevelData& lv) {
    const std::string style = "stroke=\"" + std::string(SPEED) + "\" stroke-width=\"6\" stroke-dasharray=\"24 16\"";
    const std::string label = "fill=\"" + std::string(SPEED) + "\" font-size=\"" + num(FONT) + "\"";
    for (size_t s = 0; s < lv.speed_id.size(); ++s) {
        const double x = lv.speed_x[s];
        // The first x that is not finite ends the list, and entries after it are not drawn.
        if (!std::isfinite(x)) break;
        // The first entry gets its name but no line, as there is no earlier speed to mark a change
        // from.
        if (s > 0) line(out, x, Y_BOTTOM, x, Y_TOP, style);
        text(out, x + 8.0, Y_TOP - 100.0, speed_name(lv.speed_id[s]), label);
    }
}

/// The drawn spike of a hazard's visual row, turned by its rotation about the cell's centre, under the
/// hit box that really kills.
void spike_shape(std::string& out, const LevelData& lv, int32_t vis) {
    // A hazard without a matching visual row, or with a row of another type, gets no shape here;
    // draw_objects still draws its hit box.
    if (vis < 0 || vis >= static_cast<int32_t>(lv.vis_type.size())) return;
    const size_t v = static_cast<size_t>(vis);
    const auto type = static_cast<level::VT>(lv.vis_type[v]);
    if (type != level::VT::SPIKE && type != level::VT::SPIKE_SMALL) return;
    const double x = lv.vis_x[v], y = lv.vis_y[v], w = lv.vis_w[v], h = lv.vis_h[v];
    // For a small spike in a 64 by 64 cell the tip is at 28.8 and the inset is 16, so the base
    // runs from x + 16 to x + 48. A full spike uses the whole cell.
    const double tip = type == level::VT::SPIKE_SMALL ? h * 0.45 : h;
    const double inset = type == level::VT::SPIKE_SMALL ? w * 0.25 : 0.0;
    // The centre is that of the whole cell, also for the small spike. Turning about the middle of
    // the triangle instead would move a rotated small spike away from the cell edge it stands on.
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    const std::string pts = num(x + inset) + "," + wy(y) + " " + num(x + w - inset) + "," + wy(y) + " " + num(cx) +
                            "," + wy(y + tip);
    // y is negated in the drawing, so a turn counter-clockwise in level space is clockwise there.
    out += "<polygon points=\"" + pts + "\" transform=\"rotate(" + std::to_string(-lv.vis_rot[v]) + " " + num(cx) + " " +
           wy(cy) + ")\" fill=\"" + std::string(HAZARD) + "\" fill-opacity=\"0.35\"/>\n";
}

void draw_objects(std::string& out, const LevelData& lv) {
    const std::string solid =
        "fill=\"" + std::string(SOLID_FILL) + "\" stroke=\"" + std::string(SOLID_EDGE) + "\" stroke-width=\"2\"";
    const std::string hazard = "fill=\"" + std::string(HAZARD) + "\"";
    const std::string coin = "fill=\"" + std::string(COIN) + "\" stroke=\"#fff2b0\" stroke-width=\"4\"";
    const std::string small_label = "font-size=\"" + num(FONT * 0.8) + "\" text-anchor=\"middle\"";
    // Objects are painted in row order, so where two overlap the later row is on top.
    for (int32_t i = 0; i < lv.count(); ++i) {
        const size_t k = static_cast<size_t>(i);
        const double x0 = lv.x0[k], y0 = lv.y0[k], x1 = lv.x1[k], y1 = lv.y1[k];
        const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
        switch (lv.kind[k]) {
            case K::SOLID: rect(out, x0, y0, x1, y1, solid); break;
            case K::HAZARD:
                if (lv.sub[k] == LevelData::HZ_SAW) {
                    circle(out, cx, cy, (x1 - x0) / 2.0, hazard + " fill-opacity=\"0.75\"");
                } else {
                    // The faint shape goes first so that the hit box painted next stays fully
                    // visible.
                    spike_shape(out, lv, lv.vis_of[k]);
                    rect(out, x0, y0, x1, y1, hazard);
                }
                break;
            case K::PAD: rect(out, x0, y0, x1, y1, "fill=\"" + std::string(touch_colour(lv.sub[k])) + "\""); break;
            case K::ORB:
                // Only the drawing is reduced: a box 64 wide has half width 32 and is drawn with
                // radius 19.2.
                circle(out, cx, cy, (x1 - x0) / 2.0 * 0.6,
                       "fill=\"" + std::string(touch_colour(lv.sub[k])) + "\" stroke=\"#ffffff\" stroke-width=\"3\"");
                break;
            case K::PORTAL: {
                const PortalLook look = portal_look(lv.sub[k]);
                const std::string c(look.colour);
                rect(out, x0, y0, x1, y1,
                     "fill=\"" + c + "\" fill-opacity=\"0.25\" stroke=\"" + c + "\" stroke-width=\"4\"");
                // The label sits 12 above the portal's top edge, but no higher than 662. A portal
                // ending at 300 has its label at 312; one that reaches to the top of the strip has
                // it inside the view.
                text(out, cx, std::min(y1, Y_TOP - 150.0) + 12.0, look.label, "fill=\"" + c + "\" " + small_label);
                if (lv.sub[k] == LevelData::P_TELEPORT) {
                    // For a teleport, aux holds the world y of the exit's centre. The dashed box
                    // marks the exit at the same x range, 192 px high.
                    const double exit_cy = lv.aux[k];
                    rect(out, x0, exit_cy - 96.0, x1, exit_cy + 96.0,
                         "fill=\"none\" stroke=\"" + c + "\" stroke-width=\"4\" stroke-dasharray=\"12 8\"");
                }
                break;
            }
            case K::COIN:
                circle(out, cx, cy, (x1 - x0) / 2.0, coin);
                // The baseline is set 14 below the centre so that the digits look centred in the
                // circle.
                text(out, cx, cy - 14.0, std::to_string(lv.sub[k]), "fill=\"#000000\" " + small_label);
                break;
        }
    }
}

void draw_finish(std::string& out, const LevelData& lv) {
    line(out, lv.finish_x, Y_BOTTOM, lv.finish_x, Y_TOP, "stroke=\"#ffffff\" stroke-width=\"10\"");
    text(out, lv.finish_x + 12.0, Y_TOP - 160.0, "finish", "fill=\"#ffffff\" font-size=\"" + num(FONT) + "\"");
}

void draw_flight(std::string& out, const LevelData& lv, const std::vector<sim::ShipPath>& paths) {
    const std::string style = "fill=\"none\" stroke=\"" + std::string(FLIGHT) +
                              "\" stroke-width=\"6\" stroke-dasharray=\"20 12\" stroke-opacity=\"0.9\"";
    for (const sim::ShipPath& path : paths) {
        std::vector<Pt> pts;
        // Path points are given by time, so x depends on the level's speeds, while y is already in
        // world px.
        for (const sim::PathPoint& p : path.points) pts.push_back({lv.x_at_time(p.t), p.y});
        if (pts.empty()) continue;
        if (pts.size() >= 2) out += "<polyline points=\"" + polyline_points(pts) + "\" " + style + "/>\n";
        // A path with a single point has no line but still gets its label, 40 above that point.
        text(out, pts.front().x, pts.front().y + 40.0, path.kind,
             "fill=\"" + std::string(FLIGHT) + "\" font-size=\"" + num(FONT) + "\"");
    }
}

// shown picks which entries of the run are drawn and must have one flag for each of them.
void draw_trace(std::string& out, const Trace& t, const std::vector<uint8_t>& shown, std::string_view colour,
                double width, double opacity) {
    const std::string style = "fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + num(width) +
                              "\" stroke-opacity=\"" + num(opacity) + "\" stroke-linejoin=\"round\"";
    for (const std::vector<Pt>& part : polylines(t.run, shown)) {
        out += "<polyline points=\"" + polyline_points(part) + "\" " + style + "/>\n";
    }
    // The cross marks a death even when the last entries are not in shown, so a coin route that
    // dies on the main route's path is still marked.
    if (t.dead) {
        const std::string cross = "stroke=\"" + std::string(colour) + "\" stroke-width=\"10\"";
        line(out, t.end.x - 32.0, t.end.y - 32.0, t.end.x + 32.0, t.end.y + 32.0, cross);
        line(out, t.end.x - 32.0, t.end.y + 32.0, t.end.x + 32.0, t.end.y - 32.0, cross);
    }
}

void draw_errors(std::string& out, const std::vector<PlacedError>& errors) {
    const std::string style = "stroke=\"" + std::string(ERROR) + "\" stroke-width=\"6\" stroke-dasharray=\"16 10\"";
    const std::string label = "fill=\"" + std::string(ERROR) + "\" font-size=\"" + num(FONT) + "\" font-weight=\"bold\"";
    std::vector<double> placed;
    for (size_t i = 0; i < errors.size(); ++i) {
        // Errors without a place are skipped, but i still counts them, so the E numbers match the
        // notes under the strips, which list every error.
        if (!errors[i].x) continue;
        const double x = *errors[i].x;
        // Labels of errors close together step down instead of overwriting each other.
        const auto near = std::count_if(placed.begin(), placed.end(), [&](double p) { return std::abs(p - x) < 240.0; });
        // Added after the count, so an error does not count itself. Errors at x 1000 and 1100 get
        // labels at y 580 and 528.
        placed.push_back(x);
        // The title element holds the full message for the group; viewers commonly show it when
        // the pointer rests on the marker.
        out += "<g><title>" + xml(errors[i].text) + "</title>\n";
        line(out, x, Y_BOTTOM, x, Y_TOP, style);
        text(out, x + 10.0, Y_TOP - 220.0 - 52.0 * static_cast<double>(near), "E" + std::to_string(i + 1), label);
        out += "</g>\n";
    }
}

// Finds the run of digits and points, with a minus allowed only in front, that begins at from. end
// is set just past it even when no number results, so the caller can look at the character that
// follows.
std::optional<double> number_at(std::string_view text, size_t from, size_t& end) {
    end = from;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                 (end == from && text[end] == '-'))) {
        ++end;
    }
    if (end == from) return std::nullopt;
    // The scan only finds how far the characters go; whether they form one number is decided by
    // the parser. Something like 1.2.3 is passed on whole and not cut to 1.2.
    const std::optional<Json> v = json_parse(text.substr(from, end - from));
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

}  // namespace

// Gives one entry for each error, in the same order, with x left empty when the text names no
// place. That one-to-one order is what the E numbers in the drawing rest on.
std::vector<PlacedError> locate_errors(const level::ChartBuilder& chart, const std::vector<std::string>& errors) {
    std::vector<PlacedError> out;
    for (const std::string& e : errors) {
        PlacedError placed{e, std::nullopt};
        size_t end = 0;
        // "bar:beat: ..." as the chart vocabulary writes its labels.
        if (const std::optional<double> bar = number_at(e, 0, end); bar && end < e.size() && e[end] == ':') {
            // For "12:3.5: text" the first number ends at the colon after 12, and the beat is read
            // from the next character. The second colon is required as well, so "12:3 text" does
            // not count as a bar and beat.
            size_t beat_end = 0;
            const std::optional<double> beat = number_at(e, end + 1, beat_end);
            if (beat && beat_end < e.size() && e[beat_end] == ':') placed.x = chart.x_at(*bar, *beat);
        }
        // Else an "x=<number>" that the text gives.
        for (size_t at = e.find("x="); !placed.x && at != std::string::npos; at = e.find("x=", at + 2)) {
            // Skips an "x=" that is the tail of a longer word, such as "max=5". An underscore is
            // not alphanumeric, so "exit_x=5" does count.
            if (at > 0 && std::isalnum(static_cast<unsigned char>(e[at - 1]))) continue;
            placed.x = number_at(e, at + 2, end);
        }
        // A place that is not finite cannot be drawn, so the error is treated as having none and
        // appears only in the notes.
        if (placed.x && !std::isfinite(*placed.x)) placed.x.reset();
        out.push_back(std::move(placed));
    }
    return out;
}

// Works in four steps: play the routes, find how far the drawing must reach, paint the level
// group, and write the page around it. The runs come first because both the width and the detours
// depend on them.
std::string draw_level_svg(const LevelData& lv, const std::vector<PlacedError>& errors) {
    const level::LevelFileMeta meta = level::LevelFileMeta::from_json(lv.meta, lv.id);
    const Trace main_trace = trace_route(lv, meta.route);
    struct CoinTrace {
        int32_t k;
        Trace trace;
    };
    std::vector<CoinTrace> coin_traces;
    for (const level::LevelCoin& c : meta.coins) {
        // A coin without a stored route has no trace and no note; its circle is still drawn with
        // the objects.
        if (c.route) coin_traces.push_back({c.k, trace_route(lv, *c.route)});
    }

    // How far the drawing goes: the finish, or further where objects or runs go on.
    double end_x = lv.finish_x;
    for (int32_t i = 0; i < lv.count(); ++i) end_x = std::max(end_x, lv.x1[static_cast<size_t>(i)]);
    end_x = std::max(end_x, main_trace.end.x);
    for (const CoinTrace& c : coin_traces) end_x = std::max(end_x, c.trace.end.x);
    // The cap bounds the number of strips as well as the coordinates: at most 1954 of them. The
    // added 256 px leave room to the right of the last thing drawn.
    end_x = std::min(end_x, 1.0e7) + 256.0;  // probe-far finishes and stray rows stay drawable
    // With the furthest point at 10000, end_x is 10256; 10256 + 128 is 10384, which is 2.03 strips
    // and so gives 3.
    const int strips = std::max(1, static_cast<int>(std::ceil((end_x - X_START) / STRIP_W)));

    std::string level;
    level.reserve(1 << 16);
    // Ground and bars go on to the end of the last strip, not just to end_x, so that strip is not
    // left empty on the right.
    draw_ground(level, lv, X_START + strips * STRIP_W);
    draw_bars(level, lv, meta.beat, X_START + strips * STRIP_W);
    draw_speeds(level, lv);
    draw_objects(level, lv);
    draw_finish(level, lv);
    draw_flight(level, lv, meta.ship_paths);
    // Coin routes only where they leave the main route, under it, so each detour stands out.
    for (const CoinTrace& c : coin_traces) {
        draw_trace(level, c.trace, detours(c.trace, main_trace), coin_route_colour(c.k), 16.0, 0.85);
    }
    // All flags are set, so the main run is broken only where the figure jumps. It is thinner than
    // the coin routes, 6 against 16, and a coin route shows on both sides where they overlap.
    draw_trace(level, main_trace, std::vector<uint8_t>(main_trace.run.size(), 1), ROUTE, 6.0, 1.0);
    const std::string twin_style = "fill=\"none\" stroke=\"" + std::string(ROUTE) +
                                   "\" stroke-width=\"6\" stroke-dasharray=\"14 10\"";
    for (const std::vector<Pt>& part : main_trace.twin_parts) {
        level += "<polyline points=\"" + polyline_points(part) + "\" " + twin_style + "/>\n";
    }
    for (const Pt& p : main_trace.presses) {
        circle(level, p.x, p.y, 16.0, "fill=\"#ffffff\" stroke=\"#0d1117\" stroke-width=\"5\"");
    }
    // Painted last in the group, so that no object or trace covers an error marker.
    draw_errors(level, errors);

    // Lines under the strips: the key, the runs, the errors.
    std::vector<std::pair<std::string, std::string>> notes;  // colour, text
    notes.emplace_back(std::string(ROUTE), "main route: " + trace_result(main_trace));
    for (const CoinTrace& c : coin_traces) {
        notes.emplace_back(std::string(coin_route_colour(c.k)),
                           "coin " + std::to_string(c.k) + " route: " + trace_result(c.trace));
    }
    // Each error is listed here, with or without a place; for those without one, these lines are
    // the only sign of them.
    for (size_t i = 0; i < errors.size(); ++i) {
        notes.emplace_back(std::string(ERROR), "E" + std::to_string(i + 1) + (errors[i].x ? "  " : " (no place)  ") +
                                                   errors[i].text);
    }

    const double strip_w = STRIP_W * SCALE;
    const double strip_h = (Y_TOP - Y_BOTTOM) * SCALE;
    const double width = strip_w + 2.0 * MARGIN;
    // One strip takes 224 + 10, so with a single strip the key starts at 30 + 234 + 6 = 270.
    const double key_y = HEADER + strips * (strip_h + STRIP_GAP) + 6.0;
    // The extra line is the row of the key itself. One strip and one note give 270 + 2 * 15 + 10 =
    // 310.
    const double height = key_y + LINE * static_cast<double>(notes.size() + 1) + MARGIN;

    std::string out;
    out.reserve(level.size() + 8192);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           num(width) + "\" height=\"" + num(height) + "\" viewBox=\"0 0 " + num(width) + " " + num(height) +
           "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    out += "<rect width=\"" + num(width) + "\" height=\"" + num(height) + "\" fill=\"#06080c\"/>\n";
    char facts[256];
    std::snprintf(facts, sizeof facts, "difficulty %d | %.0f bpm | finish x=%.0f | %d objects", lv.difficulty,
                  meta.beat.bpm, lv.finish_x, lv.count());
    std::string title = lv.id;
    if (!lv.title_key.empty()) title += " | " + lv.title_key;
    title += " | tier " + (meta.tier.empty() ? std::string("(none)") : meta.tier) + " | " + facts;
    // The id, title key and tier come from the level, so the joined title is escaped as a whole.
    out += "<text x=\"" + num(MARGIN) + "\" y=\"20\" fill=\"#e6e6e6\" font-size=\"14\">" + xml(title) + "</text>\n";
    // Content of defs is not rendered by itself, so the level shows only through the use elements
    // below. Those refer to it by the id "level", and the two names must stay the same. Holding it
    // once keeps the size of the file from growing with strips times objects.
    out += "<defs>\n<g id=\"level\">\n" + level + "</g>\n</defs>\n";
    for (int s = 0; s < strips; ++s) {
        const double top = HEADER + s * (strip_h + STRIP_GAP);
        const double x0 = X_START + s * STRIP_W;
        out += "<rect x=\"" + num(MARGIN) + "\" y=\"" + num(top) + "\" width=\"" + num(strip_w) + "\" height=\"" +
               num(strip_h) + "\" fill=\"" + std::string(BG) + "\"/>\n";
        // The inner svg is a window: its viewBox picks 5120 by 896 world px and fits them into
        // 1280 by 224, which is the scale of 0.25. The first strip's viewBox is "-128 -800 5120
        // 896"; y starts at -800 because y is negated. Whatever lies outside the viewBox is
        // clipped, so objects across a strip border appear partly in both strips.
        out += "<svg x=\"" + num(MARGIN) + "\" y=\"" + num(top) + "\" width=\"" + num(strip_w) + "\" height=\"" +
               num(strip_h) + "\" viewBox=\"" + num(x0) + " " + num(-Y_TOP) + " " + num(STRIP_W) + " " +
               num(Y_TOP - Y_BOTTOM) + "\"><use xlink:href=\"#level\"/></svg>\n";
    }
    // The key: what each colour is.
    struct KeyItem {
        std::string_view colour;
        std::string_view name;
    };
    // Coin routes beyond the third are drawn in grey and have no entry here; their notes carry the
    // colour.
    const std::array<KeyItem, 10> key = {{{SOLID_FILL, "solid"},
                                          {HAZARD, "hazard"},
                                          {"#ffd84d", "pad / orb"},
                                          {"#5dff7a", "portal"},
                                          {COIN, "coin"},
                                          {ROUTE, "main route"},
                                          {COIN_ROUTE[0], "coin 0 route"},
                                          {COIN_ROUTE[1], "coin 1 route"},
                                          {COIN_ROUTE[2], "coin 2 route"},
                                          {FLIGHT, "flight path"}}};
    double kx = MARGIN;
    for (const KeyItem& item : key) {
        out += "<rect x=\"" + num(kx) + "\" y=\"" + num(key_y) + "\" width=\"10\" height=\"10\" fill=\"" +
               std::string(item.colour) + "\"/>\n";
        out += "<text x=\"" + num(kx + 14.0) + "\" y=\"" + num(key_y + 9.0) + "\" fill=\"#c8c8c8\">" +
               xml(item.name) + "</text>\n";
        // The text width is an estimate of 6.5 px a character: "solid" takes 18 + 32.5 + 14 =
        // 64.5. The ten items end near 896 of the 1300 px width, and a new item must fit in what
        // is left, as the row does not wrap.
        kx += 18.0 + 6.5 * static_cast<double>(item.name.size()) + 14.0;
    }
    for (size_t i = 0; i < notes.size(); ++i) {
        // Row 0 is the key, so note i goes on row i + 1. The 9 px lead from the top of a row to
        // its baseline, as for the key's names.
        out += "<text x=\"" + num(MARGIN) + "\" y=\"" + num(key_y + LINE * static_cast<double>(i + 1) + 9.0) +
               "\" fill=\"" + notes[i].first + "\">" + xml(notes[i].second) + "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace quenlark::levels
