/*
 * Checks each request in a fixed order (route, method, size, JSON, field types) and turns it into
 * one or more store operations whose outcome becomes an HTTP status and a JSON body. The handlers
 * check input and draw random tokens, while the store does the joining of progress. A plain key
 * exists here just long enough to be hashed for the store and sent back in the reply. Incoming
 * progress is made canonical before it reaches the store, and the rate limiter is asked before an
 * account is made or a code is tried.
 */
#include "server/sync_service.h"

#include "server/tokens.h"
#include "sync/sync_code.h"

namespace quenlark::server {
namespace {

/// Bytes of randomness: 128 bits make an id no one guesses; the key has the full 256.
constexpr size_t ID_BYTES = 16;
constexpr size_t KEY_BYTES = 32;
/// New ids and codes are drawn again when one is taken; four collisions in a row mean a broken generator.
constexpr int CREATE_TRIES = 4;

// A document that cannot be written becomes "{}", so the body is still valid JSON, though the
// status set by the caller stays as it was.
std::string write(const Json& j) {
    Result<std::string> text = json_write(j);
    return text.ok ? std::move(text.value) : std::string("{}");
}

bool is_empty_snapshot(const sync::CloudSnapshot& s) { return s == sync::CloudSnapshot{}; }

}  // namespace

ServiceResponse error_response(int status, const char* error) {
    ServiceResponse r;
    r.status = status;
    r.body = write(Json{{"error", error}});
    return r;
}

SyncService::SyncService(Store& store, RateLimiter& limiter, std::string web_origin, std::function<int64_t()> now_s,
                         size_t max_body)
    : store_(store), limiter_(limiter), web_origin_(std::move(web_origin)), now_s_(std::move(now_s)), max_body_(max_body) {}

bool SyncService::valid_id(const std::string& id) { return sync::is_account_id(id); }

bool SyncService::valid_key(const std::string& key) { return sync::is_account_key(key); }

ServiceResponse SyncService::handle(const ServiceRequest& request) {
    ServiceResponse out;
    const bool sync_route = request.target == "/v1/sync";
    const bool join_route = request.target == "/v1/join";
    if (!sync_route && !join_route) {
        out = error_response(404, "not_found");
    } else if (request.method != "POST") {
        out = error_response(405, "method");
    } else if (request.body.size() > max_body_) {
        // The size is checked before parsing, so an oversized body costs no parse; a body of
        // exactly max_body_ bytes still passes.
        out = error_response(413, "too_large");
    } else {
        // Bounded like every document from outside: a deep or huge text is refused, not recursed into.
        const std::optional<Json> body = json_parse(request.body, JsonLimits{JSON_MAX_DEPTH, max_body_});
        if (!body || !body->is_object()) {
            out = error_response(400, "json");
        } else {
            out = sync_route ? sync(*body, request.peer) : join(*body, request.peer);
        }
    }
    // Runs after every branch, so error answers carry the header too and a page can read why it
    // was refused. An empty web_origin_ turns this off, even for a request without an Origin.
    if (!web_origin_.empty() && request.origin == web_origin_) out.allow_origin = web_origin_;
    return out;
}

ServiceResponse SyncService::reply(const Account& account, const std::string& key, const bool* web) const {
    Json j = Json::object();
    j["id"] = account.id;
    j["key"] = key;
    j["code"] = account.code;
    j["data"] = account.data.to_json();
    // A null pointer leaves the field out: sync and create pass null, and join passes the flag's
    // value from before the join.
    if (web) j["web"] = *web;
    ServiceResponse r;
    r.status = 200;
    r.body = write(j);
    return r;
}

ServiceResponse SyncService::create(const sync::CloudSnapshot& data, bool web, const std::string& peer) {
    // Taken once per call, outside the loop, so drawing again after a collision does not count as
    // another new account.
    if (!limiter_.take_new_account(peer)) return error_response(429, "slow_down");
    for (int i = 0; i < CREATE_TRIES; ++i) {
        const std::optional<std::string> id = random_token(ID_BYTES);
        const std::optional<std::string> key = random_token(KEY_BYTES);
        const std::optional<std::string> code = random_code();
        if (!id || !key || !code) return error_response(503, "unavailable");
        Account a;
        a.id = *id;
        a.code = *code;
        a.data = sync::canonical(data);
        // An account that starts without progress is not marked as web, whatever the request says.
        // The test uses a.data, the canonical form, not the raw argument.
        a.web_last = web && !is_empty_snapshot(a.data);
        const StoreOutcome made = store_.create(a, key_hash(*key), now_s_());
        if (made.status == StoreStatus::OK) return reply(made.account, *key, nullptr);
        // Only TAKEN goes round the loop again with a fresh id, key and code; a database error
        // ends it at once.
        if (made.status != StoreStatus::TAKEN) return error_response(503, "unavailable");
    }
    return error_response(503, "unavailable");
}

ServiceResponse SyncService::sync(const Json& body, const std::string& peer) {
    const Json* id = json_get(body, "id");
    const Json* key = json_get(body, "key");
    const Json* data = json_get(body, "data");
    const Json* web = json_get(body, "web");
    if (!id || !id->is_string() || !key || !key->is_string() || !data || !data->is_object() || !web ||
        !web->is_boolean()) {
        return error_response(400, "type");
    }
    const std::string& id_text = id->get_ref<const std::string&>();
    const std::string& key_text = key->get_ref<const std::string&>();
    // An empty id or key passes here because it means "no credentials yet"; a malformed one is a
    // 400 and does not lead to a new account.
    if ((!id_text.empty() && !valid_id(id_text)) || (!key_text.empty() && !valid_key(key_text))) {
        return error_response(400, "form");
    }
    const sync::CloudSnapshot incoming = sync::canonical(sync::from_cloud(*data));
    const bool from_web = web->get<bool>();
    if (!id_text.empty() && !key_text.empty()) {
        const StoreOutcome found = store_.sync(id_text, key_hash(key_text), incoming, from_web, now_s_());
        if (found.status == StoreStatus::OK) return reply(found.account, key_text, nullptr);
        // Only NOT_FOUND may fall through to create. If a database error did as well, a short
        // outage would hand devices new accounts in place of their own.
        if (found.status != StoreStatus::NOT_FOUND) return error_response(503, "unavailable");
    }
    // No credentials, or ones that match nothing: a device the server forgot starts over with what it
    // holds, and the answer is the same whether the id exists or not.
    return create(incoming, from_web, peer);
}

ServiceResponse SyncService::join(const Json& body, const std::string& peer) {
    const Json* code = json_get(body, "code");
    const Json* data = json_get(body, "data");
    const Json* web = json_get(body, "web");
    if (!code || !code->is_string() || !data || !data->is_object() || !web || !web->is_boolean()) {
        return error_response(400, "type");
    }
    // Checked before the code is looked at, so that past the limit every join looks the same.
    if (limiter_.joins_blocked(peer)) return error_response(429, "slow_down");
    const std::string wanted = sync::normalize(code->get_ref<const std::string&>());
    if (!sync::is_account_code(wanted)) {
        // A malformed code is reported to the limiter and answered exactly like an unknown one
        // below.
        limiter_.join_failed(peer);
        return error_response(404, "code");
    }
    const std::optional<std::string> key = random_token(KEY_BYTES);
    if (!key) return error_response(503, "unavailable");
    const StoreOutcome joined =
        store_.join(wanted, key_hash(*key), sync::canonical(sync::from_cloud(*data)), web->get<bool>(), now_s_());
    if (joined.status == StoreStatus::NOT_FOUND) {
        limiter_.join_failed(peer);
        return error_response(404, "code");
    }
    if (joined.status != StoreStatus::OK) return error_response(503, "unavailable");
    return reply(joined.account, *key, &joined.web_before);
}

}  // namespace quenlark::server
