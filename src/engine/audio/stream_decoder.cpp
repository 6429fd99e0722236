#include "engine/audio/stream_decoder.h"

#include <algorithm>
#include <chrono>

#include "engine/audio/stream_voice.h"

namespace quenlark::engine {

StreamDecoder::StreamDecoder(bool threaded) {
    if (threaded) thread_ = std::thread([this] { run(); });
}

StreamDecoder::~StreamDecoder() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
}

void StreamDecoder::add(std::shared_ptr<StreamVoice> voice) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        voices_.push_back(std::move(voice));
        has_news_ = true;
    }
    wake_.notify_one();
}

void StreamDecoder::remove(const StreamVoice* voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(voices_, [voice](const std::shared_ptr<StreamVoice>& v) { return v.get() == voice; });
}

void StreamDecoder::decode_all() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pass_ = voices_;
        has_news_ = false;
    }
    for (const std::shared_ptr<StreamVoice>& voice : pass_) voice->decode_ahead();
    // A voice removed meanwhile may be freed here, on the decoding thread: never on the callback's.
    pass_.clear();
}

void StreamDecoder::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        lock.unlock();
        decode_all();
        lock.lock();
        // With nothing to decode the thread sleeps until a stream starts, instead of waking 200 times a second.
        const auto woken = [this] { return quit_ || has_news_; };
        if (voices_.empty()) {
            wake_.wait(lock, woken);
        } else {
            wake_.wait_for(lock, std::chrono::milliseconds(PERIOD_MS), woken);
        }
    }
}

}  // namespace quenlark::engine
