/*
 * Runs whole devices against a real HTTPS sync server on loopback, so that a join is followed from
 * the progress on one device, over curl and TLS, into the SQLite store and back to the other
 * device's files. The fixture starts a fresh server for each test, and only then can it hand out
 * devices, because their URL holds the port the server was given. The tests drive the devices by
 * play, sync and join, then compare progress, state files and the stored account.
 */
#include "cloud_env.h"
#include "device.h"
#include "server/https_server.h"
#include "server/store.h"
#include "server/sync_service.h"
#include "engine/clock.h"
#include "sync/sync_code.h"

#include <fstream>

namespace quenlark::core::test {
namespace {

namespace fs = std::filesystem;
using quenlark::test::TempDir;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text that does not parse comes back as a default Json, so a bad file shows up as a failed
// comparison in the test.
Json read_json(const fs::path& p) { return json_parse(slurp(p)).value_or(Json()); }

// Gives the code as a person might type it: the form shown_code displays, with A to Z lowered and
// other characters kept. Joining with it shows that the stored spelling is not the only one
// accepted.
std::string lower_with_dash(const std::string& code) {
    std::string s = sync::shown_code(code);
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
}

/// Our server on loopback with a certificate of the test CA, over SQLite, served from a thread.
class OurServer {
public:
    // The order matters: the certificates must exist before the trust variable and the server
    // config name them, and the store and limiter before the service built on them.
    bool start(TempDir& dir) {
        ca_.dir = dir.path();
        if (!ca_.make()) return false;
        env_.emplace("QUENLARK_CLOUD_CA", ca_.ca().string());
        Result<std::unique_ptr<server::Store>> store = server::Store::open("sqlite:" + (dir / "sync.db").string(), 2);
        if (!store.ok) return false;
        store_ = std::move(store.value);
        limiter_ = std::make_unique<server::RateLimiter>(server::Limits{}, []() -> int64_t { return engine::now_ms(); });
        service_ = std::make_unique<server::SyncService>(*store_, *limiter_, "", []() -> int64_t { return engine::unix_time(); });
        server::ServerConfig c;
        // Port 0 lets the system pick a free port, so that runs side by side do not collide; url()
        // asks the server which one it was.
        c.listen = "127.0.0.1:0";
        c.cert_file = ca_.cert("server").string();
        c.key_file = ca_.key("server").string();
        c.threads = 2;
        server_ = std::make_unique<server::HttpsServer>(c, *service_, *limiter_);
        // start() runs on the calling thread, so its failure can be returned; only the serving
        // loop goes to the new thread.
        if (!server_->start().ok) return false;
        thread_ = std::thread([this] { server_->run(); });
        return true;
    }
    // stop() must come before join(), or the join would wait for a loop nobody ends. Both checks
    // cover a start() that gave up early. A std::thread destroyed while joinable would terminate
    // the process.
    ~OurServer() {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url() const { return "https://localhost:" + std::to_string(server_->port()); }
    server::Store& store() { return *store_; }

private:
    // Declared in order of dependence: destruction runs backwards, so the server goes before the
    // service, limiter and store beneath it.
    quenlark::test::TestCa ca_;
    std::optional<quenlark::test::ScopedEnv> env_;
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::RateLimiter> limiter_;
    std::unique_ptr<server::SyncService> service_;
    std::unique_ptr<server::HttpsServer> server_;
    std::thread thread_;
};

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(fs::path(QL_TEST_DATA_DIR) / "progress" / "catalog.json");
        catalog_ = LevelCatalog::from_text(std::string(std::istreambuf_iterator<char>(in), {}));
        // A skip here keeps the test body from running, so the bodies may take a started server
        // for granted.
        if (!server_.start(dir_)) GTEST_SKIP() << "openssl missing";
    }
    // The root is static, so one left behind would reach the next test in the process.
    void TearDown() override { engine::UserDir::set_root(std::nullopt); }

    std::unique_ptr<Device> device(const std::string& name, bool web = false) {
        return std::make_unique<Device>(dir_ / name, catalog_, server_.url(), web, engine::make_curl_http_client());
    }

    // First, and so destroyed last: the server still has its database and keys in here.
    TempDir dir_;
    OurServer server_;
    LevelCatalog catalog_;
};

// Each device first makes an account of its own with a level the other lacks, so after the join a
// value missing on either side shows which direction of the merge failed.
TEST_F(EndToEndTest, TwoDevicesJoinAndBothHoldEverything) {
    std::unique_ptr<Device> a = device("a"), b = device("b");
    a->play("l01_neon_city", 100, true);
    ASSERT_TRUE(a->sync());
    ASSERT_EQ(a->cloud().code().size(), 8u);
    b->play("l03_crystal_mines", 60);
    ASSERT_TRUE(b->sync());
    ASSERT_NE(b->cloud().code(), a->cloud().code());

    const std::optional<CodeResult> joined = b->join(lower_with_dash(a->cloud().code()));
    ASSERT_TRUE(joined && joined->ok) << (joined ? joined->error : "no answer");
    EXPECT_EQ(b->cloud().id(), a->cloud().id());
    // a last spoke to the server before b joined, so it needs one more sync to learn of b's level.
    ASSERT_TRUE(a->sync());
    for (Device* d : {a.get(), b.get()}) {
        SCOPED_TRACE(d->folder().filename().string());
        EXPECT_TRUE(d->progress().find_level("l01_neon_city")->completed);
        EXPECT_EQ(d->progress().find_level("l03_crystal_mines")->best_pct, 60.0);
        const Json state = read_json(d->folder() / "cloud.json");
        // An exact comparison: any further field in the state file, such as the account's key,
        // fails it.
        EXPECT_EQ(state, (Json{{"code", a->cloud().code()}, {"id", a->cloud().id()}}));
        EXPECT_FALSE(fs::exists(d->folder() / "cloud.json.bak") && slurp(d->folder() / "cloud.json.bak").find("key") != std::string::npos);
        const Json save = read_json(d->folder() / "save.json");
        EXPECT_EQ(save["levels"]["l03_crystal_mines"]["best_pct"], 60.0);
    }
    const std::optional<server::Account> account = server_.store().find(a->cloud().id());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->data, sync::canonical(a->snapshot()));
    // One account, but a key for each of the two devices.
    EXPECT_EQ(server_.store().key_count(a->cloud().id()), 2);

    // Restarted, both come back to the same account.
    const std::string id = a->cloud().id();
    a->boot();
    b->boot();
    ASSERT_TRUE(a->sync());
    ASSERT_TRUE(b->sync());
    EXPECT_EQ(a->cloud().id(), id);
    EXPECT_EQ(b->cloud().id(), id);
}

// Two separate web accounts are joined by one app device. The first join brings the gift and
// selects it; the second reports it as already had and names no gift, yet still merges the other
// account's level.
TEST_F(EndToEndTest, AnAppJoiningWebProgressGetsTheGiftOnce) {
    std::unique_ptr<Device> w = device("w", true), n = device("n"), w2 = device("w2", true);
    w->play("l02_cyber_pulse", 30);
    ASSERT_TRUE(w->sync());
    w2->play("l07_frost_spire", 20);
    ASSERT_TRUE(w2->sync());
    const std::optional<CodeResult> first = n->join(w->cloud().code());
    ASSERT_TRUE(first && first->ok);
    EXPECT_EQ(first->gift, "cube_aurora");
    EXPECT_FALSE(first->from_app);
    EXPECT_EQ(n->progress().selected_item("cube"), "cube_aurora");
    const std::optional<CodeResult> second = n->join(w2->cloud().code());
    ASSERT_TRUE(second && second->ok);
    EXPECT_TRUE(second->gift_had);
    EXPECT_EQ(second->gift, "");
    EXPECT_EQ(n->progress().find_level("l07_frost_spire")->best_pct, 20.0);
}

}  // namespace
}  // namespace quenlark::core::test
