#include "render/interactive_layer.h"

#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "render/fx.h"

#include <cmath>

namespace quenlark::render {

bool InteractiveLayer::mask_mode_ = false;

std::unique_ptr<engine::CpuParticles> InteractiveLayer::make_sparks(Kind kind) {
    return make_sparks(kind, core::Services::get().settings);
}

std::unique_ptr<engine::CpuParticles> InteractiveLayer::make_sparks(Kind kind, const core::Settings& settings) {
    if (!settings.get_bool("particles")) return nullptr;
    const bool orb = kind == Kind::ORB;
    const int n = static_cast<int>(std::lround((orb ? 8.0 : 14.0) * settings.particle_mul()));
    if (n < 2) return nullptr;

    auto p = std::make_unique<engine::CpuParticles>();
    p->set_name("Sparks");
    p->amount = n;
    p->emission = engine::CpuParticles::Emission::RING;
    if (orb) {
        p->ring_inner = 26.0f;
        p->ring_radius = 34.0f;
        p->direction = {0.0f, -1.0f};
        p->spread_degrees = 30.0f;
        p->speed_min = 8.0f;
        p->speed_max = 22.0f;
        p->lifetime = 1.3f;
    } else {
        p->ring_inner = 48.0f;
        p->ring_radius = 64.0f;
        p->ring_scale = {0.75f, 1.7f};
        p->spread_degrees = 180.0f;
        p->speed_min = 0.0f;
        p->speed_max = 4.0f;
        p->radial_accel_min = -150.0f;
        p->radial_accel_max = -90.0f;
        p->lifetime = 0.9f;
    }
    p->gravity = {0.0f, 0.0f};
    p->texture = Fx::glow();
    // The glow texture is 128 px wide; a spark is 0.05 to 0.11 of it.
    p->scale_min = 0.05f * 128.0f;
    p->scale_max = 0.11f * 128.0f;
    p->color_ramp.add(0.0f, Color(1, 1, 1, 0)).add(0.25f, Color(1, 1, 1, 1)).add(1.0f, Color(1, 1, 1, 0));
    p->preprocess = 1.5f;
    p->local_coords = true;
    if (std::shared_ptr<engine::Material> m = material_if_present("fx_glow")) {
        m->set("energy", 1.6f);
        p->material = std::move(m);
    }
    p->set_process(true);
    return p;
}

void InteractiveLayer::set_class_mask(bool on) {
    mask_mode_ = on;
    engine::shader_globals().class_mask = on;
}

}  // namespace quenlark::render
