#pragma once

#include "base/rng.h"
#include "engine/canvas/canvas_item.h"
#include "engine/gfx/image.h"
#include "engine/gfx/render_frame.h"
#include "engine/gfx/texture.h"

#include <memory>
#include <vector>

namespace quenlark::engine {

/// A picture (or part of one), centred on the origin or with its top-left corner there. A composite
/// texture lets 2D lights shade it with its normal and specular maps.
class Sprite : public CanvasItem {
public:
    void set_texture(std::shared_ptr<Texture> texture);
    void set_canvas_texture(const CanvasTexture& texture);
    void set_centered(bool centered);
    void set_offset(Vec2 offset);
    /// Draw only this part of the picture, in its pixels.
    void set_region(const Rect2& region);
    void clear_region();
    void set_flip(bool h, bool v);

    const CanvasTexture& texture() const { return texture_; }
    /// The drawn rectangle in the sprite's space.
    Rect2 rect() const;

protected:
    void draw(Canvas& canvas) override;

private:
    CanvasTexture texture_;
    bool centered_ = true;
    Vec2 offset_;
    bool has_region_ = false;
    Rect2 region_;
    bool flip_h_ = false, flip_v_ = false;
};

/// A rectangle from the origin, UV 0..1 over it: a coloured panel, or with a material a full-screen
/// effect.
class MaterialRect : public CanvasItem {
public:
    void set_size(Vec2 size);
    void set_color(const Color& color);
    Vec2 size() const { return size_; }
    const Color& color() const { return color_; }

protected:
    void draw(Canvas& canvas) override;

private:
    Vec2 size_{100, 100};
    Color color_;
};

/// Unit quads, thousands in one draw: per instance a 2D transform, a colour and a custom value. One
/// texture (or composite texture) and one material for the whole batch.
class QuadBatch : public CanvasItem {
public:
    /// Edit the instances; the batch uploads them again at its next draw.
    std::vector<Instance>& edit_instances() { return buffer_.edit(); }
    const std::vector<Instance>& instances() const { return buffer_.instances(); }
    void set_texture(std::shared_ptr<Texture> texture);
    void set_canvas_texture(const CanvasTexture& texture);
    /// Draw only the first n instances; -1 for all.
    void set_visible_count(int n) { visible_count_ = n; }

    void render(RenderContext& ctx) const override;

private:
    InstanceBuffer buffer_;
    CanvasTexture texture_;
    int visible_count_ = -1;
};

/// A line through points: width, caps, joints, a texture stretched along it, a gradient from the
/// first to the last point (by distance).
class Polyline : public CanvasItem {
public:
    void set_points(std::span<const Vec2> points);
    void add_point(Vec2 p);
    void clear_points();
    const std::vector<Vec2>& points() const { return points_; }
    void set_width(float width);
    void set_color(const Color& color);
    void set_gradient(const Gradient& gradient);
    void clear_gradient();
    void set_texture(std::shared_ptr<Texture> texture);
    void set_joint(LineJoint joint);
    void set_caps(LineCap begin, LineCap end);
    void set_antialiased(bool on);

protected:
    void draw(Canvas& canvas) override;

private:
    std::vector<Vec2> points_;
    StrokeStyle style_;
    Color color_;
    Gradient gradient_;
    bool has_gradient_ = false;
};

/// A picture repeated along x to cover the view whatever the scroll: the picture's top-left at
/// `offset` (in the item's space), scaled by `picture_scale`, repeating every scaled width.
class RepeatedPicture : public CanvasItem {
public:
    void set_texture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Vec2 offset;
    float picture_scale = 1;

    void render(RenderContext& ctx) const override;

private:
    std::shared_ptr<Texture> texture_;
    mutable Canvas scratch_;
};

/// Copies what was drawn before it (a rectangle in its space, or the whole screen) for the
/// screen-reading materials after it.
class ScreenCopy : public CanvasItem {
public:
    bool full_screen = true;
    Rect2 rect{0, 0, 100, 100};
    bool mipmaps = true;

    void render(RenderContext& ctx) const override;
};

/// An additive 2D point light: its texture, scaled, tinted and multiplied by energy, lights the items
/// of its canvas layer that share a bit of item_cull_mask, shading their normal and specular maps
/// from `height` above the canvas. A layer takes up to MAX_LIGHTS lights in one pass, all sampling
/// the first one's texture (the game's lights share one glow texture); later ones in draw order are
/// off, and the renderer says so once.
class PointLight : public CanvasItem {
public:
    std::shared_ptr<Texture> light_texture;
    float texture_scale = 1;
    Color color;
    float energy = 1;
    float height = 0;
    bool enabled = true;
    uint32_t item_cull_mask = 1;

    bool light(const Transform2D& xf, LightData& out, uint32_t& cull_mask) const override;
    void render(RenderContext&) const override {}
};

/// A small table of values over 0..1, sampled linearly; empty means 1 everywhere.
struct FloatRamp {
    struct Point {
        float offset;
        float value;
    };
    std::vector<Point> points;
    float sample(float t) const;
};

/// Particles computed on the main processor and drawn as one instanced batch.
class CpuParticles : public CanvasItem {
public:
    enum class Emission : uint8_t { POINT, RING };

    int amount = 8;
    float lifetime = 1;
    bool one_shot = false;
    float explosiveness = 0;  ///< 0: births spread over the lifetime; 1: all at once
    float preprocess = 0;     ///< seconds simulated ahead at each restart
    bool local_coords = false;
    Emission emission = Emission::POINT;
    float ring_inner = 0, ring_radius = 0;  ///< radii of the emission ring
    Vec2 ring_scale{1, 1};                  ///< stretches the ring (an upright oval with y above x)
    Vec2 direction{1, 0};
    float spread_degrees = 45;
    float speed_min = 0, speed_max = 0;
    Vec2 gravity{0, 980};
    float radial_accel_min = 0, radial_accel_max = 0;
    float damping_min = 0, damping_max = 0;  ///< speed lost per second
    float scale_min = 1, scale_max = 1;
    FloatRamp scale_curve;
    Color color;
    Gradient color_ramp;               ///< over each particle's life; multiplies color; empty for none
    std::shared_ptr<Texture> texture;  ///< null: squares of one unit, scaled
    uint64_t seed = 1;

    /// Starts emitting from the beginning (runs `preprocess` ahead).
    void restart();
    /// Turning emission back on staggers the pending births from now, as restart() does, so a pause
    /// resumes as a steady flow (the live particles carry on; nothing is run ahead).
    void set_emitting(bool on);
    bool is_emitting() const { return emitting_; }
    /// Moves the particles on by dt seconds and refreshes the batch.
    void advance(double dt);
    int alive_count() const { return alive_; }
    /// The live particles as drawn: unit quads scaled and centred on each particle.
    const std::vector<Instance>& instances() const { return buffer_.instances(); }

    void render(RenderContext& ctx) const override;

protected:
    /// Inside a tree with processing on (set_process), the tree's frames move the particles.
    void process(double dt) override { advance(dt); }

private:
    struct P {
        Vec2 pos, vel;
        float age = 0, life = 0, scale = 1, radial = 0, damping = 0;
        bool alive = false;
    };
    void step(float h);
    void spawn(P& p);
    void refresh();
    float birth_spacing() const;
    float rnd() { return float(rng_.next_double()); }

    std::vector<P> particles_;
    std::vector<double> next_birth_;
    std::vector<uint32_t> birth_order_;  // scratch for set_emitting, sized at restart
    double time_ = 0;
    bool emitting_ = false;
    int alive_ = 0;
    Rng rng_;
    InstanceBuffer buffer_;
};

}  // namespace quenlark::engine
