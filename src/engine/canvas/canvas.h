#pragma once

#include "base/color.h"
#include "engine/gfx/image.h"
#include "engine/gfx/render_frame.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/transform_2d.h"

#include <memory>
#include <span>
#include <vector>

namespace quenlark::engine {

enum class LineJoint : uint8_t { SHARP, ROUND };
enum class LineCap : uint8_t { NONE, ROUND };

/// How a stroke is drawn: width, joints, caps, a colour per point or a gradient along the length, a
/// texture stretched along it (u runs 0..1 over the length, v across), anti-aliasing.
struct StrokeStyle {
    float width = 1;
    LineJoint joint = LineJoint::SHARP;
    LineCap begin_cap = LineCap::NONE;
    LineCap end_cap = LineCap::NONE;
    bool closed = false;
    bool antialiased = false;
    const Gradient* gradient = nullptr;  ///< sampled by distance along the line; overrides the colour
    std::shared_ptr<Texture> texture;
};

/// A panel: fill, per-side border, per-corner radius, drop shadow.
struct StyleBox {
    Color bg_color{0.6f, 0.6f, 0.6f, 1};
    bool draw_center = true;
    float border_width[4] = {0, 0, 0, 0};  ///< left, top, right, bottom
    Color border_color{0.8f, 0.8f, 0.8f, 1};
    float corner_radius[4] = {0, 0, 0, 0};  ///< top-left, top-right, bottom-right, bottom-left
    int corner_detail = 8;                  ///< segments per rounded corner
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0;
    Vec2 shadow_offset;
    bool antialiased = true;
    float content_margin[4] = {0, 0, 0, 0};  ///< left, top, right, bottom: room kept for the content

    /// Content margins across (left + right) and down (top + bottom).
    Vec2 content_size() const { return {content_margin[0] + content_margin[2], content_margin[1] + content_margin[3]}; }
    void set_corner_radius_all(float r) {
        corner_radius[0] = corner_radius[1] = corner_radius[2] = corner_radius[3] = r;
    }
    void set_border_width_all(float w) { border_width[0] = border_width[1] = border_width[2] = border_width[3] = w; }
    void set_content_margin_all(float m) {
        content_margin[0] = content_margin[1] = content_margin[2] = content_margin[3] = m;
    }
};

/// One glyph of a shaped text run: where it lands and which part of the atlas it shows.
struct GlyphRect {
    Rect2 dst;  ///< in the item's space
    Rect2 uv;   ///< in 0..1 of the atlas
};

/// What one item draws, recorded once and replayed every frame until the item asks to be redrawn.
/// Geometry is tessellated while recording, in the item's own space, and grouped by texture.
class Canvas {
public:
    struct Segment {
        const Texture* texture = nullptr;  ///< null: untextured
        const Texture* normal = nullptr;
        const Texture* specular = nullptr;
        Color specular_params{1, 1, 1, 1};
        uint32_t first_index = 0;
        uint32_t index_count = 0;
    };

    void clear();
    bool empty() const { return indices_.empty(); }

    void draw_rect(const Rect2& rect, const Color& color, bool filled = true, float width = 1,
                   bool antialiased = false);
    void draw_line(Vec2 from, Vec2 to, const Color& color, float width = 1, bool antialiased = false);
    void draw_polyline(std::span<const Vec2> points, const Color& color, const StrokeStyle& style);
    void draw_polyline_colors(std::span<const Vec2> points, std::span<const Color> colors, const StrokeStyle& style);
    /// A simple polygon (convex or not) filled with one colour or a colour per point; uvs optional.
    void draw_polygon(std::span<const Vec2> points, std::span<const Color> colors, std::span<const Vec2> uvs = {},
                      std::shared_ptr<Texture> texture = nullptr);
    void draw_circle(Vec2 center, float radius, const Color& color, bool filled = true, float width = 1,
                     bool antialiased = false, int segments = 64);
    /// Angles in radians, clockwise on screen from +x; the arc has point_count points.
    void draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count, const Color& color,
                  float width = 1, bool antialiased = false);
    void draw_texture_rect(std::shared_ptr<Texture> texture, const Rect2& rect, const Color& modulate = {},
                           bool tile = false);
    /// Part of a texture, given in its pixels, drawn into rect.
    void draw_texture_rect_region(std::shared_ptr<Texture> texture, const Rect2& rect, const Rect2& region,
                                  const Color& modulate = {});
    /// A composite texture (colour with normal and specular maps) for lights to shade.
    void draw_canvas_texture_rect(const CanvasTexture& texture, const Rect2& rect, const Rect2& region,
                                  const Color& modulate = {});
    /// Corners in order; each with its own colour (and uv when a texture is given).
    void draw_quad_colors(const Vec2 (&points)[4], const Color (&colors)[4], std::shared_ptr<Texture> texture = nullptr,
                          const Vec2 (&uvs)[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    void draw_style_box(const StyleBox& box, const Rect2& rect);
    /// A text run from a glyph atlas (coverage or colour), each glyph tinted with the colour.
    void draw_glyphs(std::shared_ptr<Texture> atlas, std::span<const GlyphRect> glyphs, const Color& color);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Segment>& segments() const { return segments_; }
    /// Everything drawn, in the item's space; no area when nothing was.
    Rect2 bounds() const;

private:
    void use(const Texture* texture, const Texture* normal = nullptr, const Texture* specular = nullptr,
             const Color& specular_params = {1, 1, 1, 1});
    void hold(std::shared_ptr<Texture> texture);
    uint32_t vertex(Vec2 p, Vec2 uv, const Color& c);
    void triangle(uint32_t a, uint32_t b, uint32_t c);
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    void stroke(std::span<const Vec2> points, std::span<const Color> colors, const StrokeStyle& style);
    void fan(Vec2 center, float radius, float from, float to, int steps, const Color& color);

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Segment> segments_;
    std::vector<std::shared_ptr<Texture>> held_;  // keeps recorded textures alive
    std::vector<Vec2> scratch_;
    std::vector<Color> scratch_colors_;
    std::vector<Vec2> scratch_circle_;
    std::vector<float> along_;
    Vec2 lo_{0, 0}, hi_{0, 0};
};

/// Splits a simple polygon (either winding) into triangles; indices into points, three per triangle.
/// Empty when it has fewer than three points or cannot be cut (self-crossing).
std::vector<uint32_t> triangulate_polygon(std::span<const Vec2> points);

}  // namespace quenlark::engine
