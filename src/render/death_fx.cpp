/*
 * Builds the shards, ring and flash once as child nodes and replays them for each death. `fire`
 * moves the whole node to the point and restarts the shards; the owner then passes the elapsed
 * time to `update`, which derives the ring and flash from that time alone.
 */
#include "render/death_fx.h"

#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "render/fx.h"
#include "render/level_theme.h"
#include "render/player_view.h"
#include "render/render_profile.h"
#include "render/white_square.h"

#include <algorithm>

namespace quenlark::render {

DeathFx::DeathFx(const core::DeathStyle& s, const engine::Viewport* viewport) : CanvasItem("DeathFx"), style(s) {
    std::unique_ptr<engine::CpuParticles> shards =
        RenderProfile::burst(viewport, style.n, double(style.life), double(style.speed), LevelTheme::PLAYER);
    if (style.pixels) {
        shards->scale_min = 10.0f;
        shards->scale_max = 18.0f;
        shards->gravity = {0.0f, 1400.0f};
    }
    // Run once to its end, so that its buffers are sized now and the death allocates nothing.
    shards->restart();
    shards->advance(1.0 / 60.0);
    // The extra 0.1 s carries the warm-up past the shards' lifetime.
    shards->advance(double(style.life) + 0.1);
    shards_ = add_child(std::move(shards));

    auto ring = std::make_unique<engine::Sprite>();
    ring->set_name("death_ring");
    ring->set_texture(white_square());
    ring->visible = false;
    // The ring's material is kept because `update` feeds it; the flash changes through its
    // modulate colour, so its material is not.
    if ((ring_mat_ = material_if_present("touch_ring"))) {
        ring_mat_->set("energy", 1.8f);
        ring->material = ring_mat_;
    }
    ring_ = add_child(std::move(ring));

    auto flash = std::make_unique<engine::Sprite>();
    flash->set_name("death_flash");
    flash->set_texture(Fx::glow());
    flash->visible = false;
    if (std::shared_ptr<engine::Material> m = material_if_present("fx_glow")) {
        m->set("energy", 1.6f);
        flash->material = std::move(m);
    }
    flash_ = add_child(std::move(flash));
}

DeathFx::~DeathFx() = default;

void DeathFx::fire(engine::Vec2 point) {
    position = point;
    ++fired_;
    shards_->restart();
    // Shows the first step at once; `fired_` must already be raised, since `update` hides both
    // sprites while it is 0.
    update(0.0);
}

void DeathFx::update(double since) {
    // Halfway, at 0.225 s, k is 0.5: the flash has scale 3.5 and alpha 0.5. At 0.45 s k reaches 1
    // and both are hidden.
    const double k = fired_ > 0 ? std::clamp(since / RING_S, 0.0, 1.0) : 1.0;
    k_ = k;
    const bool on = k < 1.0;
    ring_->visible = on && style.ring;
    flash_->visible = on && style.flash;
    if (ring_->visible) {
        const float s = float(PlayerView::RING_SCALE + 140.0 * k);
        ring_->scale = {s, s};
        if (ring_mat_) {
            ring_mat_->set("k", float(k));
            ring_mat_->set("ring_color", ring_color);
        }
    }
    if (flash_->visible) {
        const float s = float(2.0 + 3.0 * k);
        flash_->scale = {s, s};
        flash_->self_modulate = Color(flash_tint.r, flash_tint.g, flash_tint.b, float(1.0 - k));
    }
}

}  // namespace quenlark::render
