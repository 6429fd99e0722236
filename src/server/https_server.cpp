/*
 * Accepts TLS connections and answers one HTTP request on each. start() loads the certificate and
 * queues the first accept, and run() lends threads to the io_context that drives it all. Each
 * accepted socket becomes a Session that goes through handshake, header, body, answer and shutdown
 * as a chain of asynchronous steps on its own strand. POST requests leave the strand for the
 * handler pool, and their answers are posted back to it. Sessions share the configuration,
 * service, limiter and TLS context through one Shared, which has to outlive them.
 */
#include "server/https_server.h"

#include "base/log.h"
#include "server/sync_service.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <openssl/ssl.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace quenlark::server {
namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

// Folds every unknown path into "other", so the request log has three route labels whatever
// clients ask for. The results are literals, so route_ can keep the bare pointer.
const char* route_name(std::string_view target) {
    if (target == "/v1/sync") return "/v1/sync";
    if (target == "/v1/join") return "/v1/join";
    return "other";
}

// Drops the query: "/v1/sync?x=1" becomes "/v1/sync". With no question mark find gives npos and
// substr keeps the whole target.
std::string path_of(std::string_view target) {
    const size_t q = target.find('?');
    return std::string(target.substr(0, q));
}

// What all sessions use. The service and the limiter are references, so their owner must keep them
// alive longer than the server.
struct Shared {
    ServerConfig config;
    SyncService& service;
    RateLimiter& limiter;
    ssl::context tls{ssl::context::tls_server};
    std::unique_ptr<net::thread_pool> handlers;
};

// One connection, kept alive only by the handlers that capture self. A step that returns without
// starting another operation drops the last reference, which destroys the session and closes its
// socket; that is how the early returns on errors end a connection.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, Shared& shared, std::string peer)
        : stream_(std::move(socket), shared.tls), shared_(shared), peer_(std::move(peer)) {}

    // Gives back the slot that accept() took with open_connection under the same key. A Session is
    // made only after that call succeeded, so the two stay paired on every way out.
    ~Session() { shared_.limiter.close_connection(peer_); }

    // Must be called on an object already held by a shared_ptr, since shared_from_this() needs
    // one; hence not in the constructor. The limit is in seconds and may have a fraction: 2.5
    // becomes 2500 ms.
    void start() {
        // One deadline for everything the request takes, so a slow client holds a connection no
        // longer than that, whatever step it stalls in.
        beast::get_lowest_layer(stream_).expires_after(
            std::chrono::milliseconds(static_cast<int64_t>(shared_.config.limits.request_s * 1000.0)));
        stream_.async_handshake(ssl::stream_base::server,
                                [self = shared_from_this()](beast::error_code ec) { self->on_handshake(ec); });
    }

private:
    void on_handshake(beast::error_code ec) {
        if (ec) return;
        parser_.emplace();
        // Both limits have to be set before the first read, as the parser enforces them while it
        // consumes bytes.
        parser_->header_limit(static_cast<uint32_t>(shared_.config.limits.max_header));
        parser_->body_limit(shared_.config.limits.max_body);
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code e, size_t) {
            self->on_header(e);
        });
    }

    void on_header(beast::error_code ec) {
        // Restarts the clock, so the logged time leaves out the handshake and the wait for the
        // header.
        started_ = std::chrono::steady_clock::now();
        // No target has been stored at this point, so the route is given as "other".
        if (ec == http::error::header_limit) return respond(error_response(431, "headers"), "other");
        if (ec) return;
        const auto& req = parser_->get();
        target_ = path_of(std::string_view(req.target().data(), req.target().size()));
        // Other methods go to the service at once, with no body and no peer in the request, and
        // the body is not waited for.
        if (req.method() != http::verb::post) {
            ServiceRequest r;
            r.method = std::string(req.method_string());
            r.target = target_;
            r.origin = std::string(req[http::field::origin]);
            return respond(shared_.service.handle(r), route_name(target_));
        }
        // A body announced past the limit is refused before a byte of it is read.
        if (parser_->content_length() && *parser_->content_length() > shared_.config.limits.max_body) {
            return respond(error_response(413, "too_large"), route_name(target_));
        }
        // Goes on with the same buffer and parser: the header read may already have taken in the
        // first bytes of the body.
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code e, size_t) {
            self->on_body(e);
        });
    }

    void on_body(beast::error_code ec) {
        // Reached by a body sent without a Content-Length, such as a chunked one, which the check
        // in on_header() cannot measure beforehand.
        if (ec == http::error::body_limit) return respond(error_response(413, "too_large"), route_name(target_));
        if (ec) return;
        auto& req = parser_->get();
        ServiceRequest r;
        r.method = "POST";
        r.target = target_;
        r.body = std::move(req.body());
        r.origin = std::string(req[http::field::origin]);
        r.peer = peer_;
        // The answer is made on the handler pool and sent from this connection's strand.
        net::post(*shared_.handlers, [self = shared_from_this(), r = std::move(r)] {
            ServiceResponse answer = self->shared_.service.handle(r);
            // Back to the strand because stream_ and res_ may be used by one thread at a time.
            // self keeps the session alive while the request waits in the pool.
            net::post(self->stream_.get_executor(), [self, answer = std::move(answer)] {
                self->respond(answer, route_name(self->target_));
            });
        });
    }

    // Every answer leaves through here. The response is built in the member res_, not in a local,
    // because async_write refers to it until on_written() runs; route and status are kept for the
    // log line there.
    void respond(const ServiceResponse& answer, const char* route) {
        route_ = route;
        status_ = answer.status;
        res_.version(11);
        res_.result(static_cast<http::status>(answer.status));
        res_.set(http::field::content_type, "application/json");
        res_.set(http::field::cache_control, "no-store");
        // Sent even when no origin is allowed, since the answer depends on the request's Origin
        // and a cache must not hand one origin's answer to another.
        if (!shared_.config.web_origin.empty()) res_.set(http::field::vary, "Origin");
        if (!answer.allow_origin.empty()) res_.set(http::field::access_control_allow_origin, answer.allow_origin);
        res_.keep_alive(false);
        res_.body() = answer.body;
        // Comes after the body is assigned, because it derives Content-Length from it.
        res_.prepare_payload();
        http::async_write(stream_, res_, [self = shared_from_this()](beast::error_code e, size_t) { self->on_written(e); });
    }

    void on_written(beast::error_code ec) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
        log_info("SYNC_REQUEST %s %d %.1f ms%s", route_, status_, ms, ec ? " (not delivered)" : "");
        if (ec) return;
        // Ends TLS properly after a delivered answer. The empty handler is there to hold self
        // until the shutdown is over or the deadline cuts it off.
        stream_.async_shutdown([self = shared_from_this()](beast::error_code) {});
    }

    beast::ssl_stream<beast::tcp_stream> stream_;
    Shared& shared_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> res_;
    std::string target_;
    const char* route_ = "other";
    int status_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace

struct HttpsServer::Impl {
    // Shared is filled by position, in the order of its fields. The pool stays null until the
    // server's constructor has worked out its size.
    Impl(ServerConfig config, SyncService& service, RateLimiter& limiter)
        : shared{std::move(config), service, limiter, ssl::context{ssl::context::tls_server}, nullptr},
          acceptor(ioc),
          retry(ioc) {}

    // Keeps a single accept pending and queues the next one at the end of its handler. Each socket
    // gets a strand of its own, so one session's handlers never overlap, while different sessions
    // run in parallel on the I/O threads.
    void accept() {
        acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
            if (!acceptor.is_open() || ec == net::error::operation_aborted) return;  // stopping
            if (ec) {
                // Out of descriptors (or any other refusal) would fail again at once: wait a moment
                // rather than spin a core, and say so once until an accept succeeds again.
                if (!accept_failing)
                    log_warn("SYNC_SERVER cannot accept connections (%s); retrying", ec.message().c_str());
                accept_failing = true;
                retry.expires_after(std::chrono::milliseconds(100));
                retry.async_wait([this](beast::error_code e) {
                    // stop() may have closed the acceptor during the wait; accepting is then not
                    // resumed.
                    if (!e && acceptor.is_open()) accept();
                });
                return;
            }
            accept_failing = false;
            beast::error_code peer_ec;
            const tcp::endpoint peer = socket.remote_endpoint(peer_ec);
            // The peer's address can be gone if the client has already disconnected. Such
            // connections share the key "unknown" and so one common allowance.
            const std::string who = peer_ec ? "unknown" : RateLimiter::address_key(peer.address().to_string());
            if (shared.limiter.open_connection(who)) {
                std::make_shared<Session>(std::move(socket), shared, who)->start();
            } else {
                socket.close(peer_ec);  // past the connections one address may hold
            }
            if (acceptor.is_open()) accept();
        });
    }

    // Declared before ioc so that it is destroyed after it: destroying the io_context drops
    // pending handlers and with them their sessions, whose destructors still reach the limiter
    // through Shared.
    Shared shared;
    net::io_context ioc;
    tcp::acceptor acceptor;
    net::steady_timer retry;
    bool accept_failing = false;  // only the one pending accept's handler touches it
    std::optional<net::signal_set> signals;
};

HttpsServer::HttpsServer(ServerConfig config, SyncService& service, RateLimiter& limiter)
    : impl_(std::make_unique<Impl>(std::move(config), service, limiter)) {
    const ServerConfig& c = impl_->shared.config;
    // hardware_concurrency() may return 0, hence the floor of one. With both settings at 0 on
    // eight processors this gives 8 I/O threads and 16 handler threads.
    const int io = c.threads > 0 ? c.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    impl_->shared.handlers = std::make_unique<net::thread_pool>(static_cast<size_t>(c.db_threads > 0 ? c.db_threads : 2 * io));
}

// run() must have returned by now, as its threads use impl_. The join waits for requests still in
// the pool, which use the service and post to the io_context, so both must exist until it is done.
HttpsServer::~HttpsServer() {
    stop();
    impl_->shared.handlers->join();
}

// Sets the server up step by step and returns a failure at the first step that goes wrong. Call it
// before run(): the accept it queues is the work that keeps the io_context from running dry.
Status HttpsServer::start() {
    const ServerConfig& c = impl_->shared.config;
    beast::error_code ec;
    ssl::context& tls = impl_->shared.tls;
    tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                    ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
    tls.use_certificate_chain_file(c.cert_file, ec);
    if (ec) return Status::failure("cannot read the certificate " + c.cert_file);
    tls.use_private_key_file(c.key_file, ssl::context::pem, ec);
    if (ec) return Status::failure("cannot read the private key " + c.key_file);

    std::string host = c.listen, port_text;
    // The last colon divides host and port, because an IPv6 host has colons itself: "[::1]:8443"
    // gives "[::1]" and "8443", and the brackets are then removed.
    const size_t colon = c.listen.rfind(':');
    if (colon == std::string::npos) return Status::failure("listen address needs a port: " + c.listen);
    host = c.listen.substr(0, colon);
    port_text = c.listen.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Takes numeric addresses only; a host name is not looked up and ends as a failure.
    const net::ip::address address = net::ip::make_address(host, ec);
    if (ec) return Status::failure("not an address: " + host);
    int port = -1;
    try {
        // stoi throws on text without a leading number or on one too large for int; port then
        // stays -1 and the range check below reports it.
        port = std::stoi(port_text);
    } catch (...) {
    }
    if (port < 0 || port > 65535) return Status::failure("not a port: " + port_text);

    tcp::acceptor& acc = impl_->acceptor;
    const tcp::endpoint endpoint(address, static_cast<uint16_t>(port));
    acc.open(endpoint.protocol(), ec);
    // Has to come before bind to have an effect: it lets a restarted server take its port again
    // while old connections linger. The chain of tests keeps the first error for the message.
    if (!ec) acc.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acc.bind(endpoint, ec);
    if (!ec) acc.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return Status::failure("cannot listen on " + c.listen + " (" + ec.message() + ")");
    // Read back from the socket, because with port 0 the system has picked the number.
    port_ = acc.local_endpoint(ec).port();
    const std::string shown =
        (address.is_v6() ? "[" + address.to_string() + "]" : address.to_string()) + ":" + std::to_string(port_.load());
    log_info("SYNC_SERVER listening on %s", shown.c_str());
    impl_->accept();
    return Status::success();
}

void HttpsServer::run(bool handle_signals) {
    if (handle_signals) {
        impl_->signals.emplace(impl_->ioc, SIGINT, SIGTERM);
        impl_->signals->async_wait([this](beast::error_code, int) { stop(); });
    }
    int n = impl_->shared.config.threads;
    if (n <= 0) n = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread serves too: with n = 4 three threads are started.
    for (int i = 1; i < n; ++i) threads.emplace_back([this] { impl_->ioc.run(); });
    impl_->ioc.run();
    for (std::thread& t : threads) t.join();
}

void HttpsServer::stop() {
    net::post(impl_->ioc, [this] {
        beast::error_code ec;
        impl_->acceptor.close(ec);
        impl_->retry.cancel();
        if (impl_->signals) impl_->signals->cancel(ec);
    });
    // Makes every ioc.run() return without waiting for open sessions, which lets run() join its
    // threads.
    impl_->ioc.stop();
}

}  // namespace quenlark::server
