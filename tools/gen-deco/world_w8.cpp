// w8, the reactor core: containment domes, hazard barrels, cooling towers, transformers, warning
// lights and energy columns.

#include "kit.h"
#include "worlds.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

// The radiation trefoil, as a shape: three blades round a disc.
Shape trefoil(Vec o, double r) {
    // Sizes scale with r: for r = 70 the disc has radius 11.2 and the blades run from 19.6 to 70,
    // which leaves a dark ring between them.
    std::vector<Shape> parts = {circle(o, r * 0.16)};
    for (int i = 0; i < 3; ++i) {
        const double a = 90 + i * 120.0;
        std::vector<Vec> blade;
        for (int k = 0; k <= 8; ++k) blade.push_back(polar(o, r, a - 30 + k * 7.5));
        // The inner edge is walked backwards so that the blade's outline closes without crossing.
        // Eight steps of 7.5 degrees make a blade 60 degrees wide, and with centres 120 degrees
        // apart the gaps are 60 degrees too.
        for (int k = 8; k >= 0; --k) blade.push_back(polar(o, r * 0.28, a - 30 + k * 7.5));
        parts.push_back(polygon(blade));
    }
    return unite(parts);
}

Sprite reactor_dome() {
    Canvas c(300, 310);
    body(c, rect(-130, 0, 130, 110, 3.0), 0.55, 0.9, 3.0);
    // The rectangle keeps just the ellipse's upper half, from its centre height of 110; its top at
    // 270 clears the ellipse's top at 260, so the crown is not cut.
    const Shape dome = intersect(ellipse({0, 110}, 120, 150), rect(-130, 110, 130, 270));
    body(c, dome, 0.66, 1.0, 4.0);
    // The seams are cut to the dome because the strips are 130 px wide to a side, while at y 200
    // the dome reaches only 96.
    for (double y : {150.0, 200.0}) c.shade(intersect(dome, rect(-130, y - 1.5, 130, y + 1.5)), 0.48);
    // The glowing band and vents.
    c.fill(rect(-126, 92, 126, 100), 1.0);
    c.glow(rect(-126, 92, 126, 100), 10.0, 0.4);
    for (double x = -100; x <= 100; x += 40) c.shade(rect(x - 10, 24, x + 10, 70, 3.0), 0.3);
    body(c, rect(-14, 256, 14, 286, 3.0), 0.75, 1.0, 2.0);
    lamp(c, {0, 292}, 4.0, 14.0, 0.6);
    ground_haze(c, 130, 0.75);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite barrels() {
    Canvas c(210, 190);
    // x is the barrel's middle and y its foot. The trefoil, centred at y + 42 with radius 18, fits
    // between the bands, which end at y + 20 and begin again at y + 66. The top barrel stands at
    // 86, 2 px above the 84 px tall lower pair.
    auto barrel = [&](double x, double y) {
        const Shape b = rect(x - 34, y, x + 34, y + 84, 8.0);
        body(c, b, 0.62, 1.0, 3.0);
        for (double dy : {16.0, 66.0}) c.shade(rect(x - 34, y + dy, x + 34, y + dy + 4), 0.85);
        c.fill(trefoil({x, y + 42}, 18), 0.25);
    };
    barrel(-40, 0);
    barrel(38, 0);
    barrel(0, 86);
    lamp(c, {40, 94}, 3.0, 10.0, 0.5);
    ground_haze(c, 80, 0.8);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite cooling_tower() {
    // 358 px tall: the chart hangs its tower lights at that height.
    Canvas c(220, 384);
    std::vector<Vec> pts;
    for (int i = 0; i <= 20; ++i) {
        const double y = 358.0 * i / 20;
        const double t = y / 358.0;
        // Half the tower's width at height t: about 96 at the foot, narrowest at about 64 a little
        // above mid-height, and 85 at the rim. The squared term makes the waist, and the last term
        // draws the lower part in.
        pts.push_back({70 + 40 * (t - 0.62) * (t - 0.62) / 0.38 - 14 * (1 - t), y});
    }
    std::vector<Vec> outline;
    // The left side is the mirrored profile going up, the right side the same profile coming down,
    // so the outline is symmetrical and closes at the foot.
    for (const Vec& p : pts) outline.push_back({-p.x, p.y});
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) outline.push_back(*it);
    const Shape tower = polygon(outline);
    body(c, tower, 0.58, 0.95, 4.0);
    for (double y : {300.0, 318.0}) c.shade(intersect(tower, rect(-100, y, 100, y + 8)), 0.9);
    // The brightest strip is at x = -20, with 0.72, and fades to 0.42 at 80 px to either side,
    // which makes the flat shape look round.
    c.shade_with(tower, [](Vec p) { return 0.42 + 0.3 * std::clamp(1.0 - std::abs(p.x + 20) / 80.0, 0.0, 1.0); });
    // The rungs shift left by 0.04 px for each pixel of height, so the ladder leans inwards: it
    // starts at x 43.2 for y 20 and at about 33.1 for the last rung, y 272.
    for (double y = 20; y < 290; y += 18) c.fill(rect(44 - y * 0.04, y, 52 - y * 0.04, y + 2), 0.85);
    lamp(c, {-50, 362}, 3.0, 10.0, 0.55);
    lamp(c, {50, 362}, 3.0, 10.0, 0.55);
    ground_haze(c, 150, 0.75);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite transformer() {
    Canvas c(250, 250);
    body(c, rect(-90, 0, 90, 120, 4.0), 0.56, 0.9, 3.0);
    for (double x = -70; x <= 70; x += 20) c.shade(rect(x - 3, 14, x + 3, 106), 0.78);
    for (double x : {-50.0, 0.0, 50.0}) {
        // Five discs narrow from 16 to 10 px to a side as they rise from 130 to 194; the rod that
        // follows starts just above the last centre.
        for (int k = 0; k < 5; ++k) body(c, ellipse({x, 130 + k * 16.0}, 16 - k * 1.5, 5), 0.8, 1.0, 1.5);
        body(c, rect(x - 3, 196, x + 3, 214), 0.85, 1.0, 1.0);
        lamp(c, {x, 218}, 3.0, 10.0, 0.55);
    }
    c.fill(curve({-50, 214}, {0, 190}, {50, 214}, 1.4), 0.75);
    c.fill(trefoil({-56, 60}, 16), 0.95);
    ground_haze(c, 100, 0.75);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite trefoil_sign() {
    Canvas c(230, 236);
    const Vec o{0, 118};
    glass(c, circle(o, 88), 0.08);
    c.neon(ring(o, 88, 3.0), 16.0, 0.5);
    c.neon(shell(trefoil(o, 70), 2.2), 12.0, 0.45);
    c.fill(trefoil(o, 70), 1.0, 0.25);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite warning_lamp() {
    Canvas c(170, 170);
    const Vec o{0, 60};
    c.glow(circle({0, 84}, 28), 50.0, 0.45);
    // The cut at y 60 leaves the upper half of the circle, standing on the base below, whose top
    // edge is also 60.
    const Shape dome = intersect(circle(o, 44), rect(-50, 60, 50, 110));
    glass(c, dome, 0.3);
    c.neon(shell(dome, 2.2), 12.0, 0.45);
    c.neon(shell(rect(-54, 44, 54, 60, 3.0), 2.0), 10.0, 0.4);
    for (int i = 0; i < 5; ++i) {
        const double a = 30 + i * 30.0;
        c.neon(segment(polar(o, 58, a), polar(o, 72, a), 2.0), 8.0, 0.4);
    }
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite tube_light() {
    Canvas c(240, 110);
    c.glow(rect(-90, 48, 90, 62, 7.0), 34.0, 0.45);
    c.fill(rect(-90, 50, 90, 60, 5.0), 1.0);
    c.neon(shell(rect(-104, 40, 104, 70, 6.0), 1.4), 6.0, 0.3);
    for (double x : {-104.0, 104.0}) c.neon(segment({x, 70}, {x, 86}, 1.4), 4.0, 0.3);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite energy_column() {
    Canvas c(446, 756);
    // A column of plasma from a ground port, girded by rings.
    c.fill_with(rect(-40, 20, 40, 740, 30.0),
                [](Vec p) {
                    const double t = std::clamp((p.y - 20.0) / 720.0, 0.0, 1.0);
                    // The light is strongest at the foot and fades both upwards, to zero at y 740,
                    // and sideways from the axis to the column's 40 px edge. The narrower core
                    // drawn next ends lower, at 700.
                    return 0.45 * (1.0 - t) * falloff(std::abs(p.x) / 40.0);
                },
                1.0);
    c.fill_with(rect(-8, 20, 8, 700, 8.0), [](Vec p) { return 0.8 * (1.0 - std::clamp(p.y / 700.0, 0.0, 1.0)); }, 1.0);
    for (int i = 0; i < 5; ++i) {
        // Going up, the rings weaken from 0.8 to 0.24 and narrow from 70 to 54 px. A sixth at this
        // rate would be down to 0.1.
        const double y = 90 + i * 110.0, a = 0.8 - i * 0.14;
        c.glow(shell(ellipse({0, y}, 70 - i * 4.0, 12), 1.4), 10.0, a * 0.5);
        c.fill(shell(ellipse({0, y}, 70 - i * 4.0, 12), 1.4), 1.0, a);
    }
    light_cone(c, {0, 20}, 60, 340, 700, 0.2, 70.0);
    c.glow(ellipse({0, 22}, 60, 10), 26.0, 0.6);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite coil_gate() {
    Canvas c(440, 450);
    const Vec o{0, 230};
    // The arc's 14 is half its thickness, so it covers radii 156 to 184, the same span as the
    // legs. The windings below use those two numbers again and must follow a change here.
    const Shape path = unite({arc(o, 170, 14.0, 0, 180), rect(-184, 14, -156, 230), rect(156, 14, 184, 230)});
    c.fill(path, 1.0, 0.1);
    c.neon(shell(path, 1.6), 12.0, 0.4);
    for (int i = 0; i <= 24; ++i) {
        const double a = i * 7.5;
        c.neon(segment(polar(o, 156, a), polar(o, 184, a), 1.6), 5.0, 0.35);
    }
    for (double y = 30; y < 230; y += 14) {
        // The windings slope down towards the outside on both legs, so the right one mirrors the
        // left instead of copying it.
        c.neon(segment({-184, y}, {-156, y + 4}, 1.6), 5.0, 0.35);
        c.neon(segment({156, y + 4}, {184, y}, 1.6), 5.0, 0.35);
    }
    c.fill_with(arc(o, 136, 4.0, 0, 180), [](Vec) { return 0.8; }, 1.0);
    c.glow(arc(o, 136, 4.0, 0, 180), 20.0, 0.4);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite conduit_pipe() {
    Canvas c(448, 96);
    c.neon(shell(rect(-226, 36, 226, 60, 10.0), 1.4), 6.0, 0.3);
    for (int i = 0; i < 7; ++i) {
        // Seven steps of 64 px fill the 448 px canvas exactly, starting half a step in from the
        // left edge at -224. The collars stand in the 28 px gaps between the lit dashes.
        const double x = -192 + i * 64.0;
        c.neon(rect(x - 18, 44, x + 18, 52, 4.0), 12.0, 0.5);
        c.neon(shell(rect(x + 26, 32, x + 34, 64, 2.0), 1.2), 5.0, 0.3);
    }
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite fuel_rod() {
    Canvas c(96, 384);
    body(c, rect(-28, 0, 28, 372, 10.0), 0.58, 0.95, 4.0);
    for (double y = 30; y < 340; y += 60) {
        c.fill(rect(-8, y, 8, y + 38, 4.0), 1.0);
        c.glow(rect(-8, y, 8, y + 38, 4.0), 10.0, 0.35);
    }
    // The caps must come after the lit slots: the last slot runs from 330 to 368, and the upper
    // cap covers its end from 362.
    for (double y : {0.0, 362.0}) body(c, rect(-36, y, 36, y + 14, 3.0), 0.8, 1.0, 2.0);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w8() {
    World w;
    w.id = "w8";
    w.palette = *world_palette("w8");
    w.sprites.push_back(reactor_dome());
    w.sprites.push_back(barrels());
    w.sprites.push_back(cooling_tower());
    w.sprites.push_back(transformer());
    w.sprites.push_back(trefoil_sign());
    w.sprites.push_back(warning_lamp());
    w.sprites.push_back(tube_light());
    w.sprites.push_back(energy_column());
    w.sprites.push_back(coil_gate());
    w.sprites.push_back(conduit_pipe());
    w.sprites.push_back(fuel_rod());
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
