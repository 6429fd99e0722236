// w2, cyber pulse: server towers, data pylons and silos, terminals, circuit signs, scan beams.

#include "kit.h"
#include "worlds.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

// A heartbeat trace across a box, as points.
std::vector<Vec> pulse_line(double x0, double x1, double y, double amp) {
    // The points are fractions of the width, so the shape stretches with the box: flat for the
    // first and last 30%, with the peak at 54%. From -70 to 70 around y 196 with amp 34, the peak
    // is at (5.6, 230) and the deepest dip at (-5.6, 179). A caller needs amp above the line and
    // half of it below.
    const double w = x1 - x0;
    return {{x0, y},
            {x0 + w * 0.30, y},
            {x0 + w * 0.38, y + amp * 0.35},
            {x0 + w * 0.46, y - amp * 0.5},
            {x0 + w * 0.54, y + amp},
            {x0 + w * 0.62, y - amp * 0.25},
            {x0 + w * 0.70, y},
            {x1, y}};
}

Sprite server_tower() {
    Canvas c(240, 420);
    const Shape tower = polygon({{-70, 0}, {70, 0}, {70, 330}, {52, 352}, {-52, 352}, {-70, 330}});
    body(c, tower, 0.6, 0.95, 4.0);
    // Two dark seams at x -24 and 24 split the front into three columns, ending at 326, just below
    // the shoulders at 330.
    for (double x : {-24.0, 24.0}) c.shade(rect(x - 1.2, 8, x + 1.2, 326), 0.42);
    // Racks of status lights.
    for (int r = 0; r < 9; ++r) {
        // Nine rows from y 30 to 206; the last slot ends at 218, which leaves room below the
        // screen at 250.
        const double y = 30 + r * 22.0;
        for (int k = 0; k < 3; ++k) {
            const double x = -46 + k * 46.0;
            c.shade(rect(x - 16, y, x + 16, y + 12, 2.0), 0.4);
            // A fixed pattern in place of random draws, so the lights are the same on each run. As
            // 7r + 3k leaves the same remainder by 3 as r, rows 1, 4 and 7 stay dark. The
            // remainder by 4 moves the lamp inside its slot: r 0, k 1 gives 3, so it sits at 0 - 9
            // + 15 = 6.
            const uint64_t h = static_cast<uint64_t>(r * 7 + k * 3);
            if (h % 3 != 1) lamp(c, {x - 9 + (h % 4) * 5.0, y + 6}, 2.0, 5.0, 0.5);
        }
    }
    // A screen band with a pulse.
    c.shade(rect(-58, 250, 58, 300, 3.0), 0.3);
    // The trace peaks at 290 and dips to 260, inside the band from 250 to 300. The glow below
    // repeats the same arguments to stay on the line.
    c.fill(polyline(pulse_line(-54, 54, 270, 20), 2.2), 1.0);
    c.glow(polyline(pulse_line(-54, 54, 270, 20), 2.2), 8.0, 0.4);
    // The aerial stands on the roof at y 352, and its lamp sits just above its end at 392.
    body(c, segment({30, 352}, {30, 392}, 2.5), 0.75, 1.0, 1.5);
    lamp(c, {30, 396}, 4.0, 14.0, 0.65);
    ground_haze(c, 180);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite data_pylon() {
    Canvas c(220, 390);
    const Shape mast = polygon({{-40, 0}, {40, 0}, {16, 300}, {-16, 300}});
    body(c, mast, 0.58, 0.95, 3.0);
    c.shade(polygon({{-6, 6}, {6, 6}, {3, 292}, {-3, 292}}), 0.95);
    for (double y : {70.0, 150.0, 225.0}) {
        // The mast's half-width at this height, going from 40 at the foot to 16 at y 300, plus 12
        // of overhang. At y 150 that is 28 + 12 = 40. Changing the mast's polygon means changing
        // this formula.
        const double hw = 40.0 - 24.0 * y / 300.0 + 12.0;
        body(c, rect(-hw, y - 6, hw, y + 6, 6.0), 0.8, 1.0, 2.0);
        lamp(c, {-hw + 5, y}, 2.4, 8.0, 0.55);
        lamp(c, {hw - 5, y}, 2.4, 8.0, 0.55);
    }
    // Node at the top: a ring with a core.
    body(c, ring({0, 330}, 28, 6.0), 0.8, 1.0, 2.0);
    lamp(c, {0, 330}, 9.0, 26.0, 0.6);
    for (double a : {30.0, 150.0}) c.fill(segment(polar({0, 330}, 34, a), polar({0, 330}, 52, a), 2.0), 0.8);
    // Cables hanging off the sides.
    c.fill(curve({-44, 150}, {-80, 90}, {-90, 0}, 1.6), 0.55);
    c.fill(curve({44, 225}, {86, 150}, {92, 0}, 1.6), 0.55);
    ground_haze(c, 160);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite data_silos() {
    Canvas c(280, 310);
    struct Silo {
        double x, r, h;
    };
    // Order matters: the middle silo, from x -44 to 60, overlaps the left one, which ends at -38,
    // and is painted over it.
    for (const Silo& s : {Silo{-78, 40, 200}, Silo{8, 52, 260}, Silo{94, 34, 150}}) {
        // The ellipse is centred on the top of the wall, so its upper half forms the dome. For the
        // middle silo it adds 52 * 0.45 = 23.4 px, to about 283.
        const Shape hull = unite(rect(s.x - s.r, 0, s.x + s.r, s.h), ellipse({s.x, s.h}, s.r, s.r * 0.45));
        body(c, hull, 0.6, 0.95, 3.0);
        // The highlight lies right of the axis by 0.3r, at 0.8. It falls to 0.45 at the left wall,
        // 1.3r away, and to about 0.61 at the right; the divisor keeps the ramp from going
        // negative inside the rectangle.
        c.shade_with(rect(s.x - s.r, 0, s.x + s.r, s.h), [s](Vec p) { return 0.45 + 0.35 * (1.0 - std::abs(p.x - s.x - s.r * 0.3) / (s.r * 1.3)); });
        // Bands come every 46 px and stop 10 px short of the wall's top: the silos of height 150,
        // 200 and 260 get three, four and five.
        for (double y = 34; y < s.h - 10; y += 46) body(c, rect(s.x - s.r - 3, y, s.x + s.r + 3, y + 6, 2.0), 0.85, 1.0, 1.5);
        lamp(c, {s.x, s.h + s.r * 0.45 + 5}, 3.0, 12.0, 0.6);
        c.fill(rect(s.x - s.r * 0.5, 18, s.x + s.r * 0.5, 24, 2.0), 1.0);
    }
    // The pipe is drawn after the silos, so it crosses in front of the middle one and ends at the
    // walls of its neighbours.
    body(c, rect(-40, 120, 60, 132, 3.0), 0.72, 1.0, 2.0);
    ground_haze(c, 150);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite terminal() {
    Canvas c(210, 290);
    body(c, rect(-12, 0, 12, 120, 3.0), 0.6, 0.9, 2.0);
    body(c, rect(-50, 0, 50, 12, 4.0), 0.7, 1.0, 2.0);
    body(c, polygon({{-60, 110}, {60, 110}, {70, 124}, {-70, 124}}), 0.7, 1.0, 2.0);
    const Shape screen = rect(-86, 132, 86, 262, 8.0);
    body(c, screen, 0.55, 1.0, 4.0);
    c.shade(rect(-74, 144, 74, 250, 4.0), 0.22);
    // Steps of 20 are exact in a double, so the <= does reach the last line at 60. The grid's 0.4
    // stands out against the screen's 0.22, and the trace goes on after both.
    for (double x = -60; x <= 60; x += 20) c.shade(rect(x - 0.6, 146, x + 0.6, 248), 0.4);
    for (double y = 160; y <= 240; y += 20) c.shade(rect(-72, y - 0.6, 72, y + 0.6), 0.4);
    // Computed once and used for both glow and line. It stays between y 179 and 230, inside the
    // glass.
    const auto trace = pulse_line(-70, 70, 196, 34);
    c.glow(polyline(trace, 2.4), 10.0, 0.5);
    c.fill(polyline(trace, 2.4), 1.0);
    lamp(c, {70, 254}, 2.5, 8.0, 0.6);
    ground_haze(c, 140);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite hex_chip() {
    Canvas c(210, 236);
    const Vec o{0, 118};
    // The first corner is at 90 degrees, so the hexagon stands on a point, from y 30 to y 206.
    const Shape hex = polygon(regular_points(o, 6, 88, 90));
    glass(c, hex, 0.07);
    c.neon(shell(hex, 2.8), 16.0, 0.5);
    c.neon(shell(rect(-26, 92, 26, 144, 4.0), 2.4), 10.0, 0.45);
    for (int i = -1; i <= 1; ++i) {
        const double d = i * 14.0;
        // The pins start on the sides of the square at x -26 and 26, 14 px apart. Each lamp below
        // repeats the last bend of its trace, 2 px further out, so a changed bend needs a changed
        // lamp.
        c.neon(polyline({{-26, o.y + d}, {-48, o.y + d}, {-58, o.y + d + 10 * i}}, 1.6), 6.0, 0.3);
        c.neon(polyline({{26, o.y + d}, {48, o.y + d}, {58, o.y + d - 10 * i}}, 1.6), 6.0, 0.3);
        lamp(c, {-60, o.y + d + 10 * i}, 3.2, 8.0, 0.5);
        lamp(c, {60, o.y + d - 10 * i}, 3.2, 8.0, 0.5);
    }
    c.neon(polyline({{0, 144}, {0, 176}}, 1.6), 6.0, 0.3);
    c.neon(polyline({{0, 92}, {0, 60}}, 1.6), 6.0, 0.3);
    lamp(c, {0, 180}, 3.2, 8.0, 0.5);
    lamp(c, {0, 56}, 3.2, 8.0, 0.5);
    c.neon(circle(o, 7), 12.0, 0.6);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite chevrons() {
    Canvas c(220, 170);
    for (int i = 0; i < 3; ++i) {
        const double x = -60 + i * 46.0;
        // Strength grows from left to right, 0.45, 0.7, 0.95, in the direction the chevrons point,
        // so the row seems to run that way.
        const double a = 0.45 + 0.25 * i;
        const Shape chev = polyline({{x - 18, 125}, {x + 18, 85}, {x - 18, 45}}, 6.0);
        c.glow(chev, 18.0, a * 0.6);
        c.fill(chev, 1.0, a + 0.3);
    }
    c.neon(segment({-90, 30}, {90, 30}, 1.6), 8.0, 0.3);
    c.neon(segment({-90, 140}, {90, 140}, 1.6), 8.0, 0.3);
    // Full strength up to 86 px from the middle, then a fade over 20 px. The chevrons end at x 50
    // and stay untouched; the two long lines, ending at 90, dim at their tips.
    c.fade_with([](Vec p) { return std::min(1.0, (106.0 - std::abs(p.x)) / 20.0); });
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite power_ring() {
    Canvas c(236, 236);
    const Vec o{0, 118};
    // The arc covers 300 degrees, from 120 round to 420, and leaves a gap of 60 degrees centred on
    // the top. The upright bar passes through it from the centre, making the power symbol.
    c.neon(arc(o, 62, 4.0, 120, 420), 18.0, 0.55);
    c.neon(segment({0, 118}, {0, 196}, 4.0), 16.0, 0.55);
    for (int i = 0; i < 24; ++i) {
        // Skipping odd steps leaves twelve dashes of 9 degrees, one every 30.
        if (i % 2 == 0) c.neon(arc(o, 88, 1.8, i * 15.0, i * 15.0 + 9.0), 6.0, 0.3);
    }
    c.fill(circle(o, 90), 1.0, 0.05);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite scan_beam() {
    Canvas c(446, 756);
    light_cone(c, {0, 16}, 60, 420, 730, 0.6, 50.0);
    light_cone(c, {0, 16}, 20, 120, 690, 0.5, 26.0);
    // Scan lines crossing the cone.
    for (int i = 1; i < 9; ++i) {
        const double y = 16 + i * 70.0;
        const double t = (y - 16) / 730.0;
        // Half the width of the outer cone at this height: 60 / 2 = 30 at the base and 420 / 2 =
        // 210 at the top, with t as the share of its 730 px. If the cone changes, these numbers
        // must too, or the lines miss its sides.
        const double hw = 30 + 180 * t;
        c.fill_with(rect(-hw, y - 1.5, hw, y + 1.5),
                    [t, hw](Vec p) { return 0.45 * (1.0 - t) * falloff(std::abs(p.x) / hw * 0.9); }, 1.0);
    }
    // The emitter is drawn after the cones and covers the strip below their origin at y 16.
    body(c, rect(-44, 0, 44, 16, 4.0), 0.8, 1.0, 2.0);
    c.glow(rect(-30, 12, 30, 18, 3.0), 20.0, 0.6);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite circuit_gate() {
    Canvas c(440, 450);
    const Shape outer = polygon({{-180, 10}, {-180, 330}, {-120, 410}, {120, 410}, {180, 330}, {180, 10}});
    const Shape inner = polygon({{-150, 10}, {-150, 320}, {-106, 380}, {106, 380}, {150, 320}, {150, 10}});
    c.neon(shell(outer, 3.0), 18.0, 0.5);
    c.neon(shell(inner, 1.5), 10.0, 0.3);
    c.cut(rect(-149, -10, 149, 8));
    // Traces running off the frame with nodes.
    for (int i = 0; i < 4; ++i) {
        const double y = 80 + i * 60.0;
        c.neon(polyline({{-165, y}, {-165, y + 20}, {-135, y + 40}}, 1.6), 6.0, 0.3);
        lamp(c, {-135, y + 40}, 3.0, 8.0, 0.5);
        // The right-hand traces sit 30 px higher than the left ones, half of the 60 px step, so
        // the nodes alternate from side to side.
        c.neon(polyline({{165, y + 30}, {165, y + 50}, {135, y + 70}}, 1.6), 6.0, 0.3);
        lamp(c, {135, y + 70}, 3.0, 8.0, 0.5);
    }
    // Five lamps at y 395, midway between the inner top bar at 380 and the outer one at 410.
    for (double x = -80; x <= 80; x += 40) lamp(c, {x, 395}, 3.2, 9.0, 0.5);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite data_bus() {
    Canvas c(448, 96);
    c.neon(segment({-224, 58}, {224, 58}, 1.8), 8.0, 0.35);
    c.neon(segment({-224, 38}, {224, 38}, 1.2), 6.0, 0.25);
    for (int i = 0; i < 7; ++i) {
        // Seven steps of 64 make up the 448 px canvas, with half a step left at each end, so the
        // spacing carries on when strips are set side by side.
        const double x = -192 + i * 64.0;
        c.neon(segment({x - 12, 58}, {x + 12, 58}, 3.6), 12.0, 0.5);
        // Every second pulse gets a link down to the lower line. The last one ends at x 224, in
        // the part the fade removes.
        if (i % 2 == 0) {
            c.neon(segment({x + 20, 58}, {x + 32, 38}, 1.2), 5.0, 0.3);
            lamp(c, {x + 32, 38}, 3.2, 8.0, 0.5);
        }
    }
    c.fade_with([](Vec p) { return std::min(1.0, (222.0 - std::abs(p.x)) / 24.0); });
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite conduit() {
    Canvas c(96, 384);
    const Shape col = rect(-30, 0, 30, 384, 6.0);
    body(c, col, 0.55, 0.95, 4.0);
    // The light is brightest at x -8, left of the middle, at 0.8. It falls to 0.58 at the left
    // wall and 0.42 at the right.
    c.shade_with(col, [](Vec p) { return 0.4 + 0.4 * (1.0 - std::abs(p.x + 8) / 40.0); });
    c.fill(rect(-4, 12, 4, 372, 3.0), 1.0);
    c.glow(rect(-4, 12, 4, 372, 3.0), 8.0, 0.35);
    // Six rings, 64 px apart; as 384 is six times 64, the rhythm holds from one column to the next
    // when stacked.
    for (double y = 40; y < 384; y += 64) body(c, rect(-36, y, 36, y + 10, 3.0), 0.82, 1.0, 2.0);
    body(c, rect(-40, 0, 40, 14, 3.0), 0.8, 1.0, 2.0);
    // The column fills the canvas from 0 to 384, so both its ends are marked as edges, unlike the
    // free-standing pieces above.
    return sprite("pillar", std::move(c), Blend::NORMAL, BOTTOM_EDGE | TOP_EDGE);
}

}  // namespace

World build_w2() {
    World w;
    w.id = "w2";
    // Dereferenced without a fallback, so the palette for "w2" has to exist before this runs.
    w.palette = *world_palette("w2");
    w.sprites.push_back(server_tower());
    w.sprites.push_back(data_pylon());
    w.sprites.push_back(data_silos());
    w.sprites.push_back(terminal());
    w.sprites.push_back(hex_chip());
    w.sprites.push_back(chevrons());
    w.sprites.push_back(power_ring());
    w.sprites.push_back(scan_beam());
    w.sprites.push_back(circuit_gate());
    w.sprites.push_back(data_bus());
    w.sprites.push_back(conduit());
    // "pillar" is built above but appears in no role here, while all four props and three signs
    // do. The strings must match the names the sprites were given.
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
