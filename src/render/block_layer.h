#pragma once

#include "engine/geometry.h"

#include <array>
#include <cstdint>

namespace quenlark::render {

/// One quad as two triangles: the mesh every block batch instances.
struct QuadMesh {
    std::array<engine::Vec2, 4> vertices;
    std::array<engine::Vec2, 4> uvs;
    std::array<uint32_t, 6> indices;
};

/// The layer that draws a level's blocks in instanced batches. So far it gives its unit quad; the
/// blocks themselves are drawn by the play scene.
class BlockLayer {
public:
    BlockLayer() = delete;

    /// Corners and texture coordinates both (0,0), (1,0), (1,1), (0,1): the quad the engine's
    /// instanced batches draw.
    static QuadMesh unit_quad();
};

}  // namespace quenlark::render
