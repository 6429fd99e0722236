// The retained draw list: tessellation of primitives, strokes and panels, and polygon cutting.

#include "engine/canvas/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quenlark::engine {
namespace {

// Checks the geometry a Canvas records by reading back its vertices, indices, segments and bounds,
// with no renderer or backend involved. Shapes are judged mainly by total area and by bounding
// box, which hold whatever way the triangles are cut. Where colours and texture coordinates are
// checked, vertices are picked by index, so those tests also fix the order in which corners are
// written. Tests that reuse one canvas call clear() between shapes so that earlier geometry does
// not count.
constexpr float PI = std::numbers::pi_v<float>;

// Adds half the absolute cross product of each index triple, so winding does not matter.
// Overlapping triangles count twice, which makes an overlap show up as too much area.
float triangle_area(const Canvas& c) {
    float a = 0;
    const auto& v = c.vertices();
    const auto& i = c.indices();
    for (size_t k = 0; k + 2 < i.size(); k += 3)
        a += std::fabs((v[i[k + 1]].pos - v[i[k]].pos).cross(v[i[k + 2]].pos - v[i[k]].pos)) * 0.5f;
    return a;
}

// Shoelace sum in which j trails i and starts at the last point, so the closing edge is included.
// The 10 x 10 square gives 100 + 100 = 200, halved to 100; the absolute value accepts either
// winding.
float polygon_area(std::span<const Vec2> p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].cross(p[i]);
    return std::fabs(a) * 0.5f;
}

TEST(Triangulate, CutsSimplePolygonsOfEitherWindingWithoutLosingArea) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        // A simple polygon of n points cuts into n - 2 triangles: 4 for the six-point L, 8 for the
        // ten-point star. A collinear point still counts, so the five-point case gives 3.
        size_t triangles;
    };
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        float a = i * PI / 5;
        // Radii alternate between 30 and 10, which makes every second corner concave.
        star.push_back(Vec2{std::cos(a), std::sin(a)} * (i % 2 ? 10.0f : 30.0f));
    }
    std::vector<Vec2> star_ccw(star.rbegin(), star.rend());
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2},
        {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 4},
        {"star", star, 8},
        {"star reversed", star_ccw, 8},
        {"collinear point on an edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> tri = triangulate_polygon(c.points);
        ASSERT_EQ(tri.size(), c.triangles * 3);
        float area = 0;
        for (size_t k = 0; k < tri.size(); k += 3) {
            Vec2 a = c.points[tri[k]], b = c.points[tri[k + 1]], d = c.points[tri[k + 2]];
            area += std::fabs((b - a).cross(d - a)) * 0.5f;
        }
        // Together with the exact triangle count this catches a cut across a concave corner, as
        // triangles outside the outline would add area.
        EXPECT_NEAR(area, polygon_area(c.points), 1e-3);
    }
    EXPECT_TRUE(triangulate_polygon(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
    // A bow tie crosses itself: nothing sensible to fill.
    EXPECT_TRUE(triangulate_polygon(std::vector<Vec2>{{0, 0}, {10, 10}, {10, 0}, {0, 10}}).empty());
}

TEST(CanvasStroke, CoversItsWidthAndCapsAndJointsReachWhereTheyShould) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        StrokeStyle style;
        Rect2 bounds;
    };
    StrokeStyle plain;
    plain.width = 4;
    StrokeStyle capped = plain;
    capped.begin_cap = capped.end_cap = LineCap::ROUND;
    StrokeStyle closed = plain;
    closed.closed = true;
    StrokeStyle aa = plain;
    aa.antialiased = true;
    const Case cases[] = {
        {"straight", {{0, 0}, {10, 0}}, plain, {0, -2, 10, 4}},
        {"round caps add half the width at both ends", {{0, 0}, {10, 0}}, capped, {-2, -2, 14, 4}},
        // The sharp joint of a right angle reaches the square's outer corner.
        {"closed square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, closed, {-2, -2, 14, 14}},
        {"anti-aliasing adds a fringe", {{0, 0}, {10, 0}}, aa, {0, -3, 10, 6}},
        {"repeated points are skipped", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, plain, {0, -2, 10, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        canvas.draw_polyline(c.points, {1, 1, 1, 1}, c.style);
        Rect2 b = canvas.bounds();
        EXPECT_NEAR(b.position.x, c.bounds.position.x, 1e-3);
        EXPECT_NEAR(b.position.y, c.bounds.position.y, 1e-3);
        EXPECT_NEAR(b.size.x, c.bounds.size.x, 1e-3);
        EXPECT_NEAR(b.size.y, c.bounds.size.y, 1e-3);
    }
    // A very sharp turn would make a spike; it is bevelled instead.
    Canvas spike;
    StrokeStyle sharp = plain;
    // The path turns back on itself at about 0.02 radians. A full sharp joint would reach 2 /
    // sin(0.01), roughly 200 units past the corner, far over the limit tested below.
    spike.draw_polyline(std::vector<Vec2>{{0, 0}, {100, 0}, {0, 2}}, {1, 1, 1, 1}, sharp);
    EXPECT_LT(spike.bounds().end().x, 100 + 2 * 4 + 1e-3);
    // One point gives no direction to widen the stroke along, so nothing is recorded.
    Canvas single;
    single.draw_polyline(std::vector<Vec2>{{3, 3}}, {1, 1, 1, 1}, plain);
    EXPECT_TRUE(single.empty());
}

TEST(CanvasStroke, GradientRunsFromFirstToLastPointByDistanceAndTextureUAlongTheLength) {
    Gradient g;
    g.add(0, {1, 0, 0, 0}).add(1, {0, 0, 1, 1});
    StrokeStyle st;
    st.width = 2;
    st.gradient = &g;
    st.texture = Texture::white();
    Canvas c;
    c.draw_polyline(std::vector<Vec2>{{0, 0}, {30, 0}, {30, 10}}, {1, 1, 1, 1}, st);
    // First segment: 30 of 40 units long.
    const Vertex& start = c.vertices()[0];
    // Vertices 0 and 1 lie at the two ends of the first segment. The corner is 30 / 40 = 0.75 of
    // the way along, which gives both the blue amount and the texture u.
    const Vertex& corner = c.vertices()[1];
    EXPECT_EQ(start.color, (Color{1, 0, 0, 0}));
    EXPECT_NEAR(corner.color.b, 0.75f, 1e-5);
    EXPECT_NEAR(corner.uv.x, 0.75f, 1e-5);
    const Vertex& end = c.vertices()[5];  // second segment's far end
    EXPECT_EQ(end.color, (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(end.uv.x, 1.0f);
    ASSERT_EQ(c.segments().size(), 1u);
    EXPECT_EQ(c.segments()[0].texture, Texture::white().get());
}

TEST(CanvasShapes, FillsCoverTheirAreaAndTexturesSplitSegments) {
    Canvas c;
    c.draw_rect({10, 10, 20, 30}, {1, 1, 1, 1});
    EXPECT_NEAR(triangle_area(c), 600, 1e-3);
    c.clear();
    c.draw_circle({0, 0}, 10, {1, 1, 1, 1}, true, 1, false, 256);
    // A regular 256-gon of radius 10 has an area of about 314.13 against 314.16 for the true
    // circle, so the tolerance of 0.1 leaves room for the flat sides.
    EXPECT_NEAR(triangle_area(c), PI * 100, 0.1);
    EXPECT_EQ(c.bounds(), (Rect2{-10, -10, 20, 20}));

    c.clear();
    auto a = Texture::from_image(Image::filled(4, 4, {1, 1, 1, 1}));
    auto b = Texture::from_image(Image::filled(4, 4, {1, 1, 1, 1}));
    c.draw_texture_rect(a, {0, 0, 4, 4});
    c.draw_texture_rect(a, {4, 0, 4, 4});
    c.draw_texture_rect(b, {8, 0, 4, 4});
    c.draw_rect({0, 8, 4, 4}, {1, 0, 0, 1});
    // Neighbouring draws with the same texture merge: the two quads of a share one segment of 12
    // indices, b opens a second, and the plain rectangle a third with a null texture.
    ASSERT_EQ(c.segments().size(), 3u);
    EXPECT_EQ(c.segments()[0].index_count, 12u);
    EXPECT_EQ(c.segments()[2].texture, nullptr);
    // A tiled rect repeats the texture once per texture size.
    c.clear();
    c.draw_texture_rect(a, {0, 0, 12, 8}, {1, 1, 1, 1}, true);
    EXPECT_EQ(c.vertices()[2].uv, (Vec2{3, 2}));
    // A region is given in the texture's pixels.
    c.clear();
    c.draw_texture_rect_region(a, {0, 0, 10, 10}, {1, 2, 2, 2});
    // Pixels are divided by the 4 x 4 texture size: the region starts at 1/4, 2/4 and ends at 3/4,
    // 4/4.
    EXPECT_EQ(c.vertices()[0].uv, (Vec2{0.25f, 0.5f}));
    EXPECT_EQ(c.vertices()[2].uv, (Vec2{0.75f, 1.0f}));
}

TEST(CanvasShapes, StyleBoxKeepsCornersInsideAndShadowReachesBySizeAndOffset) {
    StyleBox box;
    for (float& r : box.corner_radius) r = 40;  // larger than half the height: shrinks to fit
    box.antialiased = false;
    Canvas c;
    c.draw_style_box(box, {0, 0, 100, 50});
    // Two corners of 40 need 80 units on a side of 50, so the radius drops to 25 and the outline
    // stays within the box.
    EXPECT_EQ(c.bounds(), (Rect2{0, 0, 100, 50}));
    // Rounded corners take area off the full rectangle: the four corners of radius 25 (eight
    // segments each) together are a 32-gon of that radius in place of a 50 x 50 square.
    const float r = 25, polygon32 = 16 * r * r * std::sin(2 * PI / 32);
    EXPECT_NEAR(triangle_area(c), 5000 - 4 * r * r + polygon32, 0.5);

    StyleBox shadowed;
    shadowed.shadow_size = 6;
    shadowed.shadow_offset = {3, 4};
    shadowed.antialiased = false;
    c.clear();
    c.draw_style_box(shadowed, {0, 0, 100, 50});
    // The shadow is the box grown by 6 on each side and then moved by (3, 4): left -6 + 3 = -3,
    // top -6 + 4 = -2, size 112 x 62. The box itself lies inside that.
    EXPECT_EQ(c.bounds(), (Rect2{-3, -2, 112, 62}));

    StyleBox frame;
    frame.draw_center = false;
    frame.antialiased = false;
    for (float& w : frame.border_width) w = 5;
    c.clear();
    c.draw_style_box(frame, {0, 0, 100, 50});
    // Borders of 5 leave a hole of 90 x 40 in the middle.
    EXPECT_NEAR(triangle_area(c), 5000 - 90 * 40, 1e-2);  // the ring alone
}

TEST(CanvasShapes, GlyphRunsBecomeOneTexturedQuadEach) {
    auto atlas = Texture::from_image(Image::blank(64, 64, ImageFormat::R8));
    const GlyphRect glyphs[] = {{{0, 0, 8, 10}, {0, 0, 0.125f, 0.25f}}, {{9, 0, 8, 10}, {0.125f, 0, 0.125f, 0.25f}}};
    Canvas c;
    c.draw_glyphs(atlas, glyphs, {1, 0.5f, 0, 1});
    EXPECT_EQ(c.indices().size(), 12u);
    // Four vertices per glyph put index 6 at the second quad's far corner: u is 0.125 + 0.125 and
    // v is 0 + 0.25.
    EXPECT_EQ(c.vertices()[6].uv, (Vec2{0.25f, 0.25f}));
    EXPECT_EQ(c.segments()[0].texture, atlas.get());
    EXPECT_EQ(c.vertices()[0].color, (Color{1, 0.5f, 0, 1}));
}

}  // namespace
}  // namespace quenlark::engine
