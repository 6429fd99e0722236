// b1, hyper wave: equaliser towers, speaker stacks, neon palms, grid pyramids, synth suns and lasers.

#include "kit.h"
#include "worlds.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

Sprite eq_tower() {
    Canvas c(200, 384);
    // Three meter columns of stacked bars, the upper bars lit as a level peak.
    for (int col = 0; col < 3; ++col) {
        const double x = -54 + col * 54.0;
        // Evaluates as (col * 3) % 5, so the lit peak starts at bar 8, 11 and 9 in the three
        // columns. Six lit bars from 11 end on 16, the last of the 17.
        const int lit_from = 8 + col * 3 % 5;
        body(c, rect(x - 24, 0, x + 24, 372, 4.0), 0.4, 0.8, 3.0);
        for (int k = 0; k < 17; ++k) {
            const double y = 12 + k * 21.0;
            const Shape bar = rect(x - 18, y, x + 18, y + 14, 3.0);
            if (k >= lit_from && k < lit_from + 6) {
                c.fill(bar, 1.0);
            } else {
                c.shade(bar, 0.62);
            }
        }
    }
    ground_haze(c, 150, 0.75);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite speakers() {
    Canvas c(210, 270);
    // Draws from back to front: box, cone, dark centre, bright cap, thin ring. The radii are
    // fractions of r, so the arguments alone resize a cabinet.
    auto cabinet = [&](double y0, double h, double r) {
        body(c, rect(-80, y0, 80, y0 + h, 6.0), 0.5, 0.9, 3.0);
        const Vec o{0, y0 + h / 2};
        body(c, circle(o, r), 0.7, 1.0, 3.0);
        c.shade(circle(o, r * 0.62), 0.35);
        c.fill(circle(o, r * 0.22), 1.0);
        c.fill(ring(o, r * 0.8, 1.2), 1.0, 0.7);
    };
    cabinet(0, 130, 52);
    cabinet(134, 100, 38);
    for (double x : {-60.0, 60.0}) lamp(c, {x, 246}, 3.0, 10.0, 0.55);
    ground_haze(c, 100, 0.8);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite neon_palm() {
    Canvas c(300, 360);
    const Vec top{18, 280};
    body(c, curve({-10, 0}, {-16, 160}, top, 8.0), 0.6, 0.95, 2.0);
    for (int k = 1; k < 10; ++k) {
        const double t = k / 10.0;
        // Evaluates the quadratic curve of the trunk's own three points, so the rings follow its
        // bend: t = 0.5 gives {-6, 150}. If a trunk point moves, these copies must move too.
        const Vec p = lerp(lerp({-10, 0}, {-16, 160}, t), lerp({-16, 160}, top, t), t);
        c.shade(segment({p.x - 8, p.y}, {p.x + 8, p.y + 4}, 1.2), 0.95);
    }
    for (int i = 0; i < 7; ++i) {
        const double a = 10 + i * 26.7;
        const Vec dir = polar({0, 0}, 1.0, a);
        // The control point lies above the crown and the tip is pulled 50 down, so a frond rises
        // and then droops. For i = 0 the tip lands near {134, 237}, inside the half width of 150.
        const Vec ctrl{top.x + 60 * dir.x, top.y + 24 + 30 * dir.y};
        const Vec end{top.x + 118 * dir.x, top.y - 50 + 40 * dir.y};
        const Shape frond = curve(top, ctrl, end, 5.0);
        body(c, frond, 0.66, 1.0, 1.5);
    }
    ground_haze(c, 120, 0.8);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite grid_pyramid() {
    Canvas c(300, 230);
    const Vec apex{0, 200};
    const Shape p = polygon({{-140, 0}, {140, 0}, apex});
    body(c, p, 0.42, 0.95, 3.0);
    for (int i = 1; i < 7; ++i) {
        // Leaves out 0 and 1, where lines would fall on the base, the sides or the apex. At t =
        // 3/7 the level line sits at y 86 and ends at x -80 and 80, on the sloping sides.
        const double t = i / 7.0;
        c.fill(segment(lerp({-140, 0}, apex, t), lerp({140, 0}, apex, t), 1.2), 0.95);
        c.fill(segment({-140 + 280 * t, 0}, apex, 1.2), 0.95);
    }
    lamp(c, apex, 4.0, 16.0, 0.6);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite triangle_sign() {
    Canvas c(220, 230);
    const Vec o{0, 100};
    const Shape t = polygon({{0, 196}, {86, 46}, {-86, 46}});
    glass(c, t, 0.08);
    c.neon(shell(t, 3.0), 16.0, 0.5);
    c.neon(shell(polygon({{0, 160}, {54, 66}, {-54, 66}}), 1.4), 8.0, 0.3);
    c.neon(segment({-96, o.y - 60}, {96, o.y - 60}, 1.2), 6.0, 0.25);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite synth_sun() {
    Canvas c(210, 210);
    const Vec o{0, 105};
    const Shape disc = circle(o, 74);
    c.glow(disc, 22.0, 0.35);
    c.fill(disc, 1.0, 0.85);
    // The horizontal slots that thicken toward the bottom.
    for (int i = 0; i < 6; ++i) {
        // The first slot is 2.4 tall at y 99, the last 11.4 tall at y 39. They are cut after the
        // glow and the fill so that they open both.
        const double y = o.y - 6 - i * 12.0, h = 1.2 + i * 0.9;
        c.cut(rect(-80, y - h, 80, y + h));
    }
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite wave_sign() {
    Canvas c(230, 170);
    const Shape frame = rect(-92, 30, 92, 140, 24.0);
    glass(c, frame, 0.08);
    c.neon(shell(frame, 2.6), 14.0, 0.5);
    c.neon(polyline(wave_points(-70, 70, 85, 26, 70, 0), 3.0), 12.0, 0.5);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite laser_fan() {
    Canvas c(446, 756);
    for (int i = -4; i <= 4; ++i) {
        const Vec far = polar({0, 24}, 720, 90 + i * 6.5);
        // Brightness follows height, not distance along the beam, so the nine beams dim level with
        // one another, from about 0.87 at y 24 to 0 at y 740.
        c.fill_with(segment({0, 24}, far, 2.2), [](Vec p) { return 0.9 * (1.0 - std::clamp(p.y / 740.0, 0.0, 1.0)); }, 1.0);
        c.glow(segment({0, 24}, far, 1.0), 10.0, 0.18);
    }
    // The outermost beams lean 26 degrees and run past the side of the canvas. Full strength holds
    // up to x 182 and falls to zero at 222, which hides the cut ends.
    c.fade_with([](Vec p) { return std::min(1.0, (222.0 - std::abs(p.x)) / 40.0); });
    c.glow(circle({0, 24}, 8), 24.0, 0.7);
    c.fill(circle({0, 24}, 6), 1.0);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite tri_gate() {
    Canvas c(440, 450);
    const Shape outer = polygon({{-186, 10}, {0, 426}, {186, 10}});
    const Shape inner = polygon({{-150, 10}, {0, 370}, {150, 10}});
    c.neon(shell(outer, 3.0), 18.0, 0.5);
    c.neon(shell(inner, 1.5), 10.0, 0.3);
    // Trims what the lower edges of both triangles, at y 10, spill below y 8, so it has to follow
    // the two tubes.
    c.cut(rect(-170, -10, 170, 8));
    for (int i = 1; i < 5; ++i) {
        const double t = i / 5.0;
        c.neon(segment(lerp({-186, 10}, {0, 426}, t), lerp({-150, 10}, {0, 370}, t), 1.2), 5.0, 0.3);
        c.neon(segment(lerp({186, 10}, {0, 426}, t), lerp({150, 10}, {0, 370}, t), 1.2), 5.0, 0.3);
    }
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite sine_strip() {
    Canvas c(448, 96);
    c.neon(polyline(wave_points(-222, 222, 48, 22, 112, 0), 2.0), 10.0, 0.4);
    c.neon(polyline(wave_points(-222, 222, 48, 12, 112, 180), 1.0), 6.0, 0.25);
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite neon_column() {
    Canvas c(96, 384);
    body(c, rect(-24, 0, 24, 372, 5.0), 0.45, 0.9, 3.0);
    // The bands start at 30, 78 and so on up to 366; the eighth ends at 372, flush with the top of
    // the column.
    for (double y = 30; y < 372; y += 48) c.fill(rect(-24, y, 24, y + 6, 2.0), 1.0);
    c.fill(rect(-3, 8, 3, 364, 2.0), 0.9);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_b1() {
    World w;
    w.id = "b1";
    w.palette = *world_palette("b1");
    w.sprites.push_back(eq_tower());
    w.sprites.push_back(speakers());
    w.sprites.push_back(neon_palm());
    w.sprites.push_back(grid_pyramid());
    w.sprites.push_back(triangle_sign());
    w.sprites.push_back(synth_sun());
    w.sprites.push_back(wave_sign());
    w.sprites.push_back(laser_fan());
    w.sprites.push_back(tri_gate());
    w.sprites.push_back(sine_strip());
    w.sprites.push_back(neon_column());
    // These strings must match the names the sprite functions above pass to sprite(). The pillar
    // is in the sprite list but has no role here.
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
