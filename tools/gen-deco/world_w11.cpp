// w11, the eclipse: standing stones and trilithons, floating rune stones, the sun's corona (the arch)
// and the moon's disc that covers it.

#include "kit.h"
#include "worlds.h"

#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

// A weathered stone block: a slightly irregular quadrilateral with rounded corners.
Shape stone(double x0, double y0, double x1, double y1, uint64_t seed) {
    Rng rng(seed);
    // The jitter is 6% of the shorter side, so thin stones stay nearly straight: a block of 112 by
    // 276 gets 6.72 px.
    const double j = std::min(x1 - x0, y1 - y0) * 0.06;
    // The foot stays level at y0, while the top corners may move in by up to twice j and down by
    // up to j, so a stone narrows upwards and never overhangs. The final inflate adds 2 px on all
    // sides. The corners are evaluated in the order written, so reordering them changes the stone
    // a seed gives.
    return inflate(polygon({{x0 + rng.range(0, j), y0}, {x1 - rng.range(0, j), y0}, {x1 - rng.range(0, j * 2), y1 - rng.range(0, j)},
                            {x0 + rng.range(0, j * 2), y1 - rng.range(0, j)}}),
                   2.0);
}

void rune(Canvas& c, Vec o, double s, double lum = 1.0) {
    // A stem of height 2s centred on o, then a branch up to the right and one up to the left. The
    // branches reach 0.6s sideways: with s 22 that is 13.2 px.
    c.fill(segment({o.x, o.y - s}, {o.x, o.y + s}, 1.8), lum);
    c.fill(segment({o.x, o.y + s * 0.4}, {o.x + s * 0.6, o.y + s}, 1.6), lum);
    c.fill(segment({o.x, o.y - s * 0.2}, {o.x - s * 0.6, o.y + s * 0.3}, 1.6), lum);
}

Sprite monolith() {
    Canvas c(200, 300);
    const Shape m = stone(-56, 0, 56, 276, 1101);
    body(c, m, 0.5, 0.9, 3.0);
    // The shaded strip makes a second face on the right. The runes at x -12 stay left of it, as
    // the larger one reaches only to about x 1.
    c.shade(polygon({{10, 0}, {56, 0}, {50, 276}, {14, 276}}), 0.64);
    rune(c, {-12, 190}, 22);
    rune(c, {-12, 110}, 16, 0.85);
    c.glow(circle({-12, 190}, 10), 24.0, 0.3);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite rune_stone() {
    Canvas c(190, 200);
    const Shape s = inflate(polygon({{-60, 20}, {50, 14}, {72, 90}, {40, 160}, {-40, 166}, {-70, 96}}), 6.0);
    body(c, s, 0.52, 0.9, 3.0);
    c.glow(ring({0, 92}, 34, 2.0), 14.0, 0.4);
    // The sharp ring goes over its own glow, and the rune with s 18 fits inside its radius of 34.
    c.fill(ring({0, 92}, 34, 2.0), 1.0);
    rune(c, {0, 92}, 18);
    return sprite("prop2", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite trilithon() {
    Canvas c(320, 310);
    body(c, stone(-130, 0, -70, 240, 1102), 0.5, 0.9, 3.0);
    body(c, stone(70, 0, 130, 230, 1103), 0.5, 0.9, 3.0);
    // The uprights end at different heights, 240 and 230, so the lintel is tilted 2 degrees about
    // its own centre, (0, 260). It is drawn after them and covers their tops.
    body(c, rotated(stone(-146, 238, 146, 282, 1104), -2.0, {0, 260}), 0.58, 0.95, 3.0);
    // The strips darken the right-hand side of each upright. They stop at 226 because jitter can
    // lower the shorter stone's top from 230 to 226.4, before the inflate.
    for (double x : {-100.0, 100.0}) c.shade(rect(x + 8, 6, x + 26, 226), 0.62);
    c.glow(circle({0, 150}, 30), 60.0, 0.25);
    ground_haze(c, 140, 0.75);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite menhir() {
    Canvas c(160, 310);
    const Shape m = inflate(polygon({{-44, 0}, {40, 0}, {30, 220}, {6, 282}, {-30, 250}}), 3.0);
    body(c, m, 0.5, 0.9, 3.0);
    for (double y : {80.0, 130.0, 180.0}) c.fill(shell(ellipse({-2, y}, 16, 10), 1.4), 0.95);
    ground_haze(c, 120, 0.75);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite crescent() {
    Canvas c(200, 230);
    const Vec o{0, 115};
    // The cutting circle is smaller but sits about 33 px up and to the right, so it pokes out of
    // the moon there and leaves a crescent that is about 41 px thick at the lower left.
    const Shape moon = subtract(circle(o, 62), circle({o.x + 30, o.y + 14}, 54));
    glass(c, moon, 0.14);
    c.neon(shell(moon, 2.6), 14.0, 0.5);
    // The three sparkles lie just outside the moon's radius of 62, at distances of about 63 to 70
    // from its centre.
    for (const Vec& p : {Vec{44, 170}, Vec{60, 96}, Vec{20, 52}}) sparkle(c, p, 9.0, 0.8);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite ray() {
    // A long flare, pointed at both ends: rays set round the corona at any angle read the same.
    Canvas c(110, 236);
    const Vec o{0, 118};
    // The tips are 96 px above and below the centre, so a half turn gives the same shape.
    const Shape f = polygon({{0, 214}, {12, o.y}, {0, 22}, {-12, o.y}});
    c.glow(f, 20.0, 0.45);
    c.fill(f, 1.0, 0.7);
    c.fill(ellipse(o, 3, 80), 1.0);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite moon_disc() {
    // The moon: a dark disc (drawn with normal blending) slightly larger than the sun's disc in the
    // arch, so it covers the sun and leaves its corona.
    Canvas c(230, 230);
    const Vec o{0, 115};
    c.fill(circle(o, 100), 0.12);
    c.rim(circle(o, 100), 6.0, 0.55);
    // The gradient runs diagonally, from 0.1 at the lower left through 0.14 in the centre to 0.18
    // at the upper right. It stops at radius 96, which leaves the outermost 4 px of the disc to
    // the fill and rim.
    c.shade_with(circle(o, 96), [o](Vec p) { return 0.1 + 0.08 * std::clamp((p.y - o.y + p.x - o.x) / 200.0 + 0.5, 0.0, 1.0); });
    return sprite("sign3", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite corona_beam() {
    Canvas c(446, 756);
    light_cone(c, {0, 16}, 70, 340, 720, 0.5, 60.0);
    for (int i = -2; i <= 2; ++i) {
        // Five rays fan out from the cone's own origin at 76, 83, 90, 97 and 104 degrees. Their
        // light reaches zero at y 700, so the middle ray's end at 716 does not show.
        const Vec far = polar({0, 16}, 700, 90 + i * 7.0);
        c.fill_with(segment({0, 16}, far, 5.0), [](Vec p) { return 0.4 * (1.0 - std::clamp(p.y / 700.0, 0.0, 1.0)); }, 1.0);
    }
    c.glow(ellipse({0, 18}, 40, 8), 24.0, 0.6);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite sun() {
    // The sun with its corona, square: its disc (radius 96) sits in the middle.
    Canvas c(288, 288);
    const Vec o{0, 144};
    Rng rng(1105);
    for (int i = 0; i < 36; ++i) {
        // Rays are 10 degrees apart and move by at most 3 either way, so neighbours keep at least
        // 4 degrees between them. The longest reach 138 of the 144 px available.
        const double a = i * 10.0 + rng.range(-3, 3), len = rng.range(116, 138);
        c.fill_with(segment(polar(o, 90, a), polar(o, len, a), 2.2),
                    [o, len](Vec p) {
                        const double d = std::sqrt((p.x - o.x) * (p.x - o.x) + (p.y - o.y) * (p.y - o.y));
                        // The falloff's argument is 0 at radius 92 and 1 at this ray's own tip,
                        // which is why len is captured per ray. The rays start at 90, under the
                        // disc that is filled later.
                        return 0.55 * falloff((d - 92.0) / (len - 92.0));
                    },
                    1.0);
    }
    c.fill_with(circle(o, 132), [o](Vec p) {
        const double d = std::sqrt((p.x - o.x) * (p.x - o.x) + (p.y - o.y) * (p.y - o.y));
        // The argument is 0 at the disc's edge, 96, and 0.9 where this circle ends, (132 - 96) /
        // 40.
        return 0.6 * falloff((d - 96.0) / 40.0);
    }, 1.0);
    c.neon(ring(o, 97, 2.4), 10.0, 0.5);
    c.fill(circle(o, 95), 1.0, 0.35);
    return sprite("arch", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite streamer() {
    Canvas c(448, 96);
    for (int i = 0; i < 3; ++i) {
        // The strands are based at 30, 46 and 62, with a last argument of 0, 120 and 240 to put
        // them out of step, and they get thinner: 2.6, 2.0, 1.4.
        c.fill_with(polyline(wave_points(-222, 222, 30 + i * 16.0, 8, 224, i * 120.0), 2.6 - i * 0.6),
                    [](Vec p) { return 0.5 + 0.3 * std::abs(p.x) / 224.0; }, 1.0);
        // The glow repeats the strand's wave arguments; if they differ, the light no longer lies
        // on the line.
        c.glow(polyline(wave_points(-222, 222, 30 + i * 16.0, 8, 224, i * 120.0), 2.0), 10.0, 0.25);
    }
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite stone_column() {
    Canvas c(96, 384);
    body(c, stone(-28, 0, 28, 360, 1106), 0.5, 0.9, 3.0);
    c.shade(rect(6, 6, 22, 350), 0.62);
    for (double y : {110.0, 240.0}) c.fill(segment({-28, y}, {-10, y - 12}, 1.2), 0.3);
    // The capital starts at 350, 10 px below the shaft's nominal top, so jitter in the shaft
    // cannot open a gap. It is drawn later and hides the joint.
    body(c, stone(-38, 350, 38, 380, 1107), 0.6, 0.95, 2.0);
    rune(c, {-6, 300}, 12);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w11() {
    World w;
    w.id = "w11";
    // As in the other worlds, the palette must exist for this id, since the result is dereferenced
    // directly.
    w.palette = *world_palette("w11");
    w.sprites.push_back(monolith());
    w.sprites.push_back(rune_stone());
    w.sprites.push_back(trilithon());
    w.sprites.push_back(menhir());
    w.sprites.push_back(crescent());
    w.sprites.push_back(ray());
    w.sprites.push_back(moon_disc());
    w.sprites.push_back(corona_beam());
    // The sun fills the "arch" slot here, so the role of that name below points to a disc and not
    // to a gate.
    w.sprites.push_back(sun());
    w.sprites.push_back(streamer());
    w.sprites.push_back(stone_column());
    // The rune stone floats, and the moon's disc is dark: the scatter keeps to standing stones and lights.
    w.roles = Roles{{"prop1", "prop3", "prop4", "pillar"}, {"sign1", "sign2"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
