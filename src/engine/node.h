#pragma once

#include "base/json.h"
#include "engine/perf_counters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {

class Node;
class SceneTree;
struct InputEvent;

/// What a node does while the tree is paused. INHERIT takes the parent's choice; the root is PAUSABLE.
enum class PauseMode { INHERIT, PAUSABLE, ALWAYS };

/// A weak reference to a node: an index and a generation in a process-wide slot table, so it turns
/// null when the node is destroyed and can never point at a later node in the same slot.
class NodeHandle {
public:
    NodeHandle() = default;

    /// The node, or null once it is destroyed (or for a default handle).
    Node* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeHandle&) const = default;

private:
    friend class Node;
    NodeHandle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0 never names a live node
};

/// A typed weak reference, made from a node of that type.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* node);  // NOLINT: implicit by design, like a pointer

    T* get() const { return static_cast<T*>(handle_.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    NodeHandle handle() const { return handle_; }
    void reset() { handle_ = {}; }

private:
    NodeHandle handle_;
};

/// One element of the scene tree. A node owns its children, in order. Hooks run in this order:
/// `enter_tree` on a parent before its children, `ready` (once, the first time) on children before
/// their parent, `exit_tree` on children before their parent. `process`, `input` and
/// `unhandled_input` run only when switched on with the matching set_ call.
class Node {
public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    Node* parent() const { return parent_; }
    /// The tree this node is in, or null outside one.
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    NodeHandle handle() const { return handle_; }

    // Children. Adding to a node inside a tree enters the child (and its subtree) at once.
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        attach(std::move(child), static_cast<int>(children_.size()));
        return raw;
    }
    /// Inserts at `index` (clamped to 0..child_count()).
    template <class T>
    T* insert_child(int index, std::unique_ptr<T> child) {
        T* raw = child.get();
        attach(std::move(child), index);
        return raw;
    }
    /// Inserts just before `sibling`, which must be a child of this node (else appends).
    template <class T>
    T* add_child_before(Node* sibling, std::unique_ptr<T> child) {
        const int at = index_of(sibling);
        return insert_child(at < 0 ? child_count() : at, std::move(child));
    }
    /// Detaches a child (leaving the tree first) and hands it back; null when it is not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    /// Moves a child to `index` (clamped) among its siblings.
    void move_child(Node* child, int index);

    int child_count() const { return static_cast<int>(children_.size()); }
    /// The child at `index`, or null out of range.
    Node* child(int index) const;
    /// The position of `child` among the children, or -1.
    int index_of(const Node* child) const;
    /// The first child with this name; with `recursive`, the first in pre-order among all descendants.
    Node* find_child(std::string_view name, bool recursive = false) const;

    /// Frees the node, and so its subtree, at the end of the frame. Until then the node and every
    /// node under it (also one added later) are skipped by processing and input, and the work they
    /// own (deferred calls, waits, timers, tweens) does not run.
    void queue_free();
    /// True once this node or an ancestor is queued for freeing. A node taken out of the queued
    /// subtree before the frame ends is no longer freed with it, and this turns false again.
    bool is_queued_for_deletion() const { return freeing_; }

    // Groups: named sets of nodes, queried through the tree.
    void add_to_group(std::string_view group);
    void remove_from_group(std::string_view group);
    bool is_in_group(std::string_view group) const;

    // Metadata: named values stored on the node.
    void set_meta(std::string_view key, Json value);
    /// The value, or null when the node has none under that key.
    const Json* meta(std::string_view key) const;
    bool has_meta(std::string_view key) const { return meta(key) != nullptr; }
    void remove_meta(std::string_view key);

    // Processing.
    void set_process(bool on);
    bool is_processing() const { return process_on_; }
    /// Lower runs first; ties keep tree order.
    void set_process_priority(int priority);
    int process_priority() const { return priority_; }
    void set_pause_mode(PauseMode mode);
    PauseMode pause_mode() const { return pause_mode_; }
    /// Inside a tree that is not paused, or paused while this node keeps running.
    bool can_process() const;
    /// The first input pass: sees every event before the interface controls.
    void set_process_input(bool on);
    /// The last input pass: sees only events that nothing before consumed.
    void set_process_unhandled_input(bool on);

protected:
    virtual void enter_tree() {}
    virtual void ready() {}
    virtual void exit_tree() {}
    /// Once a frame while processing is on and the node can process; dt in seconds.
    virtual void process(double dt) { (void)dt; }
    /// Return true to consume the event: later handlers and passes do not see it.
    virtual bool input(const InputEvent& event) {
        (void)event;
        return false;
    }
    virtual bool unhandled_input(const InputEvent& event) {
        (void)event;
        return false;
    }
    /// A child moved to another place among its siblings (move_child).
    virtual void child_order_changed() {}

private:
    friend class SceneTree;

    struct Extra {  // cold data, allocated on first use
        std::vector<std::string> groups;
        std::vector<std::pair<std::string, Json>> meta;
    };

    void attach(std::unique_ptr<Node> child, int index);
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void refresh_pause(bool parent_always);
    void refresh_freeing(bool parent_freeing);
    void mark_lists_dirty() const;
    /// Frees the queued nodes that were outside any tree (owned by a parent that is not in one).
    static void flush_orphan_frees();

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::unique_ptr<Extra> extra_;
    NodeHandle handle_;
    int priority_ = 0;
    PauseMode pause_mode_ = PauseMode::INHERIT;
    bool runs_when_paused_ = false;  // pause mode resolved through INHERIT
    bool process_on_ = false;
    bool input_on_ = false;
    bool unhandled_on_ = false;
    bool queued_free_ = false;  // queue_free was called on this node itself
    bool freeing_ = false;      // this node or an ancestor is queued: it goes at the frame's end
    bool ready_done_ = false;
    [[no_unique_address]] LiveCount<Node> live_;
};

template <class T>
Weak<T>::Weak(T* node) : handle_(node ? node->handle() : NodeHandle{}) {}

}  // namespace quenlark::engine
