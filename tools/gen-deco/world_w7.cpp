// w7, the frost spire: ice spires, snowy pines, ice lanterns, snowflakes, aurora and icicles.

#include "kit.h"
#include "worlds.h"

#include "base/rng.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

// Icicles hanging from a line: downward spikes of varying length.
void icicles(Canvas& c, double x0, double x1, double y, double max_len, uint64_t seed, bool glowing) {
    // The layout follows from the seed and the order of the draws: length, width, then the step to
    // the next spike. An added or swapped draw changes the icicles that come after it.
    Rng rng(seed);
    for (double x = x0; x < x1; x += rng.range(10, 18)) {
        // A max_len of 62 gives lengths from about 19 to 62 px. w is half a spike's width, so wide
        // neighbours can overlap at the smallest step of 10 px, and the end spikes can reach up to
        // 7 px outside x0 and x1.
        const double len = rng.range(0.3, 1.0) * max_len, w = rng.range(4, 7);
        const Shape spike = polygon({{x - w, y}, {x + w, y}, {x + 1, y - len}, {x - 1, y - len}});
        // The glowing form, a faint fill with a lit outline, suits sprites that use Blend::ADD,
        // such as the garland; the lantern, which is NORMAL, takes the solid one.
        if (glowing) {
            c.fill(spike, 1.0, 0.25);
            c.neon(shell(spike, 1.0), 6.0, 0.3);
        } else {
            body(c, spike, 0.8, 1.0, 1.5);
        }
    }
}

Sprite ice_spire() {
    Canvas c(260, 410);
    crystal(c, {0, 20}, 370, 70, 90, 0.72);
    crystal(c, {-40, 20}, 220, 46, 96, 0.64);
    crystal(c, {44, 20}, 260, 50, 84, 0.64);
    crystal(c, {-70, 16}, 110, 30, 112, 0.58);
    crystal(c, {74, 16}, 130, 30, 70, 0.58);
    // The snow is drawn after the crystals to bury their feet: they start at y 16 to 20, while the
    // mound reaches 30 in the middle and still about 23 at x 74.
    body(c, ellipse({0, 8}, 100, 22), 0.85, 1.0, 2.0);
    sparkle(c, {0, 386}, 14.0, 0.9);
    ground_haze(c, 140, 0.8);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite pine() {
    Canvas c(230, 380);
    body(c, rect(-9, 0, 9, 60, 2.0), 0.5, 0.8, 2.0);
    for (int i = 0; i < 4; ++i) {
        // Tiers rise by 66 px but are 120 px tall, so each one above the first covers the top 54
        // px of the tier beneath. Half widths shrink from 96 to 36, and the last tip is at 242 +
        // 120 = 362. The snow is cut to the tier's shape because its corners reach just past the
        // slopes: at y0 + 50 the tier is 0.583 hw wide to a side and the snow 0.6 hw.
        const double y0 = 44 + i * 66.0, hw = 96 - i * 20.0;
        const Shape tier = polygon({{-hw, y0}, {hw, y0}, {0, y0 + 120}});
        body(c, tier, 0.55, 0.85, 2.5);
        // Snow on the tier's upper slopes.
        c.shade(intersect(tier, polygon({{-hw * 0.6, y0 + 50}, {-hw * 0.3, y0 + 62}, {-hw * 0.05, y0 + 52},
                                          {hw * 0.2, y0 + 64}, {hw * 0.6, y0 + 50}, {0, y0 + 124}})),
                0.95);
    }
    sparkle(c, {0, 330}, 12.0, 0.9);
    body(c, ellipse({0, 6}, 90, 14), 0.9, 1.0, 2.0);
    ground_haze(c, 130, 0.8);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite ice_lantern() {
    Canvas c(130, 310);
    body(c, rect(-6, 0, 6, 220, 2.0), 0.6, 0.95, 2.0);
    body(c, rect(-20, 0, 20, 12, 3.0), 0.75, 1.0, 2.0);
    const Shape cage = polygon({{-26, 222}, {26, 222}, {32, 270}, {-32, 270}});
    body(c, cage, 0.5, 1.0, 2.0);
    c.fill(ellipse({0, 246}, 14, 18), 1.0);
    c.glow(ellipse({0, 246}, 14, 18), 22.0, 0.5);
    body(c, polygon({{-40, 270}, {40, 270}, {0, 296}}), 0.9, 1.0, 2.0);
    icicles(c, -36, 36, 222, 20, 71, false);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite frost_mound() {
    Canvas c(250, 200);
    crystal(c, {-30, 20}, 120, 30, 110, 0.7);
    crystal(c, {20, 20}, 160, 38, 84, 0.75);
    crystal(c, {56, 20}, 90, 24, 62, 0.7);
    // Both mounds are joined into one shape so that body() draws a single heap, and they come last
    // to hide the crystals' feet at y 20.
    body(c, unite(ellipse({-20, 10}, 90, 30), ellipse({50, 6}, 50, 22)), 0.9, 1.0, 2.0);
    sparkle(c, {24, 184}, 9.0, 0.8);
    ground_haze(c, 80, 0.85);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite snowflake() {
    Canvas c(230, 230);
    const Vec o{0, 115};
    for (int i = 0; i < 6; ++i) {
        const double a = 90 + i * 60.0;
        c.neon(segment(o, polar(o, 88, a), 3.0), 12.0, 0.45);
        for (double t : {0.45, 0.7}) {
            const Vec p = polar(o, 88 * t, a);
            // Side branches get shorter towards the tip: the pair at 0.45 of the arm is 19.5 px
            // long, the pair at 0.7 is 12 px.
            const double l = 30 * (1.1 - t);
            c.neon(segment(p, polar(p, l, a + 45), 2.0), 8.0, 0.35);
            c.neon(segment(p, polar(p, l, a - 45), 2.0), 8.0, 0.35);
        }
    }
    c.neon(shell(polygon(regular_points(o, 6, 20, 90)), 1.8), 8.0, 0.4);
    c.glow(circle(o, 6), 18.0, 0.6);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite twinkle() {
    Canvas c(180, 180);
    const Vec o{0, 90};
    sparkle(c, o, 58.0, 1.0);
    c.neon(rotated(unite(ellipse(o, 34, 2.4), ellipse(o, 2.4, 34)), 45.0, o), 8.0, 0.35);
    c.neon(ring(o, 24, 1.2), 8.0, 0.3);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite rift_mark() {
    Canvas c(210, 210);
    // A crack in the ice: jagged lines from a bright point.
    const Vec o{0, 105};
    Rng rng(73);
    for (int i = 0; i < 7; ++i) {
        // Seven cracks start about 51 degrees apart, and a jitter of up to 12 degrees either way
        // still leaves neighbours at least 27 degrees between them at the centre.
        double a = i * (360.0 / 7) + rng.range(-12, 12);
        std::vector<Vec> pts = {o};
        Vec p = o;
        const double len = rng.range(50, 82);
        for (int k = 1; k <= 4; ++k) {
            // The turn adds to the current heading instead of starting afresh, so a crack wanders.
            // Its four steps add up to len, at most 82 px, which keeps it inside the 105 px half
            // width.
            a += rng.range(-22, 22);
            p = polar(p, len / 4, a);
            pts.push_back(p);
        }
        c.neon(polyline(pts, 1.8 - i * 0.1), 8.0, 0.4);
    }
    c.glow(circle(o, 8), 24.0, 0.7);
    c.fill(circle(o, 5), 1.0);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite aurora() {
    Canvas c(446, 756);
    // Curtains of light rising in soft folds.
    for (int i = 0; i < 4; ++i) {
        const double x = -96 + i * 64.0;
        std::vector<Vec> left = sway_points(x - 20, 30, 730, 26, 420, i * 80.0);
        std::vector<Vec> right = sway_points(x + 22, 30, 730, 26, 420, i * 80.0 + 50);
        std::vector<Vec> outline = left;
        // The right edge is appended in reverse, so the outline goes up one side and down the
        // other. In the same order as the left it would cross itself.
        outline.insert(outline.end(), right.rbegin(), right.rend());
        c.fill_with(polygon(outline),
                    [i](Vec p) {
                        const double t = std::clamp((p.y - 30.0) / 700.0, 0.0, 1.0);
                        // Light climbs from nothing at the foot to its peak at t = 0.25, then
                        // fades to zero at the top. At the peak an even curtain has 0.2 * 1 * 0.75
                        // * 0.75 * 1.6 = 0.18, an odd one 0.225.
                        return (0.2 + 0.05 * (i % 2)) * std::min(1.0, t * 4.0) * (1.0 - t) * (1.0 - t) * 1.6;
                    },
                    1.0);
    }
    light_cone(c, {0, 16}, 80, 300, 700, 0.25, 60.0);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite ice_arch() {
    Canvas c(440, 450);
    const Vec o{0, 220};
    // Jagged arch of ice blocks with icicles along its inner edge.
    std::vector<Vec> outer, inner;
    Rng rng(74);
    for (int i = 0; i <= 18; ++i) {
        const double a = i * 10.0;
        // The jitter keeps the outer edge between 178 and 190 and the inner between 148 and 156,
        // so the two edges cannot cross.
        outer.push_back(polar(o, 184 + rng.range(-6, 6), a));
        inner.push_back(polar(o, 152 + rng.range(-4, 4), a));
    }
    std::vector<Vec> band = outer;
    band.insert(band.end(), inner.rbegin(), inner.rend());
    const Shape top = polygon(band);
    // The legs end at 222, 2 px above the height where the arch begins, so that the shapes overlap
    // and join into one outline.
    const Shape legs = unite(rect(-184, 10, -152, 222), rect(152, 10, 184, 222));
    c.fill(unite(top, legs), 1.0, 0.12);
    c.neon(shell(unite(top, legs), 1.8), 14.0, 0.45);
    for (int i = 1; i < 18; ++i) {
        const Vec p = inner[i];
        // Lengths repeat as 34, 52 and 16 px from i = 1. The loop skips both end points, which sit
        // at the tops of the legs, and each spike starts 2 px above its point so that its root
        // lies in the ice.
        const double len = 16 + 18 * (i % 3);
        const Shape spike = polygon({{p.x - 5, p.y + 2}, {p.x + 5, p.y + 2}, {p.x, p.y - len}});
        c.fill(spike, 1.0, 0.25);
        c.neon(shell(spike, 0.9), 5.0, 0.3);
    }
    sparkle(c, polar(o, 168, 90), 14.0, 0.9);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite icicle_garland() {
    Canvas c(448, 100);
    c.neon(segment({-222, 84}, {222, 84}, 1.8), 8.0, 0.35);
    icicles(c, -214, 214, 84, 62, 75, true);
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite ice_column() {
    Canvas c(96, 384);
    const Shape col = polygon({{-28, 0}, {28, 0}, {32, 360}, {0, 382}, {-32, 360}});
    body(c, col, 0.62, 1.0, 3.0);
    // The darker right half repeats the column's own right-hand corners, so a change to col has to
    // be made here too.
    c.shade(polygon({{0, 0}, {28, 0}, {32, 360}, {0, 382}}), 0.8);
    c.fill(polyline({{0, 4}, {0, 378}}, 1.2), 1.0, 0.8);
    for (double y : {90.0, 230.0}) c.fill(polyline({{-26, y}, {-6, y + 18}, {12, y + 4}}, 1.0), 1.0, 0.7);
    return sprite("pillar", std::move(c), Blend::NORMAL);
}

}  // namespace

World build_w7() {
    World w;
    w.id = "w7";
    w.palette = *world_palette("w7");
    w.sprites.push_back(ice_spire());
    w.sprites.push_back(pine());
    w.sprites.push_back(ice_lantern());
    w.sprites.push_back(frost_mound());
    w.sprites.push_back(snowflake());
    w.sprites.push_back(twinkle());
    w.sprites.push_back(rift_mark());
    w.sprites.push_back(aurora());
    w.sprites.push_back(ice_arch());
    w.sprites.push_back(icicle_garland());
    w.sprites.push_back(ice_column());
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
