// The flying modes: ship, ufo, wave and swing. Ships and waves face the running direction (+x).

#include "models.h"

#include <utility>

namespace quenlark::gen {
namespace {

// The cutting box reaches 200 units each way in x and up to y = 200, well past the figures drawn
// here, so the only edge that cuts is the one at y.
Shape above(const Shape& s, double y) { return intersect(s, rect(-200, y, 200, 200)); }
Shape below(const Shape& s, double y) { return intersect(s, rect(-200, -200, 200, y)); }
// The new shape is evaluated at the mirrored point, so the bounds have to be negated and swapped
// to keep x0 the smaller: 70 to 124 becomes -124 to -70. The lambda holds its own copy of s, so
// the result can outlive the argument.
Shape flipped_x(const Shape& s) {
    return {[s](Vec p) { return s.sdf({-p.x, p.y}); }, {-s.bounds.x1, s.bounds.y0, -s.bounds.x0, s.bounds.y1}};
}
Shape both_sides(const Shape& s) { return unite(s, flipped_x(s)); }
// Same idea as flipped_x for the vertical axis: bounds of 10 to 88 in y become -88 to -10.
Shape flipped_y(const Shape& s) {
    return {[s](Vec p) { return s.sdf({p.x, -p.y}); }, {s.bounds.x0, -s.bounds.y1, s.bounds.x1, -s.bounds.y0}};
}
// Lays the same outline down twice, as trim and then as light, so the two cannot drift apart.
// Places that call light alone have no trim of that shape beneath.
void glowing(FigureArt& a, const Shape& s, double strength = 1.0) {
    a.trim(s);
    a.light(s, strength);
}

}  // namespace

void paint_ship(FigureArt& a) {
    const Shape hull = polygon({{-104, -34}, {60, -40}, {120, -10}, {74, 18}, {-36, 24}, {-104, 14}});
    a.trim(polygon({{-104, 10}, {-70, 16}, {-90, 64}, {-114, 60}}));
    a.body(hull);
    // Intersecting with the hull keeps the shade inside its slanted underside; the bare rectangle
    // would stick out past both ends.
    a.dark(intersect(hull, rect(-130, -50, 130, -26)), 0.45);
    // An ellipse cut flat at y = 16 makes the canopy frame, with its top at 22 + 36 = 58. The
    // glass on the next line tops out at 24 + 24 = 48, which leaves a rim of 10 units there.
    a.trim(above(ellipse({8, 22}, 48, 36), 16));
    a.dark(above(ellipse({12, 24}, 34, 24), 20), 0.8);
    a.light(circle({-6, 36}, 6), 0.8);
    a.trim(segment({-70, -14}, {84, -14}, 4));
    a.body(rect(-120, -28, -100, 8, 4));
    a.dark(rect(-120, -22, -108, 2), 0.9);
    glowing(a, circle({-114, -10}, 8));
}

void paint_ship_02(FigureArt& a) {
    // Fins come before the hull so that the hull covers their roots. This one's upper edge at y =
    // -12 lies inside the hull, whose underside there runs between about -18 and -26, so no gap
    // opens.
    a.trim(polygon({{-76, -12}, {16, -12}, {-44, -74}, {-84, -70}}));
    a.trim(polygon({{-96, 8}, {-56, 10}, {-88, 46}, {-108, 44}}));
    const Shape hull = polygon({{-112, -14}, {-40, -26}, {124, -2}, {-40, 20}, {-112, 12}});
    a.body(hull);
    a.dark(intersect(hull, rect(-130, -40, 130, -12)), 0.4);
    a.trim(above(ellipse({26, 6}, 40, 18), 2));
    a.dark(above(ellipse({30, 6}, 28, 11), 4), 0.8);
    glowing(a, ellipse({-112, -1}, 9, 8));
    a.trim(segment({-60, 0}, {70, 0}, 2.5));
}

void paint_ship_03(FigureArt& a) {
    // A hauler: a boxy hull, twin engine pods and a row of hatches.
    for (int s : {-1, 1}) {
        // The 2 unit shift puts the pods at y = 32 and y = -36, not quite mirrored. With a half
        // height of 20 they show 12 units above the hull and 16 below it, and the hull, painted
        // later, covers their front ends from x = -90 on.
        const Vec c{-94, 34.0 * s - 2};
        a.trim(rect(c.x - 22, c.y - 20, c.x + 30, c.y + 20, 12));
        a.dark(circle({c.x - 14, c.y}, 12), 0.8);
        a.light(circle({c.x - 16, c.y}, 8), 1.0);
    }
    // The nose starts at x = 80 while the box runs to 86; the overlap of 6 units joins them
    // without a seam.
    const Shape hull = unite(rect(-90, -40, 86, 40, 18), polygon({{80, -34}, {122, -12}, {122, 12}, {80, 34}}));
    a.body(hull);
    a.dark(rect(-90, -40, 86, -20, 10), 0.4);
    // Each hatch is 24 wide at a pitch of 38, giving -62 to -38, -24 to 0 and 14 to 38.
    for (int k = 0; k < 3; ++k) a.dark(rect(-62 + 38.0 * k, -6, -38 + 38.0 * k, 16, 4), 0.75);
    a.trim(polygon({{84, 4}, {112, 4}, {104, 22}, {84, 24}}));
    a.dark(polygon({{88, 8}, {106, 8}, {101, 18}, {88, 19}}), 0.8);
    a.trim(segment({-80, 28}, {70, 28}, 3));
}

void paint_ship_04(FigureArt& a) {
    // A fighter with forward-swept wings above and below and a glowing core.
    const Shape wing = polygon({{-36, 10}, {36, 18}, {66, 84}, {34, 88}});
    a.trim(wing);
    // The lower wing is derived from the upper one, so a change to the points moves both. Their
    // roots end within the fuselage's half height of 24, which is painted over them.
    a.trim(flipped_y(wing));
    a.trim(polygon({{-112, 0}, {-84, 6}, {-104, 40}, {-120, 38}}));
    // Unlike the wings, this tail fin is mirrored by hand: the points of the line above with y
    // negated. Edit the two together.
    a.trim(polygon({{-112, 0}, {-84, -6}, {-104, -40}, {-120, -38}}));
    const Shape fuselage = ellipse({6, 0}, 116, 24);
    a.body(fuselage);
    a.dark(below(fuselage, -8), 0.4);
    a.trim(above(ellipse({46, 8}, 30, 14), 4));
    a.dark(above(ellipse({48, 8}, 20, 9), 6), 0.8);
    glowing(a, circle({-20, 0}, 14));
    a.dark(ring({-20, 0}, 19, 3), 0.7);
    glowing(a, circle({-118, 0}, 7), 0.9);
}

void paint_ufo(FigureArt& a) {
    a.body(ellipse({0, -40}, 46, 14));
    a.dark(ellipse({0, -42}, 40, 10), 0.5);
    const Shape disc = ellipse({0, -14}, 118, 30);
    // Covers most of the dish painted first: the disc reaches down to y = -44 and the dish to -54,
    // so only its lowest part shows.
    a.body(disc);
    a.dark(below(disc, -20), 0.35);
    a.trim(above(ellipse({0, 6}, 60, 58), -6));
    a.dark(above(ellipse({0, 10}, 44, 44), 0), 0.78);
    a.light(circle({-16, 34}, 7), 0.8);
    for (int k = -2; k <= 2; ++k) glowing(a, circle({40.0 * k, -18}, 7));
}

void paint_ufo_02(FigureArt& a) {
    const Shape ring_back = shell(ellipse({0, -6}, 112, 22), 6);
    // The ring is split at y = -6, its own centre line. This upper half goes down before the ball
    // and the lower half after it, so the ball seems to sit inside the ring. Both cuts must use
    // the same y, or the halves overlap or part.
    a.trim(above(ring_back, -6));
    a.body(circle({0, 8}, 64));
    a.dark(below(circle({0, 8}, 64), -26), 0.35);
    a.dark(circle({0, 16}, 36), 0.8);
    glowing(a, circle({0, 16}, 14));
    a.trim(below(ring_back, -6));
    // At x = 96 the ring's lower edge is near y = -17, so the lamps at -14 sit on its front half
    // and must follow it.
    for (int s : {-1, 1}) glowing(a, circle({96.0 * s, -14}, 6), 0.9);
}

void paint_ufo_03(FigureArt& a) {
    // A lander: a flat disc, a great glass dome and three legs.
    for (const auto& [top, foot] : {std::pair<Vec, Vec>{{-56, -20}, {-88, -76}}, {{0, -22}, {0, -82}}, {{56, -20}, {88, -76}}}) {
        // The upper ends of the legs lie inside the disc, which is painted afterwards and hides
        // the joints.
        a.trim(segment(top, foot, 5));
        a.trim(rect(foot.x - 16, foot.y - 6, foot.x + 16, foot.y + 2, 3));
    }
    const Shape disc = ellipse({0, -8}, 114, 22);
    a.body(disc);
    a.dark(below(disc, -12), 0.35);
    const Shape dome = above(circle({0, 6}, 70), 8);
    a.trim(dome);
    a.dark(above(circle({0, 6}, 60), 12), 0.8);
    a.light(circle({-20, 44}, 8), 0.8);
    for (int k = -3; k <= 3; ++k) {
        // Skipping k = 0 leaves the middle bare: six lamps, at 30, 60 and 90 units to each side.
        if (k) glowing(a, circle({30.0 * k, -8}, 4.5), 0.9);
    }
}

void paint_ufo_04(FigureArt& a) {
    // A triangular craft with lights at its corners.
    const Shape hull = inflate(polygon({{0, 58}, {104, -44}, {-104, -44}}), 12);
    a.body(hull);
    a.dark(inflate(polygon({{0, 30}, {58, -26}, {-58, -26}}), 4), 0.8);
    glowing(a, circle({0, -4}, 14));
    // Lamp centres are pulled 4 units in from the triangle's corners. The hull takes in everything
    // within 12 units of that triangle, so lamps of radius 10 stay inside its outline.
    for (const Vec& c : {Vec{0, 54}, Vec{100, -44}, Vec{-100, -44}}) glowing(a, circle(c, 10));
    // Repeats the hull's three corners with a smaller inflation, so the line runs just inside the
    // edge. Change the corners in both places.
    a.trim(shell(inflate(polygon({{0, 58}, {104, -44}, {-104, -44}}), 2), 2.5));
}

void paint_wave(FigureArt& a) {
    const Shape dart = polygon({{116, 0}, {-100, 84}, {-58, 0}, {-100, -84}});
    a.body(dart);
    const Shape inner = polygon({{64, 0}, {-56, 46}, {-34, 0}, {-56, -46}});
    a.dark(inner, 0.85);
    a.trim(shell(inner, 4));
    glowing(a, circle({4, 0}, 10));
}

void paint_wave_02(FigureArt& a) {
    const Shape chevron = polygon({{116, 0}, {-4, 84}, {-40, 70}, {56, 0}, {-40, -70}, {-4, -84}});
    // A copy of the chevron shifted back by 74 units, its tip at 42 instead of 116. It is painted
    // first so that the main chevron lies over it.
    a.trim(moved(chevron, -74, 0));
    a.body(chevron);
    a.dark(polygon({{86, 0}, {-4, 62}, {-16, 56}, {62, 0}, {-16, -56}, {-4, -62}}), 0.7);
    // On the axis the rear chevron begins at 56 - 74 = -18, so this light floats free behind it.
    glowing(a, circle({-108, 0}, 8), 0.9);
}

void paint_wave_03(FigureArt& a) {
    const Shape head = polygon({{118, 0}, {-36, 72}, {-92, 72}, {-40, 0}, {-92, -72}, {-36, -72}});
    a.body(head);
    a.dark(polygon({{70, 0}, {-30, 46}, {-52, 46}, {-14, 0}, {-52, -46}, {-30, -46}}), 0.75);
    glowing(a, circle({22, 0}, 20));
    a.dark(ring({22, 0}, 24, 3), 0.7);
}

void paint_wave_04(FigureArt& a) {
    const Shape kite = polygon({{118, 0}, {0, 66}, {-92, 0}, {0, -66}});
    a.body(kite);
    const Shape inner = polygon({{74, 0}, {0, 40}, {-56, 0}, {0, -40}});
    a.dark(inner, 0.85);
    a.trim(shell(inner, 4));
    // Both struts stop short of the inner kite's corners: -50 to 70 within -56 to 74, and 34
    // within 40. The light painted last covers their crossing.
    a.trim(segment({-50, 0}, {70, 0}, 3));
    a.trim(segment({0, -34}, {0, 34}, 3));
    glowing(a, circle({0, 0}, 9));
}

void paint_swing(FigureArt& a) {
    const Shape wing = polygon({{70, 14}, {124, 44}, {124, -44}, {70, -14}});
    // The fins' inner corners are about 71 units from the centre, inside the disc of radius 82
    // that is painted next.
    a.trim(both_sides(wing));
    a.body(circle({0, 0}, 82));
    a.dark(circle({0, 0}, 54), 0.85);
    a.trim(ring({0, 0}, 66, 4));
    glowing(a, circle({0, 0}, 18));
}

void paint_swing_02(FigureArt& a) {
    a.trim(rect(-112, 82, 112, 96, 7));
    // The hanger overlaps what it joins by 6 units at each end: the bar starts at y = 82 and the
    // pod's top is at 66.
    a.body(rect(-9, 60, 9, 88));
    for (int s : {-1, 1}) a.trim(segment({40.0 * s, -60}, {62.0 * s, -94}, 5));
    a.trim(rect(-84, -100, 84, -90, 5));
    const Shape pod = ellipse({0, -4}, 86, 70);
    a.body(pod);
    a.dark(below(pod, -34), 0.35);
    a.dark(ellipse({16, 4}, 46, 36), 0.82);
    glowing(a, circle({30, 8}, 12));
}

void paint_swing_03(FigureArt& a) {
    const Shape fin = polygon({{90, 12}, {124, 30}, {124, -30}, {90, -12}});
    a.trim(both_sides(fin));
    const Shape pod = inflate(polygon({{0, 92}, {90, 0}, {0, -92}, {-90, 0}}), 6);
    a.body(pod);
    const Shape inner = polygon({{0, 56}, {54, 0}, {0, -56}, {-54, 0}});
    a.dark(inner, 0.85);
    a.trim(shell(inner, 3.5));
    glowing(a, circle({0, 0}, 16));
}

void paint_swing_04(FigureArt& a) {
    for (int s : {-1, 1}) {
        // Each side's edges are written out because multiplying by s would turn 74 to 118 into -74
        // to -118, with the left edge to the right of the right one.
        a.trim(rect(s < 0 ? -118 : 74, -52, s < 0 ? -74 : 118, 52, 20));
        a.dark(rect(s < 0 ? -110 : 82, -52, s < 0 ? -82 : 110, -34, 6), 0.8);
        a.light(rect(s < 0 ? -106 : 86, -52, s < 0 ? -86 : 106, -42, 4), 1.0);
    }
    // With a corner radius of 58 on a half width of 62, the ends are almost half circles, with
    // only 8 units left flat.
    const Shape capsule = rect(-62, -86, 62, 86, 58);
    a.body(capsule);
    a.dark(rect(-40, -20, 40, 50, 34), 0.82);
    glowing(a, circle({0, 16}, 14));
    a.trim(segment({-40, -56}, {40, -56}, 4));
}

}  // namespace quenlark::gen
