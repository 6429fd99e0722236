/*
 * Shifts its children up by a scroll offset and draws a bar to match. The wheel, finger drags and
 * ensure_control_visible() go through set_scroll(), which clamps the offset, places the children
 * again, redraws the bar and emits scrolled. sort_children() clamps the offset too when the layout
 * runs, but without the signal. Following the focus takes two steps: descendant_focused()
 * remembers the control, and layout_settled() scrolls to it once places are known.
 */
#include "engine/gui/scroll_container.h"

#include "engine/gui/gui.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {
namespace {

// Pixels a finger moves before a touch on the area counts as a scroll drag rather than a tap.
constexpr float DRAG_DEADZONE = 10;

}  // namespace

// Draws the bar from a child item, so that it can lie above the content when kept last among the
// children. It forwards to draw_bar() through a reference, so it must not outlive the container it
// was made for.
class ScrollBarItem final : public CanvasItem {
public:
    explicit ScrollBarItem(const ScrollContainer& owner) : CanvasItem("ScrollBar"), owner_(owner) {}

protected:
    void draw(Canvas& canvas) override { owner_.draw_bar(canvas); }

private:
    const ScrollContainer& owner_;
};

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
    grabber.bg_color = {1, 1, 1, 0.25f};
    grabber.set_corner_radius_all(3);
    bar_ = add_child(std::make_unique<ScrollBarItem>(*this));
}

float ScrollContainer::content_height() const {
    float h = 0;
    // The tallest child counts, not the sum, because the children are all placed at the same top
    // edge: heights of 300 and 500 give 500.
    for (const Control* c : layout_children()) h = std::max(h, c->combined_minimum_size().y);
    return h;
}

float ScrollContainer::max_scroll() const { return std::max(0.0f, content_height() - size().y); }

void ScrollContainer::set_scroll(float y) {
    // Rounded before clamping, so a fractional end can be reached: with a maximum of 100.4, a
    // request for 101 gives 100.4.
    y = std::clamp(std::round(y), 0.0f, max_scroll());
    if (y == scroll_) return;
    scroll_ = y;
    place_children();
    bar_->queue_redraw();
    scrolled.emit();
}

Vec2 ScrollContainer::minimum_size() const {
    float w = 0;
    for (const Control* c : layout_children()) w = std::max(w, c->combined_minimum_size().x);
    return {w, 0};  // any height: the rest scrolls
}

void ScrollContainer::place_children() {
    // Loops over a copy of the list, so a change to the children while one is being fitted cannot
    // upset the iteration.
    for (Control* c : std::vector<Control*>(layout_children())) {
        const float h = std::max(c->combined_minimum_size().y, size().y);
        fit_child_in_rect(c, {0, -scroll_, size().x, h});
    }
}

void ScrollContainer::sort_children() {
    // Children added later would otherwise be drawn over the bar.
    if (child(child_count() - 1) != bar_) move_child(bar_, child_count() - 1);
    // The content may have shrunk or the area grown since the offset was set.
    scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
    place_children();
    bar_->queue_redraw();
}

void ScrollContainer::ensure_control_visible(Control* control) {
    if (!control || control == this) return;
    const Rect2 view = global_rect();
    const Rect2 r = control->global_rect();
    const float top = r.position.y - view.position.y;
    const float bottom = top + r.size.y;
    // In a view 200 high, a control 50 high whose top is at 180 ends at 230, so the offset grows
    // by 30. One reaching above the view, or taller than it, is aligned by its top instead.
    if (top < 0 || r.size.y > view.size.y)
        set_scroll(scroll_ + top);
    else if (bottom > view.size.y)
        set_scroll(scroll_ + bottom - view.size.y);
}

void ScrollContainer::descendant_focused(Control* focused) {
    if (!follow_focus || !gui()) return;
    follow_ = focused;
    gui()->call_after_layout(this);  // the focused control may not have its place yet
}

void ScrollContainer::layout_settled() {
    // By now the control may be gone, which the weak reference shows, or the focus may have moved
    // on; neither should scroll the area.
    if (Control* c = follow_.get(); c && c->has_focus()) ensure_control_visible(c);
    follow_.reset();
}

bool ScrollContainer::gui_input(const InputEvent& e) {
    switch (e.type) {
        case InputType::MOUSE_WHEEL: {
            if (max_scroll() <= 0 || e.wheel.y == 0) return false;
            set_scroll(scroll_ - e.wheel.y * wheel_step);
            return true;  // also at either end, so what lies beneath does not scroll instead
        }
        case InputType::TOUCH:
            // The latest finger to touch takes over the drag; moves and releases of other fingers
            // are then turned down by the index tests below.
            if (e.pressed) {
                drag_touch_ = e.touch_index;
                drag_moved_ = 0;
                dragging_ = false;
                return true;
            }
            if (e.touch_index != drag_touch_) return false;
            drag_touch_ = -1;
            dragging_ = false;
            return true;
        case InputType::TOUCH_DRAG:
            if (e.touch_index != drag_touch_) return false;
            if (dragging_) {
                set_scroll(scroll_ - e.relative.y);
                return true;
            }
            // Summed with its sign, so a trembling finger cancels out: +6 and -6 give 0, while +6
            // and +6 pass the dead zone and scroll by the full 12.
            drag_moved_ += e.relative.y;
            if (std::fabs(drag_moved_) > DRAG_DEADZONE) {
                dragging_ = true;
                if (gui()) gui()->cancel_pointer_press();  // the tap under the finger is no tap
                set_scroll(scroll_ - drag_moved_);         // the list catches up with the finger
            }
            return true;
        default: return false;
    }
}

void ScrollContainer::draw_bar(Canvas& canvas) const {
    const float content = content_height();
    if (content <= size().y || size().y <= 0 || grabber.bg_color.a <= 0) return;
    const float view = size().y;
    // The thumb takes the share of the bar that the view takes of the content. A view of 200 over
    // 800 gives 50, leaving 150 to travel, so a scroll of 300 out of 600 puts it at 75. The lower
    // bound of 24 keeps it visible for very long content.
    const float h = std::max(24.0f, view * view / content);
    const float y = (view - h) * (scroll_ / std::max(1.0f, content - view));
    canvas.draw_style_box(grabber, {size().x - bar_width - 2, y, bar_width, h});
}

}  // namespace quenlark::engine
