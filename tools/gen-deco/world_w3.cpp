// w3, the crystal mines: crystal clusters, a mine cart, hanging crystals, lanterns, timber frames.

#include "kit.h"
#include "worlds.h"

#include "base/rng.h"

#include <cmath>
#include <utility>

namespace quenlark::gen {
namespace {

// A lumpy rock under crystals.
Shape rock(double x0, double x1, double top) {
    // The outline is set in fractions of the width and of top, so one silhouette fits any size.
    // Its peak lies above top because of the 1.05: rock(-110, 110, 44) is 220 wide and peaks at
    // 46.2, at x 39.6.
    const double w = x1 - x0;
    return polygon({{x0, 0},
                    {x0 + w * 0.05, top * 0.6},
                    {x0 + w * 0.22, top},
                    {x0 + w * 0.45, top * 0.82},
                    {x0 + w * 0.68, top * 1.05},
                    {x0 + w * 0.9, top * 0.7},
                    {x1, 0}});
}

Sprite crystal_cluster() {
    Canvas c(300, 300);
    crystal(c, {-60, 20}, 150, 44, 118);
    crystal(c, {58, 20}, 170, 48, 70);
    crystal(c, {0, 26}, 250, 62, 92, 0.68);
    crystal(c, {-24, 20}, 110, 34, 140, 0.58);
    crystal(c, {30, 24}, 120, 34, 48, 0.58);
    // The rock goes on after the crystals so that it lies over their feet, which stand at y 20 to
    // 26. Drawn first, it would leave those ends in plain view.
    body(c, rock(-110, 110, 44), 0.42, 0.7, 3.0);
    sparkle(c, {6, 250}, 12.0, 0.9);
    sparkle(c, {-84, 140}, 8.0, 0.7);
    ground_haze(c, 90, 0.8);
    // The canvas is moved into the sprite, so drawing on c has to be finished by here. The id is
    // the name that build_w3 lists in its roles.
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite shard_cluster() {
    Canvas c(270, 370);
    crystal(c, {-28, 16}, 230, 40, 100);
    crystal(c, {10, 16}, 330, 58, 88, 0.7);
    crystal(c, {50, 16}, 180, 36, 76);
    crystal(c, {-60, 16}, 90, 26, 128, 0.56);
    body(c, rock(-92, 92, 34), 0.42, 0.7, 3.0);
    sparkle(c, {22, 320}, 11.0, 0.9);
    ground_haze(c, 100, 0.8);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite mine_cart() {
    Canvas c(240, 210);
    // Rails, wheels, the tub with its rim and rivets, and crystals heaped inside.
    body(c, rect(-110, 0, 110, 8, 2.0), 0.72, 1.0, 2.0);
    for (double x = -100; x <= 100; x += 40) c.fill(rect(x - 8, 0, x + 8, 4), 0.5);
    // The crystals start at y 100, below the tub's top edge at 118, and are drawn before the tub
    // and its rim. That order makes them rise from inside the cart instead of standing in front of
    // it.
    crystal(c, {-40, 100}, 70, 26, 110, 0.7);
    crystal(c, {10, 100}, 90, 30, 86, 0.75);
    crystal(c, {52, 100}, 60, 24, 62, 0.7);
    const Shape tub = polygon({{-84, 34}, {84, 34}, {100, 118}, {-100, 118}});
    body(c, tub, 0.55, 0.95, 4.0);
    body(c, rect(-106, 112, 106, 124, 3.0), 0.78, 1.0, 2.0);
    for (double x : {-60.0, -20.0, 20.0, 60.0}) c.shade(rect(x - 1, 40, x + 1, 110), 0.4);
    for (double x : {-76.0, 76.0}) {
        // 84 is the tub's height, from y 34 to 118, so the factor moves the rivets outward with
        // the slanting wall: 76 becomes 70.4 at y 52 and 75.6 at y 100.
        for (double y : {52.0, 76.0, 100.0}) c.fill(circle({x * (0.9 + (y - 34) / 84 * 0.12), y}, 2.4), 0.95);
    }
    for (double x : {-56.0, 56.0}) {
        body(c, circle({x, 24}, 20), 0.5, 0.9, 3.0);
        body(c, circle({x, 24}, 7), 0.85, 1.0, 2.0);
        // Six spokes run from the hub's radius of 7 to 17, inside the wheel's 20. The strict a <
        // 360 keeps a seventh from landing on the first.
        for (double a = 0; a < 360; a += 60) c.fill(segment(polar({x, 24}, 7, a), polar({x, 24}, 17, a), 1.4), 0.75);
    }
    lamp(c, {96, 138}, 5.0, 14.0, 0.6);
    c.fill(segment({96, 124}, {96, 134}, 1.5), 0.8);
    ground_haze(c, 60, 0.8);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite hanging_crystal() {
    Canvas c(130, 240);
    // A single long crystal on a stub of rock: upright on the ground, or turned over under a ceiling.
    crystal(c, {0, 18}, 210, 54, 90, 0.7);
    crystal(c, {-26, 18}, 80, 22, 116, 0.6);
    crystal(c, {26, 18}, 100, 24, 70, 0.6);
    body(c, rock(-50, 50, 24), 0.42, 0.7, 2.0);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite gem() {
    Canvas c(220, 230);
    // A cut gem: table, crown facets and the pavilion to its point, ringed by sparkles.
    const std::vector<Vec> outline = {{-62, 150}, {-36, 176}, {36, 176}, {62, 150}, {0, 48}};
    const Shape g = polygon(outline);
    glass(c, g, 0.1);
    c.neon(shell(g, 2.8), 16.0, 0.5);
    c.neon(segment({-62, 150}, {62, 150}, 1.6), 8.0, 0.3);
    // These lines reuse the outline's levels: 176 for the table, 150 for the widest part and (0,
    // 48) for the point. If the outline moves, these pairs have to move with it.
    for (const auto& [a, b] : std::vector<std::pair<Vec, Vec>>{{{-36, 176}, {-18, 150}}, {{36, 176}, {18, 150}},
                                                               {{-18, 150}, {0, 176}}, {{18, 150}, {0, 176}},
                                                               {{-18, 150}, {0, 48}}, {{18, 150}, {0, 48}},
                                                               {{-62, 150}, {0, 48}}}) {
        c.neon(segment(a, b, 1.2), 6.0, 0.25);
    }
    sparkle(c, {70, 190}, 16.0, 0.9);
    sparkle(c, {-76, 92}, 11.0, 0.7);
    sparkle(c, {44, 70}, 8.0, 0.6);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite lantern() {
    Canvas c(160, 220);
    // A miner's lantern: hook, cap, cage bars round a bright flame.
    const Vec o{0, 100};
    c.glow(circle(o, 26), 54.0, 0.45);
    c.fill(ellipse(o, 14, 22), 1.0);
    c.neon(ring({0, 184}, 10, 2.0), 6.0, 0.3);
    c.neon(polygon({{-30, 152}, {30, 152}, {18, 170}, {-18, 170}}), 10.0, 0.4);
    c.neon(polygon({{-30, 46}, {30, 46}, {22, 36}, {-22, 36}}), 10.0, 0.4);
    // The bars lean in by a twentieth, from x 28 to 26.6, and run from y 48 to 150. That leaves a
    // gap of 2 to the base at 46 and to the cap at 152.
    for (double x : {-28.0, -10.0, 10.0, 28.0}) c.neon(segment({x, 48}, {x * 0.95, 150}, 1.6), 6.0, 0.25);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite mine_lamp() {
    Canvas c(230, 230);
    // A round lamp under a reflector hood, throwing a short fan of light below.
    const Vec o{0, 120};
    // The negative length sends the fan downward from y 106; crystal_shaft passes positive lengths
    // to send its light up.
    light_cone(c, {0, 106}, 60, 200, -90, 0.35, 30.0);
    // The hood stops 10 degrees short of level at both ends. There it is at x 55.1 and y 129.7, so
    // the bar at y 130 from -56 to 56 closes it.
    c.neon(arc(o, 56, 3.0, 10, 170), 14.0, 0.45);
    c.neon(segment({-56, 130}, {56, 130}, 2.0), 8.0, 0.3);
    c.glow(circle({0, 112}, 22), 40.0, 0.5);
    c.fill(circle({0, 112}, 18), 1.0);
    c.neon(segment({0, 176}, {0, 206}, 2.0), 6.0, 0.3);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite crystal_shaft() {
    Canvas c(446, 756);
    // A shaft of light up from a glowing vein, full of drifting motes.
    light_cone(c, {0, 40}, 90, 360, 700, 0.55, 60.0);
    light_cone(c, {0, 40}, 30, 110, 640, 0.45, 24.0);
    Rng rng(301);
    for (int i = 0; i < 26; ++i) {
        const double y = rng.range(60, 620);
        // Motes spread wider and grow dimmer with height, following the cone. At y 60 they stay
        // within 55.7 of the centre at strength 0.86; at y 620 the limit is 155.4 and the strength
        // 0.48.
        const double spread = 45 + 130 * (y / 730.0);
        sparkle(c, {rng.range(-spread, spread), y}, rng.range(4, 9), 0.4 + 0.5 * (1.0 - y / 730.0));
    }
    c.glow(ellipse({0, 40}, 60, 10), 30.0, 0.6);
    c.fill(ellipse({0, 40}, 46, 6), 1.0);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite timber_frame() {
    Canvas c(440, 440);
    // The frame of a mine tunnel: posts, a lintel, corner braces, a hanging lamp and crystals at the feet.
    auto beam = [&](const Shape& s) {
        c.fill(s, 1.0, 0.1);
        c.neon(shell(s, 1.8), 12.0, 0.4);
    };
    beam(rect(-176, 0, -146, 360, 3.0));
    beam(rect(146, 0, 176, 360, 3.0));
    beam(rect(-196, 356, 196, 390, 3.0));
    // A brace joins the post's inner edge, x -146, to the lintel's underside, y 356. Moving the
    // post or the lintel opens a gap unless these corners follow.
    beam(polygon({{-146, 300}, {-146, 280}, {-84, 356}, {-108, 356}}));
    beam(polygon({{146, 300}, {146, 280}, {84, 356}, {108, 356}}));
    c.neon(segment({0, 356}, {0, 312}, 1.4), 6.0, 0.3);
    c.glow(circle({0, 300}, 12), 36.0, 0.5);
    c.fill(circle({0, 300}, 9), 1.0);
    for (double x : {-160.0, 160.0}) {
        // One offset d shifts the foot, tilts the crystal outward and shortens it: -22, 0 and 22
        // give lengths 22, 44 and 22 at angles 112, 90 and 68.
        for (double d : {-22.0, 0.0, 22.0}) c.neon(shell(polygon(crystal_points({x + d, 0}, 44 - std::abs(d), 16, 90 - d)), 1.4), 10.0, 0.4);
    }
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite lantern_string() {
    Canvas c(448, 100);
    const Shape wire = curve({-222, 88}, {0, 30}, {222, 88}, 1.4, 40);
    c.neon(wire, 6.0, 0.3);
    for (double t : {0.2, 0.4, 0.6, 0.8}) {
        // Finds the point at t on a quadratic curve by nested lerps. The three control points must
        // equal those of wire, or the lanterns leave it. For t 0.4 the result is (-44.4, 60.16).
        const Vec p = lerp(lerp({-222, 88}, {0, 30}, t), lerp({0, 30}, {222, 88}, t), t);
        c.neon(segment(p, {p.x, p.y - 10}, 1.0), 4.0, 0.3);
        c.glow(circle({p.x, p.y - 20}, 6), 16.0, 0.5);
        c.fill(ellipse({p.x, p.y - 20}, 5, 7), 1.0);
        c.neon(segment({p.x - 6, p.y - 12}, {p.x + 6, p.y - 12}, 1.2), 4.0, 0.3);
    }
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite timber_post() {
    Canvas c(96, 384);
    const Shape post = rect(-26, 0, 26, 360, 3.0);
    body(c, post, 0.55, 0.9, 3.0);
    // The phase is ten times x, giving -120, 20 and 140, so the three grain lines don't ripple in
    // step.
    for (double x : {-12.0, 2.0, 14.0}) c.fill(polyline(sway_points(x, 6, 354, 2.0, 150, x * 10), 0.8), 0.42);
    body(c, rect(-44, 352, 44, 380, 3.0), 0.68, 1.0, 3.0);
    for (double y : {60.0, 220.0}) {
        body(c, rect(-30, y, 30, y + 22, 2.0), 0.78, 1.0, 2.0);
        c.fill(circle({-18, y + 11}, 3), 1.0);
        c.fill(circle({18, y + 11}, 3), 1.0);
    }
    ground_haze(c, 160, 0.8);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w3() {
    World w;
    w.id = "w3";
    // The palette is dereferenced at once, so world_palette has to know this id.
    w.palette = *world_palette("w3");
    w.sprites.push_back(crystal_cluster());
    w.sprites.push_back(shard_cluster());
    w.sprites.push_back(mine_cart());
    w.sprites.push_back(hanging_crystal());
    w.sprites.push_back(gem());
    w.sprites.push_back(lantern());
    w.sprites.push_back(mine_lamp());
    w.sprites.push_back(crystal_shaft());
    w.sprites.push_back(timber_frame());
    w.sprites.push_back(lantern_string());
    w.sprites.push_back(timber_post());
    // These names must match the ids given inside the sprite functions. Renaming a sprite means
    // changing it here too.
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
