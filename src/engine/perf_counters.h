#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {

/// Counts the live objects of one kind: a member of the kind's class, zero-sized with
/// [[no_unique_address]], that counts itself in and out with its owner (copies included).
template <class Tag>
class LiveCount {
public:
    LiveCount() noexcept { n_.fetch_add(1, std::memory_order_relaxed); }
    LiveCount(const LiveCount&) noexcept : LiveCount() {}
    LiveCount& operator=(const LiveCount&) noexcept { return *this; }
    ~LiveCount() { n_.fetch_sub(1, std::memory_order_relaxed); }
    static int64_t count() noexcept { return n_.load(std::memory_order_relaxed); }

private:
    // Textures may die on a loader thread, so the count is atomic.
    static inline std::atomic<int64_t> n_{0};
};

/// The engine's live objects of the kinds that hold memory.
struct LiveObjects {
    int64_t nodes = 0;
    int64_t textures = 0;
    int64_t materials = 0;
    int64_t total() const { return nodes + textures + materials; }
};
LiveObjects live_objects();

/// Bytes of the heap in use (the process's static memory); 0 where the C library does not say.
int64_t heap_in_use_bytes();
/// The operating system's name and release, "Linux 6.1.0".
std::string os_name();
/// The machine's model name as the firmware gives it, else its processor architecture.
std::string device_model();

/// Named performance monitors: values read on demand by whoever shows or records them. One registry
/// per process, used on the main thread.
class Monitors {
public:
    Monitors() = delete;

    /// False (and nothing changes) when the name is taken or the reader is empty.
    static bool add(std::string_view name, std::function<double()> read);
    /// False when there was no such monitor.
    static bool remove(std::string_view name);
    static bool has(std::string_view name);
    /// The monitor's current value; nothing for an unknown name.
    static std::optional<double> value(std::string_view name);
    /// The registered names in the order they were added.
    static std::vector<std::string> names();
};

}  // namespace quenlark::engine
