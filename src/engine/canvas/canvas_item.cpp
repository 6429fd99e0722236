#include "engine/canvas/canvas_item.h"

#include "engine/canvas/canvas_renderer.h"

namespace quenlark::engine {

CanvasItem::~CanvasItem() = default;

void CanvasItem::adopt(std::unique_ptr<CanvasItem> child) {
    if (!child) return;
    child->parent_ = this;
    children_.push_back(std::move(child));
}

std::unique_ptr<CanvasItem> CanvasItem::remove_child(CanvasItem* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<CanvasItem> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            return out;
        }
    }
    return nullptr;
}

Transform2D CanvasItem::global_transform() const {
    Transform2D xf = transform();
    for (const CanvasItem* p = parent_; p; p = p->parent_) xf = p->transform() * xf;
    return xf;
}

bool CanvasItem::is_visible_in_tree() const {
    for (const CanvasItem* p = this; p; p = p->parent_)
        if (!p->visible) return false;
    return true;
}

const Canvas& CanvasItem::canvas() const {
    if (dirty_) {
        canvas_.clear();
        const_cast<CanvasItem*>(this)->draw(canvas_);
        dirty_ = false;
    }
    return canvas_;
}

void CanvasItem::render(RenderContext& ctx) const { ctx.draw_canvas(canvas()); }

}  // namespace quenlark::engine
