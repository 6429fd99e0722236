#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quenlark::engine {

class StreamVoice;

/// Keeps every playing stream decoded ahead of the mix.
///
/// Streams decode on a thread of their own, not in the callback and not in the game's frame: Vorbis
/// decoding and seeking take milliseconds now and then, which the callback cannot afford, and a
/// game frame can stall for longer than any sensible ring (a level load), which would starve the
/// music. The thread wakes every few milliseconds and tops up each voice's lock-free ring. For a
/// device that is not real-time the same work runs, unthreaded, right before each mix, so virtual
/// runs are exact and repeatable.
///
/// The voice list is guarded by a mutex that only the game's thread and the decode thread take,
/// briefly; the decode thread copies the list and decodes outside the lock.
class StreamDecoder {
public:
    /// Milliseconds between two passes of the decode thread.
    static constexpr int PERIOD_MS = 5;

    explicit StreamDecoder(bool threaded);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    bool is_threaded() const { return thread_.joinable(); }
    /// Starts decoding a voice (and wakes the thread, so a new playback primes at once).
    void add(std::shared_ptr<StreamVoice> voice);
    /// Stops decoding a voice; the decoder may finish a pass over it already begun.
    void remove(const StreamVoice* voice);
    /// One pass over every voice; the thread's loop, or the caller's for an unthreaded decoder.
    void decode_all();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<StreamVoice>> voices_;  // guarded by mutex_
    bool has_news_ = false;                             // guarded by mutex_
    bool quit_ = false;                                 // guarded by mutex_
    std::vector<std::shared_ptr<StreamVoice>> pass_;    // the pass's copy; one decoding caller at a time
    std::thread thread_;
};

}  // namespace quenlark::engine
