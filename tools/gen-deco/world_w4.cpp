// w4, the abyss: coral trees, sponges, a sunken anchor, kelp, jellyfish and bubbles, light from above.

#include "kit.h"
#include "worlds.h"

#include "base/rng.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quenlark::gen {
namespace {

// A branching coral limb: a stroke that forks twice, with round glowing tips.
void coral_branch(Canvas& c, Vec from, double deg, double length, double r, int depth, Rng& rng) {
    // Depth counts the forks still to come and must start at 0 or more, since 0 is what ends the
    // recursion. A call at depth n draws 2^(n+1) - 1 limbs and 2^n lamps: 15 and 8 for depth 3.
    const Vec to = polar(from, length, deg);
    body(c, segment(from, to, r), 0.6, 0.95, 2.0);
    if (depth == 0) {
        lamp(c, to, r * 0.9, 8.0, 0.45);
        return;
    }
    // One spread serves both sides, so the fork opens evenly, while each child draws its own
    // length. The first child's whole subtree takes its random numbers before the second starts,
    // so an extra draw anywhere changes what follows.
    const double spread = rng.range(18, 34);
    coral_branch(c, to, deg + spread, length * rng.range(0.62, 0.78), r * 0.72, depth - 1, rng);
    coral_branch(c, to, deg - spread, length * rng.range(0.62, 0.78), r * 0.72, depth - 1, rng);
}

Sprite coral_tree() {
    Canvas c(280, 330);
    Rng rng(401);
    // The three trunks share one generator, so their order matters. With lengths shrinking by at
    // most 0.78 a fork, the main trunk reaches no more than 90 + 70.2 + 54.8 + 42.7, about 258,
    // under the canvas height of 330.
    coral_branch(c, {0, 0}, 90, 90, 11, 3, rng);
    coral_branch(c, {-20, 0}, 122, 60, 8, 2, rng);
    coral_branch(c, {24, 0}, 62, 64, 8, 2, rng);
    body(c, ellipse({0, 0}, 50, 14), 0.5, 0.85, 2.0);
    ground_haze(c, 120, 0.75);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite sponges() {
    Canvas c(230, 270);
    struct Tube {
        double x, w, h, lean;
    };
    for (const Tube& t : {Tube{-60, 34, 150, -10}, Tube{-14, 44, 230, -3}, Tube{38, 38, 180, 6}, Tube{80, 26, 110, 14}}) {
        const Vec top{t.x + t.lean, t.h};
        // The tube flares from half its width at the foot to 0.62 of it at the mouth: 22 to 27.3
        // for w 44. The ellipse joined to it uses the same 0.62, so the rim meets the walls
        // without a step.
        const Shape tube = polygon({{t.x - t.w / 2, 0}, {t.x + t.w / 2, 0}, {top.x + t.w * 0.62, top.y}, {top.x - t.w * 0.62, top.y}});
        body(c, unite(tube, ellipse(top, t.w * 0.62, t.w * 0.2)), 0.6, 0.95, 3.0);
        c.shade(ellipse(top, t.w * 0.48, t.w * 0.13), 0.2);
        // Pore rows stop 16 short of the mouth because the second pore sits 12 above the first. A
        // tube 110 high gets rows at 20, 46 and 72. The x below follows the lean in proportion to
        // height.
        for (double y = 20; y < t.h - 16; y += 26) {
            const double x = t.x + t.lean * y / t.h;
            c.fill(circle({x - t.w * 0.2, y}, 2.2), 0.88);
            c.fill(circle({x + t.w * 0.18, y + 12}, 1.8), 0.88);
        }
        lamp(c, {top.x, top.y + 12}, 2.6, 10.0, 0.5);
    }
    ground_haze(c, 120, 0.75);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite anchor() {
    Canvas c(250, 320);
    // A sunken anchor leaning in the silt, its chain rising out of view.
    const Vec crown{0, 34};
    // The anchor is built upright around x 0 and merged, then tilted as one piece. Shading the
    // parts one by one would show seams where they overlap.
    std::vector<Shape> parts = {
        segment(crown, {0, 220}, 8.0),                           // shank
        rect(-40, 196, 40, 210, 4.0),                            // stock
        ring({0, 236}, 16, 5.0),                                 // ring
        arc({0, 96}, 72, 7.0, 200, 340),                         // arms
        polygon({{-72, 70}, {-92, 110}, {-50, 84}}),             // flukes
        polygon({{72, 70}, {92, 110}, {50, 84}}),
    };
    const Shape a = rotated(unite(parts), -14.0, {0, 24});
    body(c, a, 0.62, 0.95, 3.0);
    // The chain from the ring up out of view, link by link.
    for (int i = 0; i < 7; ++i) {
        // The start point sits just past the ring's place after the tilt, about (51, 230) for its
        // centre, so a new tilt needs a new start. Dividing by 7 leaves the seventh link short of
        // the end point.
        const Vec p = lerp({54, 256}, {92, 330}, i / 7.0);
        // Odd links are seen edge on as short strokes, even ones face on as ovals. The -27 turns
        // the ovals along the chain, whose run of 38 across and 74 up is about that far from
        // upright.
        const Shape link = i % 2 ? segment({p.x - 2, p.y - 5}, {p.x + 2, p.y + 5}, 2.4)
                                 : rotated(shell(ellipse(p, 6, 9), 1.8), -27.0, p);
        body(c, link, 0.7, 1.0, 1.0);
    }
    body(c, ellipse({10, 0}, 110, 16), 0.42, 0.7, 2.0);
    // Strength is full up to y 278, half at 298 and zero at 318, so the chain dissolves instead of
    // being cut off.
    c.fade_with([](Vec p) { return std::min(1.0, (318.0 - p.y) / 40.0); });
    ground_haze(c, 140, 0.75);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite kelp() {
    Canvas c(200, 410);
    for (const auto& [x, h, phase] : std::vector<std::tuple<double, double, double>>{{-30, 360, 0}, {6, 390, 120}, {40, 300, 240}}) {
        const std::vector<Vec> stem = sway_points(x, 0, h, 12, 170, phase);
        body(c, polyline(stem, 3.2), 0.6, 0.95, 1.5);
        // Leaves sit on points 8, 17, 26 and so on. Divided by 9 these give 0, 1, 2, so the sides
        // alternate, starting on the left. A stem of eight points or fewer would get none.
        for (size_t i = 8; i < stem.size(); i += 9) {
            const Vec p = stem[i];
            const double side = (i / 9) % 2 ? 1.0 : -1.0;
            // The leaf's centre is 14 from the stem and its half length 16, so it overlaps the
            // stem by 2. Turning by side * 30 about the stem point raises the tip on both sides.
            const Shape leaf = rotated(ellipse({p.x + side * 14, p.y}, 16, 5), side * 30.0, p);
            body(c, leaf, 0.66, 0.95, 1.5);
        }
        lamp(c, stem.back(), 4.0, 12.0, 0.55);
    }
    ground_haze(c, 140, 0.75);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite jellyfish() {
    Canvas c(230, 236);
    // A glowing bell with a frilled rim and trailing tentacles that fade.
    const Vec o{0, 140};
    // The cut keeps the ellipse from y 134 upward, a little below its middle, for an open bell.
    // The rectangle's top at 210 clears the ellipse's 204, so the crown stays whole.
    const Shape bell = intersect(ellipse(o, 72, 64), rect(-80, o.y - 6, 80, o.y + 70));
    glass(c, bell, 0.14);
    c.neon(shell(bell, 2.6), 16.0, 0.5);
    c.neon(polyline(wave_points(-70, 70, o.y - 4, 5, 28, 90), 2.0), 8.0, 0.35);
    c.neon(arc(o, 40, 1.6, 30, 150), 8.0, 0.3);
    for (int i = 0; i < 4; ++i) c.glow(circle(polar({0, o.y + 10}, 22, 45 + 30 * i), 5), 12.0, 0.5);
    for (int i = 0; i < 6; ++i) {
        const double x = -50 + i * 20.0;
        c.neon(polyline(sway_points(x, o.y - 8, 30, 6, 60, i * 70.0), 1.4), 6.0, 0.3);
    }
    // The fade follows the tentacles so that it acts on them too. It is full from y 84 up and
    // falls to about 0.23 at y 30, where they end.
    c.fade_with([](Vec p) { return std::min(1.0, (p.y - 14.0) / 70.0); });
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite moon_jelly() {
    Canvas c(170, 180);
    const Vec o{0, 104};
    const Shape bell = intersect(ellipse(o, 52, 40), rect(-60, o.y - 4, 60, o.y + 50));
    glass(c, bell, 0.12);
    c.neon(shell(bell, 2.0), 12.0, 0.45);
    for (int i = 0; i < 4; ++i) c.neon(ring(polar({0, o.y + 4}, 18, 30 + 40 * i), 6, 1.4), 6.0, 0.35);
    for (int i = 0; i < 5; ++i) c.neon(polyline(sway_points(-36 + i * 18.0, o.y - 4, 36, 4, 40, i * 90.0), 1.1), 5.0, 0.3);
    c.fade_with([](Vec p) { return std::min(1.0, (p.y - 18.0) / 50.0); });
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite bubbles() {
    Canvas c(210, 236);
    Rng rng(404);
    for (int i = 0; i < 9; ++i) {
        const double y = 40 + i * 20.0 + rng.range(-6, 6);
        // Higher bubbles are smaller and stray further sideways. The first has a radius of 8 to 22
        // and lies within 20 of the centre; the last has at most 12.7 and lies within 53.3.
        const double r = 8 + rng.range(0, 14) * (1.0 - i / 12.0);
        const Vec p{rng.range(-50, 50) * (0.4 + i / 12.0), y};
        c.neon(ring(p, r, 1.6), 8.0, 0.35);
        c.neon(arc(p, r * 0.65, 1.2, 100, 160), 4.0, 0.3);
    }
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite light_shaft() {
    Canvas c(446, 756);
    // Sunlight falling from far above, rippled by the surface: bands that widen as they come down.
    for (int i = 0; i < 5; ++i) {
        const double x = -100 + i * 50.0;
        const double a = 0.22 + 0.06 * (i % 2);
        // A band is 24 wide at y 30 and 72 wide at y 730, and its centre moves out by half: the
        // one at -100 ends at -150.
        c.fill_with(polygon({{x - 12, 30}, {x + 12, 30}, {x * 1.5 + 36, 730}, {x * 1.5 - 36, 730}}),
                    [a](Vec p) {
                        // Strength climbs over the first third of the band, holds at a, then falls
                        // from t 0.6 to nothing at 1. At t 0.8 it is half of a.
                        const double t = std::clamp((p.y - 30.0) / 700.0, 0.0, 1.0);
                        return a * std::min(1.0, t * 3.0) * std::min(1.0, (1.0 - t) * 2.5);
                    },
                    1.0);
    }
    light_cone(c, {0, 20}, 160, 380, 720, 0.22, 80.0);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite rib_arch() {
    Canvas c(440, 450);
    // The ribs of a great skeleton arching over the track, with glowing specks along the bone.
    for (double side : {-1.0, 1.0}) {
        const Vec foot{side * 170, 10}, ctrl{side * 200, 430}, tip{side * 22, 400};
        c.fill(curve(foot, ctrl, tip, 9.0), 1.0, 0.12);
        c.neon(shell(curve(foot, ctrl, tip, 9.0), 1.8), 14.0, 0.45);
        for (int i = 1; i < 9; ++i) {
            // Steps 1 to 8 of 9 leave out the foot and the tip. The nested lerps use the same
            // three points as the rib, so the lamps lie on it: on the right, t 1/3 gives about
            // (166.9, 240).
            const double t = i / 9.0;
            lamp(c, lerp(lerp(foot, ctrl, t), lerp(ctrl, tip, t), t), 2.6, 8.0, 0.5);
        }
    }
    c.neon(shell(ellipse({0, 396}, 16, 10), 1.4), 8.0, 0.3);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite current_strand() {
    Canvas c(448, 96);
    c.neon(polyline(wave_points(-222, 222, 50, 14, 224, 0), 1.8), 8.0, 0.35);
    c.neon(polyline(wave_points(-222, 222, 44, 8, 149.33, 120), 1.0), 5.0, 0.22);
    Rng rng(405);
    for (int i = 0; i < 10; ++i) c.glow(circle({-200 + i * 44.0, 50 + rng.range(-26, 26)}, 2.2), 7.0, 0.55);
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite coral_column() {
    Canvas c(96, 384);
    const Shape col = polygon({{-30, 0}, {30, 0}, {24, 200}, {30, 370}, {-28, 370}, {-22, 200}});
    body(c, col, 0.55, 0.9, 3.0);
    Rng rng(406);
    for (int i = 0; i < 22; ++i) {
        // The braces fix the order of the draws, x before y. The generator is local, so changing
        // the count here leaves the other sprites as they were.
        const Vec p{rng.range(-18, 18), rng.range(14, 356)};
        c.shade(circle(p, rng.range(3, 7)), 0.8);
        c.fill(circle(p, 1.6), 0.35);
    }
    lamp(c, {-12, 372}, 3.0, 9.0, 0.5);
    lamp(c, {14, 368}, 2.4, 8.0, 0.5);
    ground_haze(c, 160, 0.75);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w4() {
    World w;
    w.id = "w4";
    w.palette = *world_palette("w4");
    w.sprites.push_back(coral_tree());
    w.sprites.push_back(sponges());
    w.sprites.push_back(anchor());
    w.sprites.push_back(kelp());
    w.sprites.push_back(jellyfish());
    w.sprites.push_back(moon_jelly());
    w.sprites.push_back(bubbles());
    w.sprites.push_back(light_shaft());
    w.sprites.push_back(rib_arch());
    w.sprites.push_back(current_strand());
    w.sprites.push_back(coral_column());
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
