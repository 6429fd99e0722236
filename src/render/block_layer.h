#pragma once

#include "base/color.h"
#include "engine/canvas/canvas_item.h"
#include "engine/geometry.h"

#include <array>
#include <cstdint>

namespace quenlark::sim {
class LevelData;
}

namespace quenlark::render {

class BlockAtlas;

/// One quad as two triangles: the mesh every block batch instances.
struct QuadMesh {
    std::array<engine::Vec2, 4> vertices;
    std::array<engine::Vec2, 4> uvs;
    std::array<uint32_t, 6> indices;
};

/// The layer that draws a level's blocks and slabs from the world's block atlas in instanced batches,
/// chunk by chunk near the view.
class BlockLayer : public engine::CanvasItem {
public:
    BlockLayer() : CanvasItem("blocks") {}

    /// Corners and texture coordinates both (0,0), (1,0), (1,1), (0,1): the quad the engine's
    /// instanced batches draw.
    static QuadMesh unit_quad();

    /// Rebuilds everything for a level; with no atlas the layer stays empty.
    void build(const sim::LevelData& level, const BlockAtlas* atlas);
    /// Shows the chunks near the view's world x range.
    void update_view(double left, double right);
    /// The rim colour and the beat pulse of the block, decoy and glow materials that exist.
    void set_colors(const Color& rim, double beat);
    /// "holo_flash" and "t" of the decoy material, when there is one.
    void set_decoy_flash(const Color& flash, double t);
};

}  // namespace quenlark::render
