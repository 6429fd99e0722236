#pragma once

#include "engine/canvas/canvas_layer.h"
#include "engine/geometry.h"
#include "sim/trigger_track.h"

namespace quenlark::render {

/// Full-screen effects over the drawn level on their own canvas layer: a shockwave from a point, a
/// chromatic split, a glitch and a steady vignette, scaled by the player's flash and effect settings.
class ScreenFx : public engine::CanvasLayer {
public:
    ScreenFx() : CanvasLayer(40, "screen_fx") {}

    /// A shockwave from a screen point in px, of strength k.
    void shockwave(engine::Vec2 point, double k = 1.0);
    void chroma_hit();
    /// Once a frame: the frame time, the song time and the effects the level's triggers run now.
    void update(double dt, double time, const sim::TriggerTrack::ScreenFxState& triggered);

    // What the effects were last given, for the play scene's tests.
    int shockwaves = 0;
    engine::Vec2 shock_point;
    double shock_k = 0.0;
    int chroma_hits = 0;
    double time = 0.0;
};

}  // namespace quenlark::render
