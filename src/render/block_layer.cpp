#include "render/block_layer.h"

namespace quenlark::render {

QuadMesh BlockLayer::unit_quad() {
    QuadMesh m;
    m.vertices = {engine::Vec2{0, 0}, engine::Vec2{1, 0}, engine::Vec2{1, 1}, engine::Vec2{0, 1}};
    m.uvs = m.vertices;
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace quenlark::render
