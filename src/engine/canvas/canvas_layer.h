#pragma once

#include "engine/canvas/canvas_item.h"

#include <memory>
#include <vector>

namespace quenlark::engine {

/// A stack of canvas items drawn as one: layers draw in order of `layer` (ties in the order given to
/// the renderer), each with its own transform on top of the viewport's.
class CanvasLayer {
public:
    CanvasLayer() = default;
    explicit CanvasLayer(int layer_index) : layer(layer_index) {}
    CanvasLayer(const CanvasLayer&) = delete;
    CanvasLayer& operator=(const CanvasLayer&) = delete;

    int layer = 0;
    bool visible = true;
    Vec2 offset;
    float rotation = 0;
    Vec2 scale{1, 1};

    Transform2D transform() const { return Transform2D::from_parts(offset, rotation, scale); }

    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        root_.add_child(std::move(child));
        return raw;
    }
    std::unique_ptr<CanvasItem> remove_child(CanvasItem* child) { return root_.remove_child(child); }
    /// The invisible item that holds the layer's top-level items.
    CanvasItem& root() { return root_; }
    const CanvasItem& root() const { return root_; }

private:
    CanvasItem root_;
};

}  // namespace quenlark::engine
