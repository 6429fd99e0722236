#pragma once

#include "base/color.h"
#include "engine/canvas/canvas.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_frame.h"
#include "engine/gfx/transform_2d.h"
#include "engine/node.h"

#include <memory>
#include <vector>

namespace quenlark::engine {

class RenderContext;

/// Something drawn on a canvas layer: a local transform (position, then rotation and scale about
/// `pivot`, a point of the item's own space), visibility, colour modulation inherited by children (`modulate`) and its
/// own
/// (`self_modulate`), a z index relative to the parent's, drawing behind the parent, clipping of
/// children to its own drawing, a material, and a retained draw list re-recorded only after
/// queue_redraw().
class CanvasItem : public Node {
public:
    explicit CanvasItem(std::string name = "CanvasItem") : Node(std::move(name)) {}
    ~CanvasItem() override;

    /// The nearest canvas item above, or null at the top of a layer (plain nodes between items
    /// break the chain: what lies under them starts again from the layer, as a top-level item).
    const CanvasItem* parent_item() const;

    Vec2 position;
    float rotation = 0;  ///< radians, clockwise on screen
    Vec2 scale{1, 1};
    Vec2 pivot;  ///< the point rotation and scale turn about, in the item's own space
    bool visible = true;
    Color modulate;       ///< multiplies this item and everything under it
    Color self_modulate;  ///< multiplies this item's own drawing only
    int z_index = 0;
    bool z_as_relative = true;
    bool show_behind_parent = false;
    bool clip_children = false;
    std::shared_ptr<Material> material;
    bool use_parent_material = false;
    uint32_t light_mask = 1;  ///< lit by lights whose item_cull_mask shares a bit

    Transform2D transform() const {
        Transform2D xf = Transform2D::from_parts(position, rotation, scale);
        xf.origin += pivot - xf.basis_xform(pivot);
        return xf;
    }
    /// The transform to the canvas layer's space, and back.
    Transform2D global_transform() const;
    Transform2D global_transform_inverse() const { return global_transform().affine_inverse(); }
    bool is_visible_in_tree() const;

    void queue_redraw() { dirty_ = true; }
    /// The retained drawing, recorded now if a redraw was asked.
    const Canvas& canvas() const;
    /// What clip_children cuts the children to, in the item's space: by default everything it draws.
    virtual Rect2 clip_rect() const { return canvas().bounds(); }

    /// What the renderer asks of each visible item: by default its retained drawing. Kinds that draw
    /// otherwise (instanced batches, particles, screen copies) override it.
    virtual void render(RenderContext& ctx) const;
    /// Lights answer with their light as the renderer sees it (xf: the item's transform to target
    /// pixels) and which items they light; everything else says no.
    virtual bool light(const Transform2D& /*xf*/, LightData& /*out*/, uint32_t& /*cull_mask*/) const { return false; }

protected:
    /// Records this item's drawing; runs on the first render after queue_redraw().
    virtual void draw(Canvas& /*canvas*/) {}

private:
    mutable Canvas canvas_;
    mutable bool dirty_ = true;
};

}  // namespace quenlark::engine
