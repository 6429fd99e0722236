/*
 * Runs the sync service's request handling against a SQLite and a PostgreSQL store.
 * SyncServiceTest gives each test its own ServerEnv; the tests send sync and join bodies through
 * it, feed the id, key and code from one answer into later requests, and check both the replies
 * and the stored account. Time moves when a test advances env().now_ms, so rate-limit windows and
 * key ages need no waiting.
 */
#include "server/server_env.h"

#include "sync/sync_code.h"

#include <thread>

namespace quenlark::server::test {
namespace {

class SyncServiceTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        env_ = std::make_unique<ServerEnv>(GetParam());
        // Skipping in SetUp also keeps the test body from running, so the tests may use env()
        // without checking it.
        if (!env_->ok()) GTEST_SKIP() << "no PostgreSQL cluster (run through tests/server/with-postgres)";
    }
    ServerEnv& env() { return *env_; }

    std::unique_ptr<ServerEnv> env_;
};

std::string text(const Json& j) { return json_write(j).value; }

std::string lower(std::string s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
}

TEST_P(SyncServiceTest, RefusesMalformedRequestsAndAnswersGoodOnes) {
    const Json fresh = env().post_ok("/v1/sync", sync_body("", "", level_data("l04_abyss", 10)));
    const std::string code = fresh["code"];
    const std::string deep = R"({"id": "", "key": "", "web": false, "data": )" + std::string(10000, '[') +
                             std::string(10000, ']') + "}";
    std::string big = text(sync_body("", "", Json::object()));
    // Spaces after the opening brace keep the JSON valid while the body reaches exactly 65,537
    // bytes: a 50-byte body gets 65,487 of them. Size is then the sole reason for the 413.
    big.insert(1, std::string(64 * 1024 + 1 - big.size(), ' '));
    // The explicit length 4 keeps the NUL inside the string; built from the bare literal it would
    // end at "ab".
    const std::string nul_id = text(sync_body(std::string("ab\0c", 4), "", Json::object()));
    const std::string nul_key = text(sync_body("abc", std::string(20, 'k') + std::string(1, '\0'), Json::object()));
    const std::string nul_code = text(join_body(std::string("ABCD\0EFG", 8), Json::object()));
    struct Case {
        const char* name;
        const char* method;
        const char* route;
        std::string body;
        int status;
    };
    // Bad ids and keys get 400, but a code that is text gets 404 however odd, the same as an
    // unknown one. The unknown-code row switches to "11111111" in case the fresh account drew
    // "00000000". The last row adds a leading space and lower case, which the service must see
    // past.
    const Case cases[] = {
        {"a fresh device", "POST", "/v1/sync", text(sync_body("", "", Json::object())), 200},
        {"not POST", "GET", "/v1/sync", "", 405},
        {"another route", "POST", "/v1/accounts", "{}", 404},
        {"not JSON", "POST", "/v1/sync", "{\"id\":", 400},
        {"an array", "POST", "/v1/sync", "[]", 400},
        {"bad UTF-8", "POST", "/v1/sync", "{\"id\": \"\xff\xfe\", \"key\": \"\", \"data\": {}, \"web\": false}", 400},
        {"nesting 10,000 deep", "POST", "/v1/sync", deep, 400},
        {"64 KiB + 1", "POST", "/v1/sync", big, 413},
        {"id a number", "POST", "/v1/sync", R"({"id": 5, "key": "", "data": {}, "web": false})", 400},
        {"no key", "POST", "/v1/sync", R"({"id": "", "data": {}, "web": false})", 400},
        {"web as text", "POST", "/v1/sync", R"({"id": "", "key": "", "data": {}, "web": "true"})", 400},
        {"data an array", "POST", "/v1/sync", R"({"id": "", "key": "", "data": [], "web": false})", 400},
        {"a quote in id", "POST", "/v1/sync", text(sync_body("x' OR '1'='1", std::string(20, 'k'), Json::object())), 400},
        {"NUL in id", "POST", "/v1/sync", nul_id, 400},
        {"NUL in key", "POST", "/v1/sync", nul_key, 400},
        {"a key of 15", "POST", "/v1/sync", text(sync_body("abc", std::string(15, 'k'), Json::object())), 400},
        {"an id of 65", "POST", "/v1/sync", text(sync_body(std::string(65, 'a'), std::string(20, 'k'), Json::object())), 400},
        {"code a number", "POST", "/v1/join", R"({"code": 12345678, "data": {}, "web": false})", 400},
        {"quotes in code", "POST", "/v1/join", text(join_body("AB'\"--;X", Json::object())), 404},
        {"NUL in code", "POST", "/v1/join", nul_code, 404},
        {"7 characters", "POST", "/v1/join", text(join_body(code.substr(0, 7), Json::object())), 404},
        {"an unknown code", "POST", "/v1/join", text(join_body(code == "00000000" ? "11111111" : "00000000", Json::object())), 404},
        {"the code typed in lower case", "POST", "/v1/join",
         text(join_body(" " + lower(sync::shown_code(code)), Json::object())), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceRequest r;
        r.method = c.method;
        r.target = c.route;
        r.body = c.body;
        // All cases share one address. Four of them are joins answered 404, fewer than the ten
        // failures that LimitsFailedJoinsAndNewAccountsPerAddress allows, so the last join still
        // gets its 200; more failing rows could turn it into a 429.
        r.peer = "198.51.100.7";
        const ServiceResponse got = env().service->handle(r);
        EXPECT_EQ(got.status, c.status) << got.body;
        EXPECT_TRUE(json_parse(got.body)) << got.body;
    }
    // Quotes in a key are only a key that matches nothing: a new account, and the tables stand.
    const Json other = env().post_ok("/v1/sync", sync_body(fresh["id"], "k'); DROP TABLE accounts; --", Json::object()));
    EXPECT_NE(other["id"], fresh["id"]);
    ASSERT_TRUE(env().store->find(fresh["id"]));
    EXPECT_EQ(env().store->find(fresh["id"])->data, sync::from_cloud(level_data("l04_abyss", 10)));
}

TEST_P(SyncServiceTest, AWrongKeyNeverTouchesTheAccount) {
    const Json a = env().post_ok("/v1/sync", sync_body("", "", level_data("l04_abyss", 10)));
    // Dropping the first character and adding an x keeps the key's length, so it fails by not
    // matching and not by its size.
    const std::string wrong = std::string(a["key"]).substr(1) + "x";
    const Json b = env().post_ok("/v1/sync", sync_body(a["id"], wrong, level_data("l02_cyber_pulse", 50)));
    // A new account with the sender's progress; the answer looks like any first sync.
    EXPECT_NE(b["id"], a["id"]);
    EXPECT_NE(b["code"], a["code"]);
    EXPECT_EQ(sync::from_cloud(b["data"]), sync::from_cloud(level_data("l02_cyber_pulse", 50)));
    EXPECT_EQ(env().store->find(a["id"])->data, sync::from_cloud(level_data("l04_abyss", 10)));
    // Still one key: the failed attempt did not enrol the sender on the account.
    EXPECT_EQ(env().store->key_count(a["id"]), 1);
}

TEST_P(SyncServiceTest, ResendsAddNothingAndWriteNothing) {
    const Json a = env().post_ok("/v1/sync", sync_body("", "", level_data("l04_abyss", 10)));
    const Json more = sync_body(a["id"], a["key"], level_data("l04_abyss", 40));
    const Json first = env().post_ok("/v1/sync", more);
    // Counted after the first send, which does write (10 becomes 40); the three resends and the
    // lower 5 must leave the number alone.
    const int writes = env().writes.load();
    for (int i = 0; i < 3; ++i) {
        const Json again = env().post_ok("/v1/sync", more);
        EXPECT_EQ(again, first);
    }
    // Lower progress than the account's adds nothing either.
    (void)env().post_ok("/v1/sync", sync_body(a["id"], a["key"], level_data("l04_abyss", 5)));
    EXPECT_EQ(env().writes.load(), writes);
    EXPECT_EQ(sync::from_cloud(first["data"]), sync::from_cloud(level_data("l04_abyss", 40)));
    EXPECT_EQ(first["key"], a["key"]);
    EXPECT_EQ(first["code"], a["code"]);
}

TEST_P(SyncServiceTest, JoinMergesGivesAKeyAndTellsWhereTheProgressCameFrom) {
    // The last argument marks the sender as a web client; the joins below leave it out and count
    // as native.
    const Json web = env().post_ok("/v1/sync", sync_body("", "", level_data("l04_abyss", 30), true));
    const Json n1 = env().post_ok("/v1/join", join_body(web["code"], level_data("l02_cyber_pulse", 20)));
    EXPECT_EQ(n1["id"], web["id"]);
    EXPECT_NE(n1["key"], web["key"]);
    EXPECT_EQ(n1["web"], true);
    EXPECT_EQ(sync::from_cloud(n1["data"]),
              sync::join(sync::from_cloud(level_data("l04_abyss", 30)), sync::from_cloud(level_data("l02_cyber_pulse", 20))));
    // The native join added progress, yet a join never clears the web mark: a join retried after a
    // lost answer still learns of the web progress.
    const Json retried = env().post_ok("/v1/join", join_body(web["code"], level_data("l02_cyber_pulse", 20)));
    EXPECT_EQ(retried["web"], true);
    // Both device keys work.
    EXPECT_EQ(env().post_ok("/v1/sync", sync_body(n1["id"], n1["key"], Json::object()))["id"], web["id"]);
    EXPECT_EQ(env().post_ok("/v1/sync", sync_body(web["id"], web["key"], Json::object()))["id"], web["id"]);
    // A native sync that adds progress makes the account native.
    (void)env().post_ok("/v1/sync", sync_body(n1["id"], n1["key"], level_data("l03_crystal_mines", 1)));
    EXPECT_EQ(env().post_ok("/v1/join", join_body(web["code"], Json::object()))["web"], false);
}

TEST_P(SyncServiceTest, AnAccountKeepsItsNewestKeys) {
    const Json a = env().post_ok("/v1/sync", sync_body("", "", Json::object()));
    Json last;
    // With the first sync's key, MAX_KEYS + 4 keys are handed out, so the four oldest have to go.
    for (int64_t i = 0; i < Store::MAX_KEYS + 3; ++i) {
        // Moving the clock gives each key its own time, so which one is oldest is never a tie. The
        // changing address keeps the joins clear of per-address limits.
        env().now_ms += 1000;
        last = env().post_ok("/v1/join", join_body(a["code"], Json::object()), "192.0.2." + std::to_string(i % 200));
    }
    EXPECT_EQ(env().store->key_count(a["id"]), Store::MAX_KEYS);
    EXPECT_EQ(env().post_ok("/v1/sync", sync_body(last["id"], last["key"], Json::object()))["id"], a["id"]);
    // The first device's key was the oldest: it starts over as a new account.
    EXPECT_NE(env().post_ok("/v1/sync", sync_body(a["id"], a["key"], Json::object()))["id"], a["id"]);
}

TEST_P(SyncServiceTest, LimitsFailedJoinsAndNewAccountsPerAddress) {
    const Json a = env().post_ok("/v1/sync", sync_body("", "", Json::object()), "203.0.113.50");
    const std::string guesser = "2001:db8:1:2::7";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(env().post("/v1/join", text(join_body("ZZZZZZZZ", Json::object())), guesser).status, 404);
    // Past the limit even the right code is refused, so guessing learns nothing; the same /64 shares it.
    EXPECT_EQ(env().post("/v1/join", text(join_body(a["code"], Json::object())), guesser).status, 429);
    // Shares the first 64 bits, 2001:db8:1:2, with the guesser; the next address has 2001:db8:1:3
    // and so its own count.
    EXPECT_EQ(env().post("/v1/join", text(join_body(a["code"], Json::object())), "2001:db8:1:2:ffff::1").status, 429);
    EXPECT_EQ(env().post("/v1/join", text(join_body(a["code"], Json::object())), "2001:db8:1:3::7").status, 200);
    // 600,000 ms is ten minutes, after which the earlier failures no longer count.
    env().now_ms += 600'000;
    EXPECT_EQ(env().post("/v1/join", text(join_body(a["code"], Json::object())), guesser).status, 200);

    const std::string maker = "198.51.100.99";
    // Thirty new accounts in one window pass and the 31st gets 429; a was made from another
    // address and takes none of this allowance.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(env().post("/v1/sync", text(sync_body("", "", Json::object())), maker).status, 200);
    EXPECT_EQ(env().post("/v1/sync", text(sync_body("", "", Json::object())), maker).status, 429);
    // Syncing an existing account is no new account.
    EXPECT_EQ(env().post("/v1/sync", text(sync_body(a["id"], a["key"], Json::object())), maker).status, 200);
    env().now_ms += 600'000;
    EXPECT_EQ(env().post("/v1/sync", text(sync_body("", "", Json::object())), maker).status, 200);
}

TEST_P(SyncServiceTest, ConcurrentSyncsOfOneAccountLoseNothing) {
    // The new environment is built before the old one is destroyed. SetUp has already skipped the
    // test if the backend is missing.
    env_ = std::make_unique<ServerEnv>(GetParam(), 8);
    const Json a = env().post_ok("/v1/sync", sync_body("", "", Json::object()));
    constexpr int THREADS = 8, SYNCS = 200;
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is by reference
        // and stays alive until the threads are joined below.
        threads.emplace_back([&, t] {
            // Each thread works on a level of its own, so an update overwritten by another thread
            // shows up as a missing or lower level. LEVELS needs at least THREADS entries.
            const char* level = sync::LEVELS[static_cast<size_t>(t)].data();
            for (int i = 0; i < SYNCS; ++i) {
                const bool done = i == SYNCS - 1;
                // Progress climbs from 0 to 99 over the first hundred sends and then stays at 99;
                // the last send, i = 199, sets done.
                const Json mine = level_data(level, std::min(i, 99), done);
                const ServiceResponse r = env().post("/v1/sync", text(sync_body(a["id"], a["key"], mine)));
                const std::optional<Json> reply = json_parse(r.body);
                // Every answer holds what this thread has sent so far.
                if (r.status != 200 || !reply || !sync::within(sync::from_cloud(mine), sync::from_cloud((*reply)["data"]))) {
                    ++bad;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    const std::optional<Account> account = env().store->find(a["id"]);
    ASSERT_TRUE(account);
    ASSERT_EQ(account->data.levels.size(), static_cast<size_t>(THREADS));
    // Done came with each thread's last send alone, so finding it on all eight levels shows that
    // the final writes survived.
    for (const auto& [id, l] : account->data.levels) EXPECT_TRUE(l.done) << id;
}

// Each test runs once per backend name, which SetUp passes to ServerEnv.
INSTANTIATE_TEST_SUITE_P(Backends, SyncServiceTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace quenlark::server::test
