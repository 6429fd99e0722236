/*
 * Maps between canvas units, the pixels of the picture drawn and window coordinates. The other
 * methods derive from visible_rect() and present_rect(), so drawing and pointer input agree.
 */
#include "engine/canvas/viewport.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {

Rect2 Viewport::visible_rect() const {
    Vec2 base = base_size;
    if (aspect == ContentScaleAspect::KEEP || window_width <= 0 || window_height <= 0) return {{0, 0}, base};
    float win_aspect = float(window_width) / float(window_height);
    float base_aspect = base.x / base.y;
    // Only one side grows: a 1280x720 base in a 2560x1080 window gives about 1706.67x720 units.
    if (win_aspect > base_aspect) return {{0, 0}, {base.y * win_aspect, base.y}};
    return {{0, 0}, {base.x, base.x / win_aspect}};
}

IRect Viewport::present_rect() const {
    if (aspect == ContentScaleAspect::EXPAND) return {0, 0, window_width, window_height};
    // The smaller ratio fits both sides and the bars share the rest: 1280x720 in a 1280x1024
    // window gives k = 1 and y = 152.
    float k = std::min(window_width / base_size.x, window_height / base_size.y);
    int w = int(std::lround(base_size.x * k)), h = int(std::lround(base_size.y * k));
    return {(window_width - w) / 2, (window_height - h) / 2, w, h};
}

Vec2 Viewport::target_size() const {
    if (mode == ContentScaleMode::VIEWPORT) {
        Vec2 v = visible_rect().size;
        return {std::round(v.x), std::round(v.y)};
    }
    IRect r = present_rect();
    return {float(std::max(1, r.w)), float(std::max(1, r.h))};
}

Transform2D Viewport::canvas_transform() const {
    Vec2 vis = visible_rect().size;
    Vec2 t = target_size();
    return Transform2D::scaling({t.x / vis.x, t.y / vis.y});
}

Vec2 Viewport::window_to_canvas(Vec2 p) const {
    IRect r = present_rect();
    Vec2 vis = visible_rect().size;
    if (r.w <= 0 || r.h <= 0) return {};
    // Pointer positions must become drawable pixels first, because the offset of r subtracted
    // below is in those.
    if (logical_width > 0 && logical_height > 0)
        p = {p.x * float(window_width) / float(logical_width), p.y * float(window_height) / float(logical_height)};
    return {(p.x - r.x) * vis.x / r.w, (p.y - r.y) * vis.y / r.h};
}

}  // namespace quenlark::engine
