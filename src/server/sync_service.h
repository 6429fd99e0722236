#pragma once

#include "server/rate_limiter.h"
#include "server/store.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quenlark::server {

struct ServiceRequest {
    std::string method;  ///< "POST", ...
    std::string target;  ///< the path, without a query
    std::string body;
    std::string origin;  ///< the Origin header, "" when absent
    std::string peer;    ///< RateLimiter::address_key of the socket's peer
};

struct ServiceResponse {
    int status = 500;
    std::string body;           ///< JSON
    std::string allow_origin;   ///< Access-Control-Allow-Origin to send, "" for none
};

/// The two routes of the sync protocol on a Store, without the network: the HTTPS server feeds it
/// requests, and tests call it directly.
///
/// /v1/sync {id, key, data, web}: an empty id or key, or a pair that matches no account, makes a new
/// account (the answer never tells which); otherwise the account's progress is joined with data.
/// /v1/join {code, data, web}: an unknown or malformed code is 404; otherwise the progress is joined
/// and the device gets a key of its own. Both answer {id, key, code, data} (join adds web).
class SyncService {
public:
    /// now_s: Unix seconds for the records. The references must outlive the service.
    SyncService(Store& store, RateLimiter& limiter, std::string web_origin, std::function<int64_t()> now_s,
                size_t max_body = Limits{}.max_body);

    ServiceResponse handle(const ServiceRequest& request);

    /// Length limits of the credentials a request may carry.
    static bool valid_id(const std::string& id);
    static bool valid_key(const std::string& key);

private:
    ServiceResponse sync(const Json& body, const std::string& peer);
    ServiceResponse join(const Json& body, const std::string& peer);
    ServiceResponse reply(const Account& account, const std::string& key, const bool* web) const;
    ServiceResponse create(const sync::CloudSnapshot& data, bool web, const std::string& peer);

    Store& store_;
    RateLimiter& limiter_;
    std::string web_origin_;
    std::function<int64_t()> now_s_;
    size_t max_body_;
};

ServiceResponse error_response(int status, const char* error);

}  // namespace quenlark::server
