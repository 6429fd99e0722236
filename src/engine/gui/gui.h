#pragma once

#include "engine/canvas/canvas.h"
#include "engine/canvas/viewport.h"
#include "engine/clipboard.h"
#include "engine/gui/control.h"
#include "engine/scene_tree.h"
#include "engine/signal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark::engine {

class CanvasLayer;
class Font;
class Label;
class PanelContainer;
class Platform;

/// How tooltips look. Without a font no tooltip shows.
struct TooltipLook {
    const Font* font = nullptr;
    int font_size = 18;
    Color color{1, 1, 1, 1};
    StyleBox panel;
    double delay = 0.6;  ///< seconds the mouse rests on a control before its tooltip shows
};

/// The interface controls of one scene tree: their layout, the pointer and keyboard routing between
/// the tree's listeners and its unhandled-input handlers, and the keyboard focus.
///
/// Pointer events go to the topmost visible control under the point (higher canvas layers first,
/// then later in tree order first, through every transform and clip) whose filter is not IGNORE;
/// what that control leaves goes up to its parents while their filter is PASS. A press captures the
/// pointer: its motion and release go to the same control. A raw touch reaches controls like a
/// mouse press but buttons act only on the mouse press that the platform makes of it, so a tap acts
/// once. The wheel and raw touches go on past STOP controls to the parents that take them (a scroll
/// area), and count as consumed when they met one. Keys and gamepad buttons go to the focused control and up its
/// parents; what they leave moves the focus (ui_up, ui_down, ui_left, ui_right, ui_focus_next, ui_focus_prev).
///
/// Layout settles before each routed event and before each drawing: containers place their
/// children, anchored controls follow their parents, and nothing is done while nothing changed.
class Gui final : public GuiPass {
public:
    explicit Gui(SceneTree& tree);
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    SceneTree& tree() const { return tree_; }

    /// The viewport pointer positions are mapped through and whose visible rectangle holds the top
    /// controls. The renderer hands it over before each drawing; headless runs may set it.
    void set_viewport(const Viewport& viewport);
    const Viewport& viewport() const { return viewport_; }
    /// The clipboard and text input of a platform; without one (null) a clipboard of our own.
    void set_platform(Platform* platform);
    Clipboard& clipboard();

    bool gui_input(const InputEvent& event) override;
    void prepare_draw(const Viewport& viewport) override;
    /// Brings every control's rectangle up to date, and drops focus and hover from controls that
    /// were hidden.
    void settle();

    Control* focus_owner() const { return focus_.get(); }
    /// The event being routed now (a focus change in the middle of one can tell a click's focus from
    /// a key's); null between events.
    const InputEvent* routing_event() const { return routing_; }
    Control* hovered() const { return hover_.get(); }
    /// The control a pointer at this window position would reach first; null for none.
    Control* control_at(Vec2 window_point);
    void release_focus() { set_focus(nullptr); }
    /// Ends a pointer press in progress as if released outside (a scroll drag takes over the tap).
    void cancel_pointer_press();

    /// Runs control->layout_settled() once, after the next layout settles.
    void call_after_layout(Control* control);

    /// Tooltips: a control's tooltip_text shows beside the mouse once it rests on the control (a
    /// real mouse only: touches have no resting pointer), on a canvas layer of its own.
    void set_tooltip_look(const TooltipLook& look) { tooltip_look_ = look; }
    /// The tooltip shown now; empty when none.
    std::string shown_tooltip() const;

    /// Emitted with the new focus owner (null when focus is dropped).
    Signal<Control*> focus_changed;

private:
    friend class Control;

    struct Root {
        Control* control = nullptr;
        int layer = 0;
    };
    struct TouchCapture {
        int index = 0;
        Weak<Control> control;
    };

    bool route(const InputEvent& event);
    void add_control(Control* c);
    void remove_control(Control* c);
    void layout_dirty() { layout_dirty_ = true; }
    void set_focus(Control* c);

    void order_roots();
    void layout(Control* c, const Rect2& parent_rect);
    Control* hit(Control* c, Vec2 parent_point) const;
    /// From a canvas point (base units) to the space of c's parent item.
    Vec2 canvas_to_parent(const Control* c, Vec2 canvas_point) const;
    Vec2 canvas_to_local(const Control* c, Vec2 canvas_point) const;
    Control* hit_canvas(Vec2 canvas_point);
    bool deliver_pointer(Control* target, const InputEvent& event, Vec2 canvas_point, bool passes_stop);
    bool deliver_key(Control* target, const InputEvent& event);
    void set_hover(Control* c);
    bool route_mouse_button(const InputEvent& event);
    bool route_touch(const InputEvent& event);
    bool navigate(const InputEvent& event);
    Control* next_in_order(Control* from, int step);
    Control* nearest_in_direction(Control* from, Side side);
    Control* explicit_neighbor(Control* from, Side side, bool& was_set);
    void collect_in_scope(Control* scope, std::vector<Control*>& out) const;
    void hide_tooltip();
    void update_tooltip();

    SceneTree& tree_;
    Viewport viewport_;
    Rect2 visible_rect_;
    Platform* platform_ = nullptr;
    MemoryClipboard own_clipboard_;
    bool text_input_ = false;
    const InputEvent* routing_ = nullptr;

    std::vector<Control*> controls_;
    std::vector<Root> roots_;
    bool roots_dirty_ = true;
    uint64_t structure_seen_ = ~uint64_t(0);
    bool layout_dirty_ = true;
    std::vector<NodeHandle> after_layout_;

    Weak<Control> focus_;
    Weak<Control> hover_;
    Weak<Control> mouse_capture_;
    uint32_t mouse_buttons_ = 0;  // bit per button held since the capturing press
    std::vector<TouchCapture> touches_;
    mutable std::vector<Control*> scratch_;

    TooltipLook tooltip_look_;
    Weak<Control> tip_for_;  // the control the mouse rests on
    int64_t rest_since_us_ = 0;
    Vec2 rest_point_;
    Weak<CanvasLayer> tip_layer_;  // made on first use
    Weak<PanelContainer> tip_panel_;
    Weak<Label> tip_label_;
};

}  // namespace quenlark::engine
