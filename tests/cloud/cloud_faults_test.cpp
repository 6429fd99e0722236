/*
 * Puts a real Cloud and HTTP client through one server fault after another and checks that a
 * failed sync leaves the save, the user folder and the secret store as they were. One server and
 * one temporary folder serve the whole suite through static members, while each case builds its
 * own Cloud with make(). sync_and_wait() plays the part of the frame loop, since both the client
 * and the scene tree move only when driven.
 */
#include "cloud_env.h"
#include "core/cloud.h"
#include "core/progress_env.h"
#include "engine/secrets/secret_store.h"

namespace quenlark::core::test {
namespace {

namespace fs = std::filesystem;

/// A device's Cloud on the real client against the hostile server.
class CloudFaultsTest : public ProgressEnv {
protected:
    // Starts the server once for all tests. A failure is only noted in ok_ here, and SetUp() turns
    // it into a skip.
    static void SetUpTestSuite() {
        dir_ = new quenlark::test::TempDir();
        server_ = new quenlark::test::HostileServer();
        ok_ = server_->start(*dir_);
    }
    static void TearDownTestSuite() {
        delete server_;
        delete dir_;
    }
    void SetUp() override {
        ProgressEnv::SetUp();
        if (!ok_) GTEST_SKIP() << "python3 or openssl missing";
    }
    void TearDown() override {
        // Cloud is linked to the Progress that the base class looks after, so it goes before the
        // base tears down.
        cloud_.reset();
        ProgressEnv::TearDown();
    }

    Cloud& make(const std::string& url) {
        // The old Cloud was built on the client that the next line replaces, so it has to go
        // first.
        cloud_.reset();
        http_ = engine::make_curl_http_client();
        Progress& p = start();
        cloud_ = std::make_unique<Cloud>(Cloud::Links{p, cli_, tree_, app_paused_, *http_, secrets_, tmp_.path() / "user",
                                                      false, url, {}});
        changes_ = 0;
        // Connected before start(), so the signal sent during the start is counted too.
        conn_ = cloud_->state_changed.connect([this] { ++changes_; });
        cloud_->start();
        return *cloud_;
    }
    /// Runs frames (0.1 s of tree time each, real time for the network) until the sync ends.
    void sync_and_wait(Cloud& c) {
        c.sync();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (c.busy() && std::chrono::steady_clock::now() < end) {
            http_->poll();
            tree_.advance(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Reports a sync that outlasted the 30 s without ending the test, so the remaining cases
        // still run.
        EXPECT_FALSE(c.busy());
    }

    static inline quenlark::test::TempDir* dir_ = nullptr;
    static inline quenlark::test::HostileServer* server_ = nullptr;
    static inline bool ok_ = false;
    engine::SceneTree tree_;
    engine::Signal<> app_paused_;
    std::unique_ptr<engine::HttpClient> http_;
    engine::FakeSecretStore secrets_;
    // Declared after the tree, signal, client and secrets it is linked to, so it is destroyed
    // before them.
    std::unique_ptr<Cloud> cloud_;
    engine::ScopedConnection conn_;
    int changes_ = 0;
};

TEST_F(CloudFaultsTest, AHostileServerChangesNothingAndTheNextSyncWorks) {
    const quenlark::test::HostileServer& s = *server_;
    struct Case {
        const char* name;
        std::string url;
    };
    // The first two rows fail on the certificate, at the connection. The "once-" rows fail in the
    // exchange itself, and the same address must then serve the second sync properly.
    const Case cases[] = {
        {"an unknown CA", s.url("good", s.stranger_port())},
        {"a wrong host name", s.url("good", s.elsewhere_port())},
        {"killed mid-request", s.url("once-kill")},
        {"closed after the request", s.url("once-close")},
        {"13 s late", s.url("once-late")},
        {"a redirect", s.url("once-redirect")},
        {"not JSON", s.url("once-notjson")},
        {"an array", s.url("once-array")},
        {"bad UTF-8", s.url("once-badutf8")},
        {"no code", s.url("once-nocode")},
        {"65 KiB", s.url("once-big")},
        {"nesting 100,000 deep", s.url("once-deep")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the same save and no secrets, so nothing from an earlier row's
        // successful sync carries over.
        fs::remove_all(tmp_.path() / "user");
        put_save("transfer_save.json");
        secrets_.entries.clear();
        // Read before make(), so a write during start-up would show as a difference too.
        const std::string before = slurp(user("save.json"));
        Cloud& cloud = make(c.url);
        ASSERT_TRUE(cloud.enabled());
        sync_and_wait(cloud);
        EXPECT_EQ(changes_, 2);  // the start, and once at the end
        EXPECT_EQ(cloud.code(), "");
        EXPECT_TRUE(cloud.tried());
        EXPECT_EQ(slurp(user("save.json")), before);
        // A failed sync must not leave half an account behind: no cloud.json and no stored secret.
        EXPECT_FALSE(fs::exists(user("cloud.json")));
        EXPECT_TRUE(secrets_.entries.empty());
        // The next sync works: on the same address where the fault was the server's answer, on the
        // good one where it was the connection's.
        Cloud& next = c.url.find("once-") != std::string::npos ? cloud : make(s.url("good"));
        // In the connection rows make() has destroyed the object that `cloud` refers to, so only
        // `next` may be used from here on.
        sync_and_wait(next);
        EXPECT_EQ(next.code(), "HQ5T1234");
        EXPECT_EQ(progress_->find_level("l04_abyss")->best_pct, 44.0);
    }
}

}  // namespace
}  // namespace quenlark::core::test
