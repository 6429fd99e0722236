#include "render/screen_fx.h"

namespace quenlark::render {

// TODO: the vignette and the effect rectangle come with the screen effects; until then nothing is
// laid over the level and the effects only keep what they were given.
void ScreenFx::shockwave(engine::Vec2 point, double k) {
    ++shockwaves;
    shock_point = point;
    shock_k = k;
}

void ScreenFx::chroma_hit() { ++chroma_hits; }

void ScreenFx::update(double, double t, const sim::TriggerTrack::ScreenFxState&) { time = t; }

}  // namespace quenlark::render
