// The modes that roll and walk: ball, robot and spider. The robot and the spider stand on the
// figure's bottom edge, so their feet meet the floor.

#include "models.h"

namespace quenlark::gen {
namespace {

Shape flipped_x(const Shape& s) {
    return {[s](Vec p) { return s.sdf({-p.x, p.y}); }, {-s.bounds.x1, s.bounds.y0, -s.bounds.x0, s.bounds.y1}};
}
Shape both_sides(const Shape& s) { return unite(s, flipped_x(s)); }
void glowing(FigureArt& a, const Shape& s, double strength = 1.0) {
    a.trim(s);
    a.light(s, strength);
}

}  // namespace

void paint_ball(FigureArt& a) {
    a.body(circle({0, 0}, 124));
    a.dark(circle({0, 0}, 100), 0.85);
    a.trim(ring({0, 0}, 111, 2.5));
    for (int k = 0; k < 4; ++k) a.trim(rotated(rect(-7, 26, 7, 86, 5), 45.0 + 90.0 * k, {0, 0}));
    glowing(a, circle({0, 0}, 24));
    a.dark(circle({0, 0}, 10), 0.7);
}

void paint_ball_02(FigureArt& a) {
    a.body(polygon(gear_points({0, 0}, 14, 104, 124)));
    a.dark(circle({0, 0}, 84), 0.85);
    a.trim(ring({0, 0}, 60, 6));
    for (int k = 0; k < 6; ++k) a.dark(circle(polar({0, 0}, 40, 60.0 * k), 8), 0.6);
    glowing(a, circle({0, 0}, 22));
}

void paint_ball_03(FigureArt& a) {
    a.body(circle({0, 0}, 124));
    a.dark(circle({0, 0}, 102), 0.85);
    // A turbine of three curved blades, which shows the ball's roll best.
    for (int k = 0; k < 3; ++k) {
        const double r0 = 120.0 * k;
        const Shape blade = curve(polar({0, 0}, 26, r0), polar({0, 0}, 70, r0 + 10), polar({0, 0}, 88, r0 + 70), 11);
        a.trim(blade);
        a.light(blade, 0.5);
    }
    a.trim(ring({0, 0}, 96, 3));
    glowing(a, circle({0, 0}, 20));
    a.dark(circle({0, 0}, 8), 0.8);
}

void paint_ball_04(FigureArt& a) {
    // Studded: blunt round studs, so the ball never reads as a spike.
    for (int k = 0; k < 8; ++k) a.trim(circle(polar({0, 0}, 106, 45.0 * k), 18));
    a.body(circle({0, 0}, 108));
    a.dark(circle({0, 0}, 84), 0.85);
    glowing(a, polygon(star_points({0, 0}, 4, 58, 18, 45)), 0.8);
    a.dark(circle({0, 0}, 9), 0.8);
}

void paint_robot(FigureArt& a) {
    a.frame(1.15, 0.923, 0, 0.9);  // feet on the box's floor line
    for (int s : {-1, 1}) {
        a.trim(rect(s < 0 ? -60 : 24, -106, s < 0 ? -24 : 60, -50, 6));
        a.body(rect(s < 0 ? -74 : 14, -118, s < 0 ? -14 : 74, -100, 6));
    }
    a.trim(segment({0, 84}, {0, 104}, 4));
    glowing(a, circle({0, 108}, 8));
    a.body(rect(-84, -62, 84, 86, 22));
    a.dark(rect(-64, 18, 64, 66, 14), 0.85);
    glowing(a, rect(-46, 34, -16, 48, 4));
    glowing(a, rect(16, 34, 46, 48, 4));
    a.trim(shell(rect(-40, -42, 40, -2, 6), 3));
    a.light(rect(-12, -28, 12, -16, 3), 0.8);
}

void paint_robot_02(FigureArt& a) {
    a.frame(1.1, 0.947, 0, 3.8);  // feet on the box's floor line
    for (int s : {-1, 1}) {
        a.trim(segment({58.0 * s, -8}, {96.0 * s, -48}, 10));
        a.trim(rect(s < 0 ? -52 : 20, -112, s < 0 ? -20 : 52, -56, 8));
        a.body(rect(s < 0 ? -62 : 12, -118, s < 0 ? -12 : 62, -102, 6));
    }
    a.body(rect(-66, -62, 66, 6, 16));
    a.dark(rect(-46, -46, 46, -12, 8), 0.55);
    a.body(circle({0, 52}, 58));
    a.dark(ellipse({0, 58}, 42, 22), 0.85);
    glowing(a, rect(-28, 54, 28, 64, 5));
}

void paint_robot_03(FigureArt& a) {
    a.frame(1.2, 0.98, 0, 9.6);  // feet on the box's floor line
    // Tall and narrow, one great eye.
    for (int s : {-1, 1}) {
        a.trim(polygon({{20.0 * s, -66}, {44.0 * s, -66}, {60.0 * s, -112}, {30.0 * s, -112}}));
        a.body(rect(s < 0 ? -72 : 22, -120, s < 0 ? -22 : 72, -106, 6));
        a.trim(rect(s < 0 ? -78 : 56, -10, s < 0 ? -56 : 78, 42, 10));
    }
    a.body(rect(-58, -72, 58, 100, 28));
    a.dark(circle({0, 46}, 32), 0.9);
    glowing(a, circle({0, 46}, 15));
    a.trim(ring({0, 46}, 32, 3));
    for (int k = 0; k < 3; ++k) a.dark(rect(-30, -50 + 16.0 * k, 30, -42 + 16.0 * k, 4), 0.6);
}

void paint_robot_04(FigureArt& a) {
    a.frame(1.0, 0.99, 0, 10.8);  // feet on the box's floor line
    // Heavy: shoulder plates, thick legs, a narrow visor.
    for (int s : {-1, 1}) {
        a.trim(rect(s < 0 ? -66 : 18, -110, s < 0 ? -18 : 66, -46, 8));
        glowing(a, circle({42.0 * s, -74}, 7), 0.9);
        a.body(rect(s < 0 ? -78 : 10, -120, s < 0 ? -10 : 78, -104, 6));
    }
    a.body(rect(-78, -52, 78, 54, 12));
    a.dark(rect(-58, -34, 58, 30, 8), 0.5);
    a.body(rect(-36, 46, 36, 98, 12));
    a.dark(rect(-28, 66, 28, 82, 6), 0.9);
    glowing(a, rect(-22, 70, 22, 78, 3));
    for (int s : {-1, 1}) {
        a.trim(rect(s < 0 ? -118 : 62, 4, s < 0 ? -62 : 118, 66, 14));
        a.dark(rect(s < 0 ? -106 : 74, 16, s < 0 ? -74 : 106, 26, 4), 0.6);
    }
    glowing(a, circle({0, -4}, 12));
}

void paint_spider(FigureArt& a) {
    a.frame(0.97, 1.0, 0, 16);  // feet on the box's floor line
    a.trim(both_sides(polyline({{-46, 14}, {-96, 52}, {-118, -112}}, 8)));
    a.trim(both_sides(polyline({{-26, 0}, {-70, 30}, {-78, -116}}, 8)));
    const Shape body = ellipse({0, 22}, 78, 50);
    a.body(body);
    a.dark(ellipse({0, 8}, 58, 28), 0.6);
    for (int s : {-1, 1}) glowing(a, circle({26.0 * s, 38}, 12));
}

void paint_spider_02(FigureArt& a) {
    a.frame(0.98, 1.0, 0, 9.5);  // feet on the box's floor line
    for (int k = 0; k < 3; ++k) {
        const double y = 28.0 - 22.0 * k;
        const double reach = 104.0 + 8.0 * k;
        a.trim(both_sides(polyline({{-30, y}, {-reach + 10, y + 34}, {-reach, -112}}, 5.5)));
    }
    const Shape body = polygon(regular_points({0, 20}, 6, 72, 0));
    a.body(body);
    a.dark(polygon(regular_points({0, 20}, 6, 46, 0)), 0.8);
    a.trim(shell(polygon(regular_points({0, 20}, 6, 46, 0)), 3));
    glowing(a, circle({0, 20}, 14));
}

void paint_spider_03(FigureArt& a) {
    a.frame(1.0, 1.0, 0, 18);  // feet on the box's floor line
    a.trim(both_sides(curve({-40, 10}, {-120, 50}, {-104, -114}, 8)));
    a.trim(both_sides(curve({-24, -4}, {-76, 10}, {-62, -118}, 8)));
    a.body(circle({0, 24}, 66));
    a.dark(circle({0, 30}, 32), 0.9);
    glowing(a, circle({0, 30}, 16));
    a.trim(ring({0, 30}, 32, 3));
}

void paint_spider_04(FigureArt& a) {
    a.frame(0.97, 1.0, 0, 18);  // feet on the box's floor line
    // A crab: a wide shell, claws held forward, short legs.
    a.trim(both_sides(polyline({{-50, -4}, {-90, -40}, {-100, -116}}, 8)));
    a.trim(both_sides(polyline({{-22, -12}, {-54, -50}, {-56, -118}}, 8)));
    for (int s : {-1, 1}) {
        a.trim(segment({60.0 * s, 20}, {96.0 * s, 50}, 9));
        a.body(subtract(circle({104.0 * s, 62}, 20), polygon({{104.0 * s, 62}, {132.0 * s, 90}, {132.0 * s, 56}})));
    }
    const Shape shell_shape = ellipse({0, 12}, 88, 46);
    a.body(shell_shape);
    for (int k = -1; k <= 1; ++k) a.dark(ellipse({36.0 * k, 16}, 14, 26), 0.45);
    for (int s : {-1, 1}) glowing(a, circle({22.0 * s, 52}, 9));
}

}  // namespace quenlark::gen
