#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenlark::engine {

struct HttpRequest {
    std::string url;  ///< https:// only; anything else completes as status 0
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeout_s = 12.0;  ///< the whole request, connection and TLS included
};

struct HttpResponse {
    /// The HTTP status; 0 when the request did not succeed at the transport level (no connection,
    /// certificate refused, timeout, reply larger than the limit, not https).
    int status = 0;
    std::string body;
    /// A short code for logs when status is 0 ("timeout", "tls", "too_large", "not_https", ...).
    /// Never the address or the body.
    std::string error;
};

using HttpRequestId = uint64_t;

/// HTTPS POST that never blocks a frame: post() starts a request, the application polls the client
/// once a frame, and each request's completion runs on that thread, from poll(), never from inside
/// post() or cancel(). Redirects are never followed (a 3xx is the answer), the peer's certificate
/// and host name are always checked, and a reply body over MAX_REPLY_BYTES ends as status 0.
class HttpClient {
public:
    /// Replies are small JSON documents; a larger one is refused unread past this.
    static constexpr size_t MAX_REPLY_BYTES = 64 * 1024;

    using Done = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;
    /// Starts a POST; `done` runs once, from a later poll(), unless the request is cancelled first.
    virtual HttpRequestId post(HttpRequest request, Done done) = 0;
    /// Drops a request: its completion never runs. False when it had finished or was unknown.
    virtual bool cancel(HttpRequestId id) = 0;
    /// Moves transfers on and runs the completions of finished requests.
    virtual void poll() = 0;
    /// Requests started and not yet completed or cancelled.
    virtual size_t in_flight() const = 0;
};

/// The desktop client on libcurl's multi interface. Certificates are checked against the system's
/// authorities, or against the file named by QUENLARK_CLOUD_CA when it is set (a private CA for a
/// self-hosted server and for tests).
std::unique_ptr<HttpClient> make_curl_http_client();

}  // namespace quenlark::engine
