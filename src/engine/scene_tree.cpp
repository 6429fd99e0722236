#include "engine/scene_tree.h"

#include "engine/input_event.h"

#include <algorithm>
#include <cmath>

namespace quenlark::engine {
namespace {

// Deferred calls may queue more deferred calls; those run in the same flush, up to this many rounds,
// so a call that re-queues itself every time cannot hang the frame (the rest runs next frame).
constexpr int MAX_DEFERRED_ROUNDS = 64;

void collect_pre_order(Node* node, const std::string_view group, std::vector<Node*>& out) {
    if (node->is_in_group(group)) out.push_back(node);
    for (int i = 0; i < node->child_count(); ++i) collect_pre_order(node->child(i), group, out);
}

}  // namespace

SceneTree::SceneTree() : tweens_(std::make_unique<TweenSet>()), actions_(ActionMap::with_defaults()) {
    root_ = std::make_unique<Node>("root");
    root_->set_pause_mode(PauseMode::PAUSABLE);
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    // Leave the tree properly (exit hooks run while every node is whole), then destroy.
    pending_scene_.reset();
    root_->propagate_exit();
    root_.reset();
    Node::flush_orphan_frees();
}

void SceneTree::change_scene(std::unique_ptr<Node> scene) {
    pending_scene_ = std::move(scene);
    scene_change_pending_ = true;
}

void SceneTree::start_clock(int64_t now_us) {
    frame_time_us_ = now_us;
    clock_started_ = true;
}

void SceneTree::begin_frame(int64_t now_us) {
    if (!clock_started_) start_clock(now_us);
    dt_us_ = std::max<int64_t>(0, now_us - frame_time_us_);
    frame_time_us_ = now_us;
    ++frame_;
}

void SceneTree::advance(double dt) {
    if (!clock_started_) start_clock(0);
    begin_frame(frame_time_us_ + detail::seconds_to_us(dt));
    process_frame();
    finish_draw();
}

void SceneTree::process_frame() {
    // A change asked for between frames (before the first, or after drawing) is in place before
    // this frame processes.
    if (scene_change_pending_) apply_scene_change();
    if (lists_dirty_) rebuild_lists();
    run_frame_waits();
    process_nodes();
    process_timers();
    tweens_->process(dt_us_, paused_);
    flush_deferred();
    flush_frees();
}

void SceneTree::finish_draw() {
    draw_waits_running_.clear();
    std::swap(draw_waits_, draw_waits_running_);
    for (Task& t : draw_waits_running_) run_task(t);
    draw_waits_running_.clear();
}

// --- tasks -----------------------------------------------------------------------------------------

SceneTree::Task SceneTree::make_task(Node* owner, std::function<void()> fn) {
    Task t;
    if (owner) {
        t.owner = owner->handle();
        t.bound = true;
    }
    t.fn = std::move(fn);
    return t;
}

bool SceneTree::run_task(Task& task) {
    if (!task.fn) return false;
    if (task.bound) {
        const Node* owner = task.owner.get();
        if (!owner || owner->is_queued_for_deletion()) return false;
    }
    // Move out first: the call may queue more work into the container this task came from.
    std::function<void()> fn = std::move(task.fn);
    task.fn = nullptr;
    fn();
    return true;
}

bool SceneTree::owner_runs(const Task& task, bool run_while_paused) const {
    if (!task.bound) return run_while_paused || !paused_;
    const Node* owner = task.owner.get();
    if (!owner || !owner->is_inside_tree()) return false;
    return run_while_paused || owner->can_process();
}

void SceneTree::call_deferred(Node* owner, std::function<void()> fn) {
    if (fn) deferred_.push_back(make_task(owner, std::move(fn)));
}

void SceneTree::after_frames(Node* owner, int frames, std::function<void()> fn) {
    if (!fn) return;
    frame_waits_.push_back({frame_ + std::max(1, frames), make_task(owner, std::move(fn))});
}

void SceneTree::after_draw(Node* owner, std::function<void()> fn) {
    if (fn) draw_waits_.push_back(make_task(owner, std::move(fn)));
}

TimerHandle SceneTree::start_timer(Node* owner, double seconds, std::function<void()> fn, bool run_while_paused) {
    if (!fn) return {};
    Timer t;
    t.id = next_timer_id_++;
    t.left_us = detail::seconds_to_us(seconds);
    t.run_while_paused = run_while_paused;
    t.task = make_task(owner, std::move(fn));
    timers_.push_back(std::move(t));
    return {timers_.back().id};
}

bool SceneTree::cancel_timer(TimerHandle timer) {
    for (Timer& t : timers_due_) {  // due this frame and not fired yet
        if (t.id == timer.id && t.task.fn) {
            t.task.fn = nullptr;
            return true;
        }
    }
    const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == timer.id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

bool SceneTree::is_timer_pending(TimerHandle timer) const {
    for (const Timer& t : timers_due_)
        if (t.id == timer.id && t.task.fn) return true;
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == timer.id; });
}

double SceneTree::timer_left(TimerHandle timer) const {
    for (const Timer& t : timers_)
        if (t.id == timer.id) return double(std::max<int64_t>(0, t.left_us)) * 1e-6;
    return 0.0;
}

TweenRef SceneTree::create_tween(Node* owner) { return tweens_->create(owner); }

void SceneTree::run_frame_waits() {
    // Waits due now run in the order they were made; waits made by them are for later frames.
    const size_t n = frame_waits_.size();
    for (size_t i = 0; i < n; ++i) {
        if (frame_waits_[i].frame > frame_) continue;
        Task task = std::move(frame_waits_[i].task);
        frame_waits_[i].task.fn = nullptr;
        run_task(task);
    }
    std::erase_if(frame_waits_, [](const FrameWait& w) { return !w.task.fn; });
}

void SceneTree::process_timers() {
    // Count all down first, then fire the due ones, earliest deadline first: a timer started by a
    // firing one starts counting next frame.
    timers_due_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.task.bound && (!t.task.owner.get() || t.task.owner.get()->is_queued_for_deletion()))
            continue;  // the owner is gone or going: drop
        if (owner_runs(t.task, t.run_while_paused)) t.left_us -= dt_us_;
        if (t.left_us <= 0) {
            timers_due_.push_back(std::move(t));
            continue;
        }
        if (kept != i) timers_[kept] = std::move(t);
        ++kept;
    }
    timers_.resize(kept);
    // std::sort needs no buffer (stable_sort allocates one); ids keep equal deadlines in start order.
    std::sort(timers_due_.begin(), timers_due_.end(), [](const Timer& a, const Timer& b) {
        return a.left_us != b.left_us ? a.left_us < b.left_us : a.id < b.id;
    });
    for (size_t i = 0; i < timers_due_.size(); ++i) {
        Task task = std::move(timers_due_[i].task);
        timers_due_[i].task.fn = nullptr;
        run_task(task);
    }
    timers_due_.clear();
}

void SceneTree::flush_deferred() {
    for (int round = 0; round < MAX_DEFERRED_ROUNDS; ++round) {
        if (deferred_.empty() && !scene_change_pending_) return;
        deferred_running_.clear();
        std::swap(deferred_, deferred_running_);
        for (size_t i = 0; i < deferred_running_.size(); ++i) run_task(deferred_running_[i]);
        deferred_running_.clear();
        if (scene_change_pending_) apply_scene_change();
    }
}

void SceneTree::apply_scene_change() {
    scene_change_pending_ = false;
    std::unique_ptr<Node> next = std::move(pending_scene_);
    if (Node* old = current_scene_.get()) {
        if (old->parent()) old->parent()->remove_child(old);  // destroyed here
    }
    current_scene_ = {};
    if (next) {
        current_scene_ = next->handle();
        root_->add_child(std::move(next));
    }
}

void SceneTree::flush_frees() {
    // Freeing runs exit hooks, which may queue more frees: take the queue by index.
    for (size_t i = 0; i < free_queue_.size(); ++i) {
        Node* n = free_queue_[i].get();
        if (!n || n == root_.get() || !n->parent()) continue;
        std::unique_ptr<Node> gone = n->parent()->remove_child(n);
    }
    free_queue_.clear();
    Node::flush_orphan_frees();
}

// --- processing ------------------------------------------------------------------------------------

void SceneTree::rebuild_lists() {
    lists_dirty_ = false;
    process_list_.clear();
    input_list_.clear();
    unhandled_list_.clear();
    // Iterative pre-order over the tree; the lists keep their capacity, so a rebuild of a tree of the
    // same shape allocates nothing.
    struct Walker {
        SceneTree& tree;
        void visit(Node* n) {
            if (n->process_on_) {
                const auto order = static_cast<uint32_t>(tree.process_list_.size());
                tree.process_list_.push_back({n->priority_, order, n->handle()});
            }
            if (n->input_on_) tree.input_list_.push_back(n->handle());
            if (n->unhandled_on_) tree.unhandled_list_.push_back(n->handle());
            for (auto& c : n->children_) visit(c.get());
        }
    };
    Walker{*this}.visit(root_.get());
    // Tree order breaks ties; std::sort, unlike stable_sort, needs no buffer.
    std::sort(process_list_.begin(), process_list_.end(), [](const ProcessEntry& a, const ProcessEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    std::reverse(input_list_.begin(), input_list_.end());
    std::reverse(unhandled_list_.begin(), unhandled_list_.end());
}

void SceneTree::process_nodes() {
    const double dt = frame_dt();
    // Changes made during the pass take effect next frame; nodes removed or freed meanwhile are
    // skipped through their handles.
    for (size_t i = 0; i < process_list_.size(); ++i) {
        Node* n = process_list_[i].node.get();
        if (!n || n->tree_ != this || n->freeing_ || !n->process_on_ || !n->can_process()) continue;
        n->process(dt);
    }
}

bool SceneTree::input_pass(const std::vector<NodeHandle>& list, const InputEvent& event, bool unhandled) {
    for (size_t i = 0; i < list.size(); ++i) {
        Node* n = list[i].get();
        if (!n || n->tree_ != this || n->freeing_ || !n->can_process()) continue;
        if (unhandled ? (n->unhandled_on_ && n->unhandled_input(event)) : (n->input_on_ && n->input(event)))
            return true;
    }
    return false;
}

bool SceneTree::route_input(const InputEvent& event) {
    if (lists_dirty_) rebuild_lists();
    if (input_pass(input_list_, event, false)) return true;
    if (gui_ && gui_->gui_input(event)) return true;
    if (lists_dirty_) rebuild_lists();  // a control may have built nodes
    return input_pass(unhandled_list_, event, true);
}

std::vector<Node*> SceneTree::nodes_in_group(std::string_view group) const {
    std::vector<Node*> out;
    collect_pre_order(root_.get(), group, out);
    return out;
}

void SceneTree::node_entered(Node*) {
    ++node_count_;
    lists_dirty();
}

void SceneTree::node_exited(Node* node) {
    --node_count_;
    lists_dirty();
    if (current_scene_.get() == node) current_scene_ = {};
}

}  // namespace quenlark::engine
