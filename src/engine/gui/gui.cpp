/*
 * Keeps a tree's controls laid out and turns input events into calls on them. Each event first
 * settles the layout, then route sends it by type: pointer events go to a control found by a hit
 * test or held by a press, and keys go to the focus owner and may then move the focus. Handlers
 * run in the middle of these steps and can hide, remove or refocus controls, so targets are kept
 * in weak references and looked at again after a call. Layout runs on dirty flags that the tree,
 * the viewport and the controls raise. Drawing uses the same settling, after the tooltip is
 * updated.
 */
#include "engine/gui/gui.h"

#include "engine/canvas/canvas_layer.h"
#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/platform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenlark::engine {
namespace {

// A layout pass can change what the next one sees (a label that wraps to a new width asks for more
// height); a few passes settle any real screen, and the cap keeps a layout that never settles (a
// control whose minimum grows with its own size) from stalling a frame.
constexpr int MAX_LAYOUT_PASSES = 8;

// The search starts at the parent and the nearest layer wins. Null means the control is drawn
// under no layer, which hit_canvas counts as layer 0.
const CanvasLayer* layer_of(const Node* n) {
    for (const Node* p = n->parent(); p; p = p->parent())
        if (const auto* layer = dynamic_cast<const CanvasLayer*>(p)) return layer;
    return nullptr;
}

// Whether a comes before b in the tree's pre-order (an ancestor comes before its descendants).
bool tree_before(const Node* a, const Node* b, std::vector<const Node*>& pa, std::vector<const Node*>& pb) {
    // The caller owns both buffers, so one sort reuses their storage over many comparisons.
    pa.clear();
    pb.clear();
    for (const Node* n = a; n; n = n->parent()) pa.push_back(n);
    for (const Node* n = b; n; n = n->parent()) pb.push_back(n);
    // Walk down from the common root until the chains part.
    size_t i = pa.size(), j = pb.size();
    // The chains run from node to root, so the shared part is at their backs. With a = root/A/B
    // and b = root/A the loop ends at i = 1, j = 0, and a is rightly not before b. For a node
    // against itself both reach 0 and the answer is false, which std::sort needs.
    while (i > 0 && j > 0 && pa[i - 1] == pb[j - 1]) {
        --i;
        --j;
    }
    if (i == 0) return j > 0;  // a is an ancestor of b (or b itself)
    if (j == 0) return false;
    // Here the two entries are the first that differ, so they are siblings and their child index
    // decides. The parent is null only when the chains share no root; neither then comes first.
    const Node* parent = pa[i - 1]->parent();
    return parent && parent->index_of(pa[i - 1]) < parent->index_of(pb[j - 1]);
}

bool is_ancestor(const Node* ancestor, const Node* n) {
    for (const Node* p = n; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

// navigate casts an index into this table to Side, so the entries must stay in the order of that
// enum's values.
const char* const SIDE_ACTIONS[4] = {"ui_left", "ui_up", "ui_right", "ui_down"};

}  // namespace

Gui::Gui(SceneTree& tree) : tree_(tree) {
    tree_.set_gui_pass(this);
    visible_rect_ = viewport_.visible_rect();
    // Controls already in the tree join now.
    std::vector<Node*> stack{tree_.root()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* c = dynamic_cast<Control*>(n)) {
            add_control(c);
            // Recording the current state here keeps the first settle from taking a control that
            // was hidden from the start for one that just changed.
            c->seen_visible_ = c->visible;
        }
        // Children are pushed last to first so that they come off the stack first to last, in tree
        // order.
        for (int i = n->child_count() - 1; i >= 0; --i) stack.push_back(n->child(i));
    }
}

Gui::~Gui() {
    // Another Gui may have taken the tree over since, and its registration must stay.
    if (tree_.gui_pass() == this) tree_.set_gui_pass(nullptr);
    for (Control* c : controls_) {
        c->gui_ = nullptr;
        c->gui_index_ = -1;
    }
}

void Gui::set_viewport(const Viewport& viewport) {
    viewport_ = viewport;
    const Rect2 r = viewport_.visible_rect();
    // Only a new visible rectangle affects layout. Other viewport changes matter just to pointer
    // mapping, which reads viewport_ afresh each time.
    if (r != visible_rect_) {
        visible_rect_ = r;
        layout_dirty_ = true;
    }
}

void Gui::set_platform(Platform* platform) {
    // The platform being left must not stay in text input mode; the new one then gets the current
    // state, since set_focus reports only changes.
    if (platform_ && text_input_) platform_->set_text_input(false);
    platform_ = platform;
    if (platform_) platform_->set_text_input(text_input_);
}

Clipboard& Gui::clipboard() { return platform_ ? platform_->clipboard() : own_clipboard_; }

void Gui::add_control(Control* c) {
    if (c->gui_ == this) return;
    c->gui_ = this;
    c->gui_index_ = int(controls_.size());
    controls_.push_back(c);
    roots_dirty_ = true;
    layout_dirty_ = true;
}

void Gui::remove_control(Control* c) {
    if (c->gui_ != this) return;
    // Focus and hover go first, while the control still belongs to this Gui, because their exit
    // handlers run on it. Its index is read only afterwards, as those handlers may change the
    // list.
    if (focus_.get() == c) set_focus(nullptr);
    if (hover_.get() == c) set_hover(nullptr);
    if (mouse_capture_.get() == c) {
        mouse_capture_.reset();
        mouse_buttons_ = 0;
    }
    const int i = c->gui_index_;
    if (i >= 0 && i < int(controls_.size()) && controls_[size_t(i)] == c) {
        // The last control fills the hole, so removal takes constant time but does not keep order.
        // Removing B from A, B, C, D leaves A, D, C with D's index now 1. Nothing may rely on the
        // order of controls_; order_roots sorts for that reason.
        controls_[size_t(i)] = controls_.back();
        controls_[size_t(i)]->gui_index_ = i;
        controls_.pop_back();
    }
    c->gui_ = nullptr;
    c->gui_index_ = -1;
    roots_dirty_ = true;
    layout_dirty_ = true;
}

void Gui::call_after_layout(Control* control) {
    if (!control) return;
    for (const NodeHandle& h : after_layout_)
        if (h.get() == control) return;
    // A handle is stored, not a pointer, so the control may be destroyed before the layout
    // settles.
    after_layout_.push_back(control->handle());
    layout_dirty_ = true;
}

// ---- Layout ------------------------------------------------------------------------------------

void Gui::order_roots() {
    // Two things make the order stale: controls joining or leaving, and any change of the tree's
    // structure version. Otherwise the sorted list is kept.
    if (!roots_dirty_ && structure_seen_ == tree_.structure_version()) return;
    roots_dirty_ = false;
    structure_seen_ = tree_.structure_version();
    roots_.clear();
    for (Control* c : controls_)
        if (!c->parent_control()) roots_.push_back({c, 0});
    std::vector<const Node*> pa, pb;
    std::sort(roots_.begin(), roots_.end(),
              [&](const Root& a, const Root& b) { return tree_before(a.control, b.control, pa, pb); });
}

void Gui::layout(Control* c, const Rect2& parent_rect) {
    // A hidden control stops the descent, so its whole subtree keeps its old rectangles until it
    // is shown again.
    if (!c->visible) return;
    const Control* pc = c->parent_control();
    // A container places its own children in sort_children, so anchors and sizes are applied here
    // only to controls outside one.
    if (!pc || !dynamic_cast<const Container*>(pc)) {
        if (c->anchored_)
            c->apply_anchors(parent_rect);
        else
            c->set_size(c->size_);  // never below its minimum
    }
    if (auto* k = dynamic_cast<Container*>(c); k && k->sort_dirty_) {
        // The flag is cleared before sorting, so a request raised while the children are being
        // placed is not lost.
        k->sort_dirty_ = false;
        k->sort_children();
    }
    // Children are laid out in this control's own space, hence the origin at zero. This must come
    // after the control has its final size for the pass and has placed its children.
    const Rect2 own{{0, 0}, c->size_};
    for (int i = 0; i < c->child_count(); ++i)
        if (auto* cc = dynamic_cast<Control*>(c->child(i))) layout(cc, own);
}

void Gui::settle() {
    // `visible` is a plain field: changes are noticed here, where they matter.
    for (Control* c : controls_) {
        if (c->visible == c->seen_visible_) continue;
        c->seen_visible_ = c->visible;
        layout_dirty_ = true;
        // The parent is told because a child that appears or disappears can change the space it
        // needs and how it places the others.
        if (Control* p = c->parent_control()) p->child_layout_changed();
    }
    if (Control* f = focus_.get(); f && !f->is_visible_in_tree()) set_focus(nullptr);
    if (Control* h = hover_.get(); h && !h->is_visible_in_tree()) set_hover(nullptr);

    for (int pass = 0; pass < MAX_LAYOUT_PASSES && layout_dirty_; ++pass) {
        // Clearing the flag before the pass lets anything the pass changes ask for another one. If
        // the cap is reached the flag stays set, and the next settle carries on from there.
        layout_dirty_ = false;
        order_roots();
        for (size_t i = 0; i < roots_.size(); ++i) layout(roots_[i].control, visible_rect_);
    }
    if (!after_layout_.empty()) {
        std::vector<NodeHandle> due;
        // The list is emptied before the calls, so a control that asks again from layout_settled
        // waits for the next settle instead of growing the list being walked. Handles of destroyed
        // controls are skipped.
        due.swap(after_layout_);
        for (const NodeHandle& h : due)
            if (auto* c = dynamic_cast<Control*>(h.get())) c->layout_settled();
    }
}

void Gui::prepare_draw(const Viewport& viewport) {
    set_viewport(viewport);
    // The tooltip comes before settling, so one that appears now is laid out before this same
    // drawing.
    update_tooltip();
    settle();
}

// ---- Tooltips ----------------------------------------------------------------------------------

std::string Gui::shown_tooltip() const {
    const CanvasLayer* layer = tip_layer_.get();
    return layer && layer->visible && tip_label_ ? tip_label_->text() : std::string();
}

void Gui::hide_tooltip() {
    if (CanvasLayer* layer = tip_layer_.get()) layer->visible = false;
}

void Gui::update_tooltip() {
    Control* c = tip_for_.get();
    if (!c || c->tooltip_text.empty() || !tooltip_look_.font || !c->is_visible_in_tree()) {
        hide_tooltip();
        return;
    }
    // A tooltip already up is left alone: its text and place stay as they were when it appeared,
    // even if the mouse moves within the control.
    if (!shown_tooltip().empty()) return;
    // Frame time is in microseconds and the delay in seconds: after 500000 the rest is 0.5 s,
    // still short of the default 0.6.
    if (double(tree_.frame_time_us() - rest_since_us_) * 1e-6 < tooltip_look_.delay) return;
    if (!tip_layer_) {
        // Above the scenes' layers, below a full-screen curtain at the top one.
        auto* layer = tree_.root()->add_child(std::make_unique<CanvasLayer>(127, "Tooltip"));
        layer->set_pause_mode(PauseMode::ALWAYS);
        auto* panel = layer->add_child(std::make_unique<PanelContainer>("TooltipPanel"));
        // The hit test must pass over the panel itself, or a tooltip reaching under the pointer
        // would take the place of the control it describes.
        panel->mouse_filter = MouseFilter::IGNORE;
        tip_label_ = panel->add_child(std::make_unique<Label>());
        tip_panel_ = panel;
        tip_layer_ = layer;
    }
    PanelContainer* panel = tip_panel_.get();
    Label* label = tip_label_.get();
    if (!panel || !label) return;
    panel->set_panel(tooltip_look_.panel);
    label->set_font(tooltip_look_.font);
    label->set_font_size(tooltip_look_.font_size);
    label->set_font_color(tooltip_look_.color);
    label->set_text(c->tooltip_text);
    // The size is measured only after font, size and text are set, since it depends on them.
    const Vec2 size = panel->combined_minimum_size();
    Vec2 at = rest_point_ + Vec2{12, 20};
    const Rect2 vis = visible_rect_;
    // With a view 800 by 600 from the origin, a tip of 200 by 40 and the mouse at (700, 570), x
    // goes from 712 back to 600. The bottom would be at 630, so the tip flips above the mouse, to
    // 570 - 40 - 8 = 522. A tip wider than the view is held at the left edge, so its start stays
    // readable.
    at.x = std::max(vis.position.x, std::min(at.x, vis.end().x - size.x));
    at.y = at.y + size.y > vis.end().y ? rest_point_.y - size.y - 8 : at.y;
    panel->set_rect({{std::round(at.x), std::round(at.y)}, size});
    tip_layer_->visible = true;
}

// ---- Pointer -----------------------------------------------------------------------------------

Vec2 Gui::canvas_to_parent(const Control* c, Vec2 p) const {
    // The layer's transform is undone first because it is applied outermost; the global transforms
    // below it are relative to the layer.
    if (const CanvasLayer* layer = layer_of(c)) p = layer->transform().affine_inverse().xform(p);
    if (const CanvasItem* parent = c->parent_item()) p = parent->global_transform_inverse().xform(p);
    return p;
}

Vec2 Gui::canvas_to_local(const Control* c, Vec2 p) const {
    if (const CanvasLayer* layer = layer_of(c)) p = layer->transform().affine_inverse().xform(p);
    return c->global_transform_inverse().xform(p);
}

Control* Gui::hit(Control* c, Vec2 parent_point) const {
    if (!c->visible) return nullptr;
    // The point arrives in the parent's space and is brought into this control's own, so each
    // level undoes one transform.
    const Vec2 local = c->transform().affine_inverse().xform(parent_point);
    const bool inside = c->has_point(local);
    if (c->clip_contents() && !inside) return nullptr;
    // Later children lie on top, so they are tried first, and all of them before the control
    // itself. A child outside its parent's rectangle can still be hit unless the parent clips, and
    // an IGNORE control still lets its children be found.
    for (int i = c->child_count() - 1; i >= 0; --i)
        if (auto* cc = dynamic_cast<Control*>(c->child(i)))
            if (Control* h = hit(cc, local)) return h;
    return inside && c->mouse_filter != MouseFilter::IGNORE ? c : nullptr;
}

Control* Gui::hit_canvas(Vec2 canvas_point) {
    order_roots();
    // Topmost first: higher layers, then later in the tree.
    scratch_.clear();
    for (const Root& r : roots_) scratch_.push_back(r.control);
    for (size_t i = 0; i < roots_.size(); ++i) {
        const CanvasLayer* layer = layer_of(roots_[i].control);
        // Layer numbers are read again for each hit test, because the cached order of the roots
        // does not follow a change to them.
        roots_[i].layer = layer ? layer->layer : 0;
    }
    for (size_t k = roots_.size(); k-- > 0;) {
        // Highest layer among those left, latest in the tree among equals.
        size_t best = roots_.size();
        // Scanning from the end with a strict comparison prefers the later root among equals.
        // Roots on layers 0, 1, 0, 1 are tried as indices 3, 1, 2, 0. Picking one at a time avoids
        // a full sort when an early root is hit.
        for (size_t i = roots_.size(); i-- > 0;) {
            if (!scratch_[i]) continue;
            if (best == roots_.size() || roots_[i].layer > roots_[best].layer) best = i;
        }
        if (best == roots_.size()) break;
        Control* root = scratch_[best];
        scratch_[best] = nullptr;
        const CanvasLayer* layer = layer_of(root);
        if (layer && !layer->visible) continue;
        if (const CanvasItem* parent = root->parent_item(); parent && !parent->is_visible_in_tree()) continue;
        if (Control* h = hit(root, canvas_to_parent(root, canvas_point))) return h;
    }
    return nullptr;
}

Control* Gui::control_at(Vec2 window_point) {
    settle();
    return hit_canvas(viewport_.window_to_canvas(window_point));
}

bool Gui::deliver_pointer(Control* target, const InputEvent& event, Vec2 canvas_point, bool passes_stop) {
    // The previous point is mapped on its own so that the movement can be taken in each control's
    // space. In a control scaled by 2, a move of 10 canvas units becomes 5.
    const Vec2 canvas_before = viewport_.window_to_canvas(event.position - event.relative);
    bool stopped = false;
    Weak<Control> cur = target;
    while (Control* c = cur.get()) {
        // The parent is looked up before the handler runs, since the handler may detach or destroy
        // this control. The filter below is read early for the same reason.
        Weak<Control> up = c->parent_control();
        if (c->mouse_filter != MouseFilter::IGNORE) {
            InputEvent local = event;
            local.position = canvas_to_local(c, canvas_point);
            local.relative = local.position - canvas_to_local(c, canvas_before);
            const MouseFilter filter = c->mouse_filter;
            if (c->gui_input(local)) return true;
            if (!cur) return true;  // the control went away while handling it
            if (filter == MouseFilter::STOP) {
                if (!passes_stop) return true;
                stopped = true;
            }
        }
        cur = up;
    }
    return stopped;
}

void Gui::set_hover(Control* c) {
    Control* old = hover_.get();
    if (old == c) return;
    // The new value is stored before the exit handlers run, so they see the current state. If one
    // of them moves the hover on or destroys c, the check below skips the enter calls.
    hover_ = c;
    if (old) {
        old->mouse_exit();
        old->mouse_exited.emit();
    }
    if (c && hover_.get() == c) {
        c->mouse_enter();
        c->mouse_entered.emit();
    }
}

bool Gui::route_mouse_button(const InputEvent& e) {
    const Vec2 cp = viewport_.window_to_canvas(e.position);
    const uint32_t bit = 1u << unsigned(e.button);
    if (e.pressed) {
        // Only the first button of a press picks the target. With left pressed on A, a right press
        // over B also goes to A, and A keeps the pointer until both are released.
        if (mouse_buttons_ == 0) mouse_capture_ = hit_canvas(cp);
        mouse_buttons_ |= bit;
        Control* target = mouse_capture_.get();
        if (!target) return false;
        if (e.button == MouseButton::LEFT && target->focus_mode != FocusMode::NONE && !target->is_disabled())
            target->grab_focus();
        return deliver_pointer(target, e, cp, false);
    }
    // A release whose press is not recorded, for example after cancel_pointer_press, goes to
    // whatever lies under the pointer.
    const bool captured = (mouse_buttons_ & bit) != 0;
    Control* target = captured ? mouse_capture_.get() : hit_canvas(cp);
    mouse_buttons_ &= ~bit;
    if (mouse_buttons_ == 0) mouse_capture_.reset();
    const bool consumed = target && deliver_pointer(target, e, cp, false);
    // Hover was limited to the captured control during the press, so it is found again here, after
    // the handler, which may have moved or hidden things.
    if (mouse_buttons_ == 0) set_hover(hit_canvas(cp));
    return consumed;
}

bool Gui::route_touch(const InputEvent& e) {
    const Vec2 cp = viewport_.window_to_canvas(e.position);
    TouchCapture* cap = nullptr;
    for (TouchCapture& t : touches_)
        if (t.index == e.touch_index) cap = &t;
    if (e.type == InputType::TOUCH && e.pressed) {
        Control* target = hit_canvas(cp);
        if (!cap) cap = &touches_.emplace_back();
        cap->index = e.touch_index;
        // A press that hits nothing is recorded too, so the later drags of that finger reach no
        // control even when they pass over one.
        cap->control = target;
        return target && deliver_pointer(target, e, cp, true);
    }
    // The target must be read before the erase below, which leaves cap pointing at a removed or
    // moved entry.
    Control* target = cap ? cap->control.get() : hit_canvas(cp);
    if (e.type == InputType::TOUCH && cap)
        std::erase_if(touches_, [&](const TouchCapture& t) { return t.index == e.touch_index; });
    // Raw touches go on past controls that stop the mouse (buttons act on the mouse press made of
    // a tap), so a scroll area under a button can still be dragged.
    return target && deliver_pointer(target, e, cp, true);
}

void Gui::cancel_pointer_press() {
    if (Control* c = mouse_capture_.get()) c->pointer_cancelled();
    mouse_capture_.reset();
    mouse_buttons_ = 0;
}

// ---- Keys and focus ----------------------------------------------------------------------------

void Gui::set_focus(Control* c) {
    Control* old = focus_.get();
    if (old == c) return;
    focus_ = c;
    if (old) {
        old->focus_exit();
        old->focus_exited.emit();
    }
    if (c && focus_.get() == c) {
        c->focus_enter();
        c->focus_entered.emit();
        // Every control above the new owner hears of it, nearest first, so an ancestor can respond
        // to focus moving inside it.
        for (Control* p = c->parent_control(); p; p = p->parent_control()) p->descendant_focused(c);
    }
    // This reads focus_ again, not c, because the handlers above may have moved the focus.
    const bool want_text = focus_ && focus_->wants_text_input();
    if (want_text != text_input_) {
        text_input_ = want_text;
        if (platform_) platform_->set_text_input(want_text);
    }
    focus_changed.emit(focus_.get());
}

bool Gui::deliver_key(Control* target, const InputEvent& event) {
    Weak<Control> cur = target;
    while (Control* c = cur.get()) {
        Weak<Control> up = c->parent_control();
        if (c->gui_input(event)) return true;
        cur = up;
    }
    return false;
}

namespace {
Control* scope_of(Control* c) {
    for (Control* p = c; p; p = p->parent_control())
        if (p->focus_scope) return p;
    return nullptr;
}
}  // namespace

void Gui::collect_in_scope(Control* scope, std::vector<Control*>& out) const {
    out.clear();
    std::vector<Control*> stack;
    if (scope) {
        stack.push_back(scope);
    } else {
        for (size_t i = roots_.size(); i-- > 0;) stack.push_back(roots_[i].control);
    }
    // A depth-first walk gives tree order, which next_in_order uses as its focus order. Hidden
    // controls are dropped with everything below them.
    while (!stack.empty()) {
        Control* c = stack.back();
        stack.pop_back();
        if (!c->visible) continue;
        out.push_back(c);
        for (int i = c->child_count() - 1; i >= 0; --i)
            if (auto* cc = dynamic_cast<Control*>(c->child(i))) stack.push_back(cc);
    }
}

Control* Gui::explicit_neighbor(Control* from, Side side, bool& was_set) {
    Control* scope = scope_of(from);
    Control* c = from->focus_neighbor(side);
    was_set = c != nullptr;
    // Follow the chain past neighbours that cannot take focus; a loop ends after every control once.
    for (size_t guard = 0; c && guard <= controls_.size(); ++guard) {
        if (scope && !is_ancestor(scope, c)) return nullptr;  // out of the scope: not followed
        // A chain that leads back to the start returns the start itself. navigate then counts the
        // key as used and makes no search by position.
        if (c == from || c->can_take_navigation_focus()) return c;
        c = c->focus_neighbor(side);
    }
    return nullptr;
}

Control* Gui::next_in_order(Control* from, int step) {
    Control* scope = scope_of(from);
    // An explicit next (or previous) first, passing over controls that cannot take focus.
    Control* c = step > 0 ? from->focus_next() : from->focus_prev();
    for (size_t guard = 0; c && guard <= controls_.size(); ++guard) {
        // Leaving the scope only ends the explicit chain; the search goes on in tree order inside
        // the scope.
        if (scope && !is_ancestor(scope, c)) break;
        if (c == from || c->can_take_navigation_focus()) return c;
        c = step > 0 ? c->focus_next() : c->focus_prev();
    }
    collect_in_scope(scope, scratch_);
    const int n = int(scratch_.size());
    const auto it = std::find(scratch_.begin(), scratch_.end(), from);
    if (it == scratch_.end()) return nullptr;
    const int at = int(it - scratch_.begin());
    for (int k = 1; k < n; ++k) {
        // Adding n before the second remainder keeps the index from going negative. With n = 4, at
        // = 0 and step = -1, the first try is (-1 + 4) % 4 = 3, the last control.
        Control* cand = scratch_[size_t(((at + step * k) % n + n) % n)];
        if (cand->can_take_navigation_focus()) return cand;
    }
    return from;
}

Control* Gui::nearest_in_direction(Control* from, Side side) {
    collect_in_scope(scope_of(from), scratch_);
    const Rect2 r = from->global_rect();
    const bool horizontal = side == Side::LEFT || side == Side::RIGHT;
    Control* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Control* c : scratch_) {
        if (c == from || !c->can_take_navigation_focus()) continue;
        const Rect2 o = c->global_rect();
        // Along the direction: how far the candidate's centre lies ahead, and the gap between the edges.
        const Vec2 d = o.center() - r.center();
        float ahead = 0, gap = 0, lateral = 0;
        const float r0 = horizontal ? r.position.y : r.position.x, r1 = horizontal ? r.end().y : r.end().x;
        const float o0 = horizontal ? o.position.y : o.position.x, o1 = horizontal ? o.end().y : o.end().x;
        switch (side) {
            case Side::LEFT:
                ahead = -d.x;
                gap = r.position.x - o.end().x;
                break;
            case Side::RIGHT:
                ahead = d.x;
                gap = o.position.x - r.end().x;
                break;
            case Side::TOP:
                ahead = -d.y;
                gap = r.position.y - o.end().y;
                break;
            case Side::BOTTOM:
                ahead = d.y;
                gap = o.position.y - r.end().y;
                break;
        }
        // Ahead means past this control's far edge; a little overlap is let through (scaled neighbours).
        const float along_r = horizontal ? r.size.x : r.size.y, along_o = horizontal ? o.size.x : o.size.y;
        // The overlap allowed is half the smaller extent: for widths 40 and 60 a gap down to -20
        // still counts.
        if (ahead <= 0.5f || gap < -0.5f * std::min(along_r, along_o)) continue;
        // Across: how far apart the two spans are (0 when they overlap), and the centres' offset.
        lateral = std::max(0.0f, std::max(o0 - r1, r0 - o1));
        const float centre_off = std::fabs(horizontal ? d.y : d.x);
        // Sideways distance costs double, so controls in line are preferred. Going right, one with
        // gap 10, spans 30 apart and centres 50 off scores 10 + 60 + 2.5 = 72.5 and loses to one
        // straight ahead with gap 60. The small centre term settles near ties; on an exact tie the
        // earlier in tree order stays.
        const float score = std::max(0.0f, gap) + 2.0f * lateral + 0.05f * centre_off;
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

bool Gui::navigate(const InputEvent& e) {
    Control* from = focus_.get();
    if (!from || !e.pressed) return false;
    const ActionMap& a = tree_.actions();
    Control* next = nullptr;
    if (a.is_action_pressed(e, "ui_focus_prev", true)) {
        next = next_in_order(from, -1);
    } else if (a.is_action_pressed(e, "ui_focus_next", true)) {
        next = next_in_order(from, 1);
    } else {
        for (int s = 0; s < 4; ++s) {
            if (!a.is_action_pressed(e, SIDE_ACTIONS[s], true)) continue;
            bool was_set = false;
            next = explicit_neighbor(from, Side(s), was_set);
            if (!next) next = nearest_in_direction(from, Side(s));
            // The first matching direction decides, even when it finds no control; the key is then
            // left unconsumed.
            break;
        }
    }
    if (!next) return false;
    next->grab_focus();
    return true;
}

bool Gui::gui_input(const InputEvent& event) {
    settle();
    // A handler may feed in another event while one is being routed, so the outer one is put back
    // afterwards.
    const InputEvent* outer = routing_;
    routing_ = &event;
    const bool consumed = route(event);
    routing_ = outer;
    return consumed;
}

bool Gui::route(const InputEvent& event) {
    if (event.type != InputType::MOUSE_MOTION) {
        // Anything but moving the mouse puts a tooltip away until the mouse rests again.
        hide_tooltip();
        tip_for_.reset();
    }
    switch (event.type) {
        case InputType::MOUSE_BUTTON: return route_mouse_button(event);
        case InputType::MOUSE_MOTION: {
            const Vec2 cp = viewport_.window_to_canvas(event.position);
            Control* under = hit_canvas(cp);
            // Emulated motion and motion with a button held do not restart the rest, so neither a
            // touch nor a drag brings up a tooltip.
            if (!event.emulated && !mouse_buttons_) {
                if (under != tip_for_.get()) hide_tooltip();
                tip_for_ = under;
                rest_since_us_ = tree_.frame_time_us();
                rest_point_ = cp;
            }
            // If the press hit nothing, cap is null: nothing is hovered and the motion goes
            // unconsumed until release.
            Control* cap = mouse_buttons_ ? mouse_capture_.get() : nullptr;
            // While a press holds the pointer, only the control that took it can be hovered.
            set_hover(mouse_buttons_ ? (under == cap ? cap : nullptr) : under);
            Control* target = mouse_buttons_ ? cap : under;
            return target && deliver_pointer(target, event, cp, false);
        }
        case InputType::MOUSE_WHEEL: {
            const Vec2 cp = viewport_.window_to_canvas(event.position);
            Control* target = hit_canvas(cp);
            // The wheel goes on past controls that stop other pointer events, to the scroll area.
            return target && deliver_pointer(target, event, cp, true);
        }
        case InputType::TOUCH:
        case InputType::TOUCH_DRAG: return route_touch(event);
        case InputType::KEY:
        case InputType::JOY_BUTTON:
        case InputType::TEXT: {
            Control* f = focus_.get();
            if (!f) return false;
            if (deliver_key(f, event)) return true;
            // Text never moves the focus, and without a focus owner no key does either, since the
            // search starts from that control.
            return event.type != InputType::TEXT && navigate(event);
        }
    }
    return false;
}

}  // namespace quenlark::engine
