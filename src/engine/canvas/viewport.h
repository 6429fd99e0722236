#pragma once

#include "base/color.h"
#include "engine/gfx/render_frame.h"
#include "engine/gfx/transform_2d.h"

namespace quenlark::engine {

/// How the base size meets the window.
enum class ContentScaleMode : uint8_t {
    VIEWPORT,      ///< draw at the base size, then scale the finished picture to the window
    CANVAS_ITEMS,  ///< draw directly at the window's resolution, the canvas scaled to it
};

/// What happens when the window's shape differs from the base size's.
enum class ContentScaleAspect : uint8_t {
    KEEP,    ///< the base size exactly, with black bars
    EXPAND,  ///< the base size always fits; the visible area grows along the longer side
};

/// The window's drawing area: base size, content scaling, clear colour and the flags the game sets.
struct Viewport {
    Vec2 base_size{1280, 720};
    ContentScaleMode mode = ContentScaleMode::CANVAS_ITEMS;
    ContentScaleAspect aspect = ContentScaleAspect::EXPAND;
    int window_width = 1280;  ///< the drawable's pixels, which the picture fills
    int window_height = 720;
    /// The window in window coordinates, the space of pointer positions (Window::size()); smaller
    /// than the drawable on high-density displays. 0 when the same as the drawable.
    int logical_width = 0;
    int logical_height = 0;
    Color clear_color{0.3f, 0.3f, 0.3f, 1};
    bool hdr_2d = false;  ///< accepted; drawing stays 8-bit unless the backend was made with HDR
    int msaa_2d = 0;      ///< accepted; 2D draws without multisampling

    /// The canvas area the player sees, in base units: from (0, 0), the base size or more.
    Rect2 visible_rect() const;
    /// Where the picture lands in the drawable, in its pixels.
    IRect present_rect() const;
    /// The size of the picture drawn: the visible size (VIEWPORT) or the drawable's pixels (CANVAS_ITEMS).
    Vec2 target_size() const;
    /// Canvas units to target pixels.
    Transform2D canvas_transform() const;
    /// A pointer position, in window coordinates as input events carry it, to canvas units.
    Vec2 window_to_canvas(Vec2 window_point) const;
};

}  // namespace quenlark::engine
