/*
 * Keeps a control's rectangle, minimum size and anchors consistent and reports changes to the
 * layout. Setters store a value, then mark the Gui's layout dirty, tell the parent control, or
 * both. Sizes pass through set_size, which holds them to the cached minimum. Anchors and offsets
 * are turned into a rectangle by apply_anchors, and offsets_from_rect does the reverse, so the two
 * must stay exact inverses. Entering the tree registers the control with the Gui, and without one
 * the layout notices and focus requests do nothing.
 */
#include "engine/gui/control.h"

#include "engine/gui/gui.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {
namespace {

struct PresetAnchors {
    float left, top, right, bottom;
};

PresetAnchors anchors_of(LayoutPreset p) {
    switch (p) {
        case LayoutPreset::TOP_LEFT: return {0, 0, 0, 0};
        case LayoutPreset::TOP_RIGHT: return {1, 0, 1, 0};
        case LayoutPreset::BOTTOM_LEFT: return {0, 1, 0, 1};
        case LayoutPreset::BOTTOM_RIGHT: return {1, 1, 1, 1};
        case LayoutPreset::CENTER_LEFT: return {0, 0.5f, 0, 0.5f};
        case LayoutPreset::CENTER_TOP: return {0.5f, 0, 0.5f, 0};
        case LayoutPreset::CENTER_RIGHT: return {1, 0.5f, 1, 0.5f};
        case LayoutPreset::CENTER_BOTTOM: return {0.5f, 1, 0.5f, 1};
        case LayoutPreset::CENTER: return {0.5f, 0.5f, 0.5f, 0.5f};
        case LayoutPreset::LEFT_WIDE: return {0, 0, 0, 1};
        case LayoutPreset::TOP_WIDE: return {0, 0, 1, 0};
        case LayoutPreset::RIGHT_WIDE: return {1, 0, 1, 1};
        case LayoutPreset::BOTTOM_WIDE: return {0, 1, 1, 1};
        case LayoutPreset::VCENTER_WIDE: return {0, 0.5f, 1, 0.5f};
        case LayoutPreset::HCENTER_WIDE: return {0.5f, 0, 0.5f, 1};
        case LayoutPreset::FULL_RECT: return {0, 0, 1, 1};
    }
    // Reached only by a value outside the enumeration; it then acts as TOP_LEFT.
    return {0, 0, 0, 0};
}

// Offsets along one axis that put a span of length `len` at the anchors a0..a1 of the parent.
void preset_offsets(float a0, float a1, float len, float margin, float& o0, float& o1) {
    // A stretched span takes its length from the parent, so `len` is not used here.
    if (a0 != a1) {  // stretched between two anchors
        o0 = margin;
        o1 = -margin;
    } else if (a0 == 0) {
        o0 = margin;
        o1 = margin + len;
    } else if (a0 == 1) {
        // The end sits `margin` before the parent's far edge: len 50 and margin 8 give offsets -58
        // and -8.
        o0 = -len - margin;
        o1 = -margin;
    } else {
        // Centred spans ignore the margin. Flooring the half keeps the offset whole: len 25 gives
        // -12 and 13.
        o0 = -std::floor(len * 0.5f);
        o1 = o0 + len;
    }
}

const ActionMap& default_actions() {
    // Built on the first call and then shared by the controls that are outside a tree.
    static const ActionMap map = ActionMap::with_defaults();
    return map;
}

}  // namespace

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

Control::~Control() = default;

void Control::set_size(Vec2 size) {
    const Vec2 min = combined_minimum_size();
    const Vec2 s{std::max(size.x, min.x), std::max(size.y, min.y)};
    // Compared after clamping, so asking for less than the minimum on a control already at its
    // minimum emits nothing.
    if (s == size_) return;
    size_ = s;
    queue_redraw();
    notify_layout();
    // The new size is already stored, so the hook and the signal's listeners both read the final
    // value.
    size_changed();
    resized.emit();
}

void Control::set_position(Vec2 p) {
    position = p;
    if (anchored_) offsets_from_rect(parent_rect());
}

void Control::set_rect(const Rect2& r) {
    position = r.position;
    set_size(r.size);
    // Runs after set_size so that the offsets describe the clamped size, not the requested one.
    if (anchored_) offsets_from_rect(parent_rect());
}

Rect2 Control::global_rect() const { return global_transform().xform_rect({{0, 0}, size_}); }

void Control::set_custom_minimum_size(Vec2 size) {
    if (size == custom_min_) return;
    custom_min_ = size;
    update_minimum_size();
}

Vec2 Control::combined_minimum_size() const {
    // minimum_size() is recomputed only after something set the dirty flag; content changes that
    // skip update_minimum_size() keep returning the old value.
    if (min_dirty_) {
        const Vec2 own = minimum_size();
        min_cache_ = {std::max(own.x, custom_min_.x), std::max(own.y, custom_min_.y)};
        min_dirty_ = false;
    }
    return min_cache_;
}

void Control::update_minimum_size() {
    // Set before anyone is told, so a parent that asks for the minimum while handling the notice
    // gets a fresh one.
    min_dirty_ = true;
    notify_layout();
    if (Control* p = parent_control()) p->child_layout_changed();
    minimum_size_changed.emit();
}

void Control::notify_layout() {
    if (gui_) gui_->layout_dirty();
}

void Control::set_anchor(Side side, float a) {
    if (!anchored_) {
        anchored_ = true;
        // Captures the current rectangle before the anchor changes. With anchors at 0 and a right
        // edge at 100, setting the right anchor to 1 in a parent 200 wide keeps the offset 100, so
        // the edge goes to 300 when the anchors are next applied.
        offsets_from_rect(parent_rect());
    }
    anchors_[size_t(side)] = a;
    notify_layout();
}

void Control::set_offset(Side side, float o) {
    if (!anchored_) {
        anchored_ = true;
        offsets_from_rect(parent_rect());
    }
    offsets_[size_t(side)] = o;
    notify_layout();
}

void Control::set_anchors_preset(LayoutPreset preset) {
    const PresetAnchors a = anchors_of(preset);
    anchors_ = {a.left, a.top, a.right, a.bottom};
    anchored_ = true;
    // Needs the new anchors in place, since the offsets are measured from them.
    offsets_from_rect(parent_rect());
    notify_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    const PresetAnchors a = anchors_of(preset);
    anchors_ = {a.left, a.top, a.right, a.bottom};
    anchored_ = true;
    preset_offsets(a.left, a.right, size_.x, margin, offsets_[0], offsets_[2]);
    preset_offsets(a.top, a.bottom, size_.y, margin, offsets_[1], offsets_[3]);
    // Moves the control at once, whereas set_anchors_preset leaves the rectangle alone.
    apply_anchors(parent_rect());
    notify_layout();
}

void Control::apply_anchors(const Rect2& p) {
    // Each edge is the parent's origin plus a fraction of its size plus an offset: in a parent 200
    // wide at 0, anchors 0 and 1 with offsets 10 and -10 give edges 10 and 190, a width of 180.
    const float l = p.position.x + anchors_[0] * p.size.x + offsets_[0];
    const float t = p.position.y + anchors_[1] * p.size.y + offsets_[1];
    const float r = p.position.x + anchors_[2] * p.size.x + offsets_[2];
    const float b = p.position.y + anchors_[3] * p.size.y + offsets_[3];
    position = {l, t};
    // set_size leaves the offsets untouched, so the intended span returns once the parent or the
    // minimum allows it.
    set_size({r - l, b - t});  // a minimum larger than the span grows it rightward and downward
}

void Control::offsets_from_rect(const Rect2& p) {
    offsets_[0] = position.x - (p.position.x + anchors_[0] * p.size.x);
    offsets_[1] = position.y - (p.position.y + anchors_[1] * p.size.y);
    offsets_[2] = position.x + size_.x - (p.position.x + anchors_[2] * p.size.x);
    offsets_[3] = position.y + size_.y - (p.position.y + anchors_[3] * p.size.y);
}

Rect2 Control::parent_rect() const {
    // The origin is zero because a child's position is relative to its parent, wherever that
    // parent stands.
    if (const Control* p = parent_control()) return {{0, 0}, p->size_};
    if (gui_) return gui_->visible_rect_;
    // With neither a parent control nor a Gui, the control's own size stands in for the parent's.
    return {{0, 0}, size_};
}

void Control::set_h_size_flags(uint8_t flags) {
    if (flags == size_flags_[0]) return;
    size_flags_[0] = flags;
    if (Control* p = parent_control()) p->child_layout_changed();
}

void Control::set_v_size_flags(uint8_t flags) {
    if (flags == size_flags_[1]) return;
    size_flags_[1] = flags;
    if (Control* p = parent_control()) p->child_layout_changed();
}

void Control::set_stretch_ratio(float ratio) {
    if (ratio == stretch_ratio_) return;
    stretch_ratio_ = ratio;
    if (Control* p = parent_control()) p->child_layout_changed();
}

bool Control::has_point(Vec2 local) const { return Rect2{{0, 0}, size_}.contains(local); }

bool Control::is_hovered() const { return gui_ && gui_->hovered() == this; }

bool Control::has_focus() const { return gui_ && gui_->focus_owner() == this; }

void Control::grab_focus() {
    // CLICK mode is enough here; moving by keys or gamepad needs ALL, as
    // can_take_navigation_focus() checks.
    if (!gui_ || focus_mode == FocusMode::NONE || !is_visible_in_tree()) return;
    gui_->set_focus(this);
}

void Control::release_focus() {
    if (has_focus()) gui_->set_focus(nullptr);
}

bool Control::can_take_navigation_focus() const {
    return gui_ && focus_mode == FocusMode::ALL && !is_disabled() && is_visible_in_tree();
}

Control* Control::parent_control() const { return dynamic_cast<Control*>(parent()); }

const ActionMap& Control::actions() const { return tree() ? tree()->actions() : default_actions(); }

void Control::enter_tree() {
    if (auto* g = dynamic_cast<Gui*>(tree()->gui_pass())) g->add_control(this);
    // Starts from the present visibility, so that entering the tree does not itself count as a
    // visibility change.
    seen_visible_ = visible;
    min_dirty_ = true;
    if (Control* p = parent_control()) p->child_layout_changed();
    tree_entered();
}

void Control::exit_tree() {
    // The hook runs first, while the control is still registered with its Gui; removal comes last.
    tree_exiting();
    if (Control* p = parent_control()) p->child_layout_changed();
    if (gui_) gui_->remove_control(this);
}

}  // namespace quenlark::engine
