/*
 * Shows that frames allocate no memory once the tree has warmed up. 200 spinners process and emit
 * a signal in each frame, while a tween and a timer run and a key event is routed. The allocation
 * count is read before and after 100 such frames.
 */
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "support/allocations.h"

#include <gtest/gtest.h>

#include <memory>

namespace quenlark::engine {
namespace {

class Spinner : public Node {
public:
    Spinner() : Node("spinner") {
        set_process(true);
        set_process_unhandled_input(true);
    }
    float angle = 0;
    Signal<float> turned;

protected:
    void process(double dt) override {
        angle += float(dt);
        turned.emit(angle);
    }
    // Claims the pressed space key by returning true.
    bool unhandled_input(const InputEvent& e) override { return e.pressed && e.key == Key::SPACE; }
};

TEST(SteadyState, FramesOfATreeWithTweensSignalsAndInputAllocateNothing) {
    SceneTree tree;
    float heard = 0;
    for (int i = 0; i < 50; ++i) {
        Node* group = tree.root()->add_child(std::make_unique<Node>("group"));
        // Mixed priorities, here 0 to 2 and -3 to 0 for the spinners, make the processing order
        // differ from plain tree order.
        group->set_process_priority(i % 3);
        for (int j = 0; j < 4; ++j) {
            Spinner* s = group->add_child(std::make_unique<Spinner>());
            s->set_process_priority(-j);
            s->turned.connect(group, [&heard](float a) { heard = a; });
        }
    }
    float value = 0;
    // Each leg lasts 100 s and the timer below 1000 s, so neither ends within the 105 frames,
    // about 1.75 s.
    tree.create_tween(tree.root()).property(&value, 1.0f, 100.0).property(&value, 0.0f, 100.0);
    tree.start_timer(nullptr, 1000.0, [] {});
    const InputEvent space = InputEvent::make_key(Key::SPACE, true);
    for (int i = 0; i < 5; ++i) tree.advance(1.0 / 60);  // first frames build the lists

    const long before = allocations_so_far();
    for (int i = 0; i < 100; ++i) {
        tree.route_input(space);
        tree.advance(1.0 / 60);
    }
    EXPECT_EQ(allocations_so_far() - before, 0);
    // Proof that the tween and the signals did run, so that the zero above means something.
    EXPECT_GT(value, 0.0f);
    EXPECT_GT(heard, 0.0f);
}

}  // namespace
}  // namespace quenlark::engine
