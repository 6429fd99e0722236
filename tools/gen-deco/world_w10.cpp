// w10, the storm front: clouds, turbine rotors, lightning-rod towers, wind-bent trees, bolts and rain.

#include "kit.h"
#include "worlds.h"

#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

Sprite cloud() {
    Canvas c(300, 190);
    const Shape puffs = unite({circle({-80, 70}, 46), circle({-20, 100}, 62), circle({50, 90}, 54), circle({100, 62}, 38),
                               rect(-120, 26, 130, 70, 26.0)});
    body(c, puffs, 0.62, 0.95, 5.0);
    // The shade rises from 0.4 at the flat base to 0.8 near the tops: y 86 gives 0.4 + 0.4 * 0.5 =
    // 0.6. The clamp works at both ends, since the puffs reach from y 24 to y 162 while the ramp
    // covers 26 to 146.
    c.shade_with(puffs, [](Vec p) { return 0.4 + 0.4 * std::clamp((p.y - 26.0) / 120.0, 0.0, 1.0); });
    c.fill(polyline({{-10, 40}, {4, 58}, {-6, 62}, {10, 84}}, 1.8), 1.0);
    return sprite("prop1", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite rotor() {
    // A turbine rotor, square and centred: the level spins it about its middle. Two-fold symmetric, so
    // its half turns read as continuous spinning.
    Canvas c(552, 552);
    // Half of the 552 px canvas, so the hub sits in the middle. The blade tips at radius 258 stay
    // 18 px inside the border at any angle.
    const Vec o{0, 276};
    for (int i = 0; i < 4; ++i) {
        const double a = 20 + i * 90.0;
        // Angles are in degrees: a takes 20, 110, 200 and 290. The root spans 40 degrees, from a -
        // 16 to a + 24, and the trailing edge swings wider than the leading one, so the blade has
        // a direction of turn.
        const Vec tip = polar(o, 258, a), root_a = polar(o, 30, a - 16), root_b = polar(o, 30, a + 24);
        const Vec lead = polar(o, 120, a - 5), trail = polar(o, 140, a + 11);
        body(c, polygon({root_a, lead, tip, trail, root_b}), 0.62, 0.95, 3.0);
        c.shade(polygon({polar(o, 40, a), tip, trail, root_b}), 0.78);
    }
    // The hub goes on after the blades, so its radius of 36 covers their roots at radius 30.
    body(c, circle(o, 36), 0.75, 1.0, 4.0);
    c.shade(circle(o, 14), 0.3);
    lamp(c, o, 5.0, 12.0, 0.5);
    return sprite("prop2", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite rod_tower() {
    Canvas c(200, 410);
    body(c, unite(segment({-50, 0}, {-10, 300}, 4.0), segment({50, 0}, {10, 300}, 4.0)), 0.65, 1.0, 2.0);
    // The bracing takes the same four end points as the two legs, so it meets them at both ends; a
    // leg that moves has to move here too.
    c.fill(lattice({-50, 0}, {-10, 300}, {50, 0}, {10, 300}, 6, 1.8), 0.58);
    // The platform is drawn over the leg tops at y 300, and its upper side at 306 is where the rod
    // starts.
    body(c, rect(-30, 296, 30, 306, 2.0), 0.78, 1.0, 2.0);
    body(c, segment({0, 306}, {0, 380}, 2.6), 0.8, 1.0, 1.5);
    for (double y : {330.0, 350.0}) c.fill(ellipse({0, y}, 10, 3), 0.85);
    // The spark starts 4 px above the rod's end at 380, and its highest point, 406, just fits the
    // 410 px canvas.
    c.fill(polyline({{0, 384}, {-10, 394}, {4, 396}, {-6, 406}}, 1.2), 1.0);
    c.glow(circle({0, 384}, 4), 14.0, 0.6);
    ground_haze(c, 160, 0.75);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite bent_tree() {
    Canvas c(270, 310);
    // A tree bent by the wind, its bare branches streaming to one side.
    const std::vector<Vec> trunk = {{-40, 0}, {-34, 70}, {-10, 150}, {30, 210}};
    // The trunk tapers by segment: 11, 8, then 5.
    for (size_t i = 1; i < trunk.size(); ++i) body(c, segment(trunk[i - 1], trunk[i], 14 - i * 3.0), 0.55, 0.9, 2.0);
    // The fixed seed repeats the same tree on each run. A draw added or removed in the loop shifts
    // the later ones and so changes the later branches.
    Rng rng(1001);
    for (int i = 0; i < 9; ++i) {
        // Branches take turns on the trunk: i % 3 of 0 starts between points 1 and 2, and 1
        // between points 2 and 3. For 2 the min holds the second index at 3, so both ends are the
        // same point and the branch grows from the tip.
        const Vec from = lerp(trunk[1 + i % 3], trunk[std::min<size_t>(3, 2 + i % 3)], rng.range(0.2, 0.9));
        // The x offset is at least 50, so no branch points into the wind. Braces evaluate left to
        // right, which keeps the x draw ahead of the y draw.
        const Vec to{from.x + rng.range(50, 84), from.y + rng.range(-10, 50)};
        body(c, curve(from, {lerp(from, to, 0.5).x, from.y + 30}, to, 2.6 - i * 0.15), 0.58, 0.9, 1.0);
    }
    // The mound is drawn last to cover the foot of the trunk at y 0; its lower half falls below
    // the canvas.
    body(c, ellipse({-30, 0}, 60, 12), 0.5, 0.8, 2.0);
    ground_haze(c, 120, 0.75);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite bolt() {
    Canvas c(170, 264);
    const Shape b = polygon({{20, 224}, {-44, 124}, {-6, 124}, {-30, 36}, {46, 142}, {6, 142}, {38, 224}});
    c.glow(b, 30.0, 0.5);
    c.fill(b, 1.0, 0.5);
    c.neon(shell(b, 2.2), 10.0, 0.5);
    // A thin tail carries on from the polygon's lowest point, (-30, 36), so both must move
    // together.
    c.neon(polyline({{-30, 36}, {-40, 20}}, 1.4), 4.0, 0.3);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite storm_sign() {
    Canvas c(210, 190);
    const Shape tri = polygon({{0, 166}, {84, 26}, {-84, 26}});
    glass(c, tri, 0.1);
    // The outline is shrunk by 4 before it is turned into a shell, so the tube lies inside the
    // edge of the glass.
    c.neon(shell(inflate(tri, -4.0), 3.0), 14.0, 0.5);
    c.neon(segment({0, 124}, {0, 74}, 5.0), 10.0, 0.5);
    c.neon(circle({0, 54}, 5.5), 10.0, 0.5);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite swirl() {
    Canvas c(230, 230);
    const Vec o{0, 115};
    std::vector<Vec> spiral;
    // Points are 11 degrees apart and the radius grows from 8 to 92 over 880 degrees, nearly two
    // and a half turns. That leaves 23 px to the border for the glow.
    for (int i = 0; i <= 80; ++i) spiral.push_back(polar(o, 8 + i * 1.05, i * 11.0));
    c.neon(polyline(spiral, 2.6), 12.0, 0.45);
    std::vector<Vec> spiral2;
    // The second arm starts on the opposite side, at 180 degrees, and ends at radius 86, inside
    // the first one's 92.
    for (int i = 0; i <= 60; ++i) spiral2.push_back(polar(o, 14 + i * 1.2, 180 + i * 11.0));
    c.neon(polyline(spiral2, 1.4), 8.0, 0.3);
    c.glow(circle(o, 6), 16.0, 0.6);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite storm_beam() {
    Canvas c(446, 756);
    // A searchlight raking the storm, rain slanting through it.
    light_cone(c, {0, 16}, 50, 360, 730, 0.55, 50.0);
    Rng rng(1002);
    for (int i = 0; i < 40; ++i) {
        const double y = rng.range(60, 700);
        // The range for x widens with height as the cone does: about 44 to each side at y 60 and
        // 193 at y 700.
        const double spread = 30 + 170 * (y / 730.0);
        const double x = rng.range(-spread, spread);
        // The shade depends on the streak's start height and not on the point, so a streak has one
        // brightness: about 0.55 at y 60, almost nothing at y 700.
        c.fill_with(segment({x, y}, {x - 8, y - 26}, 1.0), [y](Vec) { return 0.6 * (1.0 - y / 730.0); }, 1.0);
    }
    c.glow(ellipse({0, 18}, 30, 7), 20.0, 0.7);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite gantry() {
    Canvas c(440, 450);
    // A power-line gantry over the track: lattice legs and a lattice beam, insulators hanging from it.
    auto truss = [&](Vec a0, Vec a1, Vec b0, Vec b1, int bays) {
        c.neon(unite(segment(a0, a1, 2.2), segment(b0, b1, 2.2)), 10.0, 0.4);
        c.neon(lattice(a0, a1, b0, b1, bays, 1.0), 5.0, 0.25);
    };
    // Each leg narrows from 36 px at the foot to 20 at the top, where it meets the beam's lower
    // chord at y 380.
    truss({-186, 10}, {-176, 380}, {-150, 10}, {-156, 380}, 9);
    truss({150, 10}, {156, 380}, {186, 10}, {176, 380}, 9);
    truss({-200, 380}, {200, 380}, {-200, 410}, {200, 410}, 10);
    for (double x : {-90.0, 0.0, 90.0}) {
        c.neon(segment({x, 380}, {x, 350}, 1.4), 5.0, 0.3);
        // Three discs at y 344, 335 and 326, below the end of the wire at 350.
        for (int k = 0; k < 3; ++k) c.neon(ellipse({x, 344 - k * 9.0}, 8, 2.4), 5.0, 0.35);
    }
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite rain() {
    // Rain: a band of slanting streaks, laid end to end across the sky or the ground.
    Canvas c(448, 96);
    Rng rng(1003);
    for (int i = 0; i < 28; ++i) {
        // Starts are 15 px apart with up to 4 px of jitter either way, so streaks never swap
        // places. The lower end, y - len, lies between 4 and 52, inside the canvas.
        const double x = -200 + i * 15.0 + rng.range(-4, 4), y = rng.range(56, 86), len = rng.range(34, 52);
        const Shape streak = segment({x, y}, {x - len * 0.3, y - len}, 1.1);
        // Brightness climbs along the streak from 0.25 at its lower end to 0.85 at its upper end.
        // Both y and len are captured by value for this streak.
        c.fill_with(streak, [y, len](Vec p) { return 0.25 + 0.6 * std::clamp((p.y - (y - len)) / len, 0.0, 1.0); }, 1.0);
    }
    fade_ends(c, 16.0);
    // This fade works on height: zero up to y 2 and from y 94, full between 12 and 84. It keeps
    // streaks and their light from being cut off hard at the band's upper and lower borders.
    c.fade_with([](Vec p) { return std::clamp(std::min(p.y - 2.0, 94.0 - p.y) / 10.0, 0.0, 1.0); });
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite pole() {
    Canvas c(96, 384);
    body(c, rect(-8, 0, 8, 364, 3.0), 0.6, 0.95, 2.0);
    for (double y : {290.0, 334.0}) {
        body(c, rect(-40, y, 40, y + 8, 2.0), 0.75, 1.0, 2.0);
        for (double x : {-32.0, 32.0}) {
            // Two insulator discs stand above each arm end: for the arm at 290, whose top is 298,
            // they sit at 304 and 312.
            for (int k = 0; k < 2; ++k) body(c, ellipse({x, y + 14 + k * 8.0}, 6, 2.5), 0.85, 1.0, 1.0);
        }
    }
    c.fill(segment({0, 364}, {0, 374}, 1.5), 0.9);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w10() {
    World w;
    w.id = "w10";
    // The result is dereferenced at once, so world_palette has to know this id.
    w.palette = *world_palette("w10");
    // The roles further down refer to sprites by the names given in the functions above, such as
    // "prop3"; renaming one means changing both places.
    w.sprites.push_back(cloud());
    w.sprites.push_back(rotor());
    w.sprites.push_back(rod_tower());
    w.sprites.push_back(bent_tree());
    w.sprites.push_back(bolt());
    w.sprites.push_back(storm_sign());
    w.sprites.push_back(swirl());
    w.sprites.push_back(storm_beam());
    w.sprites.push_back(gantry());
    w.sprites.push_back(rain());
    w.sprites.push_back(pole());
    // The cloud and the rotor float (the rotor is drawn about its centre for spinning), and a bolt
    // standing still in the sky would look wrong: the scatter uses the grounded pieces.
    w.roles = Roles{{"prop3", "prop4", "pillar"}, {"sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
