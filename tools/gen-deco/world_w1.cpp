// w1, the neon city: rooftop props, neon signs, searchlights, arches and overhead wires. The automatic
// decor of this world places these by their fixed names (no role lists).

#include "kit.h"
#include "worlds.h"

namespace quenlark::gen {
namespace {

Sprite antenna() {
    Canvas c(150, 430);
    // Lattice mast narrowing to a spire, a dish on its side and beacons on the crossbars.
    const Shape legs = unite(segment({-34, 0}, {-7, 320}, 4.0), segment({34, 0}, {7, 320}, 4.0));
    body(c, legs, 0.7, 1.0, 2.0);
    c.fill(lattice({-34, 0}, {-7, 320}, {34, 0}, {7, 320}, 7, 1.6), 0.6);
    body(c, segment({0, 300}, {0, 392}, 3.0), 0.75, 1.0, 1.5);
    for (double y : {110.0, 215.0, 300.0}) {
        const double hw = 34.0 - 27.0 * (y / 320.0) + 14.0;
        body(c, rect(-hw, y - 3, hw, y + 3, 2.0), 0.72, 1.0, 1.5);
        lamp(c, {-hw, y + 6}, 2.6, 9.0, 0.5);
        lamp(c, {hw, y + 6}, 2.6, 9.0, 0.5);
    }
    const Shape dish = subtract(ellipse({-38, 250}, 12, 26), ellipse({-30, 250}, 9, 22));
    body(c, dish, 0.7, 1.0, 2.0);
    c.fill(segment({-30, 250}, {-14, 250}, 2.0), 0.65);
    lamp(c, {0, 398}, 5.0, 22.0, 0.7);
    ground_haze(c, 300);
    return sprite("antenna", std::move(c), Blend::NORMAL);
}

Sprite water_tank() {
    Canvas c(250, 356);
    // Stilts with cross braces, a banded barrel, a cone roof and a ladder.
    for (double x : {-70.0, -24.0, 24.0, 70.0}) body(c, rect(x - 5, 0, x + 5, 126, 2.0), 0.6, 0.9, 2.0);
    c.fill(unite({segment({-70, 10}, {-24, 118}, 2.2), segment({-24, 10}, {-70, 118}, 2.2), segment({24, 10}, {70, 118}, 2.2),
                  segment({70, 10}, {24, 118}, 2.2), segment({-24, 64}, {24, 64}, 2.2)}),
           0.55);
    body(c, rect(-96, 118, 96, 128, 2.0), 0.7, 1.0, 2.0);
    const Shape barrel = rect(-84, 126, 84, 262, 10.0);
    body(c, barrel, 0.66, 1.0, 4.0);
    for (int i = 0; i < 7; ++i) {
        const double x = -72.0 + 24.0 * i;
        c.shade(rect(x - 1.0, 130, x + 1.0, 258), 0.5);
    }
    for (double y : {150.0, 196.0, 240.0}) body(c, rect(-88, y - 3, 88, y + 3, 2.0), 0.85, 1.0, 1.5);
    const Shape roof = polygon({{-96, 260}, {96, 260}, {0, 318}});
    body(c, roof, 0.74, 1.0, 3.0);
    c.fill(segment({0, 314}, {0, 332}, 2.0), 0.8);
    lamp(c, {0, 334}, 3.5, 16.0, 0.65);
    // The ladder up the side.
    c.fill(unite(segment({96, 128}, {96, 258}, 1.8), segment({108, 128}, {108, 258}, 1.8)), 0.8);
    for (double y = 140; y < 258; y += 14) c.fill(segment({96, y}, {108, y}, 1.4), 0.8);
    windows(c, {-40, 176, 40, 186}, 4, 1, 6.0, 11, 0.5);
    ground_haze(c, 200);
    return sprite("water_tank", std::move(c), Blend::NORMAL);
}

Sprite billboard() {
    Canvas c(330, 330);
    // Two trussed legs, a catwalk, the board with a sunset poster, and lamps leaning over it.
    for (double x : {-80.0, 80.0}) {
        body(c, unite(segment({x - 14, 0}, {x - 10, 146}, 4.0), segment({x + 14, 0}, {x + 10, 146}, 4.0)), 0.6, 0.9, 2.0);
        c.fill(lattice({x - 14, 0}, {x - 10, 146}, {x + 14, 0}, {x + 10, 146}, 4, 1.5), 0.55);
    }
    body(c, rect(-150, 140, 150, 150, 2.0), 0.7, 1.0, 2.0);
    for (double x = -146; x <= 146; x += 18) c.fill(segment({x, 150}, {x, 166}, 1.2), 0.75);
    c.fill(segment({-150, 166}, {150, 166}, 1.4), 0.8);
    const Shape board = rect(-146, 168, 146, 296, 4.0);
    body(c, board, 0.5, 1.0, 4.0);
    // The poster: a striped sun sinking behind a horizon, and a ribbon of light.
    const Shape sun = intersect(circle({-40, 218}, 46), rect(-90, 218, 10, 270));
    c.fill(sun, 0.95);
    for (int i = 0; i < 4; ++i) c.cut(rect(-90, 222 + i * 9.0, 10, 225 + i * 9.0), 0.8);
    c.shade(rect(-140, 190, 140, 218), 0.38);
    c.fill(curve({-130, 200}, {-10, 172}, {136, 240}, 3.0), 0.9);
    c.fill(rect(40, 248, 128, 262, 3.0), 0.85);
    c.fill(rect(40, 230, 104, 238, 2.0), 0.75);
    c.fill(rect(40, 214, 116, 222, 2.0), 0.75);
    for (double x : {-100.0, 0.0, 100.0}) {
        c.fill(segment({x, 296}, {x + 8, 314}, 2.0), 0.75);
        lamp(c, {x + 9, 316}, 4.0, 12.0, 0.5);
    }
    ground_haze(c, 160);
    return sprite("billboard", std::move(c), Blend::NORMAL);
}

Sprite pipes() {
    Canvas c(360, 270);
    // Chimney stacks of three heights, a manifold with flanges and a valve wheel.
    struct Stack {
        double x, w, h;
    };
    for (const Stack& s : {Stack{-100, 26, 200}, Stack{-56, 18, 150}, Stack{60, 34, 230}, Stack{110, 16, 130}}) {
        body(c, rect(s.x - s.w / 2, 0, s.x + s.w / 2, s.h, 3.0), 0.62, 1.0, 3.0);
        body(c, rect(s.x - s.w / 2 - 5, s.h - 8, s.x + s.w / 2 + 5, s.h, 2.0), 0.8, 1.0, 2.0);
        for (double y = 26; y < s.h - 20; y += 44) c.fill(rect(s.x - s.w / 2 - 2, y, s.x + s.w / 2 + 2, y + 4), 0.82);
    }
    body(c, rect(-134, 60, 140, 80, 10.0), 0.66, 1.0, 3.0);
    for (double x : {-78.0, 20.0, 90.0}) body(c, rect(x - 4, 56, x + 4, 84, 1.5), 0.85, 1.0, 1.0);
    body(c, unite(arc({-130, 110}, 30, 10, 180, 270), rect(-170, 110, -150, 176, 8.0)), 0.64, 1.0, 3.0);
    body(c, rect(-174, 170, -146, 178, 2.0), 0.8, 1.0, 2.0);
    const Shape wheel = ring({10, 118}, 20, 3.0);
    c.fill(segment({10, 80}, {10, 118}, 3.0), 0.7);
    body(c, wheel, 0.85, 1.0, 1.5);
    for (double a : {0.0, 60.0, 120.0}) c.fill(segment(polar({10, 118}, 20, a), polar({10, 118}, 20, a + 180), 1.6), 0.8);
    lamp(c, {60, 236}, 3.5, 14.0, 0.7);
    lamp(c, {-100, 206}, 3.0, 12.0, 0.55);
    ground_haze(c, 150);
    return sprite("pipes", std::move(c), Blend::NORMAL);
}

Sprite sign_rect() {
    Canvas c(250, 160);
    // A framed sign: a double neon border, a star and three lines of "lettering".
    const Shape frame = rect(-100, 30, 100, 130, 16.0);
    glass(c, frame, 0.08);
    c.neon(shell(frame, 2.6), 16.0, 0.5);
    c.neon(shell(inflate(frame, -9.0), 1.4), 8.0, 0.3);
    c.neon(polygon(star_points({-66, 80}, 5, 20, 8.5)), 14.0, 0.5);
    c.neon(segment({-34, 100}, {70, 100}, 4.0), 12.0, 0.45);
    c.neon(segment({-34, 80}, {44, 80}, 3.0), 10.0, 0.4);
    c.neon(segment({-34, 60}, {60, 60}, 3.0), 10.0, 0.4);
    return sprite("sign_rect", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite sign_tall() {
    Canvas c(120, 290);
    // A vertical sign of stacked glyphs.
    const Shape frame = rect(-34, 24, 34, 266, 12.0);
    glass(c, frame, 0.08);
    c.neon(shell(frame, 2.4), 14.0, 0.5);
    c.neon(ring({0, 230}, 16, 3.0), 10.0, 0.45);
    c.neon(shell(polygon({{-17, 168}, {17, 168}, {0, 198}}), 2.6), 10.0, 0.45);
    c.neon(shell(rect(-15, 114, 15, 144, 3.0), 2.6), 10.0, 0.45);
    c.neon(polyline({{-16, 88}, {0, 72}, {16, 88}}, 3.0), 10.0, 0.45);
    c.neon(polyline({{-16, 66}, {0, 50}, {16, 66}}, 3.0), 10.0, 0.45);
    return sprite("sign_tall", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite sign_round() {
    Canvas c(200, 200);
    // A round sign: ring, tick marks and a bolt.
    const Vec o{0, 100};
    glass(c, circle(o, 70), 0.08);
    c.neon(ring(o, 70, 3.0), 16.0, 0.5);
    c.neon(ring(o, 58, 1.4), 8.0, 0.3);
    for (int i = 0; i < 12; ++i) c.neon(segment(polar(o, 44, i * 30.0), polar(o, 50, i * 30.0), 1.6), 6.0, 0.3);
    c.neon(polygon({{8, 140}, {-22, 96}, {-2, 96}, {-10, 60}, {22, 108}, {2, 108}}), 14.0, 0.55);
    return sprite("sign_round", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite spot_beam() {
    Canvas c(320, 760);
    // A searchlight from the ground: a soft cone with a brighter core and the lamp's flare.
    light_cone(c, {0, 10}, 44, 300, 740, 0.7, 40.0);
    light_cone(c, {0, 10}, 18, 110, 700, 0.6, 30.0);
    c.glow(ellipse({0, 14}, 26, 8), 26.0, 0.7);
    c.fill(ellipse({0, 14}, 20, 5), 1.0);
    return sprite("spot_beam", std::move(c), Blend::ADD);
}

Sprite neon_arch() {
    Canvas c(450, 460);
    // Two posts and a round top in a double tube, with bulbs along the inner line and a keystone.
    const Vec o{0, 240};
    auto arch_path = [&](double r, double w) {
        return unite({arc(o, r, w, 0, 180), segment({-r, 20}, {-r, 240}, w), segment({r, 20}, {r, 240}, w)});
    };
    c.neon(arch_path(180, 3.2), 18.0, 0.5);
    c.neon(arch_path(160, 1.6), 10.0, 0.35);
    for (int i = 0; i <= 12; ++i) lamp(c, polar(o, 146, i * 15.0), 2.6, 8.0, 0.5);
    for (double y = 40; y < 240; y += 30) {
        lamp(c, {-146, y}, 2.6, 8.0, 0.5);
        lamp(c, {146, y}, 2.6, 8.0, 0.5);
    }
    c.neon(shell(polygon({{0, 444 - 36}, {18, 420 - 30}, {0, 396 - 24}, {-18, 420 - 30}}), 2.4), 12.0, 0.5);
    for (double x : {-180.0, 180.0}) c.neon(shell(rect(x - 14, 14, x + 14, 24, 3.0), 1.8), 10.0, 0.4);
    return sprite("neon_arch", std::move(c), Blend::ADD);
}

Sprite neon_wires() {
    Canvas c(448, 130);
    // Two sagging cables across the street with bulbs and pennants hanging from them; the ends fade.
    const Shape cable_a = curve({-216, 118}, {0, -8}, {216, 112}, 1.8, 40);
    const Shape cable_b = curve({-216, 104}, {0, 30}, {216, 120}, 1.4, 40);
    c.neon(cable_a, 8.0, 0.35);
    c.neon(cable_b, 6.0, 0.25);
    for (int i = 1; i < 10; ++i) {
        const double t = i / 10.0;
        const Vec p = lerp(lerp({-216, 118}, {0, -8}, t), lerp({0, -8}, {216, 112}, t), t);
        if (i % 2 == 0) {
            lamp(c, {p.x, p.y - 6}, 3.5, 12.0, 0.6);
        } else {
            c.neon(polygon({{p.x - 8, p.y}, {p.x + 8, p.y}, {p.x, p.y - 16}}), 8.0, 0.35);
        }
    }
    c.fade_with([](Vec p) { return std::min(1.0, (222.0 - std::abs(p.x)) / 26.0); });
    return sprite("neon_wires", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite pillar() {
    Canvas c(60, 192);
    // A steel strut stretched from the ground to a hovering block: rails, braces, a foot and a cap.
    body(c, rect(-20, 0, 20, 192, 3.0), 0.5, 0.9, 3.0);
    c.fill(unite(rect(-20, 0, -14, 192), rect(14, 0, 20, 192)), 0.78);
    c.fill(lattice({-14, 8}, {-14, 184}, {14, 8}, {14, 184}, 4, 1.8), 0.7);
    body(c, rect(-26, 0, 26, 10, 2.0), 0.8, 1.0, 2.0);
    body(c, rect(-26, 182, 26, 192, 2.0), 0.8, 1.0, 2.0);
    return sprite("pillar", std::move(c), Blend::NORMAL, BOTTOM_EDGE | TOP_EDGE);
}

}  // namespace

World build_w1() {
    World w;
    w.id = "w1";
    w.palette = *world_palette("w1");
    w.sprites.push_back(antenna());
    w.sprites.push_back(water_tank());
    w.sprites.push_back(billboard());
    w.sprites.push_back(pipes());
    w.sprites.push_back(sign_rect());
    w.sprites.push_back(sign_tall());
    w.sprites.push_back(sign_round());
    w.sprites.push_back(spot_beam());
    w.sprites.push_back(neon_arch());
    w.sprites.push_back(neon_wires());
    w.sprites.push_back(pillar());
    return w;
}

}  // namespace quenlark::gen
