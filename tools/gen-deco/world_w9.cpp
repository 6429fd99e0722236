// w9, the mirage: palms, pyramids, ruined colonnades, cacti, obelisks, eye signs and heat shimmer.

#include "kit.h"
#include "worlds.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

Sprite palm() {
    Canvas c(330, 380);
    // A curved, ringed trunk and drooping fronds.
    const Vec top{26, 300};
    const std::vector<Vec> trunk_pts = {{-10, 0}, {-6, 80}, {4, 160}, {16, 230}, top};
    for (size_t i = 1; i < trunk_pts.size(); ++i) {
        // The trunk tapers from 9.8 in the lowest piece to 6.2 under the crown. i starts at 1,
        // since a piece joins point i - 1 to point i.
        const double r = 11 - i * 1.2;
        body(c, segment(trunk_pts[i - 1], trunk_pts[i], r), 0.55, 0.9, 2.0);
    }
    for (int i = 1; i < 12; ++i) {
        const double t = i / 12.0;
        // t * 4 picks one of the four trunk pieces by its whole part and the place along it by its
        // fraction: i = 7 gives 2.33, a third of the way from (4, 160) to (16, 230). i has to stay
        // below 12, because 12 would read past the last point.
        const Vec p = lerp(trunk_pts[static_cast<size_t>(t * 4)], trunk_pts[static_cast<size_t>(t * 4) + 1], t * 4 - std::floor(t * 4));
        c.fill(segment({p.x - 9, p.y}, {p.x + 9, p.y + 3}, 1.0), 0.8);
    }
    // Fronds arch out from the crown and droop at their tips, leaflets hanging below them.
    for (int i = 0; i < 8; ++i) {
        const double a = 8 + i * 23.5;
        const double reach = 92 + 16 * ((i * 5) % 3);
        const Vec dir = polar({0, 0}, 1.0, a);
        // The control point lies at least 26 px above the crown and the tip at least 6 px below
        // it, whatever the angle, so a frond first rises and then droops. For i = 0, at 8 degrees,
        // the control is at y 331 and the tip near 260.
        const Vec ctrl{top.x + reach * 0.55 * dir.x, top.y + 26 + 36 * dir.y};
        const Vec end{top.x + reach * dir.x, top.y - 46 + 40 * dir.y};
        body(c, curve(top, ctrl, end, 3.2), 0.62, 0.95, 1.5);
        for (int k = 2; k < 9; ++k) {
            const double t = k / 9.0;
            // The nested lerp gives the point at t on the quadratic curve with the same three
            // points as the frond, so the leaflets hang from the frond itself. They shorten from
            // about 19 px near the crown to 10 px near the tip.
            const Vec q = lerp(lerp(top, ctrl, t), lerp(ctrl, end, t), t);
            const double len = 22 * (1.0 - t * 0.6);
            c.fill(segment(q, {q.x + (end.x - top.x) * 0.08, q.y - len}, 1.4), 0.6);
        }
    }
    lamp(c, {20, 292}, 4.0, 12.0, 0.55);
    ground_haze(c, 150, 0.75);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite pyramid() {
    Canvas c(320, 230);
    const Shape p = polygon({{-150, 0}, {150, 0}, {10, 210}});
    body(c, p, 0.55, 0.95, 3.0);
    c.shade(polygon({{10, 210}, {150, 0}, {40, 0}}), 0.78);
    for (int i = 1; i < 8; ++i) {
        const double y = i * 26.0;
        const double t = y / 210.0;
        // The ends of a course follow the two slopes, which differ because the apex is at x 10:
        // the left side moves in 160 px over the height, the right 140. For i = 4, y 104, the line
        // runs from about -71 to 81.
        c.shade(segment({-150 + 160 * t, y}, {150 - 140 * t, y}, 0.8), 0.4);
    }
    c.fill(rect(-14, 0, 10, 30, 10.0), 1.0);
    c.glow(rect(-14, 0, 10, 30, 10.0), 14.0, 0.4);
    lamp(c, {10, 214}, 3.5, 14.0, 0.65);
    ground_haze(c, 100, 0.75);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite colonnade() {
    Canvas c(280, 290);
    auto column = [&](double x, double h, bool broken) {
        body(c, rect(x - 22, 0, x + 22, 14, 2.0), 0.72, 1.0, 2.0);
        if (broken) {
            // The break is jagged, between h - 20 and h. The grooves stop at h - 22, so they stay
            // on the stone in both kinds of column.
            body(c, polygon({{x - 16, 12}, {x + 16, 12}, {x + 16, h - 20}, {x + 4, h}, {x - 6, h - 14}, {x - 16, h - 4}}), 0.6, 0.95,
                 2.5);
        } else {
            body(c, rect(x - 16, 12, x + 16, h - 14), 0.6, 0.95, 2.5);
            body(c, rect(x - 24, h - 16, x + 24, h, 2.0), 0.75, 1.0, 2.0);
        }
        for (double dx : {-8.0, 0.0, 8.0}) c.shade(rect(x + dx - 1, 16, x + dx + 1, h - 22), 0.45);
    };
    column(-90, 250, false);
    column(-10, 250, false);
    column(76, 150, true);
    // The lintel starts 2 px below the tops of the two whole columns, so it rests on them without
    // a gap, and it overhangs their capitals by 8 px at both ends.
    body(c, rect(-122, 248, 22, 270, 2.0), 0.68, 1.0, 3.0);
    body(c, rotated(rect(96, 0, 134, 24, 3.0), -8.0, {96, 0}), 0.62, 0.95, 2.0);
    ground_haze(c, 120, 0.75);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite cactus() {
    Canvas c(190, 270);
    const Shape trunk = rect(-18, 0, 18, 240, 18.0);
    // The elbow's centre line starts at x -54, the middle of the upright part, and both are 24 px
    // wide, so the bend continues the arm smoothly. The right arm has the same form, mirrored and
    // 30 px lower.
    const Shape arm_l = unite(rect(-66, 110, -42, 200, 12.0), arc({-30, 124}, 24, 12, 180, 270));
    const Shape arm_r = unite(rect(42, 80, 66, 170, 12.0), arc({30, 94}, 24, 12, 270, 360));
    const Shape all = unite({trunk, arm_l, arm_r});
    body(c, all, 0.6, 0.95, 3.0);
    for (double x : {-8.0, 8.0}) c.shade(rect(x - 1, 10, x + 1, 232), 0.42);
    // The arms differ in height, so the groove's range depends on the side; both grooves end 4 px
    // below the arm's top, at 196 and 166.
    for (double x : {-54.0, 54.0}) c.shade(rect(x - 1, x < 0 ? 120 : 90, x + 1, x < 0 ? 196 : 166), 0.42);
    lamp(c, {0, 246}, 4.0, 12.0, 0.55);
    ground_haze(c, 110, 0.75);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite eye_sign() {
    // Hangs from a cord whose top, 153 px over the bottom edge, is the point the level swings it about.
    Canvas c(150, 160);
    const Vec o{0, 72};
    // The cord starts at 118, inside the frame, whose top corner is at 122, so the sign stays
    // joined to it.
    c.neon(segment({0, 118}, {0, 153}, 1.3), 4.0, 0.3);
    c.fill(circle({0, 153}, 2.2), 1.0, 0.8);
    const Shape frame = polygon({{0, 122}, {58, o.y}, {0, 22}, {-58, o.y}});
    glass(c, frame, 0.08);
    c.neon(shell(frame, 2.2), 10.0, 0.5);
    // Two circles offset by 27 px up and down share a lens about 79 px wide and 42 px tall, the
    // eye's outline. The iris, with radius 10.5, fits well inside it.
    const Shape lid = intersect(circle({0, o.y - 27}, 48), circle({0, o.y + 27}, 48));
    c.neon(shell(lid, 1.8), 8.0, 0.45);
    c.neon(ring(o, 10.5, 1.8), 6.0, 0.4);
    c.glow(circle(o, 4), 10.0, 0.7);
    c.fill(circle(o, 3), 1.0);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite floor_light() {
    Canvas c(230, 110);
    // A pool of shimmering light lying on the ground.
    c.glow(ellipse({0, 40}, 76, 12), 30.0, 0.4);
    c.fill(ellipse({0, 40}, 76, 12), 1.0, 0.4);
    for (int i = 0; i < 3; ++i) c.neon(polyline(wave_points(-60 + i * 8.0, 60 - i * 8.0, 40 + i * 8.0, 2.5, 30, i * 60.0), 1.0), 5.0, 0.3);
    c.fill(ellipse({0, 40}, 40, 5), 1.0, 0.8);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite sun_ring() {
    // Square about its centre, 77 px over the bottom edge, which the level spins it about.
    Canvas c(154, 154);
    const Vec o{0, 77};
    c.neon(ring(o, 41, 1.8), 8.0, 0.45);
    for (int i = 0; i < 8; ++i) {
        const Vec p = polar(o, 56, i * 45.0);
        // Odd beads, on the diagonals, are small; even ones, on the axes, are large. The farthest
        // edge is about 61 px from the centre, which leaves 16 px for the glow as the ring spins.
        c.neon(circle(p, i % 2 ? 2.8 : 4.8), 8.0, 0.5);
    }
    c.neon(shell(polygon(star_points(o, 4, 27, 8, 90)), 1.3), 6.0, 0.4);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite heat_shimmer() {
    Canvas c(446, 756);
    for (int i = 0; i < 5; ++i) {
        const double x = -100 + i * 50.0;
        const auto pts = sway_points(x, 30, 720, 10 + i * 2.0, 160 + i * 20.0, i * 70.0);
        c.fill_with(polyline(pts, 10.0),
                    [](Vec p) {
                        const double t = std::clamp((p.y - 30.0) / 690.0, 0.0, 1.0);
                        // A strand brightens over the lowest fifth, peaks at 0.28 * 0.8 = 0.224 at
                        // y 168, and fades to zero at 720, so it has no hard end.
                        return 0.28 * std::min(1.0, t * 5.0) * (1.0 - t);
                    },
                    1.0);
    }
    light_cone(c, {0, 20}, 140, 320, 700, 0.2, 70.0);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite ogee_arch() {
    Canvas c(440, 460);
    // A pointed arch of sandstone with a band of lattice under its crown.
    auto pointed = [](double hw, double spring, double apex) {
        // The sides start at y -20, below the canvas, so the outline's bottom edge falls out of
        // view and the legs look open at the foot.
        std::vector<Vec> pts = {{-hw, -20}, {-hw, spring}};
        for (int i = 1; i <= 12; ++i) {
            const double t = i / 12.0;
            // The curve's control point stands straight above the spring, so it leaves the upright
            // side without a kink and bends in to the apex. For the outer arch, t = 0.5 gives
            // (-132, 362.5).
            pts.push_back(lerp(lerp({-hw, spring}, {-hw, apex - 40}, t), lerp({-hw, apex - 40}, {0, apex}, t), t));
        }
        // The right half runs back down from 11, not 12, because the left half has already added
        // the apex. It ends at 0, the right-hand spring, before the last point closes the leg.
        for (int i = 11; i >= 0; --i) {
            const double t = i / 12.0;
            pts.push_back(lerp(lerp({hw, spring}, {hw, apex - 40}, t), lerp({hw, apex - 40}, {0, apex}, t), t));
        }
        pts.push_back({hw, -20});
        return pts;
    };
    const Shape outer = polygon(pointed(176, 240, 430));
    const Shape inner = polygon(pointed(146, 230, 390));
    const Shape wall = subtract(outer, inner);
    c.fill(wall, 1.0, 0.12);
    c.neon(shell(wall, 1.6), 12.0, 0.4);
    for (int i = 0; i < 7; ++i) c.neon(circle({-90 + i * 30.0, 250}, 4), 8.0, 0.4);
    c.neon(shell(polygon(star_points({0, 330}, 8, 20, 10, 90)), 1.4), 8.0, 0.4);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite haze_strip() {
    Canvas c(448, 96);
    for (int i = 0; i < 3; ++i) {
        // Higher waves are thinner and fainter, 0.3, 0.24 and 0.18, and start a quarter turn apart
        // so that their crests do not line up.
        c.neon(polyline(wave_points(-222, 222, 30 + i * 18.0, 5, 112, i * 90.0), 1.2 - i * 0.2), 6.0, 0.3 - i * 0.06);
    }
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite obelisk() {
    Canvas c(96, 384);
    const Shape o = polygon({{-26, 0}, {26, 0}, {18, 330}, {0, 376}, {-18, 330}});
    body(c, o, 0.6, 0.95, 3.0);
    c.shade(polygon({{0, 0}, {26, 0}, {18, 330}, {0, 376}}), 0.75);
    for (int i = 0; i < 5; ++i) {
        const double y = 80 + i * 46.0;
        c.fill(i % 2 ? circle({0, y}, 6) : polygon({{-8, y - 8}, {8, y - 8}, {0, y + 8}}), 1.0);
    }
    lamp(c, {0, 372}, 3.0, 12.0, 0.6);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w9() {
    World w;
    w.id = "w9";
    w.palette = *world_palette("w9");
    w.sprites.push_back(palm());
    w.sprites.push_back(pyramid());
    w.sprites.push_back(colonnade());
    w.sprites.push_back(cactus());
    w.sprites.push_back(eye_sign());
    w.sprites.push_back(floor_light());
    w.sprites.push_back(sun_ring());
    w.sprites.push_back(heat_shimmer());
    w.sprites.push_back(ogee_arch());
    w.sprites.push_back(haze_strip());
    w.sprites.push_back(obelisk());
    // The floor light lies on the ground; as a sign hung in the air it would read as a smudge.
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4", "pillar"}, {"sign1", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
