// w12, the singularity: shattered monoliths and shards adrift, specks and sigils, arcs of the lens
// ring, a gravitational jet and the event horizon.

#include "kit.h"
#include "worlds.h"

#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

// Glowing cracks across a body.
void cracks(Canvas& c, Vec from, int n, double len, uint64_t seed) {
    // The seed alone decides the pattern, so two bodies with the same seed, count and length would
    // crack alike.
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        std::vector<Vec> pts = {from};
        // Each crack picks its own heading but starts at the shared point, which makes a star of
        // cracks.
        double a = rng.range(0, 360);
        Vec p = from;
        for (int k = 0; k < 4; ++k) {
            // The heading turns by at most 30 degrees a step, so a crack wanders without doubling
            // back sharply. Four steps of len / 4 keep it within len of the start: with len 70 a
            // step is 17.5 px.
            a += rng.range(-30, 30);
            p = polar(p, len / 4, a);
            pts.push_back(p);
        }
        c.fill(polyline(pts, 1.2), 1.0);
    }
}

// Pieces spinning in the level turn about their middle (144 px up); they are drawn around it.
Sprite slab() {
    Canvas c(220, 288);
    const Shape s = rotated(polygon({{-50, 30}, {46, 20}, {56, 250}, {10, 268}, {-40, 240}}), 8.0, {0, 144});
    body(c, s, 0.55, 0.95, 3.0);
    // The facet uses the same angle and pivot as the slab, and shares three of its corners.
    // Turning one without the other would slide the shade off the body.
    c.shade(rotated(polygon({{14, 22}, {46, 20}, {56, 250}, {10, 268}}), 8.0, {0, 144}), 0.7);
    cracks(c, {0, 150}, 4, 70, 1201);
    // Three small triangles of radius 9 float clear of the slab as loose chips.
    for (const Vec& p : {Vec{-80, 40}, Vec{78, 254}, Vec{-70, 230}}) body(c, polygon(regular_points(p, 3, 9, 20)), 0.7, 1.0, 1.0);
    return sprite("prop1", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite tetra() {
    Canvas c(240, 288);
    // a, b and t are the outline, and f is a point inside it that stands for the near corner.
    // Joining f to the other three splits the outline into three faces.
    const Vec a{-86, 50}, b{96, 70}, t{-10, 250}, f{20, 110};
    body(c, polygon({a, b, t}), 0.55, 0.95, 3.0);
    c.shade(polygon({f, b, t}), 0.75);
    // The two upper faces get 0.75 and 0.6; the lower one, a-f-b, keeps the tone of the body.
    c.shade(polygon({a, f, t}), 0.6);
    c.fill(unite({segment(a, f, 1.2), segment(f, b, 1.2), segment(f, t, 1.2)}), 1.0, 0.8);
    return sprite("prop2", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite broken_cube() {
    Canvas c(240, 272);
    const Vec o{0, 136};
    const double s = 70;
    // The corners form an isometric hexagon: 0.87 is close to the sine of 60 degrees, so with s 70
    // the side corners lie 60.9 px out and 35 px up or down, and each edge is about 70 long.
    const Vec top{o.x, o.y + s}, left{o.x - s * 0.87, o.y + s * 0.5}, right{o.x + s * 0.87, o.y + s * 0.5};
    const Vec bl{o.x - s * 0.87, o.y - s * 0.5}, br{o.x + s * 0.87, o.y - s * 0.5}, bottom{o.x, o.y - s};
    // Three faces; the top right corner broken away and floating off.
    const Shape cube = subtract(polygon({top, right, br, bottom, bl, left}), polygon({{o.x + 20, o.y + 90}, {o.x + 90, o.y + 60}, {o.x + 50, o.y + 10}}));
    body(c, cube, 0.55, 0.95, 3.0);
    // Faces are intersected with the chipped outline; shading the whole polygon would paint over
    // the missing corner. The left face gets no shade of its own and keeps the body's tone.
    c.shade(intersect(cube, polygon({o, right, br, bottom})), 0.72);
    c.shade(intersect(cube, polygon({o, left, top, right})), 0.85);
    // The inner edges are clipped to the cube shrunk by 2, so they stop short of the outline and
    // of the break.
    c.fill(intersect(inflate(cube, -2), unite({segment(o, left, 1.2), segment(o, right, 1.2), segment(o, bottom, 1.2)})), 1.0);
    body(c, polygon({{o.x + 60, o.y + 106}, {o.x + 96, o.y + 92}, {o.x + 78, o.y + 70}}), 0.75, 1.0, 1.5);
    return sprite("prop3", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite spire() {
    Canvas c(200, 288);
    const Shape sp = polygon({{-34, 20}, {30, 20}, {14, 180}, {20, 200}, {4, 262}, {-8, 196}, {-16, 176}});
    body(c, sp, 0.55, 0.95, 3.0);
    // This shades the part right of x 0 and repeats the spire's right-hand corners, so the two
    // lists must change together.
    c.shade(polygon({{0, 20}, {30, 20}, {14, 180}, {20, 200}, {4, 262}}), 0.72);
    cracks(c, {0, 120}, 3, 60, 1202);
    Rng rng(1203);
    for (int i = 0; i < 5; ++i) {
        const Vec p{rng.range(-70, 70), rng.range(40, 260)};
        // Pieces that would land on the shaft are dropped, so there are at most five. The skip
        // comes before the size and angle draws: a dropped piece uses two draws, a kept one four.
        if (std::abs(p.x) < 30) continue;
        body(c, polygon(regular_points(p, 4, rng.range(5, 10), rng.range(0, 90))), 0.7, 1.0, 1.0);
    }
    return sprite("prop4", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite speck() {
    Canvas c(160, 160);
    const Vec o{0, 80};
    sparkle(c, o, 56.0, 1.0);
    c.glow(circle(o, 10), 26.0, 0.6);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite sigil() {
    Canvas c(210, 210);
    const Vec o{0, 105};
    // Two triangles of radius 60, starting at 90 and 270 degrees, point up and down and overlap in
    // a six-pointed star.
    c.neon(shell(polygon(regular_points(o, 3, 60, 90)), 2.0), 10.0, 0.45);
    c.neon(shell(polygon(regular_points(o, 3, 60, 270)), 2.0), 10.0, 0.45);
    c.neon(ring(o, 76, 1.6), 8.0, 0.35);
    // The bead sits on the ring, whose radius of 76 it shares, in line with the star's point at 30
    // degrees.
    c.neon(circle(polar(o, 76, 30), 5), 10.0, 0.5);
    c.glow(circle(o, 8), 20.0, 0.6);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite lens_arc() {
    // One arc of the lens rings: curved, brightest in its middle, fading to points.
    Canvas c(230, 230);
    // The centre lies 140 px to the left and the radius is also 140, so the arc passes through the
    // middle of the canvas, (0, 115).
    const Vec o{-140, 115};
    c.fill_with(arc(o, 140, 6.0, -34, 34), [o](Vec p) {
        // At 34 degrees the arc's ends are about 78 px above and below the middle, where 1 - 78 /
        // 80 leaves almost no light. A wider angle would need a larger divisor.
        return std::clamp(1.0 - std::abs(p.y - o.y) / 80.0, 0.0, 1.0);
    }, 1.0);
    // The glow stops at 28 degrees, before the line does, so the tips stay thin.
    c.glow(arc(o, 140, 3.0, -28, 28), 22.0, 0.45);
    c.glow(circle({0, 115}, 7), 20.0, 0.6);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite jet() {
    Canvas c(446, 756);
    // The wide halo fades both upwards and sideways, while the narrow core drawn after it fades
    // upwards alone and starts brighter, at 0.9 against 0.6.
    c.fill_with(rect(-26, 20, 26, 740, 20.0),
                [](Vec p) { return 0.6 * (1.0 - std::clamp(p.y / 740.0, 0.0, 1.0)) * falloff(std::abs(p.x) / 26.0); }, 1.0);
    c.fill_with(rect(-4, 20, 4, 700, 4.0), [](Vec p) { return 0.9 * (1.0 - std::clamp(p.y / 700.0, 0.0, 1.0)); }, 1.0);
    for (int i = 0; i < 6; ++i) {
        const double y = 80 + i * 100.0;
        // The knots shrink and dim going up: half-width 36 and shade 0.7 at y 80, down to 21 and
        // 0.2 at y 580.
        c.fill_with(ellipse({0, y}, 36 - i * 3.0, 6), [i](Vec) { return 0.7 - i * 0.1; }, 1.0);
    }
    light_cone(c, {0, 20}, 30, 260, 700, 0.2, 60.0);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite horizon() {
    Canvas c(440, 450);
    const Vec o{0, 200};
    c.neon(arc(o, 180, 3.0, 0, 180), 18.0, 0.5);
    // The inner arcs have radii 162, 144 and 126. Each loses another 10 degrees at both ends and
    // is thinner and fainter than the one outside it.
    for (int i = 1; i <= 3; ++i) c.neon(arc(o, 180 - i * 18.0, 1.6 - i * 0.3, 10 * i, 180 - 10 * i), 8.0, 0.35 - i * 0.07);
    // The posts rise to y 200, the height of the arc's centre, and so join its two ends at x -180
    // and 180.
    for (double x : {-180.0, 180.0}) c.neon(segment({x, 12}, {x, 200}, 3.0), 14.0, 0.45);
    c.fill_with(ellipse({0, 390}, 150, 14), [](Vec p) { return 0.5 * (1.0 - std::abs(p.x) / 150.0); }, 1.0);
    c.glow(circle({0, 390}, 14), 30.0, 0.5);
    // The black core must follow the glow and the disc, or they would light it again. With
    // additive blending black adds nothing, so the background shows through.
    c.fill(circle({0, 390}, 10), 0.0, 1.0);
    c.neon(ring({0, 390}, 12, 1.6), 8.0, 0.5);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite accretion() {
    Canvas c(448, 96);
    for (int i = 0; i < 4; ++i) {
        const double y = 26 + i * 13.0;
        // The control point is 24 px below the ends, so the strands sag in the middle. Going up
        // they get thinner, from 1.4 to 0.8.
        c.fill_with(curve({-222, y + 10}, {0, y - 14}, {222, y + 10}, 1.4 - i * 0.2),
                    [i](Vec p) { return (0.7 - i * 0.12) * (0.4 + 0.6 * (1.0 - std::abs(p.x) / 224.0)); }, 1.0);
    }
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

// A broken column that spins as a shard too, so it is 288 px tall like the other pieces, with its
// middle 144 px up.
Sprite broken_column() {
    Canvas c(96, 288);
    body(c, polygon({{-28, 0}, {28, 0}, {28, 188}, {10, 201}, {-6, 192}, {-28, 203}}), 0.55, 0.95, 3.0);
    // The shade ends at 184, below the lowest corner of the broken top at 188, so it does not
    // spill into the gap.
    c.shade(rect(6, 4, 22, 184), 0.72);
    // The upper fragment is tilted 12 degrees about (0, 240), close to its own middle, and leaves
    // a gap above the stump.
    body(c, rotated(polygon({{-26, 226}, {-8, 218}, {10, 227}, {26, 221}, {26, 264}, {-26, 264}}), 12.0, {0, 240}), 0.6, 1.0,
         3.0);
    for (double y : {45.0, 120.0}) c.fill(segment({-28, y}, {28, y + 5}, 1.0), 1.0, 0.6);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w12() {
    World w;
    w.id = "w12";
    w.palette = *world_palette("w12");
    w.sprites.push_back(slab());
    w.sprites.push_back(tetra());
    w.sprites.push_back(broken_cube());
    w.sprites.push_back(spire());
    w.sprites.push_back(speck());
    w.sprites.push_back(sigil());
    w.sprites.push_back(lens_arc());
    w.sprites.push_back(jet());
    w.sprites.push_back(horizon());
    w.sprites.push_back(accretion());
    w.sprites.push_back(broken_column());
    // Here the scatter list takes the four props and the pillar, because they are all drawn to
    // hang in space and none needs ground under it.
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4", "pillar"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
