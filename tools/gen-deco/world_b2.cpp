// b2, the pulsar: asteroids, radio telescopes, a lander, antenna arrays, star cores and pulsar beams.

#include "kit.h"
#include "worlds.h"

#include "base/det_math.h"
#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

Sprite asteroid() {
    // 320 px tall, drawn about its middle: the level tumbles it about that point.
    Canvas c(300, 320);
    const Vec o{0, 160};
    Rng rng(2101);
    std::vector<Vec> pts;
    // The angle strays at most 5 degrees from its 22.5 degree step, so neighbours stay at least
    // 12.5 degrees apart and the outline cannot cross itself. The largest radius, 140 plus 6 of
    // inflation, still fits the half width of 150.
    for (int i = 0; i < 16; ++i) pts.push_back(polar(o, rng.range(108, 140), i * 22.5 + rng.range(-5, 5)));
    const Shape rock = inflate(polygon(pts), 6.0);
    body(c, rock, 0.55, 0.95, 4.0);
    // A diagonal ramp, lighter toward the upper right: 0.4 where the x and y offsets from the
    // middle sum to -130, 0.55 at the middle, 0.7 from +130 on.
    c.shade_with(rock, [o](Vec p) { return 0.4 + 0.3 * std::clamp((p.y - o.y + p.x - o.x) / 260.0 + 0.5, 0.0, 1.0); });
    for (int i = 0; i < 6; ++i) {
        // The craters draw from the same generator as the outline, so one more draw in the loop
        // above would move and resize them.
        const Vec p = polar(o, rng.range(10, 90), rng.range(0, 360));
        const double r = rng.range(8, 22);
        c.shade(circle(p, r), 0.3);
        c.rim(circle({p.x + 2, p.y - 2}, r), 2.0, 0.8, 0.8);
    }
    return sprite("prop1", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite radio_telescope() {
    Canvas c(280, 330);
    body(c, polygon({{-50, 0}, {50, 0}, {16, 120}, {-16, 120}}), 0.55, 0.9, 3.0);
    c.fill(lattice({-50, 0}, {-16, 120}, {50, 0}, {16, 120}, 3, 1.6), 0.7);
    const Vec o{0, 210};
    // Subtracting a smaller ellipse set 18 higher leaves a crescent open at the top, 28 thick at
    // its lowest point (162 to 190). The whole is then tilted by -22 degrees about o.
    const Shape bowl = rotated(subtract(ellipse(o, 118, 48), ellipse({o.x, o.y + 18}, 110, 38)), -22.0, o);
    body(c, bowl, 0.68, 1.0, 3.0);
    // 68 is 90 - 22, which puts the feed on the axis of the tilted bowl. Change the tilt and this
    // angle, the strut angles and the mount's 250 below must follow.
    const Vec feed = polar(o, 84, 68);
    c.fill(segment(polar(o, 70, 160), feed, 1.8), 0.8);
    c.fill(segment(polar(o, 70, -20), feed, 1.8), 0.8);
    lamp(c, feed, 5.0, 16.0, 0.65);
    body(c, segment({0, 118}, polar(o, 24, 250), 6.0), 0.65, 1.0, 2.0);
    ground_haze(c, 110, 0.75);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite lander() {
    Canvas c(240, 250);
    // The legs come before the hull because their upper ends, at {40, 90} and its mirror, lie
    // inside it and are covered by it. Their lower ends stop at y 8, the top of the feet.
    for (double s : {-1.0, 1.0}) {
        body(c, segment({s * 40, 90}, {s * 96, 8}, 4.0), 0.62, 0.95, 2.0);
        body(c, rect(s * 96 - 18, 0, s * 96 + 18, 8, 3.0), 0.7, 1.0, 2.0);
    }
    const Shape hull = polygon({{-70, 70}, {70, 70}, {54, 200}, {-54, 200}});
    body(c, hull, 0.6, 0.95, 4.0);
    body(c, rect(-26, 200, 26, 222, 6.0), 0.7, 1.0, 3.0);
    body(c, circle({0, 140}, 34), 0.82, 1.0, 3.0);
    c.fill(circle({0, 140}, 24), 1.0);
    c.shade(circle({-6, 146}, 12), 0.8);
    for (double x : {-50.0, 50.0}) lamp(c, {x, 82}, 3.0, 10.0, 0.55);
    c.fill(segment({30, 222}, {40, 244}, 1.2), 0.8);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite antenna_array() {
    Canvas c(210, 350);
    body(c, rect(-5, 0, 5, 320, 2.0), 0.65, 1.0, 2.0);
    body(c, rect(-26, 0, 26, 12, 3.0), 0.7, 1.0, 2.0);
    for (int k = 0; k < 4; ++k) {
        // The crossbars sit at 120, 176, 232 and 288 and shrink from 74 to 38 half width. The rods
        // reach 16 above and below, so the 56 step keeps the rows apart.
        const double y = 120 + k * 56.0, hw = 74 - k * 12.0;
        body(c, rect(-hw, y - 3, hw, y + 3, 1.5), 0.75, 1.0, 1.5);
        for (double x = -hw + 8; x <= hw - 8; x += 16) c.fill(segment({x, y - 16}, {x, y + 16}, 1.3), 0.8);
    }
    lamp(c, {0, 326}, 4.0, 14.0, 0.65);
    ground_haze(c, 140, 0.75);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite star_core() {
    // 230 px tall with the star in its middle: the pulsar's beams meet there.
    Canvas c(230, 230);
    const Vec o{0, 115};
    c.glow(circle(o, 20), 70.0, 0.55);
    for (int i = 0; i < 3; ++i) {
        const double a = i * 60.0;
        // Each segment runs through the star from tip to tip, so three of them at 0, 60 and 120
        // degrees make six rays. The distance over 100 goes from 0 at the star to 1 at a tip.
        const Vec p = polar(o, 100, a), q = polar(o, 100, a + 180);
        c.fill_with(segment(p, q, 2.0), [o](Vec v) {
            const double d = std::sqrt((v.x - o.x) * (v.x - o.x) + (v.y - o.y) * (v.y - o.y));
            return falloff(d / 100.0);
        }, 1.0);
    }
    c.fill(circle(o, 16), 1.0);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite ringed_planet() {
    Canvas c(220, 200);
    const Vec o{0, 100};
    glass(c, circle(o, 46), 0.16);
    c.neon(ring(o, 46, 2.4), 12.0, 0.45);
    const Shape band = rotated(shell(ellipse(o, 92, 22), 2.0), -14.0, o);
    // Takes the upper half of a disc out of the ring, so that the far side passes behind the
    // planet and the near side crosses in front. The disc is 2 wider than the planet to leave a
    // small gap, and it shares the ring's tilt so the cut follows the ring's long axis.
    c.neon(subtract(band, rotated(intersect(circle(o, 48), rect(-100, o.y, 100, o.y + 60)), -14.0, o)), 10.0, 0.45);
    c.neon(arc(o, 30, 1.4, 110, 160), 6.0, 0.3);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite comet() {
    Canvas c(240, 150);
    const Vec head{70, 80};
    // The tail spreads from 28 tall at the head to 60 at x -110. Its brightness runs the other
    // way: 0.5 at the head, 0.25 at x -20, 0 at the far end.
    c.fill_with(polygon({{head.x, head.y + 14}, {head.x, head.y - 14}, {-110, head.y - 40}, {-110, head.y + 20}}),
                [head](Vec p) { return 0.5 * std::clamp((p.x + 110.0) / (head.x + 110.0), 0.0, 1.0); }, 1.0);
    for (int i = 0; i < 3; ++i) c.fill_with(segment(head, {-100.0, head.y - 30 + i * 20.0}, 1.2), [head](Vec p) {
        return 0.8 * std::clamp((p.x + 110.0) / (head.x + 110.0), 0.0, 1.0);
    }, 1.0);
    c.glow(circle(head, 12), 24.0, 0.7);
    c.fill(circle(head, 10), 1.0);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite pulsar_beam() {
    // A narrow beam thrown up from the star at its foot, brightest there.
    Canvas c(446, 756);
    light_cone(c, {0, 30}, 30, 220, 720, 0.7, 40.0);
    // The bright core inside the cone: 10 wide at the star and 28 at y 730, where its brightness
    // has dropped from 0.9 to 0.
    c.fill_with(polygon({{-5, 30}, {5, 30}, {14, 730}, {-14, 730}}), [](Vec p) {
        return 0.9 * (1.0 - std::clamp((p.y - 30.0) / 700.0, 0.0, 1.0));
    }, 1.0);
    c.glow(circle({0, 30}, 10), 30.0, 0.7);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite orbit_arch() {
    Canvas c(440, 450);
    const Vec o{0, 190};
    // The posts meet the arc's ends at {-180, 190} and {180, 190}. Joined into one shape first,
    // the outline is lit once and the joints get no second glow.
    c.neon(unite(arc(o, 180, 3.0, 0, 180), unite(segment({-180, 12}, {-180, 190}, 3.0), segment({180, 12}, {180, 190}, 3.0))),
           18.0, 0.5);
    const Vec orbit{0, 300};
    c.neon(rotated(shell(ellipse(orbit, 196, 40), 1.4), -8.0, orbit), 8.0, 0.3);
    // A moon on the orbit, a little past its left end.
    const Vec on_orbit{196 * det_cos(det_radians(200.0)), 40 * det_sin(det_radians(200.0))};
    const double tilt = det_radians(-8.0);
    // Turns the point on the flat ellipse by the tilt and then moves it to the orbit's centre,
    // giving about {-184, 312}. The radii 196 and 40 and the -8 degrees repeat those of the orbit
    // drawn above and must stay equal to them.
    const Vec moon{orbit.x + on_orbit.x * det_cos(tilt) - on_orbit.y * det_sin(tilt),
                   orbit.y + on_orbit.x * det_sin(tilt) + on_orbit.y * det_cos(tilt)};
    c.glow(circle(moon, 10), 24.0, 0.6);
    c.fill(circle(moon, 8), 1.0);
    // 370 is the crown of the arch, 190 + 180.
    c.glow(circle({0, 370}, 16), 34.0, 0.5);
    c.fill(circle({0, 370}, 14), 1.0);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite warp_streaks() {
    Canvas c(448, 96);
    Rng rng(2102);
    for (int i = 0; i < 9; ++i) {
        // A streak ends at 200 at the furthest, where the 24 wide fade at the right end of the
        // strip begins.
        const double y = 16 + i * 8.0, x0 = rng.range(-200, 40), len = rng.range(60, 160);
        c.fill_with(segment({x0, y}, {x0 + len, y}, 1.0), [x0, len](Vec p) { return std::clamp((p.x - x0) / len, 0.0, 1.0); }, 1.0);
        c.glow(circle({x0 + len, y}, 1.6), 5.0, 0.6);
    }
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite truss() {
    Canvas c(96, 384);
    lattice_column(c, 32, 8, 8, 1.8);
    for (double y : {96.0, 288.0}) lamp(c, {-28, y}, 2.6, 9.0, 0.55);
    return sprite("pillar", std::move(c), Blend::NORMAL, BOTTOM_EDGE | TOP_EDGE);
}

}  // namespace

World build_b2() {
    World w;
    w.id = "b2";
    // The lookup result is dereferenced at once, so a palette must exist under this id.
    w.palette = *world_palette("b2");
    w.sprites.push_back(asteroid());
    w.sprites.push_back(radio_telescope());
    w.sprites.push_back(lander());
    w.sprites.push_back(antenna_array());
    w.sprites.push_back(star_core());
    w.sprites.push_back(ringed_planet());
    w.sprites.push_back(comet());
    w.sprites.push_back(pulsar_beam());
    w.sprites.push_back(orbit_arch());
    w.sprites.push_back(warp_streaks());
    w.sprites.push_back(truss());
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
