/*
 * Draws the player's figure from a few settings and events that its owner passes in. Setters store
 * a value and run the apply step that depends on it, which writes sizes, textures and shader
 * parameters to the child nodes; changes that affect the trail also rebuild its width, length
 * limit and gradient. Jumps, landings and presses only set timers and spring values, and process
 * plays these out frame by frame. The trail line is made here but handed over to the owner, while
 * the view goes on feeding it through a plain pointer.
 */
#include "render/player_view.h"

#include "base/log.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"
#include "render/fx.h"
#include "render/white_square.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quenlark::render {
namespace {

using engine::Vec2;

// Clamps a mode to 0..7, so that the result can index ICONS, SIZES and models_ even for a value
// outside the list: -1 gives 0 and 9 gives 7.
size_t mode_slot(sim::Mode m) { return std::min<size_t>(size_t(std::max<int32_t>(int32_t(m), 0)), 7); }

/// A model pair as the garage would give it; a mask without pixels counts as missing.
bool usable(const core::IconTextures& t) { return t.mask && t.glow && t.mask->width() > 0 && t.mask->height() > 0; }

core::IconTextures load_default(std::string_view model) {
    engine::TextureOptions options;
    options.mipmaps = true;
    const std::string stem = std::string(PlayerView::ICON_DIR) + std::string(model);
    auto mask = engine::Texture::load(stem + ".png", options);
    auto glow = engine::Texture::load(stem + ".glow.png", options);
    // Both pictures are needed. If either fails to load, the empty pair makes usable() send the
    // caller on to its fallback.
    if (!mask.ok || !glow.ok) return {};
    return {std::move(mask.value), std::move(glow.value)};
}

/// The default pairs, shared by the views alive at the same time (the player, its twin, the garage's
/// figure) and read again once none holds them.
core::IconTextures default_pair(size_t mode) {
    // Weak pointers let the textures go with their last user. If only one of a pair has expired,
    // both are loaded again.
    static std::array<std::weak_ptr<engine::Texture>, 8> masks, glows;
    core::IconTextures pair{masks[mode].lock(), glows[mode].lock()};
    if (pair.mask && pair.glow) return pair;
    pair = load_default(PlayerView::ICONS[mode]);
    masks[mode] = pair.mask;
    glows[mode] = pair.glow;
    return pair;
}

bool touch_ring_on() { return core::Services::get().settings.get_bool("touch_ring"); }

}  // namespace

PlayerView::Model PlayerView::fallback_model() {
    // A plain square in the primary colour: R is the primary's weight, A the coverage; no glow.
    static const Model m = [] {
        engine::TextureOptions options;
        options.keep_image = true;
        Model out;
        out.mask = engine::Texture::from_image(engine::Image::filled(4, 4, Color(1, 0, 0, 1)), options);
        out.glow = engine::Texture::from_image(engine::Image::blank(4, 4), options);
        log_warn("PlayerView: no model picture in %s; drawing a plain square", ICON_DIR);
        return out;
    }();
    return m;
}

PlayerView::PlayerView() : CanvasItem("PlayerView") {
    for (size_t m = 0; m < models_.size(); ++m) {
        const core::IconTextures pair = default_pair(m);
        if (usable(pair)) {
            models_[m] = {pair.mask, pair.glow, 0.0f};
        } else {
            models_[m] = fallback_model();
        }
    }

    auto halo = std::make_unique<engine::Sprite>();
    halo->set_name("halo");
    halo->set_texture(Fx::glow());
    // This material and the ones below may be null, so each use is guarded and the figure still
    // draws without them.
    halo_mat_ = material_if_present("fx_glow");
    if (halo_mat_) {
        halo_mat_->set("energy", 0.5f);
        halo->material = halo_mat_;
    }
    halo_ = add_child(std::move(halo));

    auto pivot = std::make_unique<engine::CanvasItem>("pivot");
    pivot_ = add_child(std::move(pivot));
    auto model = std::make_unique<engine::Sprite>();
    model->set_name("model");
    model_mat_ = material_if_present("player");
    if (model_mat_) model->material = model_mat_;
    model_ = pivot_->add_child(std::move(model));

    auto ring = std::make_unique<engine::Sprite>();
    ring->set_name("touch_ring");
    ring->set_texture(white_square());
    ring->scale = {RING_SCALE, RING_SCALE};
    ring->visible = false;
    ring_mat_ = material_if_present("touch_ring");
    if (ring_mat_) ring->material = ring_mat_;
    ring_ = add_child(std::move(ring));

    trail_owned_ = std::make_unique<engine::Polyline>();
    trail_owned_->set_name("trail");
    trail_ = trail_owned_.get();
    trail_->set_caps(engine::LineCap::ROUND, engine::LineCap::ROUND);
    engine::TextureOptions trail_options;
    trail_options.mipmaps = true;
    if (auto tex = engine::Texture::load(std::string(ICON_DIR) + "trail.png", trail_options); tex.ok) {
        trail_->set_texture(std::move(tex.value));
    }
    trail_mat_ = material_if_present("trail");
    if (trail_mat_) {
        trail_mat_->set("energy", 0.9f);
        trail_->material = trail_mat_;
    }
    // Room for the longest trail a style can ask for, so that play never grows the list.
    points_.reserve(128);

    set_process(true);
    // Both calls need the children and the trail in place: apply_model writes to the model, the
    // halo and the pivot, and apply_colors ends by restyling the trail.
    apply_model();
    apply_colors();
}

PlayerView::~PlayerView() = default;

// Works once; a second call returns null. The view keeps using trail_ afterwards, so the line must
// stay alive for as long as the view is restyled or given points.
std::unique_ptr<engine::Polyline> PlayerView::take_trail() { return std::move(trail_owned_); }

// ---- settings -------------------------------------------------------------------------------------

void PlayerView::set_mode(sim::Mode m) {
    // Without this check an owner that sets the mode every frame would restart the flash each time
    // and it would never fade.
    if (m == mode_) return;
    mode_ = m;
    flash_left_ = MORPH_S;
    apply_model();
    restyle_trail();
}

void PlayerView::set_gs(int g) {
    if (g == gs_) return;
    gs_ = g;
    apply_model();
}

void PlayerView::set_small(bool on) {
    if (on == small_) return;
    small_ = on;
    flash_left_ = MORPH_S;
    apply_model();
    restyle_trail();
}

void PlayerView::set_primary(const Color& c) {
    primary_ = c;
    apply_colors();
}

void PlayerView::set_secondary(const Color& c) {
    secondary_ = c;
    apply_colors();
}

void PlayerView::set_glow(const Color& c) {
    glow_ = c;
    apply_colors();
}

void PlayerView::set_trail_style(const core::TrailStyle& style) {
    trail_style_ = style;
    restyle_trail();
}

// The names in ICONS serve as garage kinds too. A mode that is not given, or whose item is of
// another kind, keeps its present picture. An accepted item without usable pictures falls back to
// the default pair, then to the plain square.
void PlayerView::set_models(const std::map<std::string, std::string, std::less<>>& items) {
    for (size_t m = 0; m < models_.size(); ++m) {
        const auto it = items.find(std::string_view(ICONS[m]));
        if (it == items.end()) continue;
        // Ids come from the save and become file names: only an item of this kind is taken.
        if (core::Garage::kind_of(it->second) != ICONS[m]) continue;
        const core::IconTextures pair = core::Garage::icon_textures(it->second);
        if (usable(pair)) {
            models_[m] = {pair.mask, pair.glow, core::Garage::shimmer(it->second)};
        } else if (const core::IconTextures def = default_pair(m); usable(def)) {
            models_[m] = {def.mask, def.glow, 0.0f};
        } else {
            models_[m] = fallback_model();
        }
    }
    apply_model();
}

void PlayerView::wear_garage() {
    core::Progress& progress = core::Services::get().progress;
    std::map<std::string, std::string, std::less<>> items;
    for (std::string_view kind : core::Garage::MODE_KINDS) items[std::string(kind)] = progress.selected_item(kind);
    set_models(items);
    const std::array<Color, 3> c = core::Garage::player_colors(progress);
    // The fields are set directly and not through the setters, so that the single apply_colors
    // below covers the colours and, through restyle_trail, the trail style.
    primary_ = c[0];
    secondary_ = c[1];
    // A glow slot equal to the primary colour means no glow colour of its own.
    glow_ = c[2] == c[0] ? Color(0, 0, 0, 0) : c[2];
    trail_style_ = core::Garage::trail_style(progress.selected_item("trail"));
    apply_colors();
}

// ---- applying ------------------------------------------------------------------------------------

void PlayerView::apply_model() {
    const size_t m = mode_slot(mode_);
    const Model& model = models_[m];
    model_->set_texture(model.mask);
    if (model_mat_) {
        model_mat_->set("mask_tex", model.mask);
        model_mat_->set("glow_tex", model.glow);
        model_mat_->set("shimmer", model.shimmer);
    }
    const float width = model.mask ? float(model.mask->width()) : 0.0f;
    // Scales the picture to its drawn width whatever its resolution: the 4 px fallback square as a
    // cube gets 64 / 4 = 16. Without a texture the scale is 1, which avoids a division by zero.
    float k = width > 0.0f ? SIZES[m] / width : 1.0f;
    if (small_) k *= float(sim::Tune::MINI_SCALE);
    // Under reversed gravity the picture is mirrored top to bottom, except for the cube and the
    // ball. process reads the flag to mirror the shader's up direction as well.
    flipped_ = gs_ == -1 && mode_ != sim::Mode::CUBE && mode_ != sim::Mode::BALL;
    // Size and flip sit on the model and the squash on the pivot, so neither overwrites the other.
    model_->scale = {k, flipped_ ? -k : k};
    const float h = HALO_PX / 128.0f * (small_ ? float(sim::Tune::MINI_SCALE) : 1.0f);
    halo_->scale = {h, h};
    apply_squash();
}

void PlayerView::apply_colors() {
    if (model_mat_) {
        model_mat_->set("primary", primary_);
        model_mat_->set("secondary", secondary_);
        model_mat_->set("rim_own", glow_.a > 0.0f);
        model_mat_->set("rim_color", glow_);
    }
    halo_->self_modulate = own_glow();
    restyle_trail();
}

void PlayerView::restyle_trail() {
    const bool wave = mode_ == sim::Mode::WAVE;
    // This discards any change an owner made to trail_len, so a multiplier has to be applied again
    // after each restyle. With a style length of 1.5 the limit is 24 points, or 66 for the wave.
    trail_len = int(std::lround((wave ? 44.0 : 16.0) * double(trail_style_.len)));
    trail_width_ = (wave ? 10.0f : 18.0f) * trail_style_.width * (small_ ? float(sim::Tune::MINI_SCALE) : 1.0f);
    trail_->set_width(trail_width_);
    trail_->set_joint(wave ? engine::LineJoint::SHARP : engine::LineJoint::ROUND);
    if (trail_mat_) trail_mat_->set("pattern", int(trail_style_.pattern));

    const Color head = own_glow();
    const float a = wave ? 0.7f : 0.45f;
    gradient_.stops.clear();
    if (trail_style_.spectrum) {
        const std::array<Color, 40>& palette = core::Garage::palette();
        for (int i = 0; i <= 5; ++i) {
            // Steps of 7 modulo 10 pick the entries 2, 9, 6, 3, 10 and 7, six different ones.
            // Alpha rises with i from 0 at the oldest point to its full value at the newest.
            Color c = palette[size_t(2 + (7 * i) % 10)];
            c.a = a * float(i) / 5.0f;
            gradient_.add(float(i) / 5.0f, c);
        }
    } else {
        gradient_.add(0.0f, Color(secondary_.r, secondary_.g, secondary_.b, 0.0f));
        gradient_.add(1.0f, Color(head.r, head.g, head.b, a));
    }
    trail_->set_gradient(gradient_);
    // A shorter trail drops its oldest points at once.
    if (points_.size() > size_t(std::max(trail_len, 0))) hand_points();
}

// ---- trail, ring, spring -------------------------------------------------------------------------

void PlayerView::hand_points() {
    // A negative limit counts as 0. Points leave from the front, the oldest first: with 18 points
    // and a limit of 16 the first two go.
    const size_t keep = size_t(std::max(trail_len, 0));
    if (points_.size() > keep) points_.erase(points_.begin(), points_.end() - ptrdiff_t(keep));
    trail_->set_points(points_);
    // Measured again after each change, since both adding and dropping points alter it. It is 0
    // for an empty trail or a single point.
    float length = 0.0f;
    for (size_t i = 1; i < points_.size(); ++i) length += (points_[i] - points_[i - 1]).length();
    if (trail_mat_) trail_mat_->set("length_px", length);
}

void PlayerView::push_trail(Vec2 p) {
    points_.push_back(p);
    hand_points();
}

void PlayerView::clear_trail() {
    points_.clear();
    // Going through hand_points also empties the drawn line and resets the length in the shader.
    hand_points();
}

void PlayerView::touch_ring(bool accepted) {
    ring_t = 0.0;
    ring_ok = accepted;
}

void PlayerView::on_jump() {
    // A positive s_ stretches: 0.05 gives a height of 1.05 and a width of 0.97. The spring waits
    // until the hold has run out.
    s_ = SQUASH;
    v_ = 0.0;
    hold_ = STRETCH_HOLD;
}

void PlayerView::on_land(double impact) {
    // A negative s_ flattens: impact 1 gives a height of 0.95 and a width of 1.03, and the clamp
    // stops at -0.075. Clearing the hold lets a landing cut short a jump's stretch.
    s_ = -SQUASH * std::clamp(impact, 0.0, 1.5);
    v_ = 0.0;
    hold_ = 0.0;
}

void PlayerView::apply_squash() {
    // The pivot cancels the view's rotation and the picture takes it on again below the scale. The
    // squash therefore acts along the parent's axes, however far the figure has turned.
    pivot_->rotation = -rotation;
    pivot_->scale = {float(1.0 - 0.6 * s_), float(1.0 + s_)};
    model_->rotation = rotation;
}

void PlayerView::process(double d) {
    // 1. The spring, over at most 0.05 s a frame.
    const double dt = std::min(d, 0.05);
    if (hold_ > 0.0) {
        hold_ = std::max(0.0, hold_ - dt);
    } else if (dt > 0.0) {
        // Splits the frame into steps no longer than a tick, which keeps the stiff spring stable
        // at low frame rates. The small subtraction stops rounding errors from adding a step when
        // dt is a whole number of ticks.
        const int n = std::max(1, int(std::ceil(dt * double(sim::Tune::TICK_HZ) - 1e-9)));
        const double h = dt / n;
        for (int i = 0; i < n; ++i) {
            // Velocity is updated first and then moves s_, an order that is steadier than using
            // the old velocity. The constants give 30 rad/s and a damping ratio of 24 / (2 * 30) =
            // 0.4, so the figure swings past its rest shape a little before settling.
            v_ += (-900.0 * s_ - 24.0 * v_) * h;
            s_ += v_ * h;
        }
        // Ends the fading swing at exactly zero.
        if (std::abs(s_) < 0.0001 && std::abs(v_) < 0.001) s_ = v_ = 0.0;
    }
    // 2.
    apply_squash();
    // 3, 4.
    flash_left_ = std::max(0.0, flash_left_ - d);
    if (model_mat_) {
        model_mat_->set("flash", float(flash_left_ / MORPH_S));
        model_mat_->set("beat", float(beat));
        // 5. The screen's up in the picture's own frame.
        const engine::Transform2D xf = global_transform();
        const double turn = std::atan2(double(xf.x.y), double(xf.x.x));
        // This is the screen's up, (0, -1), turned back by the view's angle: no turn gives (0,
        // -1), a quarter turn gives (-1, 0).
        Vec2 up{float(-std::sin(turn)), float(-std::cos(turn))};
        if (flipped_) up.y = -up.y;
        model_mat_->set("up", up);
    }
    // 6. The touch ring.
    if (ring_t < 0.2) ring_t += d;
    // The setting is looked up only while the ring's time is running.
    const bool ring_shows = ring_t < RING_S && touch_ring_on();
    ring_->visible = ring_shows;
    if (ring_shows && ring_mat_) {
        ring_mat_->set("k", float(ring_t / RING_S));
        ring_mat_->set("ring_color", ring_ok ? Color(1, 1, 1, 1) : Color(0.6f, 0.6f, 0.65f, 1));
    }
}

}  // namespace quenlark::render
