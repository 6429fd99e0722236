/*
 * Hands item numbers out through one shared atomic counter, so a worker that finishes early takes
 * the next item. The calling thread works as worker 0 beside the threads it starts.
 */
#include "level/task_pool.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace quenlark::level {

size_t worker_count(size_t count, int threads) {
#ifdef __EMSCRIPTEN__
    (void)threads;
    return count > 0 ? 1 : 0;  // built without thread support
#else
    return std::min(count, static_cast<size_t>(std::max(1, threads)));
#endif
}

void parallel_for(size_t count, int threads, const std::function<void(size_t item, size_t worker)>& fn) {
    const size_t workers = worker_count(count, threads);
    std::atomic<size_t> next{0};
    auto work = [&](size_t worker) {
        for (size_t item = next.fetch_add(1); item < count; item = next.fetch_add(1)) fn(item, worker);
    };
    std::vector<std::thread> pool;
    pool.reserve(workers > 0 ? workers - 1 : 0);
    for (size_t w = 1; w < workers; ++w) {
        try {
            pool.emplace_back(work, w);
        } catch (const std::system_error&) {
            break;  // fewer threads than asked; the ones running and the caller share the rest
        }
    }
    // The join must come before the return, because the threads use the counter and fn by
    // reference. If no thread started, this call alone runs all the items.
    work(0);
    for (std::thread& t : pool) t.join();
}

}  // namespace quenlark::level
