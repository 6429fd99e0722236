/*
 * Stands in for a network client by holding requests until they are answered by hand. A request
 * moves from the pending queue to the answered queue through answer() or answer_at(), and poll()
 * then runs its completion; cancel() can remove it from either queue.
 */
#include "engine/net/fake_http_client.h"

#include <algorithm>

namespace quenlark::engine {

HttpRequestId FakeHttpClient::post(HttpRequest request, Done done) {
    const HttpRequestId id = next_id_++;
    // Copied before the move below, so the log keeps the request even after it is answered or
    // cancelled.
    sent_.push_back(request);
    pending_.push_back(Pending{id, std::move(request), std::move(done)});
    return id;
}

// An answered request can still be cancelled until poll() takes it off the queue, even by an
// earlier completion of the same poll().
bool FakeHttpClient::cancel(HttpRequestId id) {
    const auto pending = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    if (pending != pending_.end()) {
        pending_.erase(pending);
        return true;
    }
    const auto answered =
        std::find_if(answered_.begin(), answered_.end(), [id](const auto& a) { return a.first.id == id; });
    if (answered == answered_.end()) return false;
    answered_.erase(answered);
    return true;
}

bool FakeHttpClient::answer(int status, std::string body, std::string error) {
    return answer(HttpResponse{status, std::move(body), std::move(error)});
}

bool FakeHttpClient::answer(const HttpResponse& response) {
    if (pending_.empty()) return false;
    answered_.emplace_back(std::move(pending_.front()), response);
    pending_.pop_front();
    return true;
}

bool FakeHttpClient::answer_at(size_t index, int status, std::string body) {
    if (index >= pending_.size()) return false;
    answered_.emplace_back(std::move(pending_[index]), HttpResponse{status, std::move(body), ""});
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void FakeHttpClient::poll() {
    // A completion may post or cancel: run the ones answered so far, each taken off the list first.
    size_t n = answered_.size();
    // The count bounds the loop, so completions that keep posting and answering can't hold it
    // forever. The emptiness check is needed because a completion may cancel answers that were
    // counted.
    while (n-- > 0 && !answered_.empty()) {
        auto [p, response] = std::move(answered_.front());
        answered_.pop_front();
        if (p.done) p.done(response);
    }
}

}  // namespace quenlark::engine
