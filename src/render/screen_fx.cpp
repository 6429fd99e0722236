/*
 * Keeps the ages of the last fired shockwave and chromatic hit and turns them into shader values
 * each frame. shockwave() and chroma_hit() only restart an age and record the shot; update() does
 * the ageing, merges in the level's triggered effects, applies the player's multipliers and
 * decides which of the two rectangles is drawn. Both stay hidden during a mask pass.
 */
#include "render/screen_fx.h"

#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/gfx/material.h"
#include "engine/scene_tree.h"
#include "render/fx.h"
#include "render/mask_pass.h"

#include <algorithm>

namespace quenlark::render {
namespace {

using Triggered = sim::TriggerTrack::ScreenFxState;

/// [strength, progress] of a triggered effect; an absent one counts as 0.
sim::TriggerTrack::FxValue triggered_of(const Triggered& fx, const char* name) {
    const auto it = fx.find(name);
    return it == fx.end() ? sim::TriggerTrack::FxValue{} : it->second;
}

}  // namespace

ScreenFx::ScreenFx() : CanvasLayer(40, "screen_fx") {
    // The rectangle and the member share one material, so what update() sets through the member
    // reaches the rectangle. It starts hidden and gets its size from the first update() that shows
    // it.
    const auto make = [this](const char* name, const char* shader, std::shared_ptr<engine::Material>& mat) {
        engine::MaterialRect* rect = add_child(std::make_unique<engine::MaterialRect>());
        rect->set_name(name);
        mat = engine::Material::load(shader);
        rect->material = mat;
        rect->visible = false;
        return rect;
    };
    vignette_ = make("vignette", "shaders/vignette", vignette_mat_);
    effect_ = make("effect", "shaders/screen_fx", effect_mat_);
}

ScreenFx::~ScreenFx() = default;

void ScreenFx::shockwave(engine::Vec2 point, double k) {
    const engine::Vec2 view = tree() && tree()->viewport() ? tree()->viewport()->visible_rect().size
                                                           : engine::Vec2{1280, 720};
    // Stored as fractions, the centre keeps its relative place if the view is resized: (320, 180)
    // in 1280 × 720 becomes (0.25, 0.25). A side of 0 gives the middle instead of a division by
    // zero.
    shock_center = {view.x > 0 ? point.x / view.x : 0.5f, view.y > 0 ? point.y / view.y : 0.5f};
    shock_age = 0.0;
    shock_k = k;
    ++shockwaves;
    shock_point = point;
}

void ScreenFx::chroma_hit() {
    chroma_age = 0.0;
    ++chroma_hits;
}

void ScreenFx::update(double dt, double time, const Triggered& triggered) {
    // Both ages start at 9 s, past either effect's length, so nothing plays until something is
    // fired.
    shock_age += dt;
    chroma_age += dt;
    int64_t q = 3;
    double local = 1.0, flash = 1.0;
    bool chroma_on = true;
    if (core::Services::exists()) {
        const core::Settings& s = core::Services::get().settings;
        q = Fx::quality();
        local = s.local_mul();
        flash = s.flash_mul();
        chroma_on = s.get_bool("chroma");
    }

    double strength = 0.0, radius = 0.0;
    engine::Vec2 center = shock_center;
    if (shock_age < SHOCK_S) {
        // The ring weakens linearly as it widens: at 0.225 s with k = 1 the strength is 0.5 and
        // the radius 0.45.
        strength = shock_k * (1.0 - shock_age / SHOCK_S);
        radius = shock_age / SHOCK_S * SHOCK_REACH;
    }
    const sim::TriggerTrack::FxValue shock = triggered_of(triggered, "shockwave");
    // The material takes a single ring, so the stronger source supplies strength, radius and
    // centre together. On a tie the fired one stays.
    if (shock.strength > strength) {
        strength = shock.strength;
        radius = shock.progress * SHOCK_REACH;
        center = {0.5f, 0.55f};
    }
    double chroma = 0.0;
    if (q >= 1 && chroma_on) {
        // A hit 0.15 s old gives 0.4, so a triggered 0.6 would win. The inner max stops an old hit
        // from going negative.
        chroma = std::max(1.0 - chroma_age / CHROMA_S, 0.0) * CHROMA_PEAK;
        chroma = std::max(chroma, triggered_of(triggered, "chroma").strength);
    }
    const double glitch = triggered_of(triggered, "glitch").strength;

    const float s = float(strength * local), c = float(chroma * flash), g = float(glitch * flash);
    effect_mat_->set("shock_center", center);
    effect_mat_->set("shock_radius", float(radius));
    effect_mat_->set("shock_strength", s);
    effect_mat_->set("chroma", c);
    effect_mat_->set("glitch", g);

    const engine::Vec2 view = tree() && tree()->viewport() ? tree()->viewport()->visible_rect().size
                                                           : engine::Vec2{1280, 720};
    const bool mask = MaskPass::on();
    // Tested after the multipliers, so an effect that the player has scaled to 0 does not keep the
    // rectangle drawn.
    effect_->visible = !mask && (s > MIN_SHOWN || c > MIN_SHOWN || g > MIN_SHOWN);
    if (effect_->visible) {
        if (effect_->size() != view) effect_->set_size(view);
        effect_mat_->set("time", float(time));
        effect_mat_->set("view", view);
    }
    vignette_->visible = !mask && q >= 1;
    if (vignette_->visible) {
        if (vignette_->size() != view) vignette_->set_size(view);
        vignette_mat_->set("vignette", float(VIGNETTE));
        vignette_mat_->set("view", view);
    }
}

}  // namespace quenlark::render
