#pragma once

#include "base/result.h"
#include "server/rate_limiter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace quenlark::server {

class SyncService;

struct ServerConfig {
    std::string listen = "127.0.0.1:8443";  ///< "host:port" or "[v6]:port"; port 0 picks a free one
    std::string cert_file;                  ///< PEM chain
    std::string key_file;                   ///< PEM private key
    std::string web_origin;                 ///< the one Origin that gets Access-Control-Allow-Origin
    int threads = 0;                        ///< I/O threads; 0 for one per processor
    /// Threads that wait on the database, so that I/O threads never do; 0 for twice the I/O threads.
    int db_threads = 0;
    Limits limits;
};

/// The sync protocol over HTTPS (TLS 1.2 and later) on Boost.Beast: asynchronous I/O on a few
/// threads, no thread per client, one deadline for each whole request, one request per connection.
/// Requests are handled on a separate pool, whose threads may wait on the database (a commit syncs
/// the disk) while the I/O threads go on with handshakes and transfers.
class HttpsServer {
public:
    HttpsServer(ServerConfig config, SyncService& service, RateLimiter& limiter);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    /// Loads the certificate, binds and listens, then logs "SYNC_SERVER listening on %s".
    Status start();
    /// Serves until stop() (or SIGINT/SIGTERM with handle_signals); blocks.
    void run(bool handle_signals = false);
    /// From any thread.
    void stop();
    /// The bound port, once started.
    uint16_t port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<uint16_t> port_{0};
};

}  // namespace quenlark::server
