/*
 * Exchanges progress with the sync server and keeps the device's account on disk. The triggers
 * connected in start lead to sync, at once or through a single timer; post sends the save's
 * snapshot, and on_sync_reply adopts the account, merges its progress and plans another push if
 * the save still holds more. join sends another device's code with the same snapshot, adopts the
 * account it gets and asks for a sync. busy_ admits one sync at a time, and again_ remembers that
 * another was wanted meanwhile. Deferred calls and replies test alive_ before they touch the
 * object.
 */
#include "core/cloud.h"

#include "base/log.h"
#include "core/atomic_file.h"
#include "core/launch_options.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/clock.h"
#include "engine/files/file_ops.h"
#include "engine/node.h"
#include "engine/secrets/secret_store.h"
#include "sync/sync_code.h"

#include <algorithm>
#include <cstdlib>

#ifndef QL_CLOUD_URL
#define QL_CLOUD_URL ""
#endif

namespace quenlark::core {
namespace fs = std::filesystem;
namespace {

constexpr const char* ROUTE_SYNC = "/v1/sync";
constexpr const char* ROUTE_JOIN = "/v1/join";

bool valid_id(std::string_view id) { return sync::is_account_id(id); }

bool valid_key(std::string_view key) { return sync::is_account_key(key); }

bool valid_state(const CloudState& s) { return valid_id(s.id) && valid_key(s.key) && sync::is_account_code(s.code); }

const std::string* text_of(const Json& obj, std::string_view key) {
    const Json* v = json_get(obj, key);
    return v && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

CodeResult failed(const char* error) {
    CodeResult r;
    r.error = error;
    return r;
}

bool added(const MergeSummary& m) { return m.levels > 0 || m.achievements > 0 || !m.items.empty(); }

}  // namespace

Cloud::Cloud(Links links) : links_(std::move(links)), path_(links_.folder / PATH) {}

Cloud::~Cloud() {
    // The reply handlers and the timer hold `this`, so both are cancelled here. Calls already
    // deferred to the tree cannot be taken back; they find alive_ expired instead.
    for (engine::HttpRequestId id : requests_) (void)links_.http.cancel(id);
    if (timer_) (void)links_.tree.cancel_timer(timer_);
}

std::string Cloud::configured_url() {
    if (const char* env = std::getenv("QUENLARK_CLOUD_URL")) return env;
    return QL_CLOUD_URL;
}

bool Cloud::usable_url(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
    }
    const char host = url[scheme.size()];
    return host != '/' && host != '?' && host != '#' && host != ':';
}

int64_t Cloud::now_ms() const { return links_.now_ms ? links_.now_ms() : engine::now_ms(); }

// The queued call may outlive this object, so it holds a weak reference to alive_ and does nothing
// once that has expired.
void Cloud::defer(engine::Node* owner, std::function<void()> fn) {
    std::weak_ptr<int> alive = alive_;
    links_.tree.call_deferred(owner, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void Cloud::start() {
    if (started_) return;
    started_ = true;
    const LaunchOptions& cli = links_.cli;
    while (!links_.base_url.empty() && links_.base_url.back() == '/') links_.base_url.pop_back();
    // The triggers below are connected even when this is false; each handler tests enabled_
    // itself. The timer and the stored state are left alone then.
    enabled_ = !cli.has("selfcheck") && !cli.has("nocloud") && !Settings::dev_run() &&
               links_.progress.path() == Progress::PATH && usable_url(links_.base_url);
    connections_.emplace_back(links_.progress.saved.connect([this] { on_saved(); }));
    connections_.emplace_back(links_.app_paused.connect([this] { on_paused(); }));
    connections_.emplace_back(links_.tree.focus_changed.connect([this](bool focused) {
        if (focused) on_back();
    }));
    connections_.emplace_back(links_.tree.background_changed.connect([this](bool background) {
        if (!background) on_back();
    }));
    if (!enabled_) return;
    load_state();
    // The timer runs while the tree is paused: a paused game still syncs.
    timer_ = links_.tree.start_timer(nullptr, START_DELAY_S, [this] { sync(); }, true);
}

// Builds the account in a local and takes it over only when it is complete, so a bad file leaves
// state_ empty. A key from the secret store wins over one in the file.
void Cloud::load_state() {
    state_ = CloudState{};
    stored_id_.clear();
    stored_key_.clear();
    const std::optional<Json> doc = AtomicFile::read_json(path_, {}, true);
    if (!doc) return;
    CloudState s;
    if (const std::string* id = text_of(*doc, "id")) s.id = *id;
    if (const std::string* code = text_of(*doc, "code")) s.code = *code;
    const std::string* file_key = text_of(*doc, "key");
    if (valid_id(s.id)) {
        if (std::optional<std::string> key = links_.secrets.get(s.id)) {
            s.key = std::move(*key);
            stored_id_ = s.id;
            stored_key_ = s.key;
        }
    }
    const bool legacy = file_key && !file_key->empty();
    if (s.key.empty() && legacy) s.key = *file_key;
    if (!valid_state(s)) return;
    state_ = std::move(s);
    // A key kept in the file by an older build moves to the secret store, and the file is written
    // again without it; should the store fail, the file keeps it until a later try succeeds.
    if (legacy) {
        // Forgetting what the store holds makes store_state put the key again, even when it was
        // just read from there, before the file loses its copy.
        stored_id_.clear();
        stored_key_.clear();
        store_pending_ = !store_state();
    }
}

// The order keeps a usable pair on disk at each step: new key, then the file that names its id,
// then removal of the former id's key. A failure in the first two returns early with stored_id_
// and stored_key_ unchanged, so the next try puts the key again.
bool Cloud::store_state() {
    engine::SecretStore& secrets = links_.secrets;
    // The key first, under the id, so that the file never names an id whose key is nowhere.
    if (stored_id_ != state_.id || stored_key_ != state_.key) {
        if (!secrets.put(state_.id, state_.key)) {
            log_warn("Cloud: cannot store the key (%s)", secrets.kind());
            return false;
        }
    }
    const Json doc{{"id", state_.id}, {"code", state_.code}};
    if (!engine::FileOps::make_dir(links_.folder).ok || !AtomicFile::write_json(path_, doc, {}, true)) return false;
    // The copy of the former file may still hold a key.
    fs::path bak = path_;
    bak += ".bak";
    // A backup that does not parse is removed too, since it cannot be shown to be without a key.
    if (const std::optional<std::string> old = engine::FileOps::read(bak, JSON_MAX_BYTES)) {
        const std::optional<Json> j = AtomicFile::parse(*old);
        if (!j || json_get(*j, "key")) (void)engine::FileOps::remove(bak);
    }
    if (!stored_id_.empty() && stored_id_ != state_.id) (void)secrets.remove(stored_id_);
    stored_id_ = state_.id;
    stored_key_ = state_.key;
    return true;
}

void Cloud::adopt(const CloudState& s) {
    online_ = true;
    // An unchanged account costs no write, but it is the moment to retry a store that failed
    // earlier. A failed store does not undo the adoption: the session goes on with the account in
    // memory.
    if (s.id == state_.id && s.key == state_.key && s.code == state_.code) {
        if (store_pending_) store_pending_ = !store_state();
        return;
    }
    state_ = s;
    store_pending_ = !store_state();
}

std::string Cloud::shown_code() const { return sync::shown_code(state_.code); }

double Cloud::timer_left() const { return links_.tree.timer_left(timer_); }

bool Cloud::differs() const {
    // With no answer yet, or after a join, synced_ is empty and the save counts as different. The
    // test goes one way only: an account that holds more than the save is no reason to push.
    return !synced_ || !sync::within(TransferCode::snapshot(links_.progress), *synced_);
}

void Cloud::post(const char* route, const Json& body, std::function<void(const Reply&)> done) {
    engine::HttpRequest req;
    req.url = links_.base_url + route;
    req.headers = {{"Content-Type", "text/plain"}};
    Result<std::string> text = json_write(body);
    req.body = text.ok ? std::move(text.value) : "{}";
    req.timeout_s = TIMEOUT_S;
    std::weak_ptr<int> alive = alive_;
    // The handler needs the request's id to remove it from requests_, but post returns the id only
    // after the handler is built. The shared slot is filled in afterwards.
    auto id = std::make_shared<engine::HttpRequestId>(0);
    *id = links_.http.post(std::move(req), [this, alive, id, route, done = std::move(done)](const engine::HttpResponse& r) {
        if (alive.expired()) return;
        std::erase(requests_, *id);
        Reply reply;
        reply.status = r.status;
        if (r.status != 0) {
            // Bounded like every document from outside; anything but an object reads as {}.
            std::optional<Json> doc = json_parse(r.body, JsonLimits{JSON_MAX_DEPTH, engine::HttpClient::MAX_REPLY_BYTES});
            if (doc && doc->is_object()) reply.body = std::move(*doc);
        }
        tried_ = true;
        // A refusal still proves that the server was reached: 404 counts as online, while 503 and
        // 0 (no answer) count as offline.
        online_ = r.status >= 1 && r.status <= 499;
        log_info("CLOUD %s %d%s%s", route, r.status, r.error.empty() ? "" : " ", r.error.c_str());
        done(reply);
    });
    requests_.push_back(*id);
}

// Gives an account only when the reply also has a "data" object; both callers rely on that when
// they dereference json_object without a test.
std::optional<CloudState> Cloud::credentials_of(const Reply& reply) const {
    if (reply.status != 200) return std::nullopt;
    const std::string* id = text_of(reply.body, "id");
    const std::string* key = text_of(reply.body, "key");
    const std::string* code = text_of(reply.body, "code");
    if (!id || !key || !code || !json_object(reply.body, "data")) return std::nullopt;
    CloudState s{*id, *key, *code};
    if (!valid_state(s)) return std::nullopt;
    return s;
}

void Cloud::sync() {
    if (!enabled_ || links_.progress.read_only()) return;
    if (busy_) {
        again_ = true;
        return;
    }
    // This sync carries whatever a waiting push would have sent, so the timer is dropped.
    if (timer_) (void)links_.tree.cancel_timer(timer_);
    timer_ = {};
    busy_ = true;
    last_start_ms_ = now_ms();
    state_changed.emit();
    // Remembered so that on_sync_reply can tell whether a join changed the account while the
    // request flew. On a device without an account the id and key sent are empty, and the reply
    // supplies them.
    sent_id_ = state_.id;
    const Json body{{"id", state_.id},
                    {"key", state_.key},
                    {"data", TransferCode::snapshot(links_.progress).to_json()},
                    {"web", links_.web}};
    post(ROUTE_SYNC, body, [this](const Reply& r) { on_sync_reply(r); });
}

void Cloud::on_sync_reply(const Reply& reply) {
    // Cleared first, because on_saved and sync below both hold back while it is set. A failed
    // answer plans no retry of its own; the next save, pause or return brings one.
    busy_ = false;
    const std::optional<CloudState> creds = credentials_of(reply);
    // A join may have moved the device to another account meanwhile: this answer is then stale.
    if (creds && state_.id == sent_id_) {
        adopt(*creds);
        const sync::CloudSnapshot account = sync::canonical(sync::from_cloud(*json_object(reply.body, "data")));
        const MergeSummary summary = TransferCode::merge(links_.progress, account);
        // What the account holds, not what was sent: a save made while the request flew is still
        // not synced, and the rule after a save below sends it.
        synced_ = account;
        links_.progress.flush_now();
        on_saved();
        if (added(summary)) changed.emit(summary);
    }
    state_changed.emit();
    if (again_) {
        again_ = false;
        sync();
    }
}

void Cloud::on_saved() {
    // A timer already running is kept, so a burst of saves shares one push instead of moving it
    // further away.
    if (!enabled_ || busy_ || links_.tree.is_timer_pending(timer_) || !differs()) return;
    // With the last sync started 20 s ago the wait is 40 s; at 70 s ago the remainder is -10 s and
    // MIN_PUSH_DELAY_S applies.
    const double left_s = static_cast<double>(PUSH_EVERY_MS - (now_ms() - last_start_ms_)) / 1000.0;
    timer_ = links_.tree.start_timer(nullptr, std::max(MIN_PUSH_DELAY_S, left_s), [this] { sync(); }, true);
}

void Cloud::on_paused() {
    if (!enabled_ || !differs()) return;
    // Paused while a sync flies: what the player did since may not be in it, so another follows.
    if (busy_) {
        again_ = true;
        return;
    }
    sync();
}

void Cloud::on_back() {
    // Focus and background changes can both report one return; back_queued_ folds them into a
    // single deferred sync.
    if (!enabled_ || back_queued_ || now_ms() - last_start_ms_ < BACK_EVERY_MS) return;
    back_queued_ = true;
    defer(nullptr, [this] {
        back_queued_ = false;
        sync();
    });
}

void Cloud::join(std::string_view text, engine::Node* owner, std::function<void(const CodeResult&)> done) {
    join(text, owner, std::move(done), !links_.web);
}

void Cloud::join(std::string_view text, engine::Node* owner, std::function<void(const CodeResult&)> done, bool native) {
    const std::string code = sync::normalize(text);
    engine::NodeHandle handle = owner ? owner->handle() : engine::NodeHandle{};
    const bool owned = owner != nullptr;
    auto answer = [this, handle, owned, done = std::move(done)](CodeResult result) {
        // Always after join returned, and never to an owner that is gone.
        defer(nullptr, [handle, owned, done, result = std::move(result)] {
            if (owned && !handle.get()) return;
            if (done) done(result);
        });
    };
    // These refusals need no request. They still go through answer, so the caller sees the same
    // deferred order as after a reply.
    if (links_.progress.read_only()) return answer(failed("readonly"));
    if (code.size() != CODE_LEN) return answer(failed("code"));
    if (!state_.code.empty() && code == state_.code) return answer(failed("own"));
    const Json body{{"code", code}, {"data", TransferCode::snapshot(links_.progress).to_json()}, {"web", links_.web}};
    // A join does not set busy_, so a sync may be in flight beside it; that sync's answer is
    // dropped if the account id has changed. Here 404 means an unknown code, and any other
    // unusable reply becomes "net".
    post(ROUTE_JOIN, body, [this, native, answer](const Reply& reply) {
        if (reply.status == 404) return answer(failed("code"));
        const std::optional<CloudState> creds = credentials_of(reply);
        if (!creds) return answer(failed("net"));
        adopt(*creds);
        const Json* web = json_get(reply.body, "web");
        const bool from_web = web && web->is_boolean() && web->get<bool>();
        const MergeSummary merged =
            TransferCode::merge(links_.progress, sync::from_cloud(*json_object(reply.body, "data")));
        CodeResult r;
        r.ok = true;
        r.levels = merged.levels;
        r.achievements = merged.achievements;
        r.items = merged.items;
        r.from_app = !from_web;
        // The gift is for a native device joining an account the reply marks as from the web; it
        // is given after the merge, so it acts on the combined progress.
        if (native && from_web) {
            GiftResult gift = TransferCode::give_gift(links_.progress);
            r.gift = std::move(gift.gift);
            r.gift_random = gift.gift_random;
            r.gift_had = gift.gift_had;
        }
        // The snapshot from the last answer may describe the former account, so it is dropped
        // before the sync. If one is already running, sync sets again_ and the new account's turn
        // follows it.
        synced_.reset();
        links_.progress.flush_now();
        sync();
        state_changed.emit();
        answer(std::move(r));
    });
}

}  // namespace quenlark::core
