#pragma once

#include "core/atomic_file.h"
#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenlark::core::test {

/// A progress service over the fixture catalogue in a temporary user folder, with clocks the test
/// moves, and a log of the four signals in the order they came.
class ProgressEnv : public CoreEnv {
protected:
    void SetUp() override {
        CoreEnv::SetUp();
        catalog_ = LevelCatalog::from_text(slurp(fixture("catalog.json")));
        ASSERT_EQ(catalog_.size(), 7u);
        settings_ = std::make_unique<Settings>();
    }
    void TearDown() override {
        progress_.reset();
        settings_.reset();
        CoreEnv::TearDown();
    }

    static std::filesystem::path fixture(const std::string& name) {
        return std::filesystem::path(QL_TEST_DATA_DIR) / "progress" / name;
    }

    /// Starts a fresh service as a run with these arguments would.
    Progress& start(std::vector<std::string> args = {}) {
        progress_.reset();
        set_args(args);
        cli_ = LaunchOptions::parse(args);
        progress_ = std::make_unique<Progress>(cli_, catalog_, *settings_);
        progress_->set_clocks([this] { return ms_; }, [this] { return unix_; });
        signals_.clear();
        connections_.clear();
        Progress& p = *progress_;
        connections_.emplace_back(p.saved.connect([this] { signals_.push_back("saved"); }));
        connections_.emplace_back(
            p.achievement_unlocked.connect([this](const std::string& id) { signals_.push_back("ach " + id); }));
        connections_.emplace_back(
            p.level_unlocked.connect([this](const std::string& id) { signals_.push_back("level " + id); }));
        connections_.emplace_back(p.item_unlocked.connect(
            [this](const std::string& kind, const std::string& id) { signals_.push_back("item " + kind + " " + id); }));
        p.start();
        return p;
    }

    /// The signals since the last call.
    std::vector<std::string> take_signals() { return std::exchange(signals_, {}); }

    void put_save(const std::string& fixture_name, const std::string& as = "save.json") {
        put(user(as), slurp(fixture(fixture_name)));
    }
    static Json read_fixture(const std::string& name) {
        const std::optional<Json> doc = AtomicFile::parse(slurp(fixture(name)));
        return doc ? *doc : Json();
    }
    /// The document in the user folder, or null when the file is missing or not JSON.
    Json read_user(const std::string& name) const {
        const std::optional<Json> doc = AtomicFile::parse(slurp(user(name)));
        return doc ? *doc : Json();
    }

    LevelCatalog catalog_;
    std::unique_ptr<Settings> settings_;
    LaunchOptions cli_;
    std::unique_ptr<Progress> progress_;
    int64_t ms_ = 0;
    int64_t unix_ = 1700000000;
    std::vector<std::string> signals_;
    std::vector<engine::ScopedConnection> connections_;
};

/// The value with its object keys in byte order, so that documents compare whatever order they were
/// written in.
inline nlohmann::json canon(const Json& v) { return nlohmann::json::parse(v.dump()); }

}  // namespace quenlark::core::test
