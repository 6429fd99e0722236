// b3, overclock: heat sinks, capacitors, chips, fans, gauges, boost arrows and heat columns.

#include "kit.h"
#include "worlds.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

Sprite heat_sink() {
    Canvas c(220, 350);
    body(c, rect(-90, 0, 90, 40, 3.0), 0.6, 0.95, 3.0);
    for (int i = 0; i < 9; ++i) {
        const double x = -80 + i * 20.0;
        // The fins get shorter toward the sides: 300 high at x 0, 268 at x -80 and 80. The middle
        // one alone reaches the foot of the top plate at 300.
        body(c, rect(x - 5, 40, x + 5, 300 - std::abs(x) * 0.4, 2.0), 0.62, 1.0, 1.5);
    }
    c.fill(rect(-84, 14, 84, 20), 1.0);
    body(c, rect(-40, 300, 40, 320, 4.0), 0.7, 1.0, 2.0);
    lamp(c, {0, 326}, 3.5, 12.0, 0.6);
    ground_haze(c, 140, 0.75);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite capacitor() {
    Canvas c(150, 230);
    // The leads run up to 40 while the can starts at 36. The can, drawn later, covers the overlap
    // and no gap shows.
    for (double x : {-16.0, 16.0}) body(c, rect(x - 3, 0, x + 3, 40, 1.0), 0.8, 1.0, 1.0);
    const Shape can = rect(-46, 36, 46, 206, 12.0);
    body(c, can, 0.6, 0.95, 3.0);
    // Suggests a round can with a highlight left of the middle: 0.8 at x -12, about 0.6 at the
    // left edge, 0.5 from x 38 to the right edge. The stripe is filled afterwards so that this
    // shading does not cover it.
    c.shade_with(can, [](Vec p) { return 0.5 + 0.3 * std::clamp(1.0 - std::abs(p.x + 12) / 50.0, 0.0, 1.0); });
    c.fill(rect(18, 40, 34, 202), 0.9);
    c.shade(unite(segment({-26, 204}, {26, 204}, 1.4), segment({-10, 194}, {10, 214}, 1.4)), 0.3);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite chip() {
    Canvas c(250, 220);
    body(c, rect(-116, 0, 116, 20, 3.0), 0.55, 0.9, 2.0);
    // Steps of 25 are exact in a double, so the loop does reach 100 and gives nine pads, evenly
    // placed about the middle.
    for (double x = -100; x <= 100; x += 25) c.fill(rect(x - 6, 8, x + 6, 12), 1.0);
    const Shape pkg = rect(-80, 40, 80, 196, 8.0);
    for (int i = 0; i < 7; ++i) {
        const double y = 56 + i * 21.0;
        body(c, rect(-94, y, -80, y + 8, 1.0), 0.85, 1.0, 1.0);
        body(c, rect(80, y, 94, y + 8, 1.0), 0.85, 1.0, 1.0);
    }
    body(c, pkg, 0.5, 0.95, 3.0);
    body(c, rect(-44, 82, 44, 154, 4.0), 0.7, 1.0, 2.0);
    c.fill(circle({-64, 180}, 5), 1.0);
    // These posts fill the space between the top of the board at 20 and the underside of the
    // package at 40.
    for (double x : {-40.0, 40.0}) body(c, rect(x - 6, 20, x + 6, 40), 0.6, 0.9, 1.0);
    ground_haze(c, 100, 0.8);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite fan() {
    Canvas c(230, 260);
    body(c, polygon({{-40, 0}, {40, 0}, {14, 50}, {-14, 50}}), 0.6, 0.9, 2.0);
    const Vec o{0, 150};
    // The frame is a plate with a round hole of radius 88. The blades reach 84 at most, which
    // leaves them a clearance of 4.
    body(c, subtract(rect(-100, 50, 100, 250, 12.0), circle(o, 88)), 0.55, 0.95, 3.0);
    for (int i = 0; i < 7; ++i) {
        // The blades are about 51.4 degrees apart and 46 wide at the root, so neighbours do not
        // touch. Their roots start at radius 22, under the hub of 24 that is drawn after them.
        const double a = i * 360.0 / 7;
        body(c, polygon({polar(o, 22, a - 20), polar(o, 82, a - 4), polar(o, 84, a + 22), polar(o, 22, a + 26)}), 0.68, 1.0, 2.0);
    }
    body(c, circle(o, 24), 0.75, 1.0, 3.0);
    c.fill(circle(o, 8), 1.0);
    for (const Vec& p : {Vec{-88, 62}, Vec{88, 62}, Vec{-88, 238}, Vec{88, 238}}) c.fill(circle(p, 4), 1.0);
    ground_haze(c, 120, 0.8);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite gauge() {
    Canvas c(230, 200);
    const Vec o{0, 60};
    c.neon(arc(o, 86, 3.0, 0, 180), 14.0, 0.5);
    for (int i = 0; i <= 10; ++i) {
        // Counts clockwise from the left end, 180 degrees, to the right end, 0. Ticks 0, 5 and 10
        // start further in and are thicker; tick 5 stands upright from y 118 to 136.
        const double a = 180 - i * 18.0;
        c.neon(segment(polar(o, i % 5 == 0 ? 58 : 66, a), polar(o, 76, a), i % 5 == 0 ? 2.6 : 1.4), 6.0, 0.35);
    }
    c.fill_with(arc(o, 96, 4.0, 0, 40), [](Vec) { return 0.9; }, 1.0);
    c.glow(arc(o, 96, 4.0, 0, 40), 12.0, 0.4);
    // The needle at 28 degrees points into the marked range of 0 to 40, between ticks 8 and 9.
    c.neon(segment(o, polar(o, 70, 28), 3.0), 12.0, 0.55);
    c.neon(circle(o, 8), 10.0, 0.5);
    c.neon(segment({-92, 40}, {92, 40}, 1.4), 6.0, 0.3);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite boost() {
    Canvas c(190, 220);
    for (int i = 0; i < 3; ++i) {
        const double y = 60 + i * 44.0;
        // Gives 0.45, 0.7 and 0.95 from bottom to top. With 0.3 added the fill is 0.75, 1 and,
        // capped, 1, so the upper two chevrons differ in glow alone.
        const double a = 0.45 + 0.25 * i;
        const Shape chev = polyline({{-56, y}, {0, y + 40}, {56, y}}, 6.0);
        c.glow(chev, 16.0, a * 0.6);
        c.fill(chev, 1.0, std::min(1.0, a + 0.3));
    }
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite hex_bits() {
    Canvas c(210, 210);
    const Vec o{0, 105};
    const Shape hex = polygon(regular_points(o, 6, 80, 0));
    glass(c, hex, 0.08);
    c.neon(shell(hex, 2.6), 14.0, 0.5);
    // A few rows of bits: bars for ones, dots for zeros.
    const int bits[3][4] = {{1, 0, 1, 1}, {0, 1, 1, 0}, {1, 1, 0, 1}};
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k) {
            // y grows upward, so the first row of the table lands on top, at 131, with the others
            // at 105 and 79. The columns run from -36 to 36, which centres the block on o.
            const Vec p{-36 + k * 24.0, o.y + 26 - r * 26.0};
            if (bits[r][k]) {
                c.neon(segment({p.x, p.y - 8}, {p.x, p.y + 8}, 2.6), 6.0, 0.4);
            } else {
                c.neon(ring(p, 6, 1.8), 6.0, 0.4);
            }
        }
    }
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite heat_column() {
    Canvas c(446, 756);
    light_cone(c, {0, 16}, 80, 320, 720, 0.45, 60.0);
    for (int i = 0; i < 9; ++i) {
        const double y = 70 + i * 72.0, hw = 40 + 16 * i;
        c.fill_with(polyline(wave_points(-hw, hw, y, 6, hw, i * 40.0), 1.6),
                    [y, hw](Vec p) { return 0.55 * (1.0 - y / 740.0) * falloff(std::abs(p.x) / hw); }, 1.0);
    }
    c.glow(rect(-50, 10, 50, 20, 4.0), 20.0, 0.6);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite trace_arch() {
    Canvas c(440, 450);
    for (int i = 0; i < 3; ++i) {
        const double r = 184 - i * 16.0;
        // 0.5 and 0.87 are close to the cosine and sine of 60 degrees, so the upper part is half a
        // hexagon about {0, 210}. With r at 184, 168 and 152 the three traces nest, their tops at
        // about 370, 356 and 342.
        const std::vector<Vec> path = {{-r, 12}, {-r, 210}, {-r * 0.5, 210 + r * 0.87}, {r * 0.5, 210 + r * 0.87}, {r, 210}, {r, 12}};
        c.neon(polyline(path, 2.2 - i * 0.5), 12.0 - i * 2.0, 0.45 - i * 0.08);
    }
    // The x values repeat the three radii above, so a ring sits on the foot of each trace; change
    // both together.
    for (const Vec& p : {Vec{-184, 12}, Vec{-168, 12}, Vec{-152, 12}, Vec{152, 12}, Vec{168, 12}, Vec{184, 12}}) {
        c.neon(ring({p.x, p.y + 6}, 5, 1.6), 6.0, 0.4);
    }
    // These rings sit on the flat top of the outermost trace, 210 + 184 * 0.87, or about 370.
    for (const Vec& p : {Vec{-60, 370}, Vec{0, 370}, Vec{60, 370}}) c.neon(ring(p, 6, 1.8), 8.0, 0.45);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite clock_strip() {
    Canvas c(448, 96);
    std::vector<Vec> pts;
    for (int i = 0; i < 7; ++i) {
        // One cycle is 32 low, a rise, then 32 high; the fall comes from the line to the next
        // cycle's first point. Seven cycles of 64 make 448, the canvas width, and the fade softens
        // both ends.
        const double x = -222 + i * 64.0;
        pts.push_back({x, 30});
        pts.push_back({x + 32, 30});
        pts.push_back({x + 32, 66});
        pts.push_back({x + 64, 66});
    }
    c.neon(polyline(pts, 1.8), 8.0, 0.4);
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite cap_stack() {
    Canvas c(96, 384);
    for (int i = 0; i < 4; ++i) {
        const double y = i * 94.0;
        body(c, rect(-30, y + 4, 30, y + 90, 8.0), 0.58, 0.95, 3.0);
        c.fill(rect(14, y + 10, 22, y + 84), 0.95);
        // Drawn after the can, so the collar covers its lower edge, where the two overlap by 2.
        // The next collar starts 4 above this can's top.
        body(c, rect(-34, y, 34, y + 6, 2.0), 0.8, 1.0, 1.5);
    }
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_b3() {
    World w;
    w.id = "b3";
    w.palette = *world_palette("b3");
    w.sprites.push_back(heat_sink());
    w.sprites.push_back(capacitor());
    w.sprites.push_back(chip());
    w.sprites.push_back(fan());
    w.sprites.push_back(gauge());
    w.sprites.push_back(boost());
    w.sprites.push_back(hex_bits());
    w.sprites.push_back(heat_column());
    w.sprites.push_back(trace_arch());
    w.sprites.push_back(clock_strip());
    w.sprites.push_back(cap_stack());
    // The order of the sprite list does not matter to these entries, which refer to sprites by
    // name; a renamed sprite has to be renamed here as well.
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
