#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "support/allocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation of this test program, so a test can show that a stretch of frames in the
// steady state allocates nothing.
namespace {
std::atomic<long> g_allocations{0};
}
long allocations_so_far() { return g_allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
    bool unhandled_input(const InputEvent& e) override { return e.pressed && e.key == Key::SPACE; }
};

TEST(SteadyState, FramesOfATreeWithTweensSignalsAndInputAllocateNothing) {
    SceneTree tree;
    float heard = 0;
    for (int i = 0; i < 50; ++i) {
        Node* group = tree.root()->add_child(std::make_unique<Node>("group"));
        group->set_process_priority(i % 3);
        for (int j = 0; j < 4; ++j) {
            Spinner* s = group->add_child(std::make_unique<Spinner>());
            s->set_process_priority(-j);
            s->turned.connect(group, [&heard](float a) { heard = a; });
        }
    }
    float value = 0;
    tree.create_tween(tree.root()).property(&value, 1.0f, 100.0).property(&value, 0.0f, 100.0);
    tree.start_timer(nullptr, 1000.0, [] {});
    const InputEvent space = InputEvent::make_key(Key::SPACE, true);
    for (int i = 0; i < 5; ++i) tree.advance(1.0 / 60);  // first frames build the lists

    const long before = g_allocations.load();
    for (int i = 0; i < 100; ++i) {
        tree.route_input(space);
        tree.advance(1.0 / 60);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(value, 0.0f);
    EXPECT_GT(heard, 0.0f);
}

}  // namespace
}  // namespace quenlark::engine
