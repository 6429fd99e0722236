#pragma once

#include "engine/canvas/canvas_item.h"
#include "engine/node.h"

namespace quenlark::engine {

/// A stack of canvas items drawn as one: the items below it in the tree (up to any nested layer,
/// which is a layer of its own). Layers draw in order of `layer`, with the tree's own canvas (the
/// items outside every layer) at 0 before layers of 0; each has its own transform on top of the
/// viewport's.
class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer_index = 0, std::string name = "CanvasLayer")
        : Node(std::move(name)), layer(layer_index) {}

    int layer = 0;
    bool visible = true;
    Vec2 offset;
    float rotation = 0;
    Vec2 scale{1, 1};

    Transform2D transform() const { return Transform2D::from_parts(offset, rotation, scale); }
};

}  // namespace quenlark::engine
