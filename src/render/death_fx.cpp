#include "render/death_fx.h"

#include <algorithm>

namespace quenlark::render {

DeathFx::DeathFx(const core::DeathStyle& s) : CanvasItem("DeathFx"), style(s) {}

// TODO: the shards, ring and flash come with the player figure's death styles; until then a death
// shows only the figure vanishing, and the effects keep what they were given.
void DeathFx::burst(engine::Vec2 p) {
    ++bursts;
    burst_at = p;
}

void DeathFx::show(double step, engine::Vec2 p, const Color& ring, const Color& flash) {
    k = std::clamp(step, 0.0, 1.0);
    at = p;
    ring_color = ring;
    flash_tint = flash;
}

void DeathFx::hide() { k = 1.0; }

}  // namespace quenlark::render
