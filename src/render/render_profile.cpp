#include "render/render_profile.h"

#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"

#include <algorithm>

namespace quenlark::render {

QualityProfile RenderProfile::current() { return of(core::Services::get().settings); }

QualityProfile RenderProfile::of(const core::Settings& settings) {
    const int q = static_cast<int>(std::clamp<int64_t>(settings.get_int("quality"), 0, 3));
    const Row& row = TABLE[static_cast<size_t>(q)];
    QualityProfile p;
    p.res_h = row.res_h;
    p.lights = settings.get_bool("lighting") ? row.lights : 0;
    p.reflection = row.reflection && settings.get_bool("floor_reflection");
    p.quality = q;
    p.render_scale = std::clamp(settings.get_real("render_scale"), 0.5, 1.0);
    return p;
}

bool RenderProfile::hdr_on(const engine::Viewport* viewport) { return viewport && viewport->hdr_2d; }

// The engine computes every emitter on the main processor, so an HDR viewport makes the same one.
std::unique_ptr<engine::CpuParticles> RenderProfile::burst(const engine::Viewport*, int n, double life, double speed,
                                                          const Color& color) {
    auto p = std::make_unique<engine::CpuParticles>();
    p->set_name("Burst");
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
    p->color = color;
    p->color_ramp.add(0.0f, color).add(1.0f, Color(color.r, color.g, color.b, 0.0f));
    p->light_mask = 0;
    p->set_process(true);
    return p;
}

}  // namespace quenlark::render
