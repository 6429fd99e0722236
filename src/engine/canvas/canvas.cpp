/*
 * Turns shapes, strokes, polygons, style boxes and glyphs into one list of vertices and one list
 * of triangle indices, cut into segments that share the same textures. A drawing method first
 * calls use() to select the segment and hold() to keep its textures alive, then adds corners with
 * vertex() and joins them with triangle() or quad(). Indices count from the start of the whole
 * vertex list, not of the segment. Soft edges are extra strips that fade to zero alpha outside the
 * shape. The scratch vectors are shared between methods, so a caller must not pass stroke() the
 * one that it clears.
 */
#include "engine/canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenlark::engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float FEATHER = 1.0f;      // width of the anti-aliasing fringe, in the item's units
constexpr float MITER_LIMIT = 4.0f;  // longest sharp joint, in half widths; longer ones are bevelled

// Keeps red, green and blue, so across a fringe only the opacity changes and the colour does not
// drift towards black.
Color transparent(const Color& c) { return {c.r, c.g, c.b, 0}; }

// Sums the cross products of neighbouring points, starting with the closing edge.
// triangulate_polygon() uses the sign to learn which way round the points run.
float signed_area(std::span<const Vec2> p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].cross(p[i]);
    return a * 0.5f;
}

// Corner points of a rounded rectangle, clockwise on screen from the top-left corner's left end;
// every corner gives detail + 1 points, so two outlines of one detail can be joined point by point.
void rounded_rect(const Rect2& r, const float (&radius)[4], int detail, std::vector<Vec2>& out) {
    out.clear();
    float rad[4];
    for (int i = 0; i < 4; ++i) rad[i] = std::max(0.0f, radius[i]);
    // Radii that would overlap along a side shrink together.
    float k = 1;
    // With a width of 100 and top radii of 80 and 40, k is 100 / 120, and the radii become about
    // 66.7 and 33.3. One factor serves all four corners, so their proportions stay.
    const float w = r.size.x, h = r.size.y;
    if (rad[0] + rad[1] > w) k = std::min(k, w / (rad[0] + rad[1]));
    if (rad[3] + rad[2] > w) k = std::min(k, w / (rad[3] + rad[2]));
    if (rad[0] + rad[3] > h) k = std::min(k, h / (rad[0] + rad[3]));
    if (rad[1] + rad[2] > h) k = std::min(k, h / (rad[1] + rad[2]));
    // A negative width or height would make k negative; the radii become 0 instead.
    for (float& v : rad) v *= std::max(k, 0.0f);
    const Vec2 centers[4] = {{r.position.x + rad[0], r.position.y + rad[0]},
                             {r.position.x + w - rad[1], r.position.y + rad[1]},
                             {r.position.x + w - rad[2], r.position.y + h - rad[2]},
                             {r.position.x + rad[3], r.position.y + h - rad[3]}};
    // With y pointing down, PI points left and 1.5 PI points up, so the first corner runs from its
    // left end to its top end, and the others follow clockwise.
    const float starts[4] = {PI, 1.5f * PI, 0.0f, 0.5f * PI};
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s <= detail; ++s) {
            // detail must be at least 1, or this divides zero by zero. A corner of radius 0 still
            // gives its detail + 1 points, all in one place, which keeps the point counts of two
            // outlines equal.
            float a = starts[c] + 0.5f * PI * float(s) / float(detail);
            out.push_back(centers[c] + Vec2{std::cos(a), std::sin(a)} * rad[c]);
        }
    }
}

}  // namespace

void Canvas::clear() {
    vertices_.clear();
    indices_.clear();
    segments_.clear();
    held_.clear();
    lo_ = hi_ = {0, 0};
}

Rect2 Canvas::bounds() const {
    if (vertices_.empty()) return {};
    return {lo_, hi_ - lo_};
}

// Continues the last segment when all four settings match, so consecutive items with the same
// textures share it. A last segment without indices is overwritten, which avoids leaving empty
// segments behind when settings change with nothing drawn.
void Canvas::use(const Texture* texture, const Texture* normal, const Texture* specular, const Color& specular_params) {
    if (!segments_.empty()) {
        Segment& s = segments_.back();
        if (s.texture == texture && s.normal == normal && s.specular == specular &&
            s.specular_params == specular_params)
            return;
        if (s.index_count == 0) {
            s = Segment{texture, normal, specular, specular_params, uint32_t(indices_.size()), 0};
            return;
        }
    }
    segments_.push_back({texture, normal, specular, specular_params, uint32_t(indices_.size()), 0});
}

// Segments refer to textures by bare pointer; this list owns them until clear(). Each texture is
// kept once, however many items use it.
void Canvas::hold(std::shared_ptr<Texture> texture) {
    if (!texture) return;
    for (const auto& t : held_)
        if (t == texture) return;
    held_.push_back(std::move(texture));
}

uint32_t Canvas::vertex(Vec2 p, Vec2 uv, const Color& c) {
    // The first vertex sets both corners of the bounds. Growing them from the {0, 0} left by
    // clear() would pull the origin into the bounds of an item drawn far from it.
    if (vertices_.empty()) {
        lo_ = hi_ = p;
    } else {
        lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y)};
        hi_ = {std::max(hi_.x, p.x), std::max(hi_.y, p.y)};
    }
    vertices_.push_back({p, uv, c});
    return uint32_t(vertices_.size() - 1);
}

// Needs a segment to exist, so use() has to run before the first triangle. The count goes to the
// last segment, which is why switching textures between adding vertices and joining them would put
// the triangles under the wrong one.
void Canvas::triangle(uint32_t a, uint32_t b, uint32_t c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    segments_.back().index_count += 3;
}

// The corners must follow each other around the outline, as the quad is split along the diagonal
// from a to c.
void Canvas::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
}

// Draws into whatever segment is current, so the caps of a stroke take the stroke's texture,
// sampled at its middle. steps must be at least 1 for anything to show; a fan has steps triangles
// and steps + 2 vertices.
void Canvas::fan(Vec2 center, float radius, float from, float to, int steps, const Color& color) {
    uint32_t mid = vertex(center, {0.5f, 0.5f}, color);
    uint32_t prev = vertex(center + Vec2{std::cos(from), std::sin(from)} * radius, {0.5f, 0.5f}, color);
    for (int s = 1; s <= steps; ++s) {
        float a = from + (to - from) * float(s) / float(steps);
        uint32_t next = vertex(center + Vec2{std::cos(a), std::sin(a)} * radius, {0.5f, 0.5f}, color);
        triangle(mid, prev, next);
        prev = next;
    }
}

void Canvas::draw_rect(const Rect2& rect, const Color& color, bool filled, float width, bool antialiased) {
    const Vec2 p[4] = {rect.position, rect.position + Vec2{rect.size.x, 0}, rect.end(),
                       rect.position + Vec2{0, rect.size.y}};
    if (!filled) {
        StrokeStyle st;
        st.width = width;
        st.closed = true;
        st.antialiased = antialiased;
        draw_polyline(p, color, st);
        return;
    }
    const Color c[4] = {color, color, color, color};
    draw_polygon(p, c);
    if (antialiased) {
        // draw_polygon() returns before its own use() when there is nothing to triangulate, as for
        // a rectangle of zero height, and the fringe still needs an untextured segment.
        use(nullptr);
        // The fringe lies outside the rectangle: a 10 by 10 one covers 12 by 12 with it.
        const Vec2 g[4] = {p[0] + Vec2{-FEATHER, -FEATHER}, p[1] + Vec2{FEATHER, -FEATHER},
                           p[2] + Vec2{FEATHER, FEATHER}, p[3] + Vec2{-FEATHER, FEATHER}};
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            uint32_t a = vertex(p[i], {}, color), b = vertex(p[j], {}, color);
            uint32_t bo = vertex(g[j], {}, transparent(color)), ao = vertex(g[i], {}, transparent(color));
            quad(a, b, bo, ao);
        }
    }
}

void Canvas::draw_line(Vec2 from, Vec2 to, const Color& color, float width, bool antialiased) {
    const Vec2 p[2] = {from, to};
    StrokeStyle st;
    st.width = width;
    st.antialiased = antialiased;
    draw_polyline(p, color, st);
}

void Canvas::draw_polyline(std::span<const Vec2> points, const Color& color, const StrokeStyle& style) {
    const Color c[1] = {color};
    stroke(points, c, style);
}

void Canvas::draw_polyline_colors(std::span<const Vec2> points, std::span<const Color> colors,
                                  const StrokeStyle& style) {
    stroke(points, colors, style);
}

// Builds a stroke in four steps: drop repeated points, measure the distance along the line, lay
// one quad per segment, then add joints and caps. input must not point into scratch_, which is
// cleared first; draw_circle() and draw_arc() pass scratch_circle_ for that reason.
void Canvas::stroke(std::span<const Vec2> input, std::span<const Color> colors, const StrokeStyle& style) {
    if (colors.empty() || style.width <= 0) return;
    // Points without repeats, with the colour each one takes.
    scratch_.clear();
    scratch_colors_.clear();
    for (size_t i = 0; i < input.size(); ++i) {
        // The limit is on the squared length, so points closer than 0.0001 to the last kept one
        // are dropped. They would give a segment without a usable direction.
        if (!scratch_.empty() && (input[i] - scratch_.back()).length_squared() < 1e-8f) continue;
        scratch_.push_back(input[i]);
        // Colours are matched by the index in the input, before repeats are removed. Any count
        // other than one per point means that the first colour is used throughout.
        scratch_colors_.push_back(colors.size() == input.size() ? colors[i] : colors[0]);
    }
    // A closed outline may repeat its first point at the end; without this its closing segment
    // would have no length.
    if (style.closed && scratch_.size() > 2 && (scratch_.front() - scratch_.back()).length_squared() < 1e-8f) {
        scratch_.pop_back();
        scratch_colors_.pop_back();
    }
    const size_t n = scratch_.size();
    if (n < 2) return;
    // Two points cannot enclose anything, so a closed stroke of two is drawn as an open line, with
    // caps.
    const bool closed = style.closed && n > 2;
    const size_t seg_count = closed ? n : n - 1;

    float total = 0;
    std::vector<float>& along = along_;
    // Has one entry more than there are points, for the end of the closing segment. A closed
    // square with sides of 10 gives 0, 10, 20, 30, 40 and a total of 40.
    along.assign(n + 1, 0.0f);
    for (size_t s = 0; s < seg_count; ++s) {
        total += (scratch_[(s + 1) % n] - scratch_[s]).length();
        along[s + 1] = total;
    }
    if (total <= 0) return;
    if (style.gradient)
        for (size_t i = 0; i < n; ++i) scratch_colors_[i] = style.gradient->sample(along[i] / total);
    // The closing segment ends at point 0 but at the gradient's far end. Taking the colour of
    // point 0 would run the whole gradient backwards within that one segment.
    auto color_at_end = [&](size_t s) {  // colour where segment s ends
        return closed && s + 1 == n ? (style.gradient ? style.gradient->sample(1.0f) : scratch_colors_[0])
                                    : scratch_colors_[(s + 1) % n];
    };

    use(style.texture.get());
    hold(style.texture);
    const float half = style.width * 0.5f;
    for (size_t s = 0; s < seg_count; ++s) {
        Vec2 a = scratch_[s], b = scratch_[(s + 1) % n];
        Vec2 d = (b - a).normalized();
        // The texture's u follows the share of the total length, and v goes from 0 to 1 across the
        // width.
        Vec2 nrm = d.perpendicular() * half;
        float ua = along[s] / total, ub = along[s + 1] / total;
        Color ca = scratch_colors_[s], cb = color_at_end(s);
        uint32_t a0 = vertex(a + nrm, {ua, 0}, ca), b0 = vertex(b + nrm, {ub, 0}, cb);
        uint32_t b1 = vertex(b - nrm, {ub, 1}, cb), a1 = vertex(a - nrm, {ua, 1}, ca);
        quad(a0, b0, b1, a1);
        if (style.antialiased) {
            // The fringe is added outside the width: a stroke of width 4 covers 6 units. It
            // belongs to the segments; joints and caps are drawn without one.
            Vec2 f = d.perpendicular() * FEATHER;
            uint32_t ao = vertex(a + nrm + f, {ua, 0}, transparent(ca)),
                     bo = vertex(b + nrm + f, {ub, 0}, transparent(cb));
            quad(a0, ao, bo, b0);
            uint32_t ai = vertex(a - nrm - f, {ua, 1}, transparent(ca)),
                     bi = vertex(b - nrm - f, {ub, 1}, transparent(cb));
            quad(a1, b1, bi, ai);
        }
    }

    // Joints: fill the wedge on the outer side of each bend.
    size_t first_joint = closed ? 0 : 1, last_joint = closed ? n : n - 1;
    // An open line has joints only at its inner points, so 4 points give joints at 1 and 2. A
    // closed one has a joint at every point.
    for (size_t i = first_joint; i < last_joint; ++i) {
        Vec2 p = scratch_[i];
        Vec2 d0 = (p - scratch_[(i + n - 1) % n]).normalized();
        Vec2 d1 = (scratch_[(i + 1) % n] - p).normalized();
        float cr = d0.cross(d1);
        // A bend too slight to leave a gap is skipped. A line that doubles back also has a cross
        // product near 0, but its dot product is negative, so it still gets a joint.
        if (std::fabs(cr) < 1e-5f && d0.dot(d1) > 0) continue;
        float side = cr > 0 ? -1.0f : 1.0f;  // the outer side of the turn
        Vec2 n0 = d0.perpendicular() * (half * side), n1 = d1.perpendicular() * (half * side);
        const Color& c = scratch_colors_[i];
        float u = along[i] / total;
        if (style.joint == LineJoint::ROUND) {
            float a0 = n0.angle(), a1 = n1.angle();
            // The difference is brought into -PI..PI so that the arc goes the short way round:
            // from 170 to -170 degrees it is -340 at first and becomes 20.
            float sweep = a1 - a0;
            while (sweep > PI) sweep -= 2 * PI;
            while (sweep < -PI) sweep += 2 * PI;
            // One step per 22.5 degrees, at least two: a bend of 60 degrees takes 3.
            int steps = std::max(2, int(std::ceil(std::fabs(sweep) / (PI / 8))));
            uint32_t mid = vertex(p, {u, 0.5f}, c), prev = vertex(p + n0, {u, 0.5f}, c);
            for (int k = 1; k <= steps; ++k) {
                float a = a0 + sweep * float(k) / float(steps);
                uint32_t next = vertex(p + Vec2{std::cos(a), std::sin(a)} * half, {u, 0.5f}, c);
                triangle(mid, prev, next);
                prev = next;
            }
        } else {
            // Any joint other than ROUND comes here. m halves the angle between the two outer
            // normals, and the edges meet along it at half / cos_half from the point. A right
            // angle has a cosine of 0.707, so its tip is 1.41 half widths away. Below a cosine of
            // 0.25, which is a turn of more than about 151 degrees, the tip would pass MITER_LIMIT
            // and one flat triangle closes the gap.
            Vec2 m = (n0 + n1).normalized();
            float cos_half = m.dot(n0) / half;
            uint32_t mid = vertex(p, {u, 0.5f}, c), e0 = vertex(p + n0, {u, 0.5f}, c),
                     e1 = vertex(p + n1, {u, 0.5f}, c);
            if (cos_half > 1.0f / MITER_LIMIT) {
                uint32_t tip = vertex(p + m * (half / cos_half), {u, 0.5f}, c);
                triangle(mid, e0, tip);
                triangle(mid, tip, e1);
            } else {
                triangle(mid, e0, e1);
            }
        }
    }

    if (!closed) {
        // Wider strokes get rounder caps, between 4 and 16 steps: width 20 gives 10.
        int steps = std::max(4, int(half));
        steps = std::min(steps, 16);
        if (style.begin_cap == LineCap::ROUND) {
            // The half circle faces away from the line, from 90 to 270 degrees off its direction;
            // the end cap spans -90 to 90. Other cap styles add no geometry.
            float a = (scratch_[1] - scratch_[0]).angle();
            fan(scratch_[0], half, a + 0.5f * PI, a + 1.5f * PI, steps, scratch_colors_[0]);
        }
        if (style.end_cap == LineCap::ROUND) {
            float a = (scratch_[n - 1] - scratch_[n - 2]).angle();
            fan(scratch_[n - 1], half, a - 0.5f * PI, a + 0.5f * PI, steps, scratch_colors_[n - 1]);
        }
    }
}

// uvs and colors apply per point only when their count equals that of points; otherwise uvs are
// zero and the first colour fills the shape. Triangulation comes before use(), so a polygon that
// cannot be filled leaves the canvas unchanged.
void Canvas::draw_polygon(std::span<const Vec2> points, std::span<const Color> colors, std::span<const Vec2> uvs,
                          std::shared_ptr<Texture> texture) {
    if (points.size() < 3 || colors.empty()) return;
    std::vector<uint32_t> tris = triangulate_polygon(points);
    if (tris.empty()) return;
    // Has to come before the next line, where the pointer is moved away.
    use(texture.get());
    hold(std::move(texture));
    // The triangles are numbered from the polygon's own first point, while the index list needs
    // positions in the whole vertex list. With 100 vertices already there, point 2 becomes 102.
    uint32_t base = uint32_t(vertices_.size());
    for (size_t i = 0; i < points.size(); ++i)
        vertex(points[i], uvs.size() == points.size() ? uvs[i] : Vec2{},
               colors.size() == points.size() ? colors[i] : colors[0]);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) triangle(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
}

void Canvas::draw_circle(Vec2 center, float radius, const Color& color, bool filled, float width, bool antialiased,
                         int segments) {
    segments = std::max(3, segments);
    if (!filled) {
        // Uses this vector because stroke() clears scratch_ while it still reads its input.
        scratch_circle_.clear();
        for (int s = 0; s < segments; ++s) {
            float a = 2 * PI * float(s) / float(segments);
            scratch_circle_.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
        }
        StrokeStyle st;
        st.width = width;
        st.closed = true;
        st.antialiased = antialiased;
        draw_polyline(scratch_circle_, color, st);
        return;
    }
    use(nullptr);
    fan(center, radius, 0, 2 * PI, segments, color);
    if (antialiased) {
        for (int s = 0; s < segments; ++s) {
            float a0 = 2 * PI * float(s) / float(segments), a1 = 2 * PI * float(s + 1) / float(segments);
            Vec2 e0{std::cos(a0), std::sin(a0)}, e1{std::cos(a1), std::sin(a1)};
            uint32_t i0 = vertex(center + e0 * radius, {}, color), i1 = vertex(center + e1 * radius, {}, color);
            // The outer ring lies FEATHER beyond the radius, so a filled circle of radius 10 fades
            // out at 11.
            uint32_t o1 = vertex(center + e1 * (radius + FEATHER), {}, transparent(color));
            uint32_t o0 = vertex(center + e0 * (radius + FEATHER), {}, transparent(color));
            quad(i0, i1, o1, o0);
        }
    }
}

void Canvas::draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count,
                      const Color& color, float width, bool antialiased) {
    // Both ends of the arc are points of it, so the angle is divided by point_count - 1; fewer
    // than 2 would divide by zero. Five points over 90 degrees lie 22.5 degrees apart.
    point_count = std::max(2, point_count);
    scratch_circle_.clear();
    for (int s = 0; s < point_count; ++s) {
        float a = start_angle + (end_angle - start_angle) * float(s) / float(point_count - 1);
        scratch_circle_.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    StrokeStyle st;
    st.width = width;
    st.antialiased = antialiased;
    draw_polyline(scratch_circle_, color, st);
}

void Canvas::draw_texture_rect(std::shared_ptr<Texture> texture, const Rect2& rect, const Color& modulate, bool tile) {
    if (!texture) return;
    // When tiling, one texture pixel covers one unit: a 64-wide texture on a 256-wide rectangle
    // runs u from 0 to 4. A texture without a size is stretched once instead.
    Vec2 uv_end = tile && texture->width() > 0 && texture->height() > 0
                      ? Vec2{rect.size.x / texture->width(), rect.size.y / texture->height()}
                      : Vec2{1, 1};
    const Vec2 p[4] = {rect.position, rect.position + Vec2{rect.size.x, 0}, rect.end(),
                       rect.position + Vec2{0, rect.size.y}};
    const Color c[4] = {modulate, modulate, modulate, modulate};
    const Vec2 uv[4] = {{0, 0}, {uv_end.x, 0}, uv_end, {0, uv_end.y}};
    draw_quad_colors(p, c, std::move(texture), uv);
}

void Canvas::draw_texture_rect_region(std::shared_ptr<Texture> texture, const Rect2& rect, const Rect2& region,
                                      const Color& modulate) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    Vec2 ts = texture->size();
    // region is in texture pixels: x 32 and width 16 in a 64-wide texture become u from 0.5 to
    // 0.75.
    Vec2 u0{region.position.x / ts.x, region.position.y / ts.y}, u1{region.end().x / ts.x, region.end().y / ts.y};
    const Vec2 p[4] = {rect.position, rect.position + Vec2{rect.size.x, 0}, rect.end(),
                       rect.position + Vec2{0, rect.size.y}};
    const Color c[4] = {modulate, modulate, modulate, modulate};
    const Vec2 uv[4] = {u0, {u1.x, u0.y}, u1, {u0.x, u1.y}};
    draw_quad_colors(p, c, std::move(texture), uv);
}

void Canvas::draw_canvas_texture_rect(const CanvasTexture& texture, const Rect2& rect, const Rect2& region,
                                      const Color& modulate) {
    if (!texture.diffuse || texture.diffuse->width() <= 0) return;
    // The shininess travels in the alpha channel. As use() compares this colour too, a different
    // shininess or specular colour starts a new segment even with the same textures.
    Color sp{texture.specular_color.r, texture.specular_color.g, texture.specular_color.b, texture.shininess};
    use(texture.diffuse.get(), texture.normal.get(), texture.specular.get(), sp);
    hold(texture.diffuse);
    // hold() ignores an empty pointer, so the normal and specular maps may be absent.
    hold(texture.normal);
    hold(texture.specular);
    Vec2 ts = texture.diffuse->size();
    Vec2 u0{region.position.x / ts.x, region.position.y / ts.y}, u1{region.end().x / ts.x, region.end().y / ts.y};
    uint32_t a = vertex(rect.position, u0, modulate),
             b = vertex(rect.position + Vec2{rect.size.x, 0}, {u1.x, u0.y}, modulate);
    uint32_t c = vertex(rect.end(), u1, modulate),
             d = vertex(rect.position + Vec2{0, rect.size.y}, {u0.x, u1.y}, modulate);
    quad(a, b, c, d);
}

void Canvas::draw_quad_colors(const Vec2 (&points)[4], const Color (&colors)[4], std::shared_ptr<Texture> texture,
                              const Vec2 (&uvs)[4]) {
    use(texture.get());
    hold(std::move(texture));
    uint32_t a = vertex(points[0], uvs[0], colors[0]), b = vertex(points[1], uvs[1], colors[1]);
    uint32_t c = vertex(points[2], uvs[2], colors[2]), d = vertex(points[3], uvs[3], colors[3]);
    quad(a, b, c, d);
}

// Adds the parts from back to front: shadow, border, centre, then the soft edge. The two scratch
// outlines are refilled between the parts, which works because vertex() has already copied their
// points; a stroke drawn in between would overwrite them.
void Canvas::draw_style_box(const StyleBox& box, const Rect2& rect) {
    use(nullptr);
    const int detail = std::max(1, box.corner_detail);
    std::vector<Vec2>& outer = scratch_;
    std::vector<Vec2>& inner = scratch_circle_;
    // Joins two outlines point by point, so both need the same number of points. rounded_rect()
    // gives 4 * (detail + 1) for one detail: 36 for a detail of 8.
    auto ring = [&](const std::vector<Vec2>& in, const Color& ci, const std::vector<Vec2>& out, const Color& co) {
        size_t m = in.size();
        for (size_t i = 0; i < m; ++i) {
            size_t j = (i + 1) % m;
            uint32_t a = vertex(in[i], {}, ci), b = vertex(in[j], {}, ci);
            uint32_t bo = vertex(out[j], {}, co), ao = vertex(out[i], {}, co);
            quad(a, b, bo, ao);
        }
    };
    // The triangles meet at the mean of the points. That covers the outline exactly only because a
    // rounded rectangle is convex.
    auto fill = [&](const std::vector<Vec2>& pts, const Color& c) {
        Vec2 centre{};
        for (const Vec2& p : pts) centre += p;
        centre = centre / float(pts.size());
        uint32_t mid = vertex(centre, {}, c);
        uint32_t first = uint32_t(vertices_.size());
        for (const Vec2& p : pts) vertex(p, {}, c);
        for (size_t i = 0; i < pts.size(); ++i)
            triangle(mid, first + uint32_t(i), first + uint32_t((i + 1) % pts.size()));
    };

    // A shadow with neither size nor offset would lie exactly under the box, so it is left out.
    // With an offset alone it gets a hard edge.
    if (box.shadow_color.a > 0 && (box.shadow_size > 0 || box.shadow_offset != Vec2{})) {
        Rect2 sr{rect.position + box.shadow_offset, rect.size};
        rounded_rect(sr, box.corner_radius, detail, inner);
        fill(inner, box.shadow_color);
        if (box.shadow_size > 0) {
            // The radii grow with the rectangle, so the blur keeps the same width around the
            // corners: radius 8 with a shadow of 6 becomes 14.
            const float grown[4] = {box.corner_radius[0] + box.shadow_size, box.corner_radius[1] + box.shadow_size,
                                    box.corner_radius[2] + box.shadow_size, box.corner_radius[3] + box.shadow_size};
            rounded_rect(sr.grown(box.shadow_size), grown, detail, outer);
            ring(inner, box.shadow_color, outer, transparent(box.shadow_color));
        }
    }

    rounded_rect(rect, box.corner_radius, detail, outer);
    const float* bw = box.border_width;
    bool border = bw[0] > 0 || bw[1] > 0 || bw[2] > 0 || bw[3] > 0;
    Color edge = border ? box.border_color : box.bg_color;
    if (border) {
        // The widths are in the order left, top, right, bottom. A box 100 wide with 2 on the left
        // and 3 on the right leaves 95 inside.
        Rect2 ir{rect.position + Vec2{bw[0], bw[1]}, rect.size - Vec2{bw[0] + bw[2], bw[1] + bw[3]}};
        // Borders thicker than the box leave an empty centre instead of one turned inside out.
        ir.size = {std::max(ir.size.x, 0.0f), std::max(ir.size.y, 0.0f)};
        // Each inner corner loses the thicker of its two borders: radius 10 with borders of 4 and
        // 6 leaves 4. A negative result becomes a square corner in rounded_rect().
        const float ri[4] = {
            box.corner_radius[0] - std::max(bw[0], bw[1]), box.corner_radius[1] - std::max(bw[2], bw[1]),
            box.corner_radius[2] - std::max(bw[2], bw[3]), box.corner_radius[3] - std::max(bw[0], bw[3])};
        rounded_rect(ir, ri, detail, inner);
        ring(inner, box.border_color, outer, box.border_color);
        if (box.draw_center) fill(inner, box.bg_color);
    } else if (box.draw_center) {
        fill(outer, box.bg_color);
    }
    if (box.antialiased && (border || box.draw_center)) {
        // Outward by one unit along each point's mean normal (the outline is convex, clockwise).
        size_t m = outer.size();
        // The border and centre are already in the vertex list, so inner can now hold the outline
        // of the fringe.
        inner.resize(m);
        for (size_t i = 0; i < m; ++i) {
            Vec2 prev = outer[(i + m - 1) % m], next = outer[(i + 1) % m];
            Vec2 t = (next - prev).normalized();
            // Along the top edge t is (1, 0), which turns into (0, -1), upwards and so outwards.
            // With the points in the opposite order the fringe would fall inside the box.
            inner[i] = outer[i] + Vec2{t.y, -t.x} * FEATHER;
        }
        ring(outer, edge, inner, transparent(edge));
    }
}

// All glyphs share one atlas and so one segment. Their uv rectangles are passed on unscaled and
// must already be texture coordinates, not pixels.
void Canvas::draw_glyphs(std::shared_ptr<Texture> atlas, std::span<const GlyphRect> glyphs, const Color& color) {
    if (!atlas || glyphs.empty()) return;
    use(atlas.get());
    hold(std::move(atlas));
    for (const GlyphRect& g : glyphs) {
        uint32_t a = vertex(g.dst.position, g.uv.position, color);
        uint32_t b = vertex(g.dst.position + Vec2{g.dst.size.x, 0}, g.uv.position + Vec2{g.uv.size.x, 0}, color);
        uint32_t c = vertex(g.dst.end(), g.uv.end(), color);
        uint32_t d = vertex(g.dst.position + Vec2{0, g.dst.size.y}, g.uv.position + Vec2{0, g.uv.size.y}, color);
        quad(a, b, c, d);
    }
}

// Cuts off convex corners one at a time and returns three indices into points per triangle. A
// square first loses corner 0 as 3, 0, 1 and then leaves 1, 2, 3. The result is empty for fewer
// than 3 points, crossing edges or a shape without area, which draw_polygon() takes as nothing to
// draw.
std::vector<uint32_t> triangulate_polygon(std::span<const Vec2> points) {
    std::vector<uint32_t> out;
    const size_t n = points.size();
    if (n < 3) return out;
    std::vector<uint32_t> ring(n);
    for (size_t i = 0; i < n; ++i) ring[i] = uint32_t(i);
    // Multiplying by this makes a convex corner positive whichever way round the points run, so
    // callers may use either order.
    const float orient = signed_area(points) >= 0 ? 1.0f : -1.0f;
    // Points on an ear's edges count as inside: a reflex corner touching the cut would otherwise let
    // the ear cover the notch behind it. Copies of the ear's own corners do not count.
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        // Compares positions, not indices, because an outline may visit the same place twice.
        if (p == a || p == b || p == c) return false;
        float d1 = (b - a).cross(p - a) * orient, d2 = (c - b).cross(p - b) * orient,
              d3 = (a - c).cross(p - c) * orient;
        return d1 >= 0 && d2 >= 0 && d3 >= 0;
    };
    // Edges that cross (not just touch at shared corners) leave no inside to fill.
    auto crosses = [](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        float d1 = (b - a).cross(c - a), d2 = (b - a).cross(d - a), d3 = (d - c).cross(a - c),
              d4 = (d - c).cross(b - c);
        // The strict comparisons leave out edges that merely touch, where one of the products is
        // 0.
        return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
    };
    // Starting at i + 2 skips the next edge, which shares a corner with edge i. It also keeps i +
    // 1 inside the points.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (crosses(points[i], points[i + 1], points[j], points[(j + 1) % n])) return out;
        }
    size_t guard = 0;
    // Every round shortens the ring by one point or returns; guard is a second bound on the number
    // of rounds.
    while (ring.size() > 3 && guard++ < n * n) {
        bool cut = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            uint32_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i], ic = ring[(i + 1) % ring.size()];
            Vec2 a = points[ia], b = points[ib], c = points[ic];
            float turn = (b - a).cross(c - b) * orient;
            if (turn <= 0) continue;  // reflex or flat: not an ear
            bool empty = true;
            for (uint32_t k : ring) {
                if (k == ia || k == ib || k == ic) continue;
                if (inside(points[k], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Removing a corner changes the angles of its neighbours, so the search starts again
            // from the first point.
            ring.erase(ring.begin() + long(i));
            cut = true;
            break;
        }
        if (!cut) {
            // Flat or crossing points left: drop a collinear one if there is, else give up.
            bool dropped = false;
            for (size_t i = 0; i < ring.size(); ++i) {
                Vec2 a = points[ring[(i + ring.size() - 1) % ring.size()]], b = points[ring[i]],
                     c = points[ring[(i + 1) % ring.size()]];
                // A point on a straight line adds no area and can go without a triangle. It may
                // have been all that kept the remaining corners from being ears.
                if (std::fabs((b - a).cross(c - b)) < 1e-6f) {
                    ring.erase(ring.begin() + long(i));
                    dropped = true;
                    break;
                }
            }
            // Discards the ears already cut, so that a shape is filled completely or not at all.
            if (!dropped) return {};
        }
    }
    if (ring.size() == 3) {
        Vec2 a = points[ring[0]], b = points[ring[1]], c = points[ring[2]];
        // The last three points are a triangle unless they lie on one line. An input of exactly 3
        // points skips the loop and is handled here alone.
        if (std::fabs((b - a).cross(c - b)) > 0) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    }
    return out;
}

}  // namespace quenlark::engine
