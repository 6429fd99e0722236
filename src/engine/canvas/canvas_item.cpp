/*
 * Combines transforms and visibility by walking up the parent_item() chain, and re-records an
 * item's drawing only when it is dirty.
 */
#include "engine/canvas/canvas_item.h"

#include "engine/canvas/canvas_renderer.h"

namespace quenlark::engine {

CanvasItem::~CanvasItem() = default;

const CanvasItem* CanvasItem::parent_item() const { return dynamic_cast<const CanvasItem*>(parent()); }

Transform2D CanvasItem::global_transform() const {
    Transform2D xf = transform();
    // Parents multiply on the left, so a point passes through the item's own transform first.
    for (const CanvasItem* p = parent_item(); p; p = p->parent_item()) xf = p->transform() * xf;
    return xf;
}

bool CanvasItem::is_visible_in_tree() const {
    for (const CanvasItem* p = this; p; p = p->parent_item())
        if (!p->visible) return false;
    return true;
}

const Canvas& CanvasItem::canvas() const {
    if (dirty_) {
        canvas_.clear();
        // dirty_ stays set until draw() returns, so calling canvas() from draw() would recurse.
        const_cast<CanvasItem*>(this)->draw(canvas_);
        dirty_ = false;
    }
    return canvas_;
}

void CanvasItem::render(RenderContext& ctx) const { ctx.draw_canvas(canvas()); }

}  // namespace quenlark::engine
