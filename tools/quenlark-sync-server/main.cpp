// quenlark-sync-server: the game's cloud sync service over HTTPS. See README.md beside this file.
#include "base/log.h"
#include "server/https_server.h"
#include "server/server_options.h"
#include "server/store.h"
#include "server/sync_service.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace quenlark;
using namespace quenlark::server;

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Result<ServerOptions> parsed = parse_server_options(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "quenlark-sync-server: %s\n%s", parsed.error.c_str(), server_usage());
        return 2;
    }
    ServerOptions& o = parsed.value;
    if (o.help) {
        std::fputs(server_usage(), stdout);
        return 0;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    const int threads =
        o.server.threads > 0 ? o.server.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // One connection for each thread that handles requests (twice the I/O threads).
    Result<std::unique_ptr<Store>> store = Store::open(o.db, 2 * threads);
    if (!store.ok) {
        std::fprintf(stderr, "quenlark-sync-server: %s\n", store.error.c_str());
        return 1;
    }
    // The limiter gets the steady clock, so setting the system time can neither stretch nor
    // shorten its intervals. The service gets wall-clock seconds instead.
    const auto now_ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const auto now_s = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // These objects build on one another, and locals are destroyed in reverse order, so the server
    // goes first and the store last.
    RateLimiter limiter(o.server.limits, now_ms);
    SyncService service(*store.value, limiter, o.server.web_origin, now_s, o.server.limits.max_body);
    // Must come before the server is built, so that it runs with the same count that sized the
    // store: 8 threads go with 16 connections.
    o.server.threads = threads;
    HttpsServer server(o.server, service, limiter);
    if (Status s = server.start(); !s.ok) {
        std::fprintf(stderr, "quenlark-sync-server: %s\n", s.error.c_str());
        return 1;
    }
    // Output to a pipe or file is buffered, and without this it could stay unseen while the server
    // runs.
    std::fflush(stdout);
    server.run(true);
    log_info("SYNC_SERVER stopped");
    return 0;
}
