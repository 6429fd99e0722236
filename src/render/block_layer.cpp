#include "render/block_layer.h"

namespace quenlark::render {

QuadMesh BlockLayer::unit_quad() {
    QuadMesh m;
    m.vertices = {engine::Vec2{0, 0}, engine::Vec2{1, 0}, engine::Vec2{1, 1}, engine::Vec2{0, 1}};
    m.uvs = m.vertices;
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// TODO: the batched blocks come with the block atlas; until no atlas loads, a level's blocks are
// drawn plainly by the play scene and this layer stays empty, as it does without an atlas.
void BlockLayer::build(const sim::LevelData&, const BlockAtlas*) {}

void BlockLayer::update_view(double, double) {}

void BlockLayer::set_colors(const Color&, double) {}

void BlockLayer::set_decoy_flash(const Color&, double) {}

}  // namespace quenlark::render
