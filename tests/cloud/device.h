#pragma once

#include "core/cloud.h"
#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/files/user_dir.h"
#include "engine/secrets/secret_store.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace quenlark::core::test {

/// One installation of the game: its own user folder and file secret store, its Progress and Cloud
/// on its own scene tree and HTTP client. Progress reads the process-wide user folder, so each call
/// points that at this device's folder first; devices take turns on the test's thread.
class Device {
public:
    Device(std::filesystem::path folder, const LevelCatalog& catalog, std::string url, bool web,
           std::unique_ptr<engine::HttpClient> http, std::unique_ptr<engine::SecretStore> secrets = nullptr)
        : folder_(std::move(folder)),
          catalog_(catalog),
          url_(std::move(url)),
          web_(web),
          http_(std::move(http)),
          secrets_(secrets ? std::move(secrets) : std::make_unique<engine::FileSecretStore>(folder_ / "secrets")) {
        std::filesystem::create_directories(folder_);
        boot();
    }
    ~Device() {
        here();
        cloud_.reset();
        progress_.reset();
    }

    /// Starts the game again from its files, as after a restart.
    void boot() {
        here();
        cloud_.reset();
        progress_.reset();
        progress_ = std::make_unique<Progress>(cli_, catalog_, settings_);
        progress_->start();
        cloud_ = std::make_unique<Cloud>(Cloud::Links{*progress_, cli_, tree_, paused_, *http_, *secrets_, folder_, web_,
                                                      url_, {}});
        cloud_->start();
    }

    /// Points the process's user folder here; every call that may write does it first.
    void here() const { engine::UserDir::set_root(folder_); }

    /// Frames (of `dt` tree seconds) until the condition holds or the real time runs out.
    bool run_until(const std::function<bool()>& done, double seconds = 30, double dt = 0.01) {
        here();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            http_->poll();
            tree_.advance(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    /// A sync now, waited for.
    bool sync() {
        here();
        cloud_->sync();
        return run_until([this] { return !cloud_->busy(); });
    }
    std::optional<CodeResult> join(const std::string& text) {
        here();
        std::optional<CodeResult> got;
        cloud_->join(text, nullptr, [&](const CodeResult& r) { got = r; });
        if (!run_until([&] { return got.has_value() && !cloud_->busy(); })) return std::nullopt;
        return got;
    }
    /// Raises a level's record and saves, as play would.
    void play(const char* id, double pct, bool done = false) {
        here();
        LevelRecord& r = progress_->level(id);
        r.best_pct = std::max(r.best_pct, pct);
        if (done && !r.completed) {
            r.completed = true;
            r.completions = std::max<int64_t>(r.completions, 1);
            r.best_pct = 100.0;
        }
        progress_->_dirty = true;
        progress_->flush_now();
    }

    Progress& progress() { return *progress_; }
    Cloud& cloud() { return *cloud_; }
    engine::SceneTree& tree() { return tree_; }
    engine::Signal<>& paused() { return paused_; }
    engine::HttpClient& http() { return *http_; }
    engine::SecretStore& secrets() { return *secrets_; }
    const std::filesystem::path& folder() const { return folder_; }
    sync::CloudSnapshot snapshot() const { return TransferCode::snapshot(*progress_); }

private:
    std::filesystem::path folder_;
    const LevelCatalog& catalog_;
    std::string url_;
    bool web_;
    std::unique_ptr<engine::HttpClient> http_;
    std::unique_ptr<engine::SecretStore> secrets_;
    Settings settings_;
    LaunchOptions cli_;
    engine::SceneTree tree_;
    engine::Signal<> paused_;
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<Cloud> cloud_;
};

}  // namespace quenlark::core::test
