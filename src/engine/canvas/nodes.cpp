/*
 * Supplies the drawing of the concrete canvas items. Sprites, material rectangles and polylines
 * record into a Canvas and ask for a redraw when a setter changes them, while batches, repeated
 * pictures, screen copies and particles talk to the RenderContext on each render. A point light
 * draws nothing and only fills in light data. Particles run on a clock of their own: restart()
 * lays out the slots and birth times, advance() moves them in small steps, and refresh() rebuilds
 * the instances that render() hands on.
 */
#include "engine/canvas/nodes.h"

#include "engine/canvas/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quenlark::engine {

// ---- Sprite

void Sprite::set_texture(std::shared_ptr<Texture> texture) {
    // Replaces the whole composite, so normal and specular maps of an earlier picture don't stay
    // on the new one.
    texture_ = CanvasTexture{};
    texture_.diffuse = std::move(texture);
    queue_redraw();
}

void Sprite::set_canvas_texture(const CanvasTexture& texture) {
    texture_ = texture;
    queue_redraw();
}

void Sprite::set_centered(bool centered) {
    centered_ = centered;
    queue_redraw();
}

void Sprite::set_offset(Vec2 offset) {
    offset_ = offset;
    queue_redraw();
}

void Sprite::set_region(const Rect2& region) {
    has_region_ = true;
    region_ = region;
    queue_redraw();
}

void Sprite::clear_region() {
    has_region_ = false;
    queue_redraw();
}

void Sprite::set_flip(bool h, bool v) {
    flip_h_ = h;
    flip_v_ = v;
    queue_redraw();
}

// Empty without a texture. A centred 32 by 16 region with no offset starts at (-16, -8).
Rect2 Sprite::rect() const {
    if (!texture_.diffuse) return {};
    Vec2 size = has_region_ ? region_.size : texture_.diffuse->size();
    Vec2 at = offset_ - (centered_ ? size * 0.5f : Vec2{});
    return {at, size};
}

void Sprite::draw(Canvas& canvas) {
    if (!texture_.diffuse) return;
    Rect2 src = has_region_ ? region_ : Rect2{{0, 0}, texture_.diffuse->size()};
    // A flip starts at the far edge and runs backwards: x 10 with width 20 becomes x 30 with width
    // -20. Each flip changes one axis only, so both can apply, and the target rectangle stays as
    // it is.
    if (flip_h_) src = {{src.end().x, src.position.y}, {-src.size.x, src.size.y}};
    if (flip_v_) src = {{src.position.x, src.end().y}, {src.size.x, -src.size.y}};
    if (texture_.normal || texture_.specular)
        canvas.draw_canvas_texture_rect(texture_, rect(), src);
    else
        canvas.draw_texture_rect_region(texture_.diffuse, rect(), src);
}

// ---- MaterialRect

void MaterialRect::set_size(Vec2 size) {
    size_ = size;
    queue_redraw();
}

void MaterialRect::set_color(const Color& color) {
    color_ = color;
    queue_redraw();
}

void MaterialRect::draw(Canvas& canvas) {
    const Vec2 p[4] = {{0, 0}, {size_.x, 0}, size_, {0, size_.y}};
    const Color c[4] = {color_, color_, color_, color_};
    canvas.draw_quad_colors(p, c);
}

// ---- QuadBatch

void QuadBatch::set_texture(std::shared_ptr<Texture> texture) {
    // No redraw is queued, since render() reads the texture afresh each time.
    texture_ = CanvasTexture{};
    texture_.diffuse = std::move(texture);
}

void QuadBatch::set_canvas_texture(const CanvasTexture& texture) { texture_ = texture; }

void QuadBatch::render(RenderContext& ctx) const {
    uint32_t n = uint32_t(buffer_.instances().size());
    // A negative count means all; one beyond the buffer is cut, so 10 of 4 instances draws 4.
    if (visible_count_ >= 0) n = std::min(n, uint32_t(visible_count_));
    ctx.draw_instances(buffer_, n, texture_.diffuse.get(), &texture_);
}

// ---- Polyline

void Polyline::set_points(std::span<const Vec2> points) {
    points_.assign(points.begin(), points.end());
    queue_redraw();
}

void Polyline::add_point(Vec2 p) {
    points_.push_back(p);
    queue_redraw();
}

void Polyline::clear_points() {
    points_.clear();
    queue_redraw();
}

void Polyline::set_width(float width) {
    style_.width = width;
    queue_redraw();
}

void Polyline::set_color(const Color& color) {
    color_ = color;
    queue_redraw();
}

void Polyline::set_gradient(const Gradient& gradient) {
    gradient_ = gradient;
    has_gradient_ = true;
    queue_redraw();
}

void Polyline::clear_gradient() {
    has_gradient_ = false;
    queue_redraw();
}

void Polyline::set_texture(std::shared_ptr<Texture> texture) {
    style_.texture = std::move(texture);
    queue_redraw();
}

void Polyline::set_joint(LineJoint joint) {
    style_.joint = joint;
    queue_redraw();
}

void Polyline::set_caps(LineCap begin, LineCap end) {
    style_.begin_cap = begin;
    style_.end_cap = end;
    queue_redraw();
}

void Polyline::set_antialiased(bool on) {
    style_.antialiased = on;
    queue_redraw();
}

void Polyline::draw(Canvas& canvas) {
    // The pointer refers to this object's own gradient and is set again at each draw.
    // clear_gradient() only drops the flag; the stored gradient stays.
    style_.gradient = has_gradient_ ? &gradient_ : nullptr;
    canvas.draw_polyline(points_, color_, style_);
}

// ---- RepeatedPicture

void RepeatedPicture::set_texture(std::shared_ptr<Texture> texture) {
    if (texture) {
        TextureOptions o = texture->options();
        // render() uses u beyond 1, which shows repeated pictures only with this wrap mode. The
        // option is set on the shared texture itself, so its other users get it too.
        if (o.wrap != TextureWrap::REPEAT) {
            o.wrap = TextureWrap::REPEAT;
            texture->set_options(o);
        }
    }
    texture_ = std::move(texture);
}

void RepeatedPicture::render(RenderContext& ctx) const {
    // Also keeps `step` above zero for the divisions below.
    if (!texture_ || texture_->width() <= 0 || picture_scale <= 0) return;
    Rect2 view = ctx.visible_rect_local();
    float step = texture_->width() * picture_scale;
    float h = texture_->height() * picture_scale;
    // From the copy left of the view to past its right edge: u counts whole pictures.
    float k0 = std::floor((view.position.x - offset.x) / step);
    // With a step of 100, no offset and a view from 250 to 620, k0 is 2 and k1 is 7: the quad runs
    // from 200 to 700 and u from 0 to 5.
    float k1 = std::ceil((view.end().x - offset.x) / step);
    // A view of no width lying exactly on a copy's edge gives equal values; one copy is kept.
    if (k1 <= k0) k1 = k0 + 1;
    float x0 = offset.x + k0 * step, x1 = offset.x + k1 * step;
    const Vec2 p[4] = {{x0, offset.y}, {x1, offset.y}, {x1, offset.y + h}, {x0, offset.y + h}};
    const Color c[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    const Vec2 uv[4] = {{0, 0}, {k1 - k0, 0}, {k1 - k0, 1}, {0, 1}};
    scratch_.clear();
    scratch_.draw_quad_colors(p, c, texture_, uv);
    ctx.draw_canvas(scratch_);
}

// ---- ScreenCopy

void ScreenCopy::render(RenderContext& ctx) const { ctx.copy_screen(full_screen ? nullptr : &rect, mipmaps); }

// ---- PointLight

bool PointLight::light(const Transform2D& xf, LightData& out, uint32_t& cull_mask) const {
    if (!enabled || !light_texture || energy <= 0) return false;
    // The x axis alone gives the scale for both height and size: an item scaled by 2 along x
    // doubles both, whatever its y scale.
    float k = xf.x.length();
    out.position = xf.origin;
    out.height = height * k;
    out.energy = energy;
    out.color = color;
    out.size = light_texture->size() * (texture_scale * k);
    out.texture = light_texture.get();
    cull_mask = item_cull_mask;
    return true;
}

// ---- FloatRamp

float FloatRamp::sample(float t) const {
    // Points must be in ascending order of offset; outside their range the end values hold.
    // Between (0, 0) and (0.5, 1), t 0.25 gives 0.5.
    if (points.empty()) return 1;
    if (t <= points.front().offset) return points.front().value;
    if (t >= points.back().offset) return points.back().value;
    for (size_t i = 1; i < points.size(); ++i) {
        if (t <= points[i].offset) {
            const Point& a = points[i - 1];
            const Point& b = points[i];
            float span = b.offset - a.offset;
            return span > 0 ? a.value + (b.value - a.value) * (t - a.offset) / span : b.value;
        }
    }
    return points.back().value;
}

// ---- CpuParticles

namespace {
constexpr float PREPROCESS_STEP = 1.0f / 60.0f;  // seconds per step of the run-ahead
}

void CpuParticles::restart() {
    // The same seed and settings replay the same particles. Results depend on the order of the
    // rnd() calls in spawn(), so moving one changes every seeded effect.
    rng_.seed(seed);
    int n = std::max(0, amount);
    // `amount` takes effect only here. The slots must exist before birth_spacing() is called, as
    // it divides by their number.
    particles_.assign(size_t(n), P{});
    next_birth_.assign(size_t(n), 0.0);
    birth_order_.assign(size_t(n), 0);
    float spacing = birth_spacing();
    // Eight slots over a lifetime of 1 are born at 0, 0.125, and so on up to 0.875.
    for (int i = 0; i < n; ++i) next_birth_[i] = double(i) * spacing;
    time_ = 0;
    // Must come before the run-ahead, because step() spawns only while emitting.
    emitting_ = true;
    // The last step takes the remainder: 0.04 seconds runs as two full steps and one of about
    // 0.0067.
    for (float t = 0; t < preprocess; t += PREPROCESS_STEP) step(std::min(PREPROCESS_STEP, preprocess - t));
    refresh();
}

void CpuParticles::set_emitting(bool on) {
    bool resuming = on && !emitting_;
    emitting_ = on;
    if (!resuming) return;
    // Births kept their old times through the pause; left there, every dead slot would be due at once.
    // Pending births keep their order and are spaced from now; none moves earlier (a slot still alive
    // keeps its particle's full life), and spent one-shot slots stay spent.
    birth_order_.clear();
    // An infinite birth time marks a spent one-shot slot, which is left out.
    for (uint32_t i = 0; i < next_birth_.size(); ++i)
        if (std::isfinite(next_birth_[i])) birth_order_.push_back(i);
    std::sort(birth_order_.begin(), birth_order_.end(), [&](uint32_t a, uint32_t b) {
        return next_birth_[a] != next_birth_[b] ? next_birth_[a] < next_birth_[b] : a < b;
    });
    float spacing = birth_spacing();
    for (size_t k = 0; k < birth_order_.size(); ++k) {
        double& at = next_birth_[birth_order_[k]];
        // At time 10 with a spacing of 0.25, births due at 3, 4 and 12 move to 10, 10.25 and 12.
        at = std::max(at, time_ + double(k) * spacing);
    }
}

float CpuParticles::birth_spacing() const {
    size_t n = particles_.size();
    // Explosiveness 0.5 with a lifetime of 2 and ten slots gives 0.1 seconds; at 1 the spacing is
    // 0 and all are born together.
    return n > 0 ? lifetime * (1.0f - std::clamp(explosiveness, 0.0f, 1.0f)) / float(n) : 0;
}

void CpuParticles::advance(double dt) {
    // Without slots, as before the first restart(), nothing happens.
    if (dt <= 0 || particles_.empty()) return;
    // Long frames are cut so that births and gravity stay close to the continuous motion.
    while (dt > 0) {
        // A frame of 0.05 seconds becomes a step of 1/30 and one of about 1/60.
        float h = float(std::min(dt, 1.0 / 30.0));
        step(h);
        dt -= h;
    }
    refresh();
}

void CpuParticles::spawn(P& p) {
    constexpr float PI = std::numbers::pi_v<float>;
    float base = direction.angle();
    float spread = spread_degrees * PI / 180.0f;
    // The spread counts to either side, so 45 degrees covers a fan of 90.
    float angle = base + (rnd() * 2 - 1) * spread;
    float speed = speed_min + (speed_max - speed_min) * rnd();
    Vec2 at;
    if (emission == Emission::RING) {
        float a = rnd() * 2 * PI;
        float r = ring_inner + (ring_radius - ring_inner) * rnd();
        at = {std::cos(a) * r * ring_scale.x, std::sin(a) * r * ring_scale.y};
    }
    Vec2 vel = Vec2{std::cos(angle), std::sin(angle)} * speed;
    // Taken into global space at birth, so a moving emitter leaves its particles behind. The
    // velocity goes through the basis only, as a direction must not pick up the emitter's
    // position.
    if (!local_coords) {
        Transform2D g = global_transform();
        at = g.xform(at);
        vel = g.basis_xform(vel);
    }
    p.pos = at;
    p.vel = vel;
    p.age = 0;
    p.life = lifetime;
    p.scale = scale_min + (scale_max - scale_min) * rnd();
    p.radial = radial_accel_min + (radial_accel_max - radial_accel_min) * rnd();
    p.damping = damping_min + (damping_max - damping_min) * rnd();
    p.alive = true;
}

void CpuParticles::step(float h) {
    time_ += h;
    // The centre of the radial pull, in the same space as the particle positions.
    Vec2 centre = local_coords ? Vec2{} : global_transform().origin;
    for (size_t i = 0; i < particles_.size(); ++i) {
        P& p = particles_[i];
        if (p.alive) {
            // Ageing comes before the birth check, so a slot freed in this step can be filled
            // again in it.
            p.age += h;
            if (p.age >= p.life) p.alive = false;
        }
        if (!p.alive && emitting_ && time_ >= next_birth_[i]) {
            // The age is then set to the time since the birth was due: due at 0.98 in a 0.03 step
            // ending at 1.00, it starts at 0.02.
            spawn(p);
            // Born inside this step: never older than the step or than its own life.
            p.age = float(std::min({time_ - next_birth_[i], double(h), double(p.life)}));
            // Counted from the due time, not from now, so the rhythm of births doesn't drift with
            // step length.
            next_birth_[i] = one_shot ? std::numeric_limits<double>::infinity() : next_birth_[i] + lifetime;
        }
        if (!p.alive) continue;
        Vec2 accel = gravity;
        if (p.radial != 0) accel += (p.pos - centre).normalized() * p.radial;
        Vec2 before = p.vel;
        p.vel += accel * h;
        if (p.damping > 0) {
            float s = p.vel.length();
            // Damping lowers the speed but keeps the direction, and stops at zero: speed 3 losing
            // 5 in this step ends at rest, not in reverse.
            if (s > 0) p.vel *= std::max(0.0f, s - p.damping * h) / s;
        }
        p.pos += (before + p.vel) * (0.5f * h);  // exact under constant acceleration, at any step
    }
    // A one-shot run ends by itself once no particle lives and every birth is spent. Only
    // restart() makes spent slots due again.
    if (one_shot && emitting_) {
        bool pending = false;
        for (size_t i = 0; i < particles_.size(); ++i) pending |= particles_[i].alive || std::isfinite(next_birth_[i]);
        if (!pending) emitting_ = false;
    }
}

void CpuParticles::refresh() {
    std::vector<Instance>& out = buffer_.edit();
    // Only live particles are written, so the instance count equals alive_ and slot numbers don't
    // match instance numbers.
    out.clear();
    Vec2 size = texture ? texture->size() : Vec2{1, 1};
    for (const P& p : particles_) {
        if (!p.alive) continue;
        float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
        float s = p.scale * scale_curve.sample(t);
        Color c = color;
        if (!color_ramp.stops.empty()) {
            Color r = color_ramp.sample(t);
            c = {c.r * r.r, c.g * r.g, c.b * r.b, c.a * r.a};
        }
        Instance in;
        in.axis_x = {size.x * s, 0};
        in.axis_y = {0, size.y * s};
        // The origin is the quad's corner, hence the half-size shift: a 16 pixel texture at scale
        // 2 is 32 wide and starts 16 left of the particle.
        in.origin = p.pos - Vec2{size.x * s, size.y * s} * 0.5f;
        in.color = c;
        out.push_back(in);
    }
    alive_ = int(out.size());
}

void CpuParticles::render(RenderContext& ctx) const {
    if (alive_ == 0) return;
    if (local_coords) {
        ctx.draw_instances(buffer_, uint32_t(alive_), texture.get());
        return;
    }
    // Particles live in the layer's space: undo the emitter's own transform.
    Transform2D layer = ctx.transform() * global_transform().affine_inverse();
    // Positions were made global in spawn(); with the item's full transform they would be moved by
    // the emitter a second time.
    ctx.draw_instances_with(buffer_, uint32_t(alive_), texture.get(), layer);
}

}  // namespace quenlark::engine
