#pragma once

#include "core/transfer_code.h"
#include "engine/net/http_client.h"
#include "engine/scene_tree.h"
#include "engine/signal.h"
#include "sync/cloud_snapshot.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::engine {
class Node;
class SecretStore;
}  // namespace quenlark::engine

namespace quenlark::core {

class LaunchOptions;
class Progress;

/// The account a device belongs to, as the sync server issued it.
struct CloudState {
    std::string id;
    std::string key;
    std::string code;  ///< CODE_LEN characters of the code alphabet
};

/// Keeps the essential progress in step with our sync server and joins devices by their sync codes.
/// Syncs run by themselves: shortly after start, a while after a save that added shared progress,
/// when the application is paused with such progress, and when it comes back after a while. Each
/// answer carries the account's progress, which is merged into the save; nothing is ever lowered.
///
/// cloud.json (owner-only) holds the id and the code; the key lives in the secret store under the
/// id. One thread: requests complete from the HTTP client's poll, once a frame.
class Cloud {
public:
    static constexpr const char* PATH = "cloud.json";
    static constexpr size_t CODE_LEN = 8;
    static constexpr double START_DELAY_S = 2.5;
    static constexpr int64_t PUSH_EVERY_MS = 60000;
    static constexpr int64_t BACK_EVERY_MS = 30000;
    static constexpr double TIMEOUT_S = 12.0;
    /// Least wait before a sync after a save (s).
    static constexpr double MIN_PUSH_DELAY_S = 3.0;

    /// What the service uses; every reference must outlive it.
    struct Links {
        Progress& progress;
        const LaunchOptions& cli;
        engine::SceneTree& tree;          ///< timer, deferred calls, focus and background
        engine::Signal<>& app_paused;     ///< Game's
        engine::HttpClient& http;
        engine::SecretStore& secrets;
        std::filesystem::path folder;     ///< the user data folder that holds cloud.json
        bool web = false;                 ///< this is the web build
        std::string base_url;             ///< the service's address; "" or not https disables the service
        std::function<int64_t()> now_ms;  ///< monotonic; empty for the engine's clock
    };

    explicit Cloud(Links links);
    ~Cloud();
    Cloud(const Cloud&) = delete;
    Cloud& operator=(const Cloud&) = delete;

    /// The address built in at configure time (QL_CLOUD_URL), or QUENLARK_CLOUD_URL when that is set.
    /// Never a launch option or the page query: a link must not send keys elsewhere.
    static std::string configured_url();
    /// An https address with a host.
    static bool usable_url(std::string_view url);

    /// Decides whether the service runs (not in tool runs, with selfcheck or nocloud, with a save
    /// profile, or without a usable address), connects its triggers and, when it runs, reads its
    /// state and syncs START_DELAY_S later.
    void start();
    /// Reads cloud.json and the key; adopts the three only when all are well formed. A key found in
    /// the file moves to the secret store.
    void load_state();

    /// Starts a sync now; nothing when disabled or the save is read-only; one asked for while one
    /// runs follows it.
    void sync();
    /// Joins the account of another device's code. `done` runs after join has returned, and only
    /// while `owner` (when given) lives: ok, or error "readonly", "code", "own" or "net".
    void join(std::string_view text, engine::Node* owner, std::function<void(const CodeResult&)> done);
    void join(std::string_view text, engine::Node* owner, std::function<void(const CodeResult&)> done, bool native);

    bool enabled() const { return enabled_; }
    bool busy() const { return busy_; }
    bool online() const { return online_; }
    bool tried() const { return tried_; }
    const std::string& id() const { return state_.id; }
    const std::string& code() const { return state_.code; }
    /// "ABCD-EFGH", or "" without a code.
    std::string shown_code() const;
    /// Seconds until the sync timer fires; 0 when it is not running.
    double timer_left() const;

    /// A sync added progress (the main menu rebuilds).
    engine::Signal<MergeSummary> changed;
    /// A sync started or ended, or a join ended (the code panel refreshes).
    engine::Signal<> state_changed;

private:
    struct Reply {
        int status = 0;
        Json body = Json::object();
    };

    std::optional<CloudState> credentials_of(const Reply& reply) const;
    void post(const char* route, const Json& body, std::function<void(const Reply&)> done);
    void on_sync_reply(const Reply& reply);
    void on_saved();
    void on_paused();
    void on_back();
    void adopt(const CloudState& state);
    bool store_state();
    /// The save's digest holds something the account did not have at the last answer.
    bool differs() const;
    int64_t now_ms() const;
    void defer(engine::Node* owner, std::function<void()> fn);

    Links links_;
    std::filesystem::path path_;
    bool enabled_ = false;
    bool started_ = false;
    CloudState state_;
    std::string stored_id_;   ///< the id whose key the store holds
    std::string stored_key_;  ///< and that key
    bool store_pending_ = false;
    bool busy_ = false;
    bool online_ = false;
    bool tried_ = false;
    bool again_ = false;
    bool back_queued_ = false;
    std::string sent_id_;
    std::optional<sync::CloudSnapshot> synced_;  ///< the account's progress at the last answer
    int64_t last_start_ms_ = -1000000;
    engine::TimerHandle timer_;
    std::vector<engine::HttpRequestId> requests_;
    std::vector<engine::ScopedConnection> connections_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quenlark::core
