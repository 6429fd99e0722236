/*
 * Serves now_us() and now_ms() from one replaceable source, while real_now_us(), unix_time() and
 * the sleeps bypass it.
 */
#include "engine/clock.h"

#include "base/assert.h"

#include <chrono>
#include <thread>

namespace quenlark::engine {
namespace {

// Built on first use, so it is ready even for callers that run during static initialization.
std::function<int64_t()>& override_source() {
    static std::function<int64_t()> source;
    return source;
}

int64_t monotonic_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t now_us() {
    const auto& source = override_source();
    return source ? source() : monotonic_us();
}

int64_t now_ms() { return now_us() / 1000; }

int64_t real_now_us() { return monotonic_us(); }

int64_t unix_time() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void sleep_ms(int ms) { sleep_us(int64_t(ms) * 1000); }

void sleep_us(int64_t us) {
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

ClockOverride::ClockOverride(std::function<int64_t()> source) {
    // Overrides do not nest: the destructor clears the source and does not bring back an earlier
    // one.
    QL_ASSERT(!override_source());
    override_source() = std::move(source);
}

ClockOverride::~ClockOverride() { override_source() = nullptr; }

}  // namespace quenlark::engine
