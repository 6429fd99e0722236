#pragma once

#include <cstddef>
#include <functional>

namespace quenlark::level {

/// Runs `fn(item, worker)` for every item in [0, count) on up to `threads` threads (the caller's thread
/// included), handing items out in increasing order as workers free up; returns when all are done.
/// `worker` is in [0, workers) and lets each worker keep its own scratch state. The items must be
/// independent: results are the same for any thread count only if each item writes its own slot.
/// Builds without threads (WebAssembly) and a failure to start a thread run the items on the caller.
void parallel_for(size_t count, int threads, const std::function<void(size_t item, size_t worker)>& fn);

/// How many workers `parallel_for` uses at most for this count and thread setting.
size_t worker_count(size_t count, int threads);

}  // namespace quenlark::level
