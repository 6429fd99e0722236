// w6, clockwork: gears, a clock tower, signal posts, boilers, bulbs, cogs, a pendulum and brass arches.

#include "kit.h"
#include "worlds.h"

#include <cmath>

namespace quenlark::gen {
namespace {

// The drawings measure from the canvas's bottom centre: x is negative to the left, y grows
// upwards, and angles are degrees turning anticlockwise from the right, so 90 points up. Rim,
// spokes, hub and rivets share the centre o. The largest radius, 172, leaves 8 px inside the 180
// px half width.
Sprite gear() {
    // Square, with the gear centred at half its height: the level turns it about that point.
    Canvas c(360, 360);
    const Vec o{0, 180};
    const Shape wheel = subtract(polygon(gear_points(o, 14, 150, 172, 0)), circle(o, 112));
    body(c, wheel, 0.62, 1.0, 4.0);
    // One spoke is drawn upright and turned about o in 60 degree steps. Its length of 116 passes
    // the 112 px hole by 4 px, so the end sinks into the rim without a gap; the hub comes later
    // and covers the inner ends.
    for (int i = 0; i < 6; ++i) body(c, rotated(rect(-9, o.y, 9, o.y + 116, 4.0), i * 60.0, o), 0.58, 0.95, 3.0);
    body(c, circle(o, 34), 0.7, 1.0, 4.0);
    c.shade(circle(o, 12), 0.3);
    // The rivets are as many as the teeth, 25.714 degrees apart, and 12.857 is half a step. Radius
    // 130 keeps them on the rim, which starts at 112.
    for (int i = 0; i < 14; ++i) c.fill(circle(polar(o, 130, i * 360.0 / 14 + 12.857), 3.0), 0.95);
    return sprite("prop1", std::move(c), Blend::NORMAL, NO_EDGE);
}

Sprite clock_tower() {
    Canvas c(230, 410);
    body(c, rect(-60, 0, 60, 300, 3.0), 0.55, 0.9, 3.0);
    windows(c, {-40, 30, 40, 170}, 3, 5, 10.0, 61, 0.5);
    body(c, polygon({{-74, 296}, {74, 296}, {0, 392}}), 0.66, 1.0, 3.0);
    // The eave is drawn after the wall and roof to cover their joint: the roof starts at 296, the
    // wall ends at 300, and the eave spans 292 to 302.
    body(c, rect(-70, 292, 70, 302, 2.0), 0.8, 1.0, 2.0);
    const Vec o{0, 236};
    body(c, circle(o, 46), 0.8, 1.0, 3.0);
    c.shade(circle(o, 38), 0.3);
    for (int i = 0; i < 12; ++i) c.fill(segment(polar(o, 30, i * 30.0), polar(o, 36, i * 30.0), 1.6), 1.0);
    c.fill(segment(o, polar(o, 26, 60), 2.4), 1.0);
    c.fill(segment(o, polar(o, 18, 160), 3.0), 1.0);
    lamp(c, {0, 396}, 3.5, 12.0, 0.6);
    ground_haze(c, 160, 0.75);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite signal_post() {
    // 384 px tall: the chart hangs a cog sign just above its top.
    Canvas c(150, 400);
    body(c, polygon({{-22, 0}, {22, 0}, {12, 30}, {-12, 30}}), 0.7, 1.0, 2.0);
    body(c, rect(-6, 28, 6, 360, 2.0), 0.62, 0.95, 2.0);
    for (double y : {110.0, 230.0}) body(c, rect(-11, y, 11, y + 10, 3.0), 0.8, 1.0, 2.0);
    body(c, rect(-48, 330, 48, 338, 2.0), 0.75, 1.0, 2.0);
    c.fill(curve({-44, 330}, {-20, 300}, {-6, 300}, 1.6), 0.7);
    c.fill(curve({44, 330}, {20, 300}, {6, 300}, 1.6), 0.7);
    for (double x : {-44.0, 44.0}) {
        c.fill(segment({x, 330}, {x, 318}, 1.2), 0.8);
        lamp(c, {x, 312}, 5.0, 14.0, 0.6);
    }
    body(c, polygon({{-14, 360}, {14, 360}, {8, 378}, {-8, 378}}), 0.8, 1.0, 2.0);
    lamp(c, {0, 384}, 3.0, 10.0, 0.5);
    ground_haze(c, 150, 0.75);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite boiler() {
    Canvas c(280, 280);
    body(c, rect(-110, 0, 110, 14, 3.0), 0.7, 1.0, 2.0);
    // The feet rise to 44, past the drum's 40 px underside, because the drum's ends are rounded.
    // At a foot's outer corner, x 82, the drum's edge has already climbed to about 43.8, so
    // shorter feet would leave a gap there.
    for (double x : {-70.0, 70.0}) body(c, polygon({{x - 20, 14}, {x + 20, 14}, {x + 12, 44}, {x - 12, 44}}), 0.6, 0.9, 2.0);
    const Shape drum = rect(-116, 40, 116, 150, 54.0);
    body(c, drum, 0.6, 0.95, 4.0);
    c.shade_with(drum, [](Vec p) { return 0.45 + 0.3 * (p.y - 40.0) / 110.0; });
    for (double x : {-70.0, -20.0, 30.0, 80.0}) {
        for (double y = 54; y <= 136; y += 16) c.fill(circle({x, y}, 2.0), 0.9);
    }
    body(c, rect(40, 140, 70, 250, 3.0), 0.62, 1.0, 3.0);
    body(c, rect(34, 244, 76, 256, 2.0), 0.8, 1.0, 2.0);
    const Vec g{-60, 176};
    c.fill(segment({-60, 148}, {-60, 160}, 3.0), 0.7);
    body(c, circle(g, 18), 0.8, 1.0, 2.0);
    c.shade(circle(g, 13), 0.28);
    c.fill(segment(g, polar(g, 11, 40), 1.6), 1.0);
    lamp(c, {-104, 96}, 4.0, 12.0, 0.55);
    ground_haze(c, 120, 0.75);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite bulb() {
    Canvas c(170, 230);
    // An old filament bulb: glass, a glowing coil, the screw base.
    const Vec o{0, 130};
    // At y 110 the globe is about 41 px wide to either side, so the neck's corners at 36 px lie
    // inside it. Joining both shapes first gives shell() one outer line to trace, with no seam
    // across the throat.
    const Shape glass_shape = unite(circle(o, 46), polygon({{-24, 70}, {24, 70}, {36, 110}, {-36, 110}}));
    c.glow(circle(o, 30), 50.0, 0.35);
    glass(c, glass_shape, 0.12);
    c.neon(shell(glass_shape, 2.2), 12.0, 0.45);
    c.neon(polyline({{-10, 76}, {-12, 120}, {-4, 138}, {4, 124}, {10, 138}, {12, 120}, {10, 76}}, 1.8), 14.0, 0.6);
    for (int i = 0; i < 3; ++i) c.neon(segment({-20, 62 - i * 10.0}, {20, 58 - i * 10.0}, 2.2), 6.0, 0.35);
    c.neon(circle({0, 30}, 4), 6.0, 0.4);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite cog_sign() {
    Canvas c(190, 190);
    const Vec o{0, 95};
    c.neon(shell(polygon(gear_points(o, 10, 54, 68, 0)), 2.4), 14.0, 0.5);
    c.neon(ring(o, 26, 2.2), 10.0, 0.4);
    c.glow(circle(o, 8), 20.0, 0.6);
    c.fill(circle(o, 6), 1.0);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite clock_face() {
    Canvas c(230, 230);
    const Vec o{0, 115};
    glass(c, circle(o, 84), 0.08);
    c.neon(ring(o, 84, 3.0), 16.0, 0.5);
    c.neon(ring(o, 72, 1.2), 6.0, 0.3);
    for (int i = 0; i < 12; ++i) {
        // Counting down from 90 goes clockwise from twelve: i = 3 gives 0 degrees, three o'clock.
        // Quarter marks are longer and thicker but end at the same radius, 68.
        const double a = 90 - i * 30.0;
        c.neon(segment(polar(o, i % 3 == 0 ? 52 : 60, a), polar(o, 68, a), i % 3 == 0 ? 3.0 : 1.6), 8.0, 0.4);
    }
    // The long hand points at two and the short one at ten, so the face reads ten past ten.
    c.neon(segment(o, polar(o, 56, 30), 2.6), 10.0, 0.45);
    c.neon(segment(o, polar(o, 38, 150), 3.4), 10.0, 0.45);
    c.neon(circle(o, 6), 10.0, 0.5);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite pendulum() {
    // The level swings it about a pivot 8 blocks above its foot (640 px here).
    Canvas c(446, 756);
    // The numbers below depend on these two points. The rod runs from 626, the pivot ring's lower
    // edge (640 - 14), to 196, the bob's top (140 + 56), and the trail's radius of 500 is the
    // distance between the points. Moving one means changing all three.
    const Vec pivot{0, 640}, bob{0, 140};
    c.neon(ring(pivot, 14, 2.4), 12.0, 0.45);
    c.neon(segment({0, 626}, {0, 196}, 2.6), 10.0, 0.4);
    c.glow(circle(bob, 56), 70.0, 0.45);
    glass(c, circle(bob, 56), 0.25);
    c.neon(ring(bob, 56, 3.2), 16.0, 0.5);
    c.neon(ring(bob, 36, 1.6), 8.0, 0.35);
    c.glow(circle(bob, 14), 30.0, 0.7);
    // A faint trail of its swing.
    c.fill_with(arc(pivot, 500, 10, 262, 278), [](Vec p) { return 0.25 * falloff(std::abs(p.x) / 80.0); }, 1.0);
    return sprite("beam", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite brass_arch() {
    Canvas c(440, 450);
    const Vec o{0, 230};
    c.neon(unite({arc(o, 176, 3.0, 0, 180), segment({-176, 16}, {-176, 230}, 3.0), segment({176, 16}, {176, 230}, 3.0)}),
           16.0, 0.5);
    c.neon(unite({arc(o, 150, 1.6, 0, 180), segment({-150, 16}, {-150, 230}, 1.6), segment({150, 16}, {150, 230}, 1.6)}),
           10.0, 0.3);
    // The studs follow radius 163, midway between the tubes at 150 and 176. The loop leaves out 0
    // and 180 degrees, where the straight legs take over with studs at x 163 on both sides.
    for (int i = 1; i < 12; ++i) c.neon(circle(polar(o, 163, i * 15.0), 2.4), 6.0, 0.4);
    for (double y = 40; y < 230; y += 34) {
        c.neon(circle({-163, y}, 2.4), 6.0, 0.4);
        c.neon(circle({163, y}, 2.4), 6.0, 0.4);
    }
    const Vec k{0, 406};
    c.neon(shell(polygon(gear_points(k, 8, 22, 30, 0)), 1.8), 10.0, 0.45);
    c.neon(circle(k, 5), 8.0, 0.5);
    for (double x : {-176.0, 176.0}) c.neon(shell(rect(x - 20, 8, x + 20, 18, 2.0), 1.6), 8.0, 0.35);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite chain() {
    Canvas c(448, 96);
    for (int i = 0; i < 14; ++i) {
        const double x = -208 + i * 32.0;
        // Even links are seen face on, odd ones edge on. Their half lengths, 18 and 14, add up to
        // the 32 px step, so neighbours just touch: the first ends at -190, where the second
        // begins.
        if (i % 2 == 0) {
            c.neon(shell(rect(x - 18, 40, x + 18, 58, 9.0), 1.8), 8.0, 0.35);
        } else {
            c.neon(segment({x - 14, 49}, {x + 14, 49}, 2.0), 8.0, 0.35);
        }
    }
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite piston() {
    // Also laid on its side as a piston.
    Canvas c(96, 384);
    body(c, rect(-34, 0, 34, 210, 6.0), 0.58, 0.95, 4.0);
    for (double y : {20.0, 100.0, 190.0}) body(c, rect(-38, y, 38, y + 12, 3.0), 0.8, 1.0, 2.0);
    body(c, rect(-9, 210, 9, 350, 3.0), 0.82, 1.0, 2.0);
    body(c, rect(-30, 346, 30, 376, 5.0), 0.68, 1.0, 3.0);
    c.fill(circle({0, 361}, 5), 1.0);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w6() {
    World w;
    w.id = "w6";
    w.palette = *world_palette("w6");
    w.sprites.push_back(gear());
    w.sprites.push_back(clock_tower());
    w.sprites.push_back(signal_post());
    w.sprites.push_back(boiler());
    w.sprites.push_back(bulb());
    w.sprites.push_back(cog_sign());
    w.sprites.push_back(clock_face());
    w.sprites.push_back(pendulum());
    w.sprites.push_back(brass_arch());
    w.sprites.push_back(chain());
    w.sprites.push_back(piston());
    // These strings repeat the names given to sprite() above, so a rename has to be made in both
    // places. "pillar" is in the sprite list but has no role in this world.
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
