#pragma once

#include "base/color.h"
#include "core/garage.h"
#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

namespace quenlark::render {

/// The effects of the player's death in the style of the selected death item: the burst of shards
/// and, when the style has them, the expanding ring and the flash. Lives in the play scene's effects
/// node; the scene places and steps it.
class DeathFx : public engine::CanvasItem {
public:
    explicit DeathFx(const core::DeathStyle& style);

    /// The shards burst from a point in drawing space.
    void burst(engine::Vec2 at);
    /// The ring and flash at step k 0..1 of their 0.45 s, at a point, in the ring colour and the flash
    /// tint; hidden from k 1 on.
    void show(double k, engine::Vec2 at, const Color& ring_color, const Color& flash_tint);
    void hide();

    const core::DeathStyle style;

    // What the effects were last given, for the play scene's tests.
    int bursts = 0;
    engine::Vec2 burst_at;
    double k = 1.0;  ///< the ring and flash step; 1 while hidden
    engine::Vec2 at;
    Color ring_color;
    Color flash_tint;
};

}  // namespace quenlark::render
