#pragma once

#include <cstdint>
#include <functional>

namespace quenlark::engine {

/// Monotonic microseconds. In a headless run this is the run's virtual clock, so stamps, timers and
/// frame times agree with each other and a run gives the same result every time.
int64_t now_us();
/// now_us() / 1000.
int64_t now_ms();
/// Monotonic microseconds of the machine, never virtual: what work really took, also in headless runs.
int64_t real_now_us();
/// Wall clock: whole seconds since 1970-01-01 UTC.
int64_t unix_time();
/// Blocks the calling thread for about the given time (real time, also in headless runs).
void sleep_ms(int ms);
void sleep_us(int64_t us);

/// Makes now_us() read `source` instead of the monotonic clock until the returned guard is dropped.
/// The headless application installs its virtual clock through this; one override at a time.
class ClockOverride {
public:
    explicit ClockOverride(std::function<int64_t()> source);
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;
};

}  // namespace quenlark::engine
