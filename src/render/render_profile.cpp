/*
 * Reduces the stored settings to one row of TABLE, which the lighting and reflection switches can
 * cut down but not raise. current() feeds the running game's settings to of(); apply() takes that
 * result, sets the viewport's flags and passes the same profile to apply_resolution(), so the
 * settings are read once. burst() looks at the viewport's HDR flag alone and ignores the profile.
 */
#include "render/render_profile.h"

#include "core/platform_facts.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/web_host.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/scene_tree.h"

#include <algorithm>

namespace quenlark::render {

QualityProfile RenderProfile::current() { return of(core::Services::get().settings); }

QualityProfile RenderProfile::of(const core::Settings& settings) {
    // Clamping in 64 bits before the cast keeps the number a valid index into TABLE: -1 picks row
    // 0, 7 picks row 3, and a huge value cannot wrap on narrowing.
    const int q = static_cast<int>(std::clamp<int64_t>(settings.get_int("quality"), 0, 3));
    const Row& row = TABLE[static_cast<size_t>(q)];
    QualityProfile p;
    p.res_h = row.res_h;
    p.lights = settings.get_bool("lighting") ? row.lights : 0;
    // Both must agree: row 1 has no reflection, so it stays off there even with the switch on.
    p.reflection = row.reflection && settings.get_bool("floor_reflection");
    p.quality = q;
    p.render_scale = std::clamp(settings.get_real("render_scale"), 0.5, 1.0);
    return p;
}

QualityProfile RenderProfile::apply(engine::Viewport* viewport) {
    const QualityProfile p = current();
    if (viewport) {
        viewport->hdr_2d = false;
        viewport->msaa_2d = 0;
    }
    apply_resolution(p);
    return p;
}

void RenderProfile::apply_resolution(const std::optional<QualityProfile>& profile) {
    const QualityProfile p = profile ? *profile : current();
    if (core::PlatformFacts::get().has_feature("mobile") && core::Services::exists()) {
        if (engine::Viewport* vp = core::Services::get().app->tree().viewport()) vp->mode = native_stretch(p.res_h);
    }
    core::WebHost::set_canvas_policy(double(p.res_h), p.render_scale);
}

engine::ContentScaleMode RenderProfile::native_stretch(int res_h) {
    // Of the heights in TABLE, 540 and 720 give VIEWPORT, 1080 and 1440 CANVAS_ITEMS.
    return res_h <= 720 ? engine::ContentScaleMode::VIEWPORT : engine::ContentScaleMode::CANVAS_ITEMS;
}

bool RenderProfile::hdr_on(const engine::Viewport* viewport) { return viewport && viewport->hdr_2d; }

// The engine computes every emitter on the main processor; an HDR viewport's kind differs only in
// taking its colour from the ramp alone.
std::unique_ptr<engine::CpuParticles> RenderProfile::burst(const engine::Viewport* viewport, int n, double life,
                                                           double speed, const Color& color) {
    auto p = std::make_unique<engine::CpuParticles>();
    p->set_name("Burst");
    // An n of 0 or less still makes one particle.
    p->amount = std::max(1, n);
    p->lifetime = float(life);
    p->one_shot = true;
    p->explosiveness = 1.0f;
    p->direction = {0.0f, -1.0f};
    p->spread_degrees = 180.0f;
    p->speed_min = float(0.4 * speed);
    p->speed_max = float(speed);
    p->gravity = {0.0f, 900.0f};
    p->scale_min = 6.0f;
    p->scale_max = 12.0f;
    p->color = hdr_on(viewport) ? Color(1, 1, 1, 1) : color;
    // The end colour keeps the same red, green and blue, so only the opacity fades and the hue
    // holds.
    p->color_ramp.add(0.0f, color).add(1.0f, Color(color.r, color.g, color.b, 0.0f));
    p->light_mask = 0;
    p->set_process(true);
    return p;
}

}  // namespace quenlark::render
