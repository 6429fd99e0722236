#include "render/death_fx.h"

namespace quenlark::render {

DeathFx::DeathFx(const core::DeathStyle& s) : CanvasItem("DeathFx"), style(s) {}

// TODO: the shards, ring and flash come with the player figure's death styles; until then a death
// shows only the figure vanishing.
void DeathFx::burst(engine::Vec2) {}

void DeathFx::show(double, engine::Vec2, const Color&, const Color&) {}

void DeathFx::hide() {}

}  // namespace quenlark::render
