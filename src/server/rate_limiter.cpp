/*
 * Counts failed joins, new accounts and open connections for each address key, the first two over
 * a sliding window and the last as a live number. The public counting methods take mutex_ and
 * reach a record through entry(), which creates it if needed and trims old timestamps. sweep,
 * entry and forget_if_idle take no lock themselves, so they must be called with mutex_ held.
 * Records that hold nothing are dropped again to keep the map small.
 */
#include "server/rate_limiter.h"

#include <arpa/inet.h>

#include <cstring>

namespace quenlark::server {

RateLimiter::RateLimiter(const Limits& limits, std::function<int64_t()> now_ms)
    : limits_(limits), now_ms_(std::move(now_ms)) {}

std::string RateLimiter::address_key(const std::string& address) {
    unsigned char v6[16];
    if (inet_pton(AF_INET6, address.c_str(), v6) == 1) {
        static constexpr unsigned char MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::memcmp(v6, MAPPED, sizeof MAPPED) == 0) {
            char text[INET_ADDRSTRLEN];
            if (inet_ntop(AF_INET, v6 + 12, text, sizeof text)) return text;
        }
        // Clearing the low 64 bits puts a whole /64 under one key: "2001:db8::1" becomes
        // "2001:db8::/64".
        std::memset(v6 + 8, 0, 8);
        char text[INET6_ADDRSTRLEN];
        if (inet_ntop(AF_INET6, v6, text, sizeof text)) return std::string(text) + "/64";
    }
    return address;
}

void RateLimiter::sweep(int64_t now) {
    // Timestamps are in milliseconds, the window in seconds. With a window of 600 and now at
    // 700000, since is 100000: a stamp of 100000 is dropped, 100001 still counts.
    const int64_t since = now - limits_.window_s * 1000;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        while (!e.failed_joins.empty() && e.failed_joins.front() <= since) e.failed_joins.pop_front();
        while (!e.new_accounts.empty() && e.new_accounts.front() <= since) e.new_accounts.pop_front();
        if (e.failed_joins.empty() && e.new_accounts.empty() && e.connections == 0) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

RateLimiter::Entry& RateLimiter::entry(const std::string& who, int64_t now) {
    // Now and then drop the addresses whose counts have all aged out, so memory follows the
    // addresses of the last window, not every address ever seen.
    if (++calls_ % 4096 == 0) sweep(now);
    // The sweep comes before this lookup, so it cannot erase the record that the returned
    // reference points to.
    Entry& e = entries_[who];
    const int64_t since = now - limits_.window_s * 1000;
    while (!e.failed_joins.empty() && e.failed_joins.front() <= since) e.failed_joins.pop_front();
    while (!e.new_accounts.empty() && e.new_accounts.front() <= since) e.new_accounts.pop_front();
    return e;
}

// entry() creates a record even for a mere question; this removes it again if nothing is counted
// there.
void RateLimiter::forget_if_idle(const std::string& who) {
    const auto it = entries_.find(who);
    if (it != entries_.end() && it->second.failed_joins.empty() && it->second.new_accounts.empty() &&
        it->second.connections == 0) {
        entries_.erase(it);
    }
}

bool RateLimiter::joins_blocked(const std::string& who) {
    std::lock_guard lock(mutex_);
    // With a limit of 10 the tenth failure in the window blocks, until the oldest one ages out.
    const bool blocked = static_cast<int>(entry(who, now_ms_()).failed_joins.size()) >= limits_.failed_joins;
    forget_if_idle(who);
    return blocked;
}

void RateLimiter::join_failed(const std::string& who) {
    std::lock_guard lock(mutex_);
    const int64_t now = now_ms_();
    entry(who, now).failed_joins.push_back(now);
}

bool RateLimiter::take_new_account(const std::string& who) {
    std::lock_guard lock(mutex_);
    const int64_t now = now_ms_();
    Entry& e = entry(who, now);
    // A refused try adds no timestamp, so repeated tries do not lengthen the wait.
    if (static_cast<int>(e.new_accounts.size()) >= limits_.new_accounts) return false;
    e.new_accounts.push_back(now);
    return true;
}

bool RateLimiter::open_connection(const std::string& who) {
    std::lock_guard lock(mutex_);
    Entry& e = entry(who, now_ms_());
    if (e.connections >= limits_.connections) {
        forget_if_idle(who);
        return false;
    }
    ++e.connections;
    return true;
}

void RateLimiter::close_connection(const std::string& who) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(who);
    if (it == entries_.end()) return;
    if (it->second.connections > 0) --it->second.connections;
    (void)entry(who, now_ms_());
    // The entry() call may have swept the map and erased the record, so the old iterator must not
    // be used; this looks the key up afresh.
    forget_if_idle(who);
}

}  // namespace quenlark::server
