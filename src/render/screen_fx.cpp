#include "render/screen_fx.h"

namespace quenlark::render {

// TODO: the vignette and the effect rectangle come with the screen effects; until then nothing is
// laid over the level.
void ScreenFx::shockwave(engine::Vec2, double) {}

void ScreenFx::chroma_hit() {}

void ScreenFx::update(double, double, const sim::TriggerTrack::ScreenFxState&) {}

}  // namespace quenlark::render
