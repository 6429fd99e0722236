// w5, solar wind: panel arrays, dishes, an observatory, sail masts, sun glyphs and banners.

#include "kit.h"
#include "worlds.h"

#include <algorithm>
#include <cmath>

namespace quenlark::gen {
namespace {

Sprite panel_array() {
    Canvas c(330, 240);
    // Two rows of tilted panels on stands, cells picked out in light.
    for (int row = 0; row < 2; ++row) {
        const double y0 = row == 0 ? 60 : 130, dx = row == 0 ? -20 : 30;
        for (int k = 0; k < 2; ++k) {
            // The two rows are staggered: stands at x -90 and 30 in the first, -40 and 80 in the
            // second. A stand is drawn before its panel, which then covers the top 10 of it.
            const double x = -70 + k * 120.0 + dx;
            body(c, segment({x, 0}, {x, y0}, 4.0), 0.6, 0.9, 1.5);
            // The corners run bottom left, bottom right, top right, top left, and the lines below
            // rely on that order. The top edge is shifted 16 to the right to give the slant.
            const std::vector<Vec> p = {{x - 62, y0 - 10}, {x + 52, y0 - 10}, {x + 68, y0 + 52}, {x - 46, y0 + 52}};
            body(c, polygon(p), 0.5, 1.0, 3.0);
            // Three lines across and, in the next loop, four along split the panel into 20 cells.
            // Both loops skip the end values, which would fall on the panel's own edges.
            for (int i = 1; i < 4; ++i) {
                c.shade(segment(lerp(p[0], p[3], i / 4.0), lerp(p[1], p[2], i / 4.0), 0.8), 0.78);
            }
            for (int i = 1; i < 5; ++i) c.shade(segment(lerp(p[0], p[1], i / 5.0), lerp(p[3], p[2], i / 5.0), 0.8), 0.78);
            c.fill(segment(lerp(p[3], p[2], 0.1), lerp(p[3], p[2], 0.6), 1.6), 1.0);
        }
    }
    ground_haze(c, 110, 0.75);
    return sprite("prop1", std::move(c), Blend::NORMAL);
}

Sprite dish() {
    Canvas c(260, 310);
    // A dish on a pedestal, tilted to the sky; it rocks about its foot in the level.
    body(c, polygon({{-36, 0}, {36, 0}, {14, 40}, {-14, 40}}), 0.6, 0.95, 2.5);
    body(c, rect(-8, 36, 8, 120, 2.0), 0.65, 1.0, 2.0);
    const Vec o{0, 190};
    // Cutting out a slightly smaller ellipse raised by 16 leaves a crescent that is thick below
    // and open above. It is shaped level and then turned, which keeps the cut simple.
    const Shape bowl = rotated(subtract(ellipse(o, 110, 42), ellipse({o.x, o.y + 16}, 104, 34)), 28.0, o);
    body(c, bowl, 0.68, 1.0, 3.0);
    // The inside of the dish is the lower part of the ellipse removed above. It needs the same
    // turn about the same point as the bowl, or the two come apart.
    const Shape face = rotated(intersect(ellipse({o.x, o.y + 16}, 104, 34), rect(-110, o.y - 30, 110, o.y + 10)), 28.0, o);
    c.fill(face, 0.45, 0.7);
    // 118 is 90 plus the tilt of 28, so the feed stands on the dish's own axis. Changing the tilt
    // means changing this angle as well.
    const Vec feed = polar(o, 80, 118);
    c.fill(segment(polar(o, 60, 200), feed, 2.0), 0.8);
    c.fill(segment(polar(o, 60, 30), feed, 2.0), 0.8);
    lamp(c, feed, 6.0, 18.0, 0.65);
    body(c, segment({0, 120}, polar(o, 20, 250), 5.0), 0.65, 1.0, 2.0);
    ground_haze(c, 100, 0.75);
    return sprite("prop2", std::move(c), Blend::NORMAL);
}

Sprite observatory() {
    Canvas c(270, 290);
    body(c, rect(-100, 0, 100, 120, 3.0), 0.55, 0.9, 3.0);
    windows(c, {-80, 30, 80, 50}, 6, 1, 10.0, 51, 0.7);
    // The rectangle starts at the circle's centre, y 120, which leaves the upper half. Its top at
    // 230 clears the circle's 216.
    const Shape dome = intersect(circle({0, 120}, 96), rect(-100, 120, 100, 230));
    body(c, dome, 0.68, 1.0, 4.0);
    for (double a : {60.0, 120.0}) c.shade(arc({0, 120}, 96, 1.2, a - 40, a + 40), 0.5);
    c.shade(polygon({{-10, 212}, {16, 210}, {10, 130}, {-14, 130}}), 0.25);
    // The telescope is drawn after the dark slit so that it comes out of it. Turned 24 degrees
    // about (0, 180), its far end lies near (37, 264).
    body(c, rotated(rect(-8, 180, 8, 272, 4.0), -24.0, {0, 180}), 0.8, 1.0, 2.0);
    lamp(c, polar({0, 120}, 99, 62), 3.0, 10.0, 0.5);
    // The collar spans y 116 to 126 and is drawn late to cover the joint between wall and dome at
    // 120.
    body(c, rect(-110, 116, 110, 126, 2.0), 0.75, 1.0, 2.0);
    ground_haze(c, 110, 0.75);
    return sprite("prop3", std::move(c), Blend::NORMAL);
}

Sprite sail_mast() {
    Canvas c(170, 390);
    body(c, rect(-5, 0, 5, 350, 2.0), 0.65, 1.0, 2.0);
    body(c, rect(-30, 0, 30, 12, 3.0), 0.7, 1.0, 2.0);
    const Shape sail = polygon({{8, 330}, {8, 120}, {64, 140}, {40, 240}});
    body(c, sail, 0.55, 1.0, 3.0);
    for (int i = 1; i < 4; ++i) c.shade(segment({8, 120 + i * 52.0}, {54 - i * 4.0, 140 + i * 48.0}, 0.9), 0.85);
    const Shape vane = polygon({{-42, 352}, {20, 356}, {34, 366}, {20, 376}, {-42, 372}, {-30, 362}});
    body(c, vane, 0.7, 1.0, 2.0);
    lamp(c, {0, 350}, 4.0, 14.0, 0.6);
    for (double y : {90.0, 200.0}) c.fill(segment({-5, y}, {-40, y - 90}, 1.2), 0.6);
    ground_haze(c, 140, 0.75);
    return sprite("prop4", std::move(c), Blend::NORMAL);
}

Sprite sun_glyph() {
    Canvas c(230, 230);
    const Vec o{0, 115};
    glass(c, circle(o, 40), 0.18);
    c.neon(ring(o, 40, 3.2), 16.0, 0.55);
    for (int i = 0; i < 12; ++i) {
        const double a = i * 30.0;
        // Long and short rays alternate, 84 and 70 from the centre. Their bases lie at radius 52,
        // which leaves a gap of 12 around the ring at 40.
        const double len = i % 2 ? 70 : 84;
        c.neon(polygon({polar(o, 52, a - 5), polar(o, len, a), polar(o, 52, a + 5)}), 10.0, 0.4);
    }
    c.glow(circle(o, 12), 26.0, 0.6);
    return sprite("sign1", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite beacon() {
    Canvas c(170, 200);
    const Vec o{0, 104};
    // The top and bottom points are 70 above and below the centre at 104, and the inner diamond's
    // are 42. These heights are written out, so moving o means moving them too.
    const Shape d = polygon({{0, 174}, {46, o.y}, {0, 34}, {-46, o.y}});
    glass(c, d, 0.1);
    c.neon(shell(d, 2.6), 14.0, 0.5);
    c.neon(shell(inflate(polygon({{0, 146}, {24, o.y}, {0, 62}, {-24, o.y}}), 0), 1.4), 8.0, 0.3);
    c.glow(circle(o, 8), 22.0, 0.7);
    c.fill(circle(o, 6), 1.0);
    for (double s : {-1.0, 1.0}) c.neon(polyline({{s * 54, o.y + 10}, {s * 72, o.y}, {s * 54, o.y - 10}}, 1.8), 8.0, 0.35);
    return sprite("sign2", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite banner() {
    Canvas c(250, 150);
    // A pennant streaming in the wind: a wavy tapering band with stripes.
    std::vector<Vec> top = wave_points(-100, 100, 110, 8, 160, 0);
    std::vector<Vec> bottom = wave_points(-100, 100, 40, 8, 160, 0);
    for (size_t i = 0; i < top.size(); ++i) {
        // t runs from 0 at the pole to 1 at the tip, which needs at least two points. The edges
        // close in by 26 each, so the band narrows from 70 to 18.
        const double t = static_cast<double>(i) / (top.size() - 1);
        top[i].y -= 26 * t;
        bottom[i].y += 26 * t;
    }
    std::vector<Vec> outline = top;
    // The bottom edge is added backwards so that the outline goes round the band. In forward order
    // its sides would cross.
    outline.insert(outline.end(), bottom.rbegin(), bottom.rend());
    const Shape band = polygon(outline);
    glass(c, band, 0.12);
    c.neon(shell(band, 2.0), 12.0, 0.45);
    for (int i = 1; i < 5; ++i) {
        // Whole-number division spaces the stripes by fifths and keeps k inside the list. With 101
        // points they would fall on 20, 40, 60 and 80.
        const size_t k = top.size() * i / 5;
        c.neon(segment(top[k], bottom[k], 1.4), 6.0, 0.3);
    }
    c.neon(segment({-104, 126}, {-104, 24}, 2.6), 8.0, 0.4);
    return sprite("sign3", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite sunbeam() {
    Canvas c(446, 756);
    // Rays fanning up from a bright point low on the horizon.
    for (int i = -3; i <= 3; ++i) {
        // Seven rays, 9 degrees apart, run from 63 to 117. The middle one is widest at its far
        // end, 44 to either side, and the outermost get 26.
        const double a = 90 + i * 9.0;
        const Vec far = polar({0, 20}, 720, a);
        const double w = 26 + 6 * (3 - std::abs(i));
        c.fill_with(polygon({{-6, 20}, {6, 20}, {far.x + w, far.y}, {far.x - w, far.y}}),
                    [](Vec p) {
                        // The squared falloff dims a ray quickly: 0.32 at the source, 0.08 halfway
                        // up at y 370 and nothing from y 720.
                        const double t = std::clamp((p.y - 20.0) / 700.0, 0.0, 1.0);
                        return 0.32 * (1.0 - t) * (1.0 - t);
                    },
                    1.0);
    }
    // The outer rays end about 327 from the centre, beyond the canvas's half width of 223. Fading
    // from full at 182 to zero at 222 hides where the sides cut them.
    c.fade_with([](Vec p) { return std::min(1.0, (222.0 - std::abs(p.x)) / 40.0); });
    c.glow(circle({0, 30}, 12), 40.0, 0.7);
    c.fill(circle({0, 30}, 9), 1.0);
    return sprite("beam", std::move(c), Blend::ADD);
}

Sprite ring_gate() {
    Canvas c(440, 440);
    const Vec o{0, 200};
    c.neon(arc(o, 180, 3.2, 0, 180), 18.0, 0.5);
    c.neon(arc(o, 162, 1.4, 0, 180), 10.0, 0.3);
    // 171 is midway between the two arcs' radii, 180 and 162, so the posts carry on from the
    // double arch where it ends at y 200.
    for (double x : {-171.0, 171.0}) {
        c.neon(segment({x, 14}, {x, 200}, 3.0), 14.0, 0.45);
        c.neon(shell(rect(x - 16, 8, x + 16, 18, 3.0), 1.6), 8.0, 0.35);
    }
    // Nineteen ticks, both ends included. Those at multiples of 30 degrees reach radius 214 and
    // the others 202.
    for (int i = 0; i <= 18; ++i) {
        const double a = i * 10.0;
        c.neon(segment(polar(o, 188, a), polar(o, i % 3 == 0 ? 214 : 202, a), 1.6), 6.0, 0.3);
    }
    c.glow(circle({0, 392}, 10), 26.0, 0.6);
    c.fill(circle({0, 392}, 7), 1.0);
    return sprite("arch", std::move(c), Blend::ADD);
}

Sprite wind_streaks() {
    Canvas c(448, 96);
    for (int i = 0; i < 5; ++i) {
        const double y = 24 + i * 12.0;
        // The remainders scatter the streaks without a random generator. Starts are -200, -133,
        // -66, -159 and -92, lengths 140, 193, 246, 189 and 242, so the furthest head is at 180,
        // inside the canvas.
        const double x0 = -200 + (i * 67) % 160, len = 140 + (i * 53) % 110;
        const Shape streak = segment({x0, y}, {x0 + len, y}, 1.2);
        // The streak brightens from 0.25 at its tail to 1 at its head. The clamp is needed because
        // the widened shape reaches a little past both ends.
        c.fill_with(inflate(streak, 1.0), [x0, len](Vec p) { return 0.25 + 0.75 * std::clamp((p.x - x0) / len, 0.0, 1.0); }, 1.0);
        c.glow(circle({x0 + len, y}, 2.4), 8.0, 0.6);
    }
    fade_ends(c, 24.0);
    return sprite("fg", std::move(c), Blend::ADD, NO_EDGE);
}

Sprite pylon() {
    Canvas c(96, 384);
    lattice_column(c, 30, 8, 6, 2.0);
    // The first collar starts at y 0 and the last ends at 384, the canvas height, so the pylon
    // fills the sprite from bottom to top.
    for (double y : {0.0, 128.0, 256.0, 376.0}) body(c, rect(-36, y, 36, y + 8, 2.0), 0.8, 1.0, 2.0);
    lamp(c, {0, 372}, 3.0, 10.0, 0.55);
    return sprite("pillar", std::move(c), Blend::NORMAL, BOTTOM_EDGE | TOP_EDGE);
}

}  // namespace

World build_w5() {
    World w;
    w.id = "w5";
    w.palette = *world_palette("w5");
    w.sprites.push_back(panel_array());
    w.sprites.push_back(dish());
    w.sprites.push_back(observatory());
    w.sprites.push_back(sail_mast());
    w.sprites.push_back(sun_glyph());
    w.sprites.push_back(beacon());
    w.sprites.push_back(banner());
    w.sprites.push_back(sunbeam());
    w.sprites.push_back(ring_gate());
    w.sprites.push_back(wind_streaks());
    w.sprites.push_back(pylon());
    w.roles = Roles{{"prop1", "prop2", "prop3", "prop4"}, {"sign1", "sign2", "sign3"}, "beam", "arch", "fg"};
    return w;
}

}  // namespace quenlark::gen
