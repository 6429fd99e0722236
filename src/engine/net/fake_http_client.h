#pragma once

#include "engine/net/http_client.h"

#include <deque>

namespace quenlark::engine {

/// A client for tests: requests wait until the test answers them, and completions still run only
/// from poll(), as the real client's do.
class FakeHttpClient final : public HttpClient {
public:
    struct Pending {
        HttpRequestId id = 0;
        HttpRequest request;
        Done done;
    };

    HttpRequestId post(HttpRequest request, Done done) override;
    bool cancel(HttpRequestId id) override;
    void poll() override;
    size_t in_flight() const override { return pending_.size() + answered_.size(); }

    /// Requests not yet answered, oldest first.
    const std::deque<Pending>& pending() const { return pending_; }
    /// Every request ever posted, oldest first.
    const std::vector<HttpRequest>& sent() const { return sent_; }
    /// Answers the oldest pending request; its completion runs at the next poll(). False when none.
    bool answer(int status, std::string body, std::string error = "");
    bool answer(const HttpResponse& response);
    /// Answers the pending request at that index (0 is the oldest), so answers can come out of order.
    bool answer_at(size_t index, int status, std::string body);

private:
    std::deque<Pending> pending_;
    std::deque<std::pair<Pending, HttpResponse>> answered_;
    std::vector<HttpRequest> sent_;
    HttpRequestId next_id_ = 1;
};

}  // namespace quenlark::engine
