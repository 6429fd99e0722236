/*
 * Pins down the order and the lifetimes a scene tree promises: hooks, processing, input, timers,
 * waits, deferred calls and scene changes. Most tests build a small tree of probes that share one
 * log, run frames and compare the log with the exact lines expected. A whole frame is run with
 * advance; where something must happen between its phases, the test calls begin_frame,
 * process_frame and finish_draw itself. Parents own their children, so the tests keep raw
 * pointers, and use weak references or handles to look at a node that may be gone.
 */
#include "engine/scene_tree.h"
#include "probe_node.h"

#include "engine/input_event.h"

#include <gtest/gtest.h>

namespace quenlark::engine {
namespace {

using test::probe;
using test::ProbeNode;
using Log = std::vector<std::string>;

// The tree counts time in whole microseconds, so this step is 16667 us; tests that call
// begin_frame themselves add the same number.
constexpr double FRAME = 1.0 / 60.0;

// Keeps the lines of one hook and strips its prefix: for "enter", the line "enter:a1" becomes "a1"
// and "exit:a1" is dropped. rfind with position 0 can match only at the start of the line.
Log only(const Log& log, const std::string& hook) {
    Log out;
    for (const auto& line : log)
        if (line.rfind(hook + ":", 0) == 0) out.push_back(line.substr(hook.size() + 1));
    return out;
}

TEST(Node, HooksRunParentFirstOnEnterAndChildrenFirstOnReadyAndExit) {
    // Declared before the tree, so it still exists if nodes write to it while the tree is torn
    // down.
    Log log;
    SceneTree tree;
    auto a = probe("a", &log);
    ProbeNode* a1 = a->add_child(probe("a1", &log));
    a1->add_child(probe("a1x", &log));
    a->add_child(probe("a2", &log));
    // The branch was built outside the tree and has logged nothing yet. This one call enters all
    // four nodes and then makes them ready.
    ProbeNode* pa = tree.root()->add_child(std::move(a));
    EXPECT_EQ(log,
              (Log{"enter:a", "enter:a1", "enter:a1x", "enter:a2", "ready:a1x", "ready:a1", "ready:a2", "ready:a"}));
    // The root counts as a node too: 1 + 4.
    EXPECT_EQ(tree.node_count(), 5);

    log.clear();
    // The caller now owns the branch, which is why pa may still be read below.
    std::unique_ptr<Node> back = tree.root()->remove_child(pa);
    // The exact reverse of the enter order, so the last sibling leaves first and a parent outlasts
    // its children.
    EXPECT_EQ(log, (Log{"exit:a2", "exit:a1x", "exit:a1", "exit:a"}));
    EXPECT_FALSE(pa->is_inside_tree());
    EXPECT_EQ(tree.node_count(), 1);

    log.clear();
    tree.root()->add_child(std::move(back));  // ready runs only the first time
    EXPECT_EQ(only(log, "ready"), Log{});
    EXPECT_EQ(only(log, "enter").size(), 4u);
}

TEST(Node, HooksThatReshapeTheirSiblingsLeaveEveryChildEnteredOnce) {
    Log log;
    SceneTree tree;
    auto parent = probe("p", &log);
    ProbeNode* a = parent->add_child(probe("a", &log));
    ProbeNode* b = parent->add_child(probe("b", &log));
    parent->add_child(probe("c", &log));
    // Kept because the unique_ptr is moved into the tree below, while the hook and the checks
    // still need the node.
    ProbeNode* pp = parent.get();
    b->on_enter = [&] {
        // The returned pointer is dropped, so a is destroyed right here. The children were a, b, c
        // with b at index 1; they become b, c, late. A walk that just stepped on to index 2 would
        // miss c and meet late a second time.
        pp->remove_child(a);                 // an earlier sibling leaves: the list shifts
        pp->add_child(probe("late", &log));  // and a new one enters at once
        b->on_enter = nullptr;
    };
    tree.root()->add_child(std::move(parent));
    // late stands before c because its parent is already inside the tree, so it enters within the
    // hook of b, before the walk gets to c.
    EXPECT_EQ(only(log, "enter"), (Log{"p", "a", "b", "late", "c"}));
    EXPECT_EQ(only(log, "exit"), Log{"a"});
    ASSERT_EQ(pp->child_count(), 3);
    for (int i = 0; i < pp->child_count(); ++i) EXPECT_TRUE(pp->child(i)->is_inside_tree());
    // The root, p, b, c and late.
    EXPECT_EQ(tree.node_count(), 5);

    log.clear();
    tree.root()->remove_child(pp);
    // Exit follows the child order b, c, late backwards, not the order in which they entered,
    // which was b, late, c.
    EXPECT_EQ(only(log, "exit"), (Log{"late", "c", "b", "p"}));
    EXPECT_EQ(tree.node_count(), 1);
}

TEST(Node, ChildrenKeepOrderAndCanBeInsertedBeforeASibling) {
    // No tree is needed here: child lists work the same on nodes outside one.
    Node parent("p");
    Node* a = parent.add_child(std::make_unique<Node>("a"));
    Node* c = parent.add_child(std::make_unique<Node>("c"));
    Node* b = parent.add_child_before(c, std::make_unique<Node>("b"));
    parent.insert_child(0, std::make_unique<Node>("first"));
    ASSERT_EQ(parent.child_count(), 4);
    EXPECT_EQ(parent.child(0)->name(), "first");
    EXPECT_EQ(parent.child(1), a);
    EXPECT_EQ(parent.child(2), b);
    EXPECT_EQ(parent.child(3), c);
    // An index past the end gives null.
    EXPECT_EQ(parent.child(4), nullptr);
    EXPECT_EQ(parent.find_child("b"), b);
    EXPECT_EQ(parent.find_child("zz"), nullptr);
    b->add_child(std::make_unique<Node>("deep"));
    // The search covers direct children unless the second argument asks for the whole subtree.
    EXPECT_EQ(parent.find_child("deep"), nullptr);
    EXPECT_EQ(parent.find_child("deep", true), b->child(0));

    parent.move_child(c, 0);
    EXPECT_EQ(parent.child(0), c);
    EXPECT_EQ(parent.remove_child(b->child(0)), nullptr);  // not a direct child
}

TEST(Node, GroupsAndMetadata) {
    SceneTree tree;
    Node* a = tree.root()->add_child(std::make_unique<Node>("a"));
    Node* b = a->add_child(std::make_unique<Node>("b"));
    Node* c = tree.root()->add_child(std::make_unique<Node>("c"));
    // c joins before b, yet b is listed first below: it sits under a, which comes before c in the
    // tree.
    c->add_to_group("mask_hide");
    b->add_to_group("mask_hide");
    b->add_to_group("mask_hide");
    EXPECT_EQ(tree.nodes_in_group("mask_hide"), (std::vector<Node*>{b, c}));  // tree order, no doubles
    b->remove_from_group("mask_hide");
    EXPECT_EQ(tree.nodes_in_group("mask_hide"), (std::vector<Node*>{c}));

    // Null means that nothing is stored, which keeps a missing entry apart from a stored false.
    EXPECT_EQ(a->meta("glow_before_mask"), nullptr);
    a->set_meta("glow_before_mask", true);
    a->set_meta("glow_before_mask", false);
    ASSERT_NE(a->meta("glow_before_mask"), nullptr);
    EXPECT_EQ(*a->meta("glow_before_mask"), false);
    a->remove_meta("glow_before_mask");
    EXPECT_FALSE(a->has_meta("glow_before_mask"));
}

TEST(SceneTree, ProcessesInPreOrderWithLowerPriorityFirst) {
    Log log;
    SceneTree tree;
    // Adds a probe that processes; the default priority 0 leaves its place to tree order.
    auto make = [&](Node* parent, const std::string& name, int priority = 0) {
        ProbeNode* n = parent->add_child(probe(name, &log));
        n->set_process(true);
        n->set_process_priority(priority);
        return n;
    };
    ProbeNode* a = make(tree.root(), "a");
    make(a, "a1");
    ProbeNode* b = make(tree.root(), "b");
    make(b, "b1", 5);
    // Added last, but its low priority brings it ahead of all the others.
    make(tree.root(), "collector", -1000);
    tree.root()->add_child(probe("idle", &log));  // processing off

    tree.advance(FRAME);
    EXPECT_EQ(only(log, "process"), (Log{"collector", "a", "a1", "b", "b1"}));

    log.clear();
    // Inserted after a frame has already run. An order kept unchanged from that frame would leave
    // early out, and one that only appended would run it after b1.
    tree.root()->add_child_before(a, probe("early", &log))->set_process(true);
    tree.advance(FRAME);
    EXPECT_EQ(only(log, "process"), (Log{"collector", "early", "a", "a1", "b", "b1"}));
}

TEST(SceneTree, NodeFreedDuringProcessingIsSkippedAndItsHandlesTurnNull) {
    Log log;
    SceneTree tree;
    ProbeNode* first = tree.root()->add_child(probe("first", &log));
    ProbeNode* victim = tree.root()->add_child(probe("victim", &log));
    ProbeNode* child = victim->add_child(probe("child", &log));  // goes with the victim
    ProbeNode* dropped = tree.root()->add_child(probe("dropped", &log));
    for (ProbeNode* n : {first, victim, child, dropped}) n->set_process(true);
    // The victims are destroyed during the frame and their raw pointers dangle after it, so the
    // checks go through a weak reference and a handle taken while they live.
    Weak<ProbeNode> weak_victim(victim);
    NodeHandle child_handle = child->handle();
    first->on_process = [&] {
        // This only marks the victim. It is destroyed at the end of the frame, but must not
        // process in the meantime.
        victim->queue_free();
        // Removed and destroyed outright in the middle of the pass: must be skipped, not touched.
        tree.root()->remove_child(dropped);
    };

    tree.advance(FRAME);
    EXPECT_EQ(only(log, "process"), Log{"first"});
    // dropped leaves at once, in the middle of the pass; the victim's branch leaves at the end of
    // the frame, child first.
    EXPECT_EQ(only(log, "exit"), (Log{"dropped", "child", "victim"}));
    EXPECT_FALSE(weak_victim);
    EXPECT_EQ(child_handle.get(), nullptr);
    // The root and first.
    EXPECT_EQ(tree.node_count(), 2);

    // A new node in the freed slot is not reachable through the old handle.
    Node* fresh = tree.root()->add_child(std::make_unique<Node>("fresh"));
    EXPECT_EQ(weak_victim.get(), nullptr);
    EXPECT_NE(fresh->handle(), weak_victim.handle());
}

// Closing a panel by freeing its root: nothing under it may act again before it goes, while a node
// taken out of it first carries on.
TEST(SceneTree, EverythingUnderAQueuedNodeIsSkippedUnlessTakenOutBeforeTheFrameEnds) {
    Log log;
    SceneTree tree;
    ProbeNode* panel = tree.root()->add_child(probe("panel", &log));
    ProbeNode* button = panel->add_child(probe("button", &log));
    ProbeNode* deep = button->add_child(probe("deep", &log));
    ProbeNode* kept = panel->add_child(probe("kept", &log));
    ProbeNode* row = kept->add_child(probe("row", &log));
    ProbeNode* closer = tree.root()->add_child(probe("closer", &log));  // later in the tree: hears events first
    for (ProbeNode* n : {button, deep, kept, row}) {
        n->set_process(true);
        n->set_process_input(true);
        n->set_process_unhandled_input(true);
    }
    closer->set_process_input(true);
    closer->on_input = [&](const InputEvent&) {
        // Queued in the middle of routing: the nodes under the panel listen too, but their turn
        // comes after closer and they must already be skipped.
        panel->queue_free();
        return false;  // the event goes on to the nodes under the panel
    };
    tree.advance(FRAME);  // frame 1

    float slid = 0;
    // One piece of work of each kind, tween, timer, frame wait and deferred call, all owned by
    // nodes under the panel. Of these only the timer of row is to run, because row is taken out in
    // time.
    tree.create_tween(deep).property(&slid, 1.0f, 0.1);
    tree.start_timer(button, 0.0, [&] { log.push_back("timer:button"); });
    tree.after_frames(deep, 1, [&] { log.push_back("wait:deep"); });
    tree.call_deferred(button, [&] { log.push_back("deferred:button"); });
    tree.start_timer(row, 0.0, [&] { log.push_back("timer:row"); });
    log.clear();

    // The frame is run in parts, so that input can be routed and the tree changed before
    // processing.
    tree.begin_frame(tree.frame_time_us() + 16667);  // frame 2
    tree.route_input(InputEvent::make_key(Key::ESCAPE, true));
    EXPECT_EQ(log, Log{"input:closer"});
    EXPECT_TRUE(deep->is_queued_for_deletion());
    ProbeNode* late = panel->add_child(probe("late", &log));  // added under the queued panel
    late->set_process(true);
    // late was never queued itself; being under a queued node is enough.
    EXPECT_TRUE(late->is_queued_for_deletion());
    std::unique_ptr<Node> held = panel->remove_child(kept);  // taken out: no longer freed with the panel
    EXPECT_FALSE(row->is_queued_for_deletion());
    // kept now stands after closer under the root. Input runs backwards through the tree, so row
    // and kept hear the next event before closer does.
    tree.root()->add_child(std::move(held));
    log.clear();
    tree.route_input(InputEvent::make_key(Key::ESCAPE, false));
    EXPECT_EQ(only(log, "input"), (Log{"row", "kept", "closer"}));
    // closer is absent because it never asked for unhandled input.
    EXPECT_EQ(only(log, "unhandled"), (Log{"row", "kept"}));

    log.clear();
    tree.process_frame();
    // Processing comes first, then the timer, and the queued branch goes last. Its children were
    // button and late, so late exits first.
    EXPECT_EQ(log,
              (Log{"process:kept", "process:row", "timer:row", "exit:late", "exit:deep", "exit:button", "exit:panel"}));
    // The tween would have moved this in the frame just run if its owner had not been queued.
    EXPECT_EQ(slid, 0.0f);

    // A draw wait queues a node; a later draw wait of a node under it does not run.
    log.clear();
    // Draw waits run in the order they were added, so this one queues kept before the wait of row
    // has its turn.
    tree.after_draw(nullptr, [&] { kept->queue_free(); });
    tree.after_draw(row, [&] { log.push_back("drawn:row"); });
    tree.finish_draw();
    tree.advance(FRAME);
    // No process lines: both nodes were queued before this frame began.
    EXPECT_EQ(log, (Log{"exit:row", "exit:kept"}));
}

TEST(SceneTree, PauseStopsPausableNodesAndKeepsAlwaysNodesRunning) {
    Log log;
    SceneTree tree;
    ProbeNode* play = tree.root()->add_child(probe("play", &log));
    ProbeNode* curtain = tree.root()->add_child(probe("curtain", &log));
    curtain->set_pause_mode(PauseMode::ALWAYS);
    ProbeNode* inner = curtain->add_child(probe("inner", &log));      // inherits ALWAYS
    ProbeNode* stopped = curtain->add_child(probe("stopped", &log));  // opts back in to pausing
    // A node's own mode wins over what it would inherit, even below an ALWAYS parent.
    stopped->set_pause_mode(PauseMode::PAUSABLE);
    for (ProbeNode* n : {play, curtain, inner, stopped}) n->set_process(true);

    // The frame below still runs; the pause is decided node by node.
    tree.set_paused(true);
    tree.advance(FRAME);
    EXPECT_EQ(only(log, "process"), (Log{"curtain", "inner"}));
    // The answer takes the current pause into account, so it has to be asked before
    // set_paused(false).
    EXPECT_FALSE(play->can_process());
    EXPECT_TRUE(inner->can_process());

    log.clear();
    tree.set_paused(false);
    tree.advance(FRAME);
    EXPECT_EQ(only(log, "process"), (Log{"play", "curtain", "inner", "stopped"}));
}

TEST(SceneTree, DeferredCallsRunAfterTheFramesProcessingAndDieWithTheirOwner) {
    Log log;
    SceneTree tree;
    ProbeNode* a = tree.root()->add_child(probe("a", &log));
    ProbeNode* b = tree.root()->add_child(probe("b", &log));
    ProbeNode* gone = tree.root()->add_child(probe("gone", &log));
    a->set_process(true);
    b->set_process(true);
    // Runs in the first frame only, as it clears itself at the end.
    a->on_process = [&] {
        tree.call_deferred(a, [&] {
            log.push_back("deferred");
            // Queued while the deferred calls are being run, and with no owner to wait for.
            tree.call_deferred(nullptr, [&] { log.push_back("nested"); });  // same flush
        });
        // Made while its owner is still in good order. The owner is queued just afterwards, so
        // whether the call may run is settled when its turn comes.
        tree.call_deferred(gone, [&] { log.push_back("never"); });
        gone->queue_free();
        a->on_process = nullptr;
    };
    log.clear();
    tree.advance(FRAME);
    // process:b before deferred shows that the calls wait for the whole pass; exit:gone at the end
    // shows that queued nodes are freed after the calls.
    EXPECT_EQ(log, (Log{"process:a", "process:b", "deferred", "nested", "exit:gone"}));
}

TEST(SceneTree, FrameWaitsCountFramesAndDrawWaitsRunAfterDrawing) {
    SceneTree tree;
    Node* owner = tree.root()->add_child(std::make_unique<Node>("owner"));
    tree.advance(FRAME);  // frame 1
    int64_t ran_at = 0;
    bool drawn = false;
    // Asked for in frame 1, so three frames on is frame 4.
    tree.after_frames(owner, 3, [&] { ran_at = tree.frame(); });
    // Run in parts, to look at the flag between processing and the end of drawing.
    tree.begin_frame(tree.frame_time_us() + 16667);  // frame 2
    tree.after_draw(owner, [&] { drawn = true; });
    tree.process_frame();
    EXPECT_FALSE(drawn);
    tree.finish_draw();
    EXPECT_TRUE(drawn);
    tree.advance(FRAME);  // 3
    EXPECT_EQ(ran_at, 0);
    tree.advance(FRAME);  // 4
    EXPECT_EQ(ran_at, 4);

    bool orphan_ran = false;
    // Due in the very next frame, but the owner is queued before it. The second advance would show
    // a call that merely came late.
    tree.after_frames(owner, 1, [&] { orphan_ran = true; });
    owner->queue_free();
    tree.advance(FRAME);
    tree.advance(FRAME);
    EXPECT_FALSE(orphan_ran);
}

TEST(SceneTree, ChangesSceneAfterProcessingAndTheLastRequestWins) {
    Log log;
    SceneTree tree;
    EXPECT_EQ(tree.current_scene(), nullptr);
    // Only a request: the scene is put in place at the end of the frame.
    tree.change_scene(probe("boot", &log));
    tree.advance(FRAME);
    ASSERT_NE(tree.current_scene(), nullptr);
    // Weak, because the next change destroys this scene.
    Weak<Node> boot(tree.current_scene());
    EXPECT_EQ(boot->name(), "boot");
    EXPECT_EQ(boot->parent(), tree.root());

    log.clear();
    tree.change_scene(probe("menu", &log));
    // Replaces the request for menu, which never enters the tree: the log below has no line for
    // it.
    tree.change_scene(probe("levels", &log));
    EXPECT_EQ(tree.current_scene(), boot.get());  // still the old one until the frame's flush
    tree.advance(FRAME);
    // The old scene has left before the new one enters.
    EXPECT_EQ(log, (Log{"exit:boot", "enter:levels", "ready:levels"}));
    EXPECT_FALSE(boot);
    EXPECT_EQ(tree.current_scene()->name(), "levels");

    tree.current_scene()->queue_free();
    tree.advance(FRAME);
    // Freeing the scene directly clears the pointer too, so it does not dangle.
    EXPECT_EQ(tree.current_scene(), nullptr);
}

TEST(SceneTree, OneShotTimerFiresOnceAfterItsTimeWhileItsOwnerRuns) {
    SceneTree tree;
    Node* owner = tree.root()->add_child(std::make_unique<Node>("owner"));
    Node* doomed = tree.root()->add_child(std::make_unique<Node>("doomed"));
    std::vector<int64_t> fired;
    int doomed_fired = 0;
    tree.start_timer(owner, 0.25, [&] { fired.push_back(tree.frame()); });
    // If it fired in spite of being cancelled, the -1 would show up in the list.
    TimerHandle cancelled = tree.start_timer(nullptr, 0.1, [&] { fired.push_back(-1); });
    tree.start_timer(doomed, 0.1, [&] { ++doomed_fired; });
    EXPECT_TRUE(tree.cancel_timer(cancelled));
    // The handle no longer names a pending timer, so there is nothing to cancel.
    EXPECT_FALSE(tree.cancel_timer(cancelled));
    // Goes at the end of the first frame, well before its timer is due at 0.1 s.
    doomed->queue_free();

    // 1/60 s frames of 16667 us: 0.25 s has passed at frame 15, not at 14.
    for (int i = 0; i < 14; ++i) tree.advance(FRAME);
    EXPECT_TRUE(fired.empty());
    // Paused frames do not count for a pausable owner.
    tree.set_paused(true);
    for (int i = 0; i < 10; ++i) tree.advance(FRAME);
    EXPECT_TRUE(fired.empty());
    tree.set_paused(false);
    for (int i = 0; i < 30; ++i) tree.advance(FRAME);
    // frame() counts paused frames while the timer does not: 14 running + 10 paused + 1 running is
    // frame 25. The 29 frames after it would have had room for a second 0.25 s, so a repeating
    // timer would show.
    EXPECT_EQ(fired, std::vector<int64_t>{25});
    EXPECT_EQ(doomed_fired, 0);
}

TEST(SceneTree, DueTimersFireEarliestFirstAndCanCancelEachOther) {
    SceneTree tree;
    std::vector<std::string> order;
    TimerHandle late;
    // Started first but due second. All three times lie within the one frame of 16.667 ms run
    // below.
    tree.start_timer(nullptr, 0.010, [&] { order.push_back("b"); });
    tree.start_timer(nullptr, 0.005, [&] {
        order.push_back("a");
        tree.cancel_timer(late);
    });
    // Set after the callback above captured the variable by reference, so the callback finds the
    // finished handle in it.
    late = tree.start_timer(nullptr, 0.012, [&] { order.push_back("never"); });
    EXPECT_TRUE(tree.is_timer_pending(late));
    EXPECT_NEAR(tree.timer_left(late), 0.012, 1e-9);
    tree.advance(FRAME);
    // In the one frame, a fires at 5 ms and cancels late, then b fires at 10 ms; the timer due at
    // 12 ms stays silent.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(tree.is_timer_pending(late));
}

}  // namespace
}  // namespace quenlark::engine
