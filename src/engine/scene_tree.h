#pragma once

#include "engine/action_map.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quenlark::engine {

struct InputEvent;
struct Viewport;

/// The interface controls' input pass, between the listeners and the unhandled-input handlers.
class GuiPass {
public:
    virtual ~GuiPass() = default;
    /// Return true when a control consumed the event.
    virtual bool gui_input(const InputEvent& event) = 0;
    /// Called by the renderer before it draws the tree, with the viewport it draws into.
    virtual void prepare_draw(const Viewport& viewport) { (void)viewport; }
};

/// A one-shot timer started on the tree; 0 is no timer.
struct TimerHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TimerHandle&) const = default;
};

/// The scene tree: a root node, the current scene under it, pause, and everything that runs on the
/// frame clock. A frame is: begin_frame, route_input for each event as it arrives, process_frame
/// (frame waits, node processing in priority then tree order, timers, tweens, deferred calls and
/// scene changes, frees), drawing by the renderer, finish_draw (end-of-drawing waits).
///
/// Work bound to an owner node (deferred calls, waits, timers, tweens) is dropped once that node is
/// queued for freeing, by itself or with an ancestor, or destroyed; timers and tweens also stop while
/// their owner cannot process.
class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return root_.get(); }

    /// Replaces the current scene after this frame's processing, or before the next frame's when
    /// asked between frames (the old one leaves the tree and is freed; the new one is added under
    /// the root). A later call before the change wins.
    void change_scene(std::unique_ptr<Node> scene);
    /// The current scene, or null before the first change or after it was freed.
    Node* current_scene() const { return current_scene_.get(); }

    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }

    // Frame phases, driven by the application loop (or directly by tests and tools).
    /// Sets the frame clock's origin: the first frame's dt is measured from here. Without it the
    /// first frame's dt is 0.
    void start_clock(int64_t now_us);
    /// Starts a frame at `now_us` on the frame clock.
    void begin_frame(int64_t now_us);
    /// Routes one event through the three passes; true when something consumed it.
    bool route_input(const InputEvent& event);
    void process_frame();
    void finish_draw();
    /// One whole frame `dt` seconds after the previous one, without drawing: for tests and tools.
    void advance(double dt);

    int64_t frame() const { return frame_; }  ///< frames begun so far
    double frame_dt() const { return double(dt_us_) * 1e-6; }
    int64_t frame_dt_us() const { return dt_us_; }
    int64_t frame_time_us() const { return frame_time_us_; }

    /// Runs `fn` after this frame's processing (or the next frame's, when called after it).
    void call_deferred(Node* owner, std::function<void()> fn);
    /// Runs `fn` at the start of the frame `frames` (at least 1) frames after the current one,
    /// before the nodes process. Counts frames, paused or not.
    void after_frames(Node* owner, int frames, std::function<void()> fn);
    /// Runs `fn` once the current frame has been drawn (the next frame's, when called after that).
    void after_draw(Node* owner, std::function<void()> fn);
    /// Runs `fn` once, when `seconds` of frame time have passed while the owner could process (an
    /// unowned timer: while the tree is not paused), or always with `run_while_paused`.
    TimerHandle start_timer(Node* owner, double seconds, std::function<void()> fn, bool run_while_paused = false);
    /// False when the timer had already fired or been cancelled.
    bool cancel_timer(TimerHandle timer);
    bool is_timer_pending(TimerHandle timer) const;
    /// Seconds until the timer fires; 0 when it is not pending.
    double timer_left(TimerHandle timer) const;

    /// A new tween bound to `owner` (dies with it; follows its pause state), or unbound with null.
    TweenRef create_tween(Node* owner);

    /// The nodes of a group in tree pre-order.
    std::vector<Node*> nodes_in_group(std::string_view group) const;
    /// Nodes inside the tree, the root included.
    int node_count() const { return node_count_; }
    /// Changes whenever nodes enter, leave or move among their siblings (and when processing or
    /// input switches change): compare with a value kept to know whether orders read before hold.
    uint64_t structure_version() const { return structure_version_; }

    ActionMap& actions() { return actions_; }
    const ActionMap& actions() const { return actions_; }
    /// The interface controls' pass; null for none. Not owned.
    void set_gui_pass(GuiPass* gui) { gui_ = gui; }
    GuiPass* gui_pass() const { return gui_; }

    /// The viewport the tree is drawn into (base size, clear colour, flags), for the nodes that change
    /// or read it; null when nothing draws the tree. Not owned: whoever wires the renderer sets it.
    Viewport* viewport() const { return viewport_; }
    void set_viewport(Viewport* viewport) { viewport_ = viewport; }

    // Requests and notices from the platform, emitted by the application loop. Neither request
    // quits by itself.
    Signal<> close_requested;
    Signal<> back_requested;
    Signal<bool> focus_changed;       ///< true: the window got focus
    Signal<bool> background_changed;  ///< true: the application went to the background
    Signal<Vec2i> window_resized;     ///< the window's new size in window coordinates

private:
    friend class Node;

    struct Task {
        NodeHandle owner;
        bool bound = false;
        std::function<void()> fn;
    };
    struct FrameWait {
        int64_t frame = 0;
        Task task;
    };
    struct Timer {
        uint64_t id = 0;
        int64_t left_us = 0;
        bool run_while_paused = false;
        Task task;
    };
    struct ProcessEntry {
        int priority = 0;
        uint32_t order = 0;  // pre-order position
        NodeHandle node;
    };

    static Task make_task(Node* owner, std::function<void()> fn);
    static bool run_task(Task& task);
    bool owner_runs(const Task& task, bool run_while_paused) const;
    void run_frame_waits();
    void process_nodes();
    void process_timers();
    void flush_deferred();
    void apply_scene_change();
    void flush_frees();
    void rebuild_lists();
    bool input_pass(const std::vector<NodeHandle>& list, const InputEvent& event, bool unhandled);

    // Called by Node.
    void node_entered(Node* node);
    void node_exited(Node* node);
    void lists_dirty() {
        lists_dirty_ = true;
        ++structure_version_;
    }
    void enqueue_free(Node* node) { free_queue_.push_back(node->handle()); }

    std::unique_ptr<Node> root_;
    NodeHandle current_scene_;
    std::unique_ptr<Node> pending_scene_;
    bool scene_change_pending_ = false;
    bool paused_ = false;

    int64_t frame_ = 0;
    bool clock_started_ = false;
    int64_t frame_time_us_ = 0;
    int64_t dt_us_ = 0;
    int node_count_ = 0;

    bool lists_dirty_ = true;
    uint64_t structure_version_ = 0;
    std::vector<ProcessEntry> process_list_;
    std::vector<NodeHandle> input_list_;  // reverse pre-order: the last drawn sees events first
    std::vector<NodeHandle> unhandled_list_;

    std::vector<Task> deferred_, deferred_running_;
    std::vector<FrameWait> frame_waits_;
    std::vector<Task> draw_waits_, draw_waits_running_;
    std::vector<Timer> timers_;
    std::vector<Timer> timers_due_;
    uint64_t next_timer_id_ = 1;
    std::vector<NodeHandle> free_queue_;

    std::unique_ptr<TweenSet> tweens_;
    ActionMap actions_;
    GuiPass* gui_ = nullptr;
    Viewport* viewport_ = nullptr;
};

}  // namespace quenlark::engine
