/*
 * Checks signals whose slots, receivers or owners come and go, also in the middle of an emission.
 * A connection ends when its receiver node dies, when it is disconnected through its handle, or
 * when the scope that holds it closes. What ends takes effect at once, while a slot added during
 * an emission waits for the next one.
 */
#include "engine/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenlark::engine {
namespace {

TEST(Signal, CallsSlotsInConnectionOrderWithArguments) {
    Signal<int, const std::string&> changed;
    std::vector<std::string> got;
    Node a("a");
    changed.connect(&a, [&](int n, const std::string& key) { got.push_back(key + ":a" + std::to_string(n)); });
    // A slot without a receiver shares one order with those that have one.
    changed.connect([&](int n, const std::string& key) { got.push_back(key + ":b" + std::to_string(n)); });
    changed.emit(3, "vsync");
    EXPECT_EQ(got, (std::vector<std::string>{"vsync:a3", "vsync:b3"}));
}

TEST(Signal, AReceiverFreedBeforeEmissionIsNotCalled) {
    Signal<> pressed;
    int calls = 0;
    auto receiver = std::make_unique<Node>("hud");
    Connection c = pressed.connect(receiver.get(), [&] { ++calls; });
    EXPECT_TRUE(pressed.has_receivers());
    EXPECT_TRUE(c.is_connected());
    // Nobody disconnects: the death of the node is enough to end the connection.
    receiver.reset();
    EXPECT_FALSE(pressed.has_receivers());
    EXPECT_FALSE(c.is_connected());
    pressed.emit();
    EXPECT_EQ(calls, 0);
}

TEST(Signal, ConnectionsMadeOrEndedDuringEmissionTakeEffectSafely) {
    Signal<> s;
    std::vector<std::string> got;
    // Declared ahead of the first slot, which captures it by reference; it is filled in below,
    // before the first emission.
    Connection second;
    auto killer = std::make_unique<Node>("killer");
    auto victim = std::make_unique<Node>("victim");
    s.connect([&] {
        got.push_back("first");
        second.disconnect();                        // not called later in this emission
        s.connect([&] { got.push_back("late"); });  // first runs at the next emission
    });
    second = s.connect([&] { got.push_back("second"); });
    s.connect(killer.get(), [&] { victim.reset(); });  // receiver freed mid-emission
    s.connect(victim.get(), [&] { got.push_back("victim"); });
    s.emit();
    // second was cut and victim freed before their turns came.
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
    got.clear();
    s.emit();
    // The first slot connects one more late in this emission as well, but that one waits again, so
    // a single late is heard.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "late"}));
}

TEST(Signal, ScopedConnectionEndsWithItsScopeAndOutlivesItsSignalSafely) {
    auto s = std::make_unique<Signal<int>>();
    int sum = 0;
    {
        ScopedConnection scoped = s->connect([&](int v) { sum += v; });
        s->emit(2);
    }
    s->emit(5);
    // The 5 is not added, as the slot ended with the scope.
    EXPECT_EQ(sum, 2);
    EXPECT_FALSE(s->has_receivers());

    ScopedConnection outliving = s->connect([&](int v) { sum += v; });
    // Now the signal dies first, and the scoped connection later ends with nothing left to
    // disconnect from.
    s.reset();
    EXPECT_FALSE(outliving.is_connected());
}

TEST(Signal, ASlotMayDestroyTheObjectThatOwnsTheSignal) {
    struct Owner {
        Signal<> done;
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    // Destroys the signal that is calling this slot, so emit may not touch its own members once
    // the slot has returned.
    owner->done.connect([&] { owner.reset(); });
    owner->done.connect([&] { ++after; });  // the emission finishes on the kept slot list
    owner->done.emit();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace quenlark::engine
