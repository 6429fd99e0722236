// The scene tree's per-frame cost: processing a tree of nodes in priority and tree order, rebuilding
// the processing order after a change, signal emission and running tweens.

#include "engine/scene_tree.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quenlark::engine;

// A leaf that asks for processing on construction and does one addition per frame, so the measured
// time is mostly the tree's own work.
class Counter : public Node {
public:
    Counter() : Node("counter") { set_process(true); }
    double total = 0;

protected:
    void process(double dt) override { total += dt; }
};

// A tree shaped like a scene: groups of leaves, some groups deeper.
void build(SceneTree& tree, int nodes) {
    // Counts leaves only; the groups come on top. For 1000 it makes 62 groups of 16 and a last one
    // of 8.
    int made = 0;
    while (made < nodes) {
        Node* group = tree.root()->add_child(std::make_unique<Node>("group"));
        // Groups start at multiples of 16, so the priorities run 0, 2, 4, 6, 1, 3, 5 and repeat,
        // which keeps priority order different from tree order.
        group->set_process_priority(made % 7);
        for (int i = 0; i < 16 && made < nodes; ++i, ++made) group->add_child(std::make_unique<Counter>());
    }
}

void BM_ProcessFrame(benchmark::State& state) {
    SceneTree tree;
    build(tree, int(state.range(0)));
    // One frame before timing keeps first-frame work out of the figure.
    tree.advance(1.0 / 60);
    for (auto _ : state) tree.advance(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProcessFrame)->Arg(1000)->Arg(10000);

void BM_FrameAfterTreeChange(benchmark::State& state) {
    SceneTree tree;
    build(tree, int(state.range(0)));
    Node* moving = tree.root()->child(0);
    bool to_end = true;
    // The same group goes to the end and back to the front by turns, so every iteration really
    // changes the order.
    for (auto _ : state) {
        tree.root()->move_child(moving, to_end ? tree.root()->child_count() - 1 : 0);  // forces a rebuild
        to_end = !to_end;
        tree.advance(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameAfterTreeChange)->Arg(1000)->Arg(10000);

void BM_SignalEmit(benchmark::State& state) {
    Signal<int> s;
    // Held by unique_ptr so that the node addresses given to connect stay valid while the vector
    // grows.
    std::vector<std::unique_ptr<Node>> receivers;
    int sum = 0;
    for (int i = 0; i < state.range(0); ++i) {
        receivers.push_back(std::make_unique<Node>("r"));
        s.connect(receivers.back().get(), [&sum](int v) { sum += v; });
    }
    for (auto _ : state) s.emit(1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(16);

void BM_Tweens(benchmark::State& state) {
    SceneTree tree;
    Node* owner = tree.root()->add_child(std::make_unique<Node>("owner"));
    // Sized once and never resized, because the tweens keep pointers to its elements.
    std::vector<float> values(size_t(state.range(0)));
    // With a duration of 1e6 and steps of 1/60, a tween needs 60 million frames to finish, so all
    // of them stay active while timed.
    for (float& v : values) tree.create_tween(owner).property(&v, 1.0f, 1e6, Curve::BACK_OUT);
    for (auto _ : state) tree.advance(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Tweens)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
