#pragma once

#include "engine/action_map.h"
#include "engine/canvas/canvas_item.h"
#include "engine/input_event.h"
#include "engine/signal.h"

#include <array>
#include <cstdint>
#include <string>

namespace quenlark::engine {

class Gui;

/// Which pointer events a control takes. STOP: it gets them and they end with it. PASS: it gets
/// them, and what it leaves goes on to the control above it. IGNORE: it is not a target at all
/// (what lies below it, or its children, may be).
enum class MouseFilter : uint8_t { STOP, PASS, IGNORE };

/// How a control takes the keyboard focus: never, only by a click or touch, or also by keys and the
/// gamepad (navigation).
enum class FocusMode : uint8_t { NONE, CLICK, ALL };

enum class Side : uint8_t { LEFT, TOP, RIGHT, BOTTOM };

/// How a container sizes a child along one axis: FILL stretches it over its cell, EXPAND gives it a
/// share of the room left over (by stretch ratio); without FILL it keeps its minimum size, at the
/// cell's start, centre or end.
struct SizeFlags {
    static constexpr uint8_t SHRINK_BEGIN = 0;
    static constexpr uint8_t FILL = 1;
    static constexpr uint8_t EXPAND = 2;
    static constexpr uint8_t EXPAND_FILL = FILL | EXPAND;
    static constexpr uint8_t SHRINK_CENTER = 4;
    static constexpr uint8_t SHRINK_END = 8;
};

/// Where a control's edges stand in its parent's rectangle, as fractions of it.
enum class LayoutPreset : uint8_t {
    TOP_LEFT,
    TOP_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_RIGHT,
    CENTER_LEFT,
    CENTER_TOP,
    CENTER_RIGHT,
    CENTER_BOTTOM,
    CENTER,
    LEFT_WIDE,
    TOP_WIDE,
    RIGHT_WIDE,
    BOTTOM_WIDE,
    VCENTER_WIDE,
    HCENTER_WIDE,
    FULL_RECT,
};

/// The base of every interface control: a rectangle from the origin of its canvas item, a minimum
/// size, anchors to its parent's rectangle, size flags for containers, a pointer filter, a focus
/// mode with neighbours, and the hooks through which the Gui hands it input.
///
/// Its rectangle is placed in one of three ways: by its parent container; by its anchors and offsets
/// to the parent control's rectangle (or the viewport's visible rectangle for a control at the top),
/// once anchors were set; or freely, by position and set_size. It is never smaller than its
/// combined minimum size.
class Control : public CanvasItem {
public:
    explicit Control(std::string name = "Control");
    ~Control() override;

    // ---- Rectangle ---------------------------------------------------------------------------
    Vec2 size() const { return size_; }
    /// Resizes (to at least the combined minimum size); emits `resized` when the size changes.
    void set_size(Vec2 size);
    void set_position(Vec2 p);
    /// In the parent item's space.
    Rect2 rect() const { return {position, size_}; }
    /// The rectangle the control covers in its canvas layer's space (the bounds of the transformed
    /// rectangle).
    Rect2 global_rect() const;
    /// Places and sizes the control at once (what containers do with their children).
    void set_rect(const Rect2& r);

    // ---- Minimum size ------------------------------------------------------------------------
    Vec2 custom_minimum_size() const { return custom_min_; }
    void set_custom_minimum_size(Vec2 size);
    /// The larger of the custom minimum and what the content needs.
    Vec2 combined_minimum_size() const;
    /// Tells the layout that minimum_size() may have changed (new text, new children...).
    void update_minimum_size();

    // ---- Anchors -----------------------------------------------------------------------------
    float anchor(Side side) const { return anchors_[size_t(side)]; }
    float offset(Side side) const { return offsets_[size_t(side)]; }
    /// Anchors the control; the offsets stay, so the rectangle moves with the parent from now on.
    void set_anchor(Side side, float anchor);
    void set_offset(Side side, float offset);
    /// Anchors to a preset, keeping the current rectangle where it is (offsets recomputed from it).
    void set_anchors_preset(LayoutPreset preset);
    /// Anchors to a preset with offsets that place the control's current size there; margin moves it
    /// in from the edges it touches. FULL_RECT with margin 0 covers the parent exactly.
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0);
    bool uses_anchors() const { return anchored_; }

    // ---- Container hints ---------------------------------------------------------------------
    uint8_t h_size_flags() const { return size_flags_[0]; }
    uint8_t v_size_flags() const { return size_flags_[1]; }
    void set_h_size_flags(uint8_t flags);
    void set_v_size_flags(uint8_t flags);
    float stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float ratio);

    // ---- Pointer -----------------------------------------------------------------------------
    MouseFilter mouse_filter = MouseFilter::STOP;
    std::string tooltip_text;
    /// Children are cut to this control's rectangle, in drawing and in what the pointer can hit.
    void set_clip_contents(bool on) { clip_children = on; }
    bool clip_contents() const { return clip_children; }
    /// Whether a point of the control's own space is on it.
    virtual bool has_point(Vec2 local) const;
    /// Under the pointer (mouse or touch) as the Gui last routed it.
    bool is_hovered() const;

    // ---- Focus -------------------------------------------------------------------------------
    FocusMode focus_mode = FocusMode::NONE;
    /// A scope keeps focus navigation among the controls under it (a menu overlay).
    bool focus_scope = false;
    bool has_focus() const;
    /// Takes the focus when the control can (in a tree with a Gui, focus mode not NONE, visible).
    void grab_focus();
    void release_focus();
    /// The control that the direction leads to from this one; null for none. Neighbours that are
    /// hidden, disabled or not focusable are passed over along their own neighbour of that side.
    void set_focus_neighbor(Side side, Control* neighbor) { neighbors_[size_t(side)] = neighbor; }
    Control* focus_neighbor(Side side) const { return neighbors_[size_t(side)].get(); }
    void set_focus_next(Control* next) { focus_next_ = next; }
    void set_focus_prev(Control* prev) { focus_prev_ = prev; }
    Control* focus_next() const { return focus_next_.get(); }
    Control* focus_prev() const { return focus_prev_.get(); }
    /// A disabled control takes no focus by navigation and ignores presses (buttons say so).
    virtual bool is_disabled() const { return false; }
    /// Visible in the tree, focusable by navigation and enabled.
    bool can_take_navigation_focus() const;

    /// The parent as a control; null at the top (a parent that is not a control, or none).
    Control* parent_control() const;
    /// The Gui of the tree this control is in; null outside one.
    Gui* gui() const { return gui_; }

    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> mouse_entered;
    Signal<> mouse_exited;

    Rect2 clip_rect() const override { return {{0, 0}, size_}; }

protected:
    /// What the content needs, before the custom minimum; containers add up their children.
    virtual Vec2 minimum_size() const { return {}; }
    /// An input event for this control, with positions in its own space. Return true to consume it.
    virtual bool gui_input(const InputEvent& event) {
        (void)event;
        return false;
    }
    // Notifications, each before the matching signal.
    virtual void size_changed() {}
    virtual void focus_enter() {}
    virtual void focus_exit() {}
    virtual void mouse_enter() {}
    virtual void mouse_exit() {}
    /// A control somewhere below this one took the focus (scroll areas follow it).
    virtual void descendant_focused(Control* focused) { (void)focused; }
    /// A child control's minimum size or visibility changed, or a child came or went.
    virtual void child_layout_changed() {}
    /// Once after the next layout settles, when asked with Gui::call_after_layout.
    virtual void layout_settled() {}
    /// The pointer press this control holds ends without a release (a scroll drag took it over).
    virtual void pointer_cancelled() {}
    /// Typed text (TEXT events) is wanted while this control has the focus.
    virtual bool wants_text_input() const { return false; }

    /// The action map of the tree (for ui_accept and the like); a default map outside a tree.
    const ActionMap& actions() const;

    /// Entering and leaving the tree: a control registers with the tree's Gui here, and derived
    /// controls use tree_entered() and tree_exiting() instead.
    void enter_tree() final;
    void exit_tree() final;
    virtual void tree_entered() {}
    virtual void tree_exiting() {}

private:
    friend class Gui;
    friend class Container;

    void apply_anchors(const Rect2& parent);
    void offsets_from_rect(const Rect2& parent);
    Rect2 parent_rect() const;
    void notify_layout();

    Vec2 size_;
    Vec2 custom_min_;
    mutable Vec2 min_cache_;
    mutable bool min_dirty_ = true;
    std::array<float, 4> anchors_{0, 0, 0, 0};
    std::array<float, 4> offsets_{0, 0, 0, 0};
    bool anchored_ = false;
    std::array<uint8_t, 2> size_flags_{SizeFlags::FILL, SizeFlags::FILL};
    float stretch_ratio_ = 1;
    std::array<Weak<Control>, 4> neighbors_;
    Weak<Control> focus_next_, focus_prev_;

    Gui* gui_ = nullptr;
    int gui_index_ = -1;        // place in the Gui's list of controls
    bool seen_visible_ = true;  // visibility at the Gui's last look, to notice changes
};

}  // namespace quenlark::engine
