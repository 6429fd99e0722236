#pragma once

#include "engine/gui/container.h"

namespace quenlark::engine {

/// A vertical scroll area: its children are as wide as it is and at least as tall, moved up by the
/// scroll offset and cut to its rectangle. The wheel scrolls it (also over controls that stop other
/// pointer events), a finger dragged on it scrolls it (and ends the tap that began the drag), and
/// with `follow_focus` it scrolls to keep a focused control below it in view. A thin bar at the
/// right edge shows the part in view while the content is taller than the area.
class ScrollContainer : public Container {
public:
    explicit ScrollContainer(std::string name = "ScrollContainer");

    float scroll() const { return scroll_; }
    /// Clamped to 0..max_scroll().
    void set_scroll(float y);
    /// How far the content reaches below the area.
    float max_scroll() const;
    /// Scrolls as little as possible to bring the control (somewhere below this one) into view, its
    /// top first when it is taller than the area.
    void ensure_control_visible(Control* control);

    bool follow_focus = false;
    float wheel_step = 64;  ///< pixels per wheel notch
    StyleBox grabber;       ///< the bar's thumb; a transparent fill hides the bar
    float bar_width = 6;

    Signal<> scrolled;

protected:
    Vec2 minimum_size() const override;
    void sort_children() override;
    bool gui_input(const InputEvent& event) override;
    void descendant_focused(Control* focused) override;
    void layout_settled() override;

private:
    friend class ScrollBarItem;
    float content_height() const;
    void place_children();
    void draw_bar(Canvas& canvas) const;

    CanvasItem* bar_ = nullptr;  // drawn after the content, so kept as the last child

    float scroll_ = 0;
    Weak<Control> follow_;
    int drag_touch_ = -1;
    float drag_moved_ = 0;
    bool dragging_ = false;
};

}  // namespace quenlark::engine
