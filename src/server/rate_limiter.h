#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace quenlark::server {

/// The server's limits; every one is an option of the program.
struct Limits {
    size_t max_body = 64 * 1024;   ///< bytes of a request body; a larger one gets 413 unread
    size_t max_header = 8 * 1024;  ///< bytes of the request line and headers
    int failed_joins = 10;         ///< per address and window, then every join is refused
    int new_accounts = 30;         ///< per address and window
    int64_t window_s = 600;
    int connections = 32;  ///< open at once per address
    double request_s = 10.0;  ///< one deadline for a whole request: handshake, reading, answering
};

/// Per-address counters of one process. An address is the peer's socket address (never a header):
/// IPv4 whole, IPv6 by its /64, since one host holds a whole /64.
class RateLimiter {
public:
    RateLimiter(const Limits& limits, std::function<int64_t()> now_ms);

    /// The key of a textual address ("203.0.113.9", "2001:db8::1", "::ffff:203.0.113.9").
    static std::string address_key(const std::string& address);

    /// Too many failed joins lately: every join is refused, so a guess learns nothing.
    bool joins_blocked(const std::string& who);
    void join_failed(const std::string& who);
    /// Counts a new account; false (and nothing counted) past the limit.
    bool take_new_account(const std::string& who);
    /// False past the limit of open connections; each true is matched by close_connection.
    bool open_connection(const std::string& who);
    void close_connection(const std::string& who);

private:
    struct Entry {
        std::deque<int64_t> failed_joins;  // ms
        std::deque<int64_t> new_accounts;  // ms
        int connections = 0;
    };
    Entry& entry(const std::string& who, int64_t now);
    void sweep(int64_t now);
    void forget_if_idle(const std::string& who);

    Limits limits_;
    std::function<int64_t()> now_ms_;
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    uint64_t calls_ = 0;
};

}  // namespace quenlark::server
