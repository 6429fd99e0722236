#include "render/interactive_layer.h"

#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "level/level_builder.h"
#include "render/fx.h"
#include "sim/level_data.h"

#include <cmath>
#include <limits>

namespace quenlark::render {
namespace {

constexpr double ABSENT = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void VisTimes::resize(size_t n) {
    t_.assign(n, ABSENT);
    count_ = 0;
}

void VisTimes::clear() {
    if (count_ == 0) return;
    std::fill(t_.begin(), t_.end(), ABSENT);
    count_ = 0;
}

void VisTimes::set(int32_t vis, double time) {
    if (vis < 0 || size_t(vis) >= t_.size()) return;
    double& slot = t_[size_t(vis)];
    if (std::isnan(slot)) ++count_;
    // A NaN time would read as absent; it stands for "long ago".
    slot = std::isnan(time) ? -std::numeric_limits<double>::infinity() : time;
}

void VisTimes::erase(int32_t vis) {
    if (vis < 0 || size_t(vis) >= t_.size() || std::isnan(t_[size_t(vis)])) return;
    t_[size_t(vis)] = ABSENT;
    --count_;
}

std::optional<double> VisTimes::get(int32_t vis) const {
    if (vis < 0 || size_t(vis) >= t_.size() || std::isnan(t_[size_t(vis)])) return std::nullopt;
    return t_[size_t(vis)];
}

bool InteractiveLayer::mask_mode_ = false;

InteractiveLayer::InteractiveLayer() : CanvasItem("dyn") { set_process(true); }

Color InteractiveLayer::portal_color(int32_t sub, bool gravity_portal, bool exit) {
    const auto c = [](int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f); };
    if (gravity_portal) {
        if (sub == sim::LevelData::P_GRAV_UP) return c(0xFF, 0xD2, 0x1F);
        if (sub == sim::LevelData::P_GRAV_TOGGLE) return c(0x3D, 0xFF, 0x8A);
        return c(0x4F, 0xC3, 0xFF);
    }
    switch (sub + (exit ? 1 : 0)) {
        case 11: return c(0xFF, 0x3D, 0xDB);
        case 12: return c(0xFF, 0x6A, 0x2B);
        case 13: return c(0x29, 0xE6, 0xFF);
        case 14: return c(0xFF, 0xA5, 0x1F);
        case 15: return c(0xC8, 0xD4, 0xF5);
        case 16: return c(0xA5, 0x5C, 0xFF);
        case 17: return c(0xE6, 0xFF, 0x3D);
        case 21: return c(0xFF, 0x5F, 0xD2);
        case 22: return c(0x5A, 0x6B, 0xFF);
        case 23: return c(0xFF, 0x3D, 0x6E);
        case 24: return c(0x5A, 0x6B, 0xFF);
        case 25: return c(0x8C, 0xFF, 0x3D);
        case 26: return c(0x3D, 0x8B, 0xFF);
        case 27: return c(0xFF, 0x8A, 0x3D);
        default: return c(0x3D, 0xFF, 0x8A);  // mode cube, size normal, and any key without a row
    }
}

std::optional<InteractiveLayer::Kind> InteractiveLayer::kind_of(int32_t vis_type) {
    using level::VT;
    switch (static_cast<VT>(vis_type)) {
        case VT::PAD: return Kind::PAD;
        case VT::ORB: return Kind::ORB;
        case VT::PORTAL_GRAV:
        case VT::PORTAL_MODE:
        case VT::PORTAL_TELE_IN:
        case VT::PORTAL_TELE_OUT: return Kind::PORTAL;
        case VT::SPEED_GATE: return Kind::GATE;
        case VT::FINISH: return Kind::FINISH;
        case VT::COIN: return Kind::COIN;
        default: return std::nullopt;
    }
}

void InteractiveLayer::setup(const sim::LevelData* level) {
    level_ = level;
    const size_t n = level ? level->vis_type.size() : 0;
    used_vis.resize(n);
    pops.resize(n);
}

void InteractiveLayer::process(double) { sync(); }

// TODO: the object slots with their shaders, lights and sparks come with the objects layer; until
// then the play scene's plain world draws these objects and the layer only keeps its maps.
void InteractiveLayer::sync() {}

void InteractiveLayer::collect_coin(int32_t vis) { used_vis.set(vis, t); }

void InteractiveLayer::flash(int32_t vis) { pops.set(vis, t); }

std::vector<engine::Weak<InteractiveLayer::Slot>> InteractiveLayer::prewarm(engine::Node* holder, bool) {
    std::vector<engine::Weak<Slot>> out;
    if (!holder) return out;
    const Kind kinds[] = {Kind::PAD,    Kind::ORB,  Kind::ORB,    Kind::PORTAL,
                          Kind::PORTAL, Kind::GATE, Kind::FINISH, Kind::COIN};
    float x = 0.0f;
    for (Kind k : kinds) {
        auto& pool = pools_[static_cast<size_t>(k)];
        std::unique_ptr<Slot> slot;
        while (!slot && !pool.empty()) {
            Slot* s = pool.back().get();
            pool.pop_back();
            if (s) slot.reset(static_cast<Slot*>(remove_child(s).release()));
        }
        if (!slot) slot = std::make_unique<Slot>(k);
        slot->visible = true;
        slot->position = {x, 300.0f};
        x += 140.0f;
        out.emplace_back(holder->add_child(std::move(slot)));
    }
    return out;
}

void InteractiveLayer::park(const std::vector<engine::Weak<Slot>>& slots) {
    for (const engine::Weak<Slot>& w : slots) {
        Slot* s = w.get();
        if (!s) continue;
        std::unique_ptr<engine::Node> owned = s->parent() ? s->parent()->remove_child(s) : nullptr;
        if (!owned) continue;
        s->visible = false;
        s->vis = -1;
        add_child(std::move(owned));
        pools_[static_cast<size_t>(s->kind)].emplace_back(s);
    }
}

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
