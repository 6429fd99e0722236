#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace quenlark::engine {

/// A fixed-capacity queue for one producer thread and one consumer thread, without locks or
/// allocation: what the game's thread and the audio callback talk through.
template <class T, size_t CAPACITY>
class SpscQueue {
    static_assert(CAPACITY >= 2 && (CAPACITY & (CAPACITY - 1)) == 0, "capacity must be a power of two");

public:
    /// Producer side; false when full.
    bool push(const T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == CAPACITY) return false;
        items_[tail & (CAPACITY - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    /// Consumer side; false when empty.
    bool pop(T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head & (CAPACITY - 1)];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, CAPACITY> items_{};
    alignas(64) std::atomic<size_t> head_{0};  // next to pop; written by the consumer
    alignas(64) std::atomic<size_t> tail_{0};  // next to push; written by the producer
};

}  // namespace quenlark::engine
