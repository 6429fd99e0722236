#include "render/hazard_layer.h"

namespace quenlark::render {

// TODO: the atlas-drawn hazards come with the hazard atlas; until then the layer builds nothing, and
// the play scene draws spikes plainly as it does for any level the layer cannot draw.
void HazardLayer::build(const sim::LevelData&) { count_ = 0; }

void HazardLayer::update_view(double, double, double) {}

void HazardLayer::set_decoy_flash(const Color&) {}

}  // namespace quenlark::render
