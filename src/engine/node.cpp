/*
 * Implements the scene's ownership tree and the walks that take subtrees in and out of a
 * SceneTree. Parents own their children, while handles refer to nodes through a shared slot table
 * and turn null once the node is gone. Entering runs from parent to child, ready and exit from
 * child to parent, and hooks may edit the tree meanwhile. Changes that affect the tree's lists
 * mark them dirty, and queue_free() defers destruction to a queue.
 */
#include "engine/node.h"

#include "base/assert.h"
#include "engine/scene_tree.h"

#include <algorithm>

namespace quenlark::engine {
namespace {

// Nodes live on the main thread only, so the slot table needs no lock.
struct Slot {
    // Null while the slot is free.
    Node* node = nullptr;
    // Raised each time a node leaves the slot; 0 is reserved for handles that refer to nothing.
    uint32_t generation = 1;
};

std::vector<Slot>& slots() {
    static std::vector<Slot> table;
    return table;
}

std::vector<uint32_t>& free_slots() {
    static std::vector<uint32_t> list;
    return list;
}

// Queued nodes whose parent is outside every tree: freed at the next frame end of any tree.
std::vector<NodeHandle>& orphan_frees() {
    static std::vector<NodeHandle> list;
    return list;
}

// Depth first, testing a child before its descendants and those before the next sibling. The
// starting node itself is not tested.
bool find_in_pre_order(const Node& node, std::string_view name, Node*& found) {
    for (int i = 0; i < node.child_count(); ++i) {
        Node* c = node.child(i);
        if (c->name() == name) {
            found = c;
            return true;
        }
        if (find_in_pre_order(*c, name, found)) return true;
    }
    return false;
}

}  // namespace

// If slot 5 held a node at generation 1 and was reused, the new node has generation 2, so an old
// handle (5, 1) yields null instead of the newcomer.
Node* NodeHandle::get() const {
    const auto& table = slots();
    if (generation_ == 0 || index_ >= table.size()) return nullptr;
    const Slot& s = table[index_];
    return s.generation == generation_ ? s.node : nullptr;
}

Node::Node(std::string name) : name_(std::move(name)) {
    auto& table = slots();
    auto& free = free_slots();
    uint32_t index;
    // Reusing freed slots keeps the table from growing beyond the largest number of nodes alive at
    // once.
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(table.size());
        table.push_back({});
    }
    table[index].node = this;
    handle_ = NodeHandle(index, table[index].generation);
}

Node::~Node() {
    // A node is destroyed only after it left its tree (remove_child and the tree's own teardown see
    // to that), so no hook runs from here: the derived part is already gone.
    QL_ASSERT(tree_ == nullptr);
    // Children go first, while this node's own handle still resolves.
    children_.clear();
    Slot& s = slots()[handle_.index_];
    s.node = nullptr;
    // On wrap-around 0 is skipped, since get() treats it as a null handle.
    if (++s.generation == 0) s.generation = 1;
    free_slots().push_back(handle_.index_);
}

void Node::attach(std::unique_ptr<Node> child, int index) {
    QL_ASSERT(child && child->parent_ == nullptr && child.get() != this);
    if (!child || child->parent_ != nullptr || child.get() == this) return;
    Node* raw = child.get();
    // Out-of-range positions are accepted: negative ones mean the front, too large ones the end.
    index = std::clamp(index, 0, child_count());
    raw->parent_ = this;
    raw->refresh_freeing(freeing_);
    children_.insert(children_.begin() + index, std::move(child));
    if (tree_) {
        // The whole subtree enters before any ready() call of this walk, so ready hooks find the
        // subtree in the tree.
        raw->propagate_enter(tree_);
        raw->propagate_ready();
        tree_->lists_dirty();
    }
}

// Hands ownership to the caller, who destroys the node by dropping the result. Null means that it
// was not a child here, or that an exit hook already took it away.
std::unique_ptr<Node> Node::remove_child(Node* child) {
    const int at = index_of(child);
    if (at < 0) return nullptr;
    // Exit runs while the child is still linked, so its hooks can still reach the parent.
    if (child->tree_) child->propagate_exit();
    // Hooks of the exit may have moved the child; find it again.
    const int now = index_of(child);
    if (now < 0) return nullptr;
    std::unique_ptr<Node> owned = std::move(children_[size_t(now)]);
    children_.erase(children_.begin() + now);
    owned->parent_ = nullptr;
    owned->refresh_freeing(false);  // out of a queued subtree, it is no longer freed with it
    if (tree_) tree_->lists_dirty();
    return owned;
}

// The index is the final position: moving A to 2 in A B C D leaves B C D after the erase, then
// gives B C A D. The node stays in the tree, so no enter or exit hooks run.
void Node::move_child(Node* child, int index) {
    const int from = index_of(child);
    if (from < 0) return;
    index = std::clamp(index, 0, child_count() - 1);
    if (index == from) return;
    std::unique_ptr<Node> owned = std::move(children_[size_t(from)]);
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(owned));
    mark_lists_dirty();
    child_order_changed();
}

Node* Node::child(int index) const {
    if (index < 0 || index >= child_count()) return nullptr;
    return children_[size_t(index)].get();
}

int Node::index_of(const Node* c) const {
    if (!c || c->parent_ != this) return -1;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == c) return static_cast<int>(i);
    return -1;
}

// With duplicate names the first match wins. The recursive search may return a grandchild under an
// earlier child ahead of a direct child of the same name.
Node* Node::find_child(std::string_view name, bool recursive) const {
    if (recursive) {
        Node* found = nullptr;
        find_in_pre_order(*this, name, found);
        return found;
    }
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    // Marks the subtree at once, although destruction comes later.
    refresh_freeing(parent_ && parent_->freeing_);
    if (tree_) {
        tree_->enqueue_free(this);
    } else if (parent_) {
        // A handle is stored because the node may be destroyed by other means before the flush.
        orphan_frees().push_back(handle_);
    }
    // A node without a parent is owned by whoever holds it; it stays marked and is skipped.
}

void Node::flush_orphan_frees() {
    auto& list = orphan_frees();
    // Indexed and re-measured each round, since destroying a node may queue more and reallocate
    // the list. If a parent and its child are both queued, freeing the parent first makes the
    // child's handle null.
    for (size_t i = 0; i < list.size(); ++i) {
        Node* n = list[i].get();
        // Dropping the returned pointer destroys the node. Nodes that have entered a tree since
        // are skipped here, because propagate_enter() queued them there.
        if (n && n->parent_ && !n->tree_) n->parent_->remove_child(n);
    }
    list.clear();
}

void Node::add_to_group(std::string_view group) {
    if (is_in_group(group)) return;
    if (!extra_) extra_ = std::make_unique<Extra>();
    extra_->groups.emplace_back(group);
}

void Node::remove_from_group(std::string_view group) {
    if (!extra_) return;
    auto& g = extra_->groups;
    g.erase(std::remove(g.begin(), g.end(), group), g.end());
}

bool Node::is_in_group(std::string_view group) const {
    if (!extra_) return false;
    return std::find(extra_->groups.begin(), extra_->groups.end(), group) != extra_->groups.end();
}

// Replaces an existing value in place, so keys stay unique.
void Node::set_meta(std::string_view key, Json value) {
    if (!extra_) extra_ = std::make_unique<Extra>();
    for (auto& [k, v] : extra_->meta) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    extra_->meta.emplace_back(std::string(key), std::move(value));
}

// The pointer leads into the vector, so adding or removing metadata can invalidate it.
const Json* Node::meta(std::string_view key) const {
    if (!extra_) return nullptr;
    for (const auto& [k, v] : extra_->meta)
        if (k == key) return &v;
    return nullptr;
}

void Node::remove_meta(std::string_view key) {
    if (!extra_) return;
    auto& m = extra_->meta;
    m.erase(std::remove_if(m.begin(), m.end(), [&](const auto& kv) { return kv.first == key; }), m.end());
}

void Node::set_process(bool on) {
    if (process_on_ == on) return;
    process_on_ = on;
    mark_lists_dirty();
}

void Node::set_process_priority(int priority) {
    if (priority_ == priority) return;
    priority_ = priority;
    mark_lists_dirty();
}

void Node::set_process_input(bool on) {
    if (input_on_ == on) return;
    input_on_ = on;
    mark_lists_dirty();
}

void Node::set_process_unhandled_input(bool on) {
    if (unhandled_on_ == on) return;
    unhandled_on_ = on;
    mark_lists_dirty();
}

void Node::set_pause_mode(PauseMode mode) {
    pause_mode_ = mode;
    // A node without a parent inherits "stops when paused".
    refresh_pause(parent_ ? parent_->runs_when_paused_ : false);
}

bool Node::can_process() const {
    if (!tree_) return false;
    return !tree_->is_paused() || runs_when_paused_;
}

// Caches the inherited answer down the subtree, so can_process() needs no walk up the parents.
void Node::refresh_pause(bool parent_always) {
    runs_when_paused_ = pause_mode_ == PauseMode::ALWAYS || (pause_mode_ == PauseMode::INHERIT && parent_always);
    for (auto& c : children_) c->refresh_pause(runs_when_paused_);
}

// A node counts as being freed when it or any ancestor is queued.
void Node::refresh_freeing(bool parent_freeing) {
    const bool freeing = queued_free_ || parent_freeing;
    if (freeing == freeing_) return;  // then the subtree below agrees already
    freeing_ = freeing;
    for (auto& c : children_) c->refresh_freeing(freeing);
}

void Node::mark_lists_dirty() const {
    if (tree_) tree_->lists_dirty();
}

void Node::propagate_enter(SceneTree* tree) {
    tree_ = tree;
    // Worked out again on entry because attach() doesn't refresh it; the parent has entered
    // already, so its value is current.
    runs_when_paused_ = pause_mode_ == PauseMode::ALWAYS ||
                        (pause_mode_ == PauseMode::INHERIT && parent_ && parent_->runs_when_paused_);
    tree->node_entered(this);
    // Catches a node queued while it was outside any tree.
    if (queued_free_) tree->enqueue_free(this);
    enter_tree();
    // Hooks may add or remove children. A child added by a hook has entered already; when the list
    // changed under us, scan again from the start (entered children are skipped).
    for (size_t i = 0; i < children_.size() && tree_; ++i) {
        Node* c = children_[i].get();
        if (c->tree_) continue;
        c->propagate_enter(tree);
        // The increment wraps size_t(-1) to 0, which restarts the scan.
        if (i >= children_.size() || children_[i].get() != c) i = size_t(-1);
    }
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (c->tree_) c->propagate_ready();
    }
    if (!ready_done_ && tree_) {
        // Set before the call so that a hook which re-enters the tree can't trigger ready() twice.
        // It is not reset on exit, so ready() runs once in a node's life.
        ready_done_ = true;
        ready();
    }
}

void Node::propagate_exit() {
    // Children last to first; when a hook changed the list, scan again from the end.
    for (size_t i = children_.size(); i-- > 0;) {
        Node* c = children_[i].get();
        if (!c->tree_) continue;
        c->propagate_exit();
        // Setting i to the size makes the loop's decrement resume at the last child.
        if (i >= children_.size() || children_[i].get() != c) i = children_.size();
    }
    // A child's hook may already have taken this node out of the tree.
    if (!tree_) return;
    exit_tree();
    // exit_tree() still sees the tree; the pointer is saved because node_exited() is called after
    // tree_ is cleared.
    SceneTree* tree = tree_;
    tree_ = nullptr;
    tree->node_exited(this);
}

}  // namespace quenlark::engine
