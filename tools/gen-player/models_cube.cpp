// The cubes: a primary body, a dark panel inside its rim and an emblem in the secondary colour. The
// four cubes of the former edition carry the emblems of their skin icons (four times the icon's
// 64 px square, y up here); veteran and aurora have their own.

#include "models.h"

#include "base/det_math.h"

namespace quenlark::gen {
namespace {

constexpr double HALF = 124.0;   // px, the body's half side: the box less 1 px of figure for filtering
constexpr double PANEL = 100.0;   // px, the dark panel's half side
constexpr double STROKE = 6.0;   // px, half the emblems' stroke (3 px of the 64 px icon)

void cube_body(FigureArt& a) {
    a.body(rect(-HALF, -HALF, HALF, HALF, 22));
    a.dark(rect(-PANEL, -PANEL, PANEL, PANEL, 12), 0.85);
    // A bevel line inside the rim catches the secondary colour.
    a.trim(shell(rect(-PANEL - 9, -PANEL - 9, PANEL + 9, PANEL + 9, 16), 2.0));
}

void emblem(FigureArt& a, const Shape& s, double glow = 0.9) {
    a.trim(s);
    a.light(s, glow);
}

}  // namespace

void paint_cube(FigureArt& a) {
    cube_body(a);
    emblem(a, shell(rect(-64, -64, 64, 64), STROKE));
    emblem(a, rect(-20, -20, 20, 20));
}

void paint_cube_pulse(FigureArt& a) {
    cube_body(a);
    emblem(a, polyline({{-96, -16}, {-48, -16}, {-24, 56}, {8, -64}, {32, 16}, {56, -16}, {96, -16}}, STROKE));
}

void paint_cube_prism(FigureArt& a) {
    cube_body(a);
    emblem(a, shell(polygon({{0, 72}, {72, 0}, {0, -72}, {-72, 0}}), STROKE));
    emblem(a, circle({0, 0}, 16));
}

void paint_cube_core(FigureArt& a) {
    cube_body(a);
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            const Vec c{80.0 * sx, 80.0 * sy};
            emblem(a, polyline({{c.x - 32.0 * sx, c.y}, c, {c.x, c.y - 32.0 * sy}}, STROKE), 0.7);
        }
    }
    emblem(a, ring({0, 0}, 48, 5));
    emblem(a, circle({0, 0}, 20));
}

void paint_cube_veteran(FigureArt& a) {
    cube_body(a);
    // Rank chevrons under a star: the badge of a player of the former edition.
    emblem(a, polyline({{-62, -4}, {0, 26}, {62, -4}}, 8.0), 0.7);
    emblem(a, polyline({{-62, -42}, {0, -12}, {62, -42}}, 8.0), 0.7);
    emblem(a, polygon(star_points({0, 58}, 5, 28, 12)));
}

void paint_cube_aurora(FigureArt& a) {
    cube_body(a);
    // Three curtains of light across the panel; the shader's shimmer runs over them.
    for (int k = 0; k < 3; ++k) {
        std::vector<Vec> pts;
        for (int i = 0; i <= 24; ++i) {
            const double x = -86.0 + 172.0 * i / 24;
            pts.push_back({x, -46.0 + 46.0 * k + 13.0 * det_sin(x / 26.0 + 1.7 * k)});
        }
        emblem(a, polyline(pts, 7.0 - k), 0.6 + 0.2 * k);
    }
    emblem(a, circle({52, 60}, 7), 1.0);
    emblem(a, circle({-60, -70}, 4), 1.0);
}

}  // namespace quenlark::gen
