/*
 * Checks the easing curves and the tweens that a SceneTree runs. A tween is created for a node,
 * filled with steps through its TweenRef, and moves only when the tree is advanced, which the
 * fixture does in frames of 0.05 seconds. Properties are written through pointers to the test's
 * local variables, so no frame may run once the test body has returned.
 */
#include "engine/scene_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenlark::engine {
namespace {

TEST(Ease, CurveValuesIncludingBackOutOvershoot) {
    struct Case {
        Curve curve;
        double t;
        double value;
    };
    // Times outside 0 to 1 are clamped: QUAD_IN at -1 gives 0 and CUBIC_IN at 2 gives 1. CUBIC_OUT
    // at 0.2 is 1 - 0.8^3 = 0.488. BACK_OUT passes 1 on its way, with about 1.088 at 0.5, so
    // callers must expect values beyond the target.
    const Case cases[] = {
        {Curve::LINEAR, 0.25, 0.25},        {Curve::QUAD_IN, 0.5, 0.25},       {Curve::QUAD_OUT, 0.5, 0.75},
        {Curve::CUBIC_IN, 0.5, 0.125},      {Curve::CUBIC_OUT, 0.5, 0.875},    {Curve::CUBIC_OUT, 0.2, 0.488},
        {Curve::BACK_OUT, 0.2, 0.70580224}, {Curve::BACK_OUT, 0.5, 1.0876975}, {Curve::BACK_OUT, 0.0, 0.0},
        {Curve::BACK_OUT, 1.0, 1.0},        {Curve::QUAD_IN, -1.0, 0.0},       {Curve::CUBIC_IN, 2.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.curve) << " at " << c.t);
        EXPECT_NEAR(ease(c.curve, c.t), c.value, 1e-9);
    }
    // Every curve starts at exactly 0 and ends at exactly 1.
    for (Curve curve :
         {Curve::LINEAR, Curve::QUAD_IN, Curve::QUAD_OUT, Curve::CUBIC_IN, Curve::CUBIC_OUT, Curve::BACK_OUT}) {
        // Compared exactly and not within a tolerance, because the tests below expect a finished
        // property to equal its target.
        EXPECT_EQ(ease(curve, 0.0), 0.0);
        EXPECT_EQ(ease(curve, 1.0), 1.0);
    }
}

class TweenTest : public testing::Test {
protected:
    void frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) tree.advance(dt);
    }
    SceneTree tree;
    // Must stay below tree: members are initialised in the order of their declaration, and this
    // one uses the tree. The tree takes over the node, so owner is a plain pointer.
    Node* owner = tree.root()->add_child(std::make_unique<Node>("owner"));
};

TEST_F(TweenTest, StepsRunInSequenceParallelPartsTogetherAndLeftoverTimeCarriesOver) {
    float alpha = 0.0f;
    Vec2 pos{10, 0};
    std::vector<double> progress;
    std::vector<std::string> events;
    TweenRef t = tree.create_tween(owner);
    t.property(&alpha, 1.0f, 0.2);
    // Joins the step of alpha, which lasts as long as its longest part, 0.2. The interval then
    // runs from 0.2 to 0.3 and the method from 0.3 to 0.5, with each callback at the end of the
    // step before it.
    t.parallel().property(&pos, Vec2{20, 0}, 0.1, Curve::QUAD_OUT);
    t.callback([&] { events.push_back("covered"); });
    t.interval(0.1);
    t.method([&](double v) { progress.push_back(v); }, 0.0, 1.0, 0.2, Curve::CUBIC_OUT);
    t.callback([&] { events.push_back("end"); });

    frames(1);  // 0.05
    EXPECT_FLOAT_EQ(alpha, 0.25f);
    // 0.05 of 0.1 is half the time, where quad out gives 0.75: 10 + 0.75 * 10 = 17.5.
    EXPECT_FLOAT_EQ(pos.x, 17.5f);  // quad out at 0.5
    frames(2);                      // 0.15: the shorter parallel part ended exactly on its target
    EXPECT_EQ(pos, (Vec2{20, 0}));
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    EXPECT_TRUE(events.empty());
    frames(1);  // 0.20: first step done, callback runs at once
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"covered"});
    frames(3);  // 0.35: interval ended at 0.30 (the method got its start value), 0.05 of 0.2 since
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0], 0.0);
    // 0.05 of 0.2 is a quarter of the method's time.
    EXPECT_NEAR(progress[1], ease(Curve::CUBIC_OUT, 0.25), 1e-12);
    EXPECT_TRUE(t.is_running());
    frames(3);  // 0.50
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"covered", "end"}));
    EXPECT_FALSE(t.is_running());
    t.property(&alpha, 0.0f, 1.0);  // a finished tween takes no more work
    frames(2);
    EXPECT_EQ(alpha, 1.0f);
}

TEST_F(TweenTest, SetParallelRunsEverythingTogetherUntilChain) {
    float a = 0, b = 0, c = 0;
    TweenRef t = tree.create_tween(owner);
    // a and b share the first step, which ends with the longer one at 0.2. chain() puts c in a
    // step of its own after both.
    t.set_parallel().property(&a, 1.0f, 0.1).property(&b, 1.0f, 0.2).chain().property(&c, 1.0f, 0.1);
    frames(2);  // 0.1
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(c, 0.0f);
    frames(2);  // 0.2: b ends; c starts
    EXPECT_EQ(b, 1.0f);
    // The step ended exactly at 0.2 and left no time over, so c has started but not moved.
    EXPECT_EQ(c, 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST_F(TweenTest, KilledTweensAndTweensOfFreedNodesStopWhereTheyAre) {
    float killed = 0, orphaned = 0;
    TweenRef k = tree.create_tween(owner);
    k.property(&killed, 1.0f, 0.2);
    Node* doomed = tree.root()->add_child(std::make_unique<Node>("doomed"));
    TweenRef o = tree.create_tween(doomed);
    o.property(&orphaned, 1.0f, 0.2);
    frames(1);
    k.kill();
    doomed->queue_free();
    frames(3);  // a node queued for freeing runs no more tweens
    // Both ran for one frame, 0.05 of 0.2, and keep that value: stopping neither jumps to the
    // target nor goes back to the start.
    EXPECT_FLOAT_EQ(killed, 0.25f);
    EXPECT_FALSE(k.is_running());
    EXPECT_FLOAT_EQ(orphaned, 0.25f);
    EXPECT_FALSE(o.is_running());
}

TEST_F(TweenTest, PausedTreeHoldsTweensUnlessTheyRunWhilePaused) {
    float held = 0, running = 0;
    tree.create_tween(owner).property(&held, 1.0f, 0.2);
    // set_run_while_paused applies to this tween alone; the other one on the same node is held.
    tree.create_tween(owner).set_run_while_paused().property(&running, 1.0f, 0.2);
    tree.set_paused(true);
    frames(2);
    EXPECT_EQ(held, 0.0f);
    EXPECT_FLOAT_EQ(running, 0.5f);
}

TEST_F(TweenTest, PropertyStartsFromTheValueWhenItsStepStarts) {
    float x = 0;
    TweenRef t = tree.create_tween(owner);
    t.interval(0.1).property(&x, 10.0f, 0.1);
    frames(1);
    x = 4.0f;   // moved by someone else before the step starts
    frames(2);  // 0.15: half way from 4 to 10
    // The start is read when the step begins, at 0.1: 4 + 0.5 * (10 - 4) = 7. A start of 0, read
    // when the tween was built, would give 5.
    EXPECT_FLOAT_EQ(x, 7.0f);
}

}  // namespace
}  // namespace quenlark::engine
