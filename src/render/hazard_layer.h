#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"

namespace quenlark::sim {
class LevelData;
}

namespace quenlark::render {

/// The layer that draws a level's spikes and saws from the common hazard atlas, chunk by chunk near
/// the view.
class HazardLayer : public engine::CanvasItem {
public:
    HazardLayer() : CanvasItem("hazards") {}

    /// Rebuilds everything for a level.
    void build(const sim::LevelData& level);
    /// Shows the chunks near the view's world x range and sets "t" (song seconds) on its materials.
    void update_view(double left, double right, double t);
    /// "holo_flash" of the decoy spike material, when there is one.
    void set_decoy_flash(const Color& flash);
    /// The hazards the last build placed; 0 when it drew nothing.
    int count() const { return count_; }

private:
    int count_ = 0;
};

}  // namespace quenlark::render
