/*
 * Drives a collector through a real scene tree and checks what it queues, holds and stamps. Events
 * go in through route_input and become stamped press and release entries; take_tick or
 * drain_to_hold later turns these into the held state the simulation sees. The clock is moved by
 * hand, so stamps come out as exact numbers. A frame has to run before there is a poll to measure
 * from, which is why the fixture runs one during setup.
 */
#include "play/input_collector.h"

#include "engine/canvas/viewport.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlark::play {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::MouseButton;
using engine::Vec2;

/// A collector as the only scene of a tree of its own, with the default jump keys, on a clock the test
/// moves.
class Collector : public ::testing::Test {
protected:
    // Also called by the script test before each case: it swaps in a new collector, so no queue or
    // hold leaks from one case to the next. The clock is not reset and simply runs on.
    void SetUp() override {
        tree_.actions().add_binding("jump", engine::Binding::of_key(Key::SPACE));
        tree_.actions().add_binding("jump", engine::Binding::of_key(Key::UP));
        auto c = std::make_unique<InputCollector>();
        // The tree takes ownership below, so this plain pointer is good only until the next
        // change_scene; SetUp renews it each time.
        c_ = c.get();
        c_->now_us = [this] { return now_; };
        tree_.start_clock(now_);
        tree_.change_scene(std::move(c));
        frame();
    }
    // Moves the clock by 16 ms and then polls, so afterwards now_ is exactly the time of the last
    // poll.
    void frame() {
        now_ += 16'000;
        tree_.begin_frame(now_);
        tree_.process_frame();
    }
    bool deliver(InputEvent e) {
        // A stamp of 0 means "now", so an event without a stamp of its own lands on the last poll
        // and keeps that time. A test that needs another time sets the stamp first.
        if (e.stamp_us == 0) e.stamp_us = now_;
        return tree_.route_input(e);
    }
    std::vector<bool> queued() const {
        std::vector<bool> out;
        for (const InputCollector::Entry& e : c_->queue) out.push_back(e.pressed);
        return out;
    }

    engine::SceneTree tree_;
    InputCollector* c_ = nullptr;
    int64_t now_ = 1'000'000;
};

/// One step of an input script.
struct Step {
    enum Op { TOUCH, MOUSE, KEY, ECHO, RESTART, REQUIRE_RELEASE, FRAME } op;
    bool down = false;
    int index = 0;  ///< touch index, or 1 for the right mouse button, or 1 for the second jump key
    Vec2 at{640, 600};
    bool emulated = false;
};

TEST_F(Collector, ScriptsOfPressesAndReleases) {
    const engine::Rect2 pause_button{1180, 10, 96, 96};
    const Vec2 on_button{1200, 40};
    struct Case {
        const char* name;
        bool hold_through_restart;
        std::vector<Step> steps;
        std::vector<bool> queue;  ///< pressed flags after the script
        bool held;
        bool need_release;
        // The hold as far as ticks have used it up. No script step takes a tick, so a queued press
        // leaves this false even while held is true; only the restart that carries the hold over
        // sets it.
        bool sim_held;
    };
    const Case cases[] = {
        {"a finger held through a restart starts the attempt held",
         true,
         {{Step::TOUCH, true}, {Step::RESTART}},
         {},
         true,
         false,
         true},
        {"without it the finger must lift, silently, before the next press",
         false,
         {{Step::TOUCH, true}, {Step::RESTART}, {Step::TOUCH, false}, {Step::TOUCH, true}},
         {true},
         true,
         false,
         false},
        {"a finger kept down through pause and resume is no press; lifting it queues nothing",
         true,
         {{Step::TOUCH, true},
          {Step::REQUIRE_RELEASE},
          {Step::FRAME},
          {Step::REQUIRE_RELEASE},
          {Step::TOUCH, false},
          {Step::TOUCH, true}},
         {true},
         true,
         false,
         false},
        {"a second finger is another press; lifting one of two is no release",
         true,
         {{Step::TOUCH, true, 0}, {Step::TOUCH, true, 1}, {Step::TOUCH, false, 0}, {Step::TOUCH, false, 1}},
         {true, true, false},
         false,
         false,
         false},
        {"a press on the pause button is none; a finger lifted over it still releases",
         true,
         {{Step::TOUCH, true, 0, on_button}, {Step::TOUCH, true, 1}, {Step::TOUCH, false, 1, on_button}},
         {true, false},
         false,
         false,
         false},
        {"a touch that starts on the button and ends off it makes nothing",
         true,
         {{Step::TOUCH, true, 0, on_button}, {Step::TOUCH, false, 0}},
         {},
         false,
         false,
         false},
        {"the right button and key repeats make nothing",
         true,
         {{Step::MOUSE, true, 1}, {Step::MOUSE, false, 1}, {Step::ECHO, true}},
         {},
         false,
         false,
         false},
        {"the left button presses and releases; on the button it does not",
         true,
         {{Step::MOUSE, true}, {Step::MOUSE, false}, {Step::MOUSE, true, 0, on_button}, {Step::MOUSE, false}},
         {true, false},
         false,
         false,
         false},
        {"with two jump keys, releasing either releases",
         true,
         {{Step::KEY, true, 0}, {Step::KEY, true, 1}, {Step::KEY, false, 0}, {Step::KEY, false, 1}},
         {true, true, false},
         false,
         false,
         false},
        {"events made up from another device count for nothing",
         true,
         {{Step::MOUSE, true, 0, {640, 600}, true},
          {Step::MOUSE, false, 0, {640, 600}, true},
          {Step::TOUCH, true, 0, {640, 600}, true}},
         {},
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The rectangle spans x 1180 to 1276 and y 10 to 106, so on_button (1200, 40) is inside
        // and the steps' default point (640, 600) is outside.
        c_->exclude = {pause_button};
        c_->hold_through_restart = c.hold_through_restart;
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Step::TOUCH: deliver(InputEvent::make_touch(s.index, s.down, s.at, s.emulated)); break;
                case Step::MOUSE:
                    deliver(InputEvent::make_mouse_button(s.index == 1 ? MouseButton::RIGHT : MouseButton::LEFT, s.down,
                                                          s.at, s.emulated));
                    break;
                case Step::KEY: deliver(InputEvent::make_key(s.index == 1 ? Key::UP : Key::SPACE, s.down)); break;
                // A repeat is a key press with the echo flag set; the step's own down and index
                // are not read.
                case Step::ECHO: deliver(InputEvent::make_key(Key::SPACE, true, {}, true)); break;
                case Step::RESTART: c_->restart_hold(); break;
                case Step::REQUIRE_RELEASE: c_->require_release(); break;
                case Step::FRAME: frame(); break;
            }
        }
        EXPECT_EQ(queued(), c.queue);
        EXPECT_EQ(c_->held, c.held);
        EXPECT_EQ(c_->need_release, c.need_release);
        EXPECT_EQ(c_->sim_held, c.sim_held);
    }
}

// The result of route_input tells whether the collector took the event. A press on an excluded
// rectangle is passed on so that the button can have it, but the release at the same spot is
// taken, since a finger lifted there may have been holding the jump.
TEST_F(Collector, WhatItTakesAndWhatItLeavesForOthers) {
    c_->exclude = {{1180, 10, 96, 96}};
    EXPECT_FALSE(deliver(InputEvent::make_touch(0, true, {1200, 40})));  // the button's own
    EXPECT_TRUE(deliver(InputEvent::make_touch(0, false, {1200, 40})));
    EXPECT_FALSE(deliver(InputEvent::make_mouse_button(MouseButton::RIGHT, true, {10, 10})));
    EXPECT_TRUE(deliver(InputEvent::make_mouse_button(MouseButton::LEFT, true, {10, 10})));
    EXPECT_TRUE(deliver(InputEvent::make_key(Key::SPACE, true)));
    EXPECT_FALSE(deliver(InputEvent::make_key(Key::A, true)));
}

// Both points are needed. Without the conversion, (2000, 100) would miss the rectangle and queue a
// press, while (1000, 50) would fall inside it and be dropped.
TEST_F(Collector, ExcludedRectanglesAreInCanvasUnitsAndPointersInWindowUnits) {
    engine::Viewport vp;
    vp.window_width = 2560;  // a window twice the base size: window point (2000, 100) is canvas (1000, 50)
    vp.window_height = 1440;
    tree_.set_viewport(&vp);
    c_->exclude = {{950, 0, 100, 100}};
    deliver(InputEvent::make_touch(0, true, {2000, 100}));
    EXPECT_TRUE(c_->queue.empty());
    deliver(InputEvent::make_touch(0, true, {1000, 50}));  // canvas (500, 25): outside
    EXPECT_EQ(queued(), std::vector<bool>{true});
    // The tree is a fixture member and outlives the local viewport, so the pointer must be cleared
    // before the test returns.
    tree_.set_viewport(nullptr);
}

TEST_F(Collector, AStampLiesHalfwayBetweenTheLastPollAndTheDelivery) {
    // No poll yet: the delivery itself.
    engine::SceneTree fresh;
    fresh.actions().add_binding("jump", engine::Binding::of_key(Key::SPACE));
    auto owned = std::make_unique<InputCollector>();
    InputCollector* early = owned.get();
    fresh.change_scene(std::move(owned));
    fresh.advance(0.0);  // enters after the frame's processing: no poll yet
    InputEvent e = InputEvent::make_key(Key::SPACE, true);
    e.stamp_us = 5'000;
    fresh.route_input(e);
    ASSERT_EQ(early->queue.size(), 1u);
    EXPECT_EQ(early->queue[0].stamp_us, 5'000);

    // A delivery stamped before the poll (an event the platform held back): the delivery.
    const int64_t poll = now_;
    // The midpoint would be poll - 1500, later than the delivery itself; the expected stamp shows
    // that the delivery wins when it comes before the poll.
    InputEvent late = InputEvent::make_key(Key::SPACE, true);
    late.stamp_us = poll - 3'000;
    deliver(late);
    ASSERT_EQ(c_->queue.size(), 1u);
    EXPECT_EQ(c_->queue[0].stamp_us, poll - 3'000);
    // After the poll: the whole-number midpoint.
    deliver(InputEvent::make_key(Key::SPACE, false));
    // The release lets the key up before the next press; clearing then drops both entries, so the
    // one left to check is the new press.
    c_->queue.clear();
    InputEvent mid = InputEvent::make_key(Key::SPACE, true);
    // The odd microsecond pins the rounding: half of 6001 is 3000 after the fraction is dropped.
    mid.stamp_us = poll + 6'001;
    deliver(mid);
    ASSERT_EQ(c_->queue.size(), 1u);
    EXPECT_EQ(c_->queue[0].stamp_us, poll + 3'000);
}

TEST_F(Collector, ATickTakesWhatFallsInItAndDrainingOnlySetsTheHold) {
    // Ticks of 1000 µs from 0: a press and a release in tick 3, another press in tick 5.
    const auto tick_of = [](int64_t us) { return (us + 999) / 1000; };
    c_->queue = {{2'500, true}, {2'900, false}, {4'200, true}};
    EXPECT_EQ(c_->take_tick(2, tick_of), (sim::TickInput{false, false}));
    // The first flag is the hold at the end of the tick, the second says whether a press fell in
    // it. A press and release within one tick thus still count as a press, though nothing is held
    // afterwards.
    EXPECT_EQ(c_->take_tick(3, tick_of), (sim::TickInput{false, true}));
    // Tick 6 also takes the entry of tick 5, which no call asked for: entries of skipped ticks are
    // picked up late, not lost.
    EXPECT_EQ(c_->take_tick(6, tick_of), (sim::TickInput{true, true}));
    EXPECT_TRUE(c_->queue.empty());

    c_->queue = {{100, true}, {200, false}, {300, true}};
    c_->drain_to_hold();
    EXPECT_TRUE(c_->queue.empty());
    EXPECT_TRUE(c_->sim_held);
    // All three entries belonged to tick 1, yet it now reports no press: draining keeps only the
    // last state, held, and discards the presses.
    EXPECT_EQ(c_->take_tick(1, tick_of), (sim::TickInput{true, false}));
}

}  // namespace
}  // namespace quenlark::play
