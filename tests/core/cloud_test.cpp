/*
 * Drives Cloud through its syncs and joins with a fake HTTP client, a fake secret store and a
 * clock that moves by hand. A request leaves with a snapshot of the progress; the test answers it,
 * and the reply flows into the progress, cloud.json and the secret store, while the signals are
 * recorded. Time passes in step(), and deliver() runs one frame without any passing, so a test can
 * place an answer or a save exactly before or after another event. Most checks compare what was
 * sent, what is in memory and what reached the disk, since these may differ when a store or disk
 * fails.
 */
#include "core/cloud.h"

#include "engine/files/file_ops.h"
#include "engine/net/fake_http_client.h"
#include "engine/node.h"
#include "engine/secrets/secret_store.h"
#include "progress_env.h"
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <cerrno>

namespace quenlark::core::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* URL = "https://sync.test";
constexpr const char* KEY = "k3y-0f-the-acc0unt-0000";

// Builds a server reply. The defaults are well-formed, so a test spoils one field at a time to see
// it refused.
Json account(const std::string& id, const std::string& code, const Json& data, const std::string& key = KEY) {
    return Json{{"id", id}, {"key", key}, {"code", code}, {"data", data}};
}

// Account data for one level in the shared form: "pct" is an integer here, while the local record
// and save.json hold it as best_pct, so 40 arrives as 40.0.
Json level(const char* id, int pct, bool done = false) {
    return Json{{"levels", Json{{id, Json{{"pct", pct}, {"done", done}, {"coins", Json::array({false, false, false})}}}}}};
}

class CloudTest : public ProgressEnv {
protected:
    // Cloud works on the progress owned by the base class, so it is destroyed before the base
    // tears that down.
    void TearDown() override {
        cloud_.reset();
        ProgressEnv::TearDown();
    }

    // Builds a Cloud on whatever files, requests and keys exist, so calling it again plays the
    // next run of the application. The old Cloud goes before start() sets up the progress, and the
    // signals are connected before cloud_->start() so that changes made during the start are
    // counted.
    Cloud& make(std::vector<std::string> args = {}, std::string url = URL, bool web = false) {
        cloud_.reset();
        Progress& p = start(args);
        Cloud::Links links{p, cli_, tree_, app_paused_, http_, secrets_, tmp_.path() / "user", web, std::move(url),
                           [this] { return now_ms_; }};
        cloud_ = std::make_unique<Cloud>(std::move(links));
        state_changes_ = 0;
        changes_.clear();
        conn_.emplace_back(cloud_->state_changed.connect([this] { ++state_changes_; }));
        conn_.emplace_back(cloud_->changed.connect([this](const MergeSummary& m) { changes_.push_back(m); }));
        cloud_->start();
        return *cloud_;
    }

    /// Frames of 0.1 s, each polling the client before the tree runs, as the application does.
    void step(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 2.4 s gives 24 frames even if the product
        // lands just under 24. A step of 0.0 runs no frame at all.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
            now_ms_ += 100;
            http_.poll();
            tree_.advance(0.1);
        }
    }
    /// One frame in which the answers given so far arrive.
    void deliver() {
        http_.poll();
        // Advancing by zero runs work put off to the frame but leaves timers and now_ms_ where
        // they were.
        tree_.advance(0.0);
    }
    void answer(int status, const Json& body) {
        // Fails when no request is waiting. An ASSERT inside a helper leaves just the helper, so
        // the calling test carries on after the failure.
        ASSERT_TRUE(http_.answer(status, json_write(body).value));
        deliver();
    }
    /// A case of a table starts from nothing: no files, no requests, no keys.
    void fresh_case() {
        // Cloud goes first because the client and the store it uses are replaced below. The clock
        // and the tree are not reset, so times in a table must be relative to the last sync.
        cloud_.reset();
        conn_.clear();
        fs::remove_all(tmp_.path() / "user");
        http_ = engine::FakeHttpClient();
        secrets_ = engine::FakeSecretStore();
    }
    // Needs at least one sent request, as back() on an empty list is undefined. A body that does
    // not parse comes back as null.
    Json last_body() const { return json_parse(http_.sent().back().body).value_or(Json()); }

    /// Starts with the first sync answered by a fresh account holding `data`.
    Cloud& synced(const Json& data = Json::object()) {
        Cloud& c = make();
        // The request starts in the last frame of this step and is answered without time passing,
        // so now_ms_ on return is also the time of the last sync.
        step(Cloud::START_DELAY_S);
        EXPECT_EQ(http_.pending().size(), 1u);
        answer(200, account("acc_1", "ABCD2345", data));
        EXPECT_EQ(c.code(), "ABCD2345");
        return c;
    }
    // Raises a record the way a run would: 20 after 50 leaves 50, and a finished level stays
    // finished. The record is edited directly, so _dirty is set by hand before flush_now() makes
    // the save that Cloud reacts to.
    void play(const char* id, double pct, bool done = false) {
        LevelRecord& r = progress_->level(id);
        r.best_pct = std::max(r.best_pct, pct);
        r.completed = r.completed || done;
        progress_->_dirty = true;
        progress_->flush_now();
    }

    engine::SceneTree tree_;
    engine::Signal<> app_paused_;
    engine::FakeHttpClient http_;
    engine::FakeSecretStore secrets_;
    std::unique_ptr<Cloud> cloud_;
    std::vector<engine::ScopedConnection> conn_;
    int state_changes_ = 0;
    std::vector<MergeSummary> changes_;
    // Clock given to Cloud, in milliseconds. Tree time is separate: assigning this field makes the
    // last sync look older without running any timer.
    int64_t now_ms_ = 1'000'000;
};

TEST_F(CloudTest, SyncsShortlyAfterStartAndAdoptsTheAccount) {
    Cloud& c = make();
    // 24 frames bring no request and the 25th, at 2.5 s, does.
    step(2.4);
    EXPECT_TRUE(http_.sent().empty());
    step(0.1);
    ASSERT_EQ(http_.sent().size(), 1u);
    const engine::HttpRequest& r = http_.sent()[0];
    EXPECT_EQ(r.url, "https://sync.test/v1/sync");
    EXPECT_EQ(r.headers, (decltype(r.headers){{"Content-Type", "text/plain"}}));
    EXPECT_EQ(r.timeout_s, 12.0);
    // Before an account exists the id and the key go out empty, and the reply supplies both.
    EXPECT_EQ(last_body(), (Json{{"id", ""}, {"key", ""}, {"data", TransferCode::snapshot(*progress_).to_json()}, {"web", false}}));
    EXPECT_TRUE(c.busy());
    // One change for the request starting; the answer brings the second.
    EXPECT_EQ(state_changes_, 1);

    answer(200, account("acc_1", "ABCD2345", level("l02_cyber_pulse", 40)));
    EXPECT_FALSE(c.busy());
    EXPECT_TRUE(c.online());
    EXPECT_EQ(state_changes_, 2);
    EXPECT_EQ(c.shown_code(), "ABCD-2345");
    EXPECT_EQ(progress_->find_level("l02_cyber_pulse")->best_pct, 40.0);
    EXPECT_EQ(read_user("save.json")["levels"]["l02_cyber_pulse"]["best_pct"], 40.0);
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0].levels, 1);
    // The key is in the store, the file holds only the id and the code, for its owner alone.
    EXPECT_EQ(secrets_.entries, (std::map<std::string, std::string, std::less<>>{{"acc_1", KEY}}));
    EXPECT_EQ(read_user("cloud.json"), (Json{{"code", "ABCD2345"}, {"id", "acc_1"}}));
    // The mask drops special bits such as setuid, leaving exactly read and write for the owner.
    EXPECT_EQ(fs::status(user("cloud.json")).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The next run reads the same state and sends it.
    cloud_.reset();
    make();
    step(Cloud::START_DELAY_S);
    EXPECT_EQ(last_body()["id"], "acc_1");
    EXPECT_EQ(last_body()["key"], KEY);
}

// The wait is what is left of 60 s since the last sync, but at least 3 s. A save after 10 s waits
// 50; after 59 s just 1 would be left and after 75 s none, so both wait 3.
TEST_F(CloudTest, ASaveStartsTheTimerTowardAMinuteAfterTheLastSync) {
    struct Case {
        double after_s;
        double timer_s;
    };
    for (const Case c : {Case{10, 50}, Case{59, 3}, Case{75, 3}}) {
        SCOPED_TRACE(c.after_s);
        fresh_case();
        Cloud& cloud = synced();
        step(c.after_s);  // the answer came in the frame the sync started
        play("l01_neon_city", 30);
        // The tolerance is a little over one frame of 0.1 s.
        EXPECT_NEAR(cloud.timer_left(), c.timer_s, 0.11);
        // A second save while it runs changes nothing.
        step(1);
        play("l02_cyber_pulse", 30);
        // A timer started anew would show the full wait again; one second less proves that the
        // first one is still running.
        EXPECT_NEAR(cloud.timer_left(), c.timer_s - 1, 0.11);
        const size_t sent = http_.sent().size();
        step(c.timer_s - 1 + 0.1);
        EXPECT_EQ(http_.sent().size(), sent + 1);
    }
}

// What starts the timer is progress the account does not have yet, not the save itself. The
// account holds 50, so a run to 20 leaves nothing to send.
TEST_F(CloudTest, ASaveThatAddsNothingForTheAccountStartsNoTimer) {
    Cloud& c = synced(level("l01_neon_city", 50));
    step(5);
    progress_->level("l01_neon_city").jumps += 10;  // not shared progress
    play("l01_neon_city", 20);                     // below what the account holds
    EXPECT_EQ(c.timer_left(), 0.0);
    step(120);
    EXPECT_EQ(http_.sent().size(), 1u);
}

TEST_F(CloudTest, ComingBackSyncsOnceWhenTheLastSyncIsHalfAMinuteOld) {
    synced();
    const int64_t started = now_ms_;  // the answer came in the frame the sync started
    // 100 ms short of the 30 s limit, so regaining focus sends nothing. The clock is set directly
    // to keep a tree timer from causing a request.
    now_ms_ = started + 29'900;
    tree_.focus_changed.emit(true);
    step(0.0);
    deliver();
    EXPECT_EQ(http_.sent().size(), 1u);
    now_ms_ = started + 30'000;
    // Three signals arrive in one frame, and together they may cause one request, made when the
    // frame's deferred work runs.
    tree_.focus_changed.emit(true);
    tree_.background_changed.emit(false);
    tree_.focus_changed.emit(false);
    EXPECT_EQ(http_.sent().size(), 1u);  // after the frame's work
    deliver();
    EXPECT_EQ(http_.sent().size(), 2u);
    deliver();
    EXPECT_EQ(http_.sent().size(), 2u);
}

TEST(CloudAddress, ComesFromTheEnvironmentOverTheBuildAndMustBeHttpsWithAHost) {
    {
        quenlark::test::ScopedEnv env("QUENLARK_CLOUD_URL", "https://sync.example:8443");
        EXPECT_EQ(Cloud::configured_url(), "https://sync.example:8443");
    }
    struct Case {
        const char* url;
        bool usable;
    };
    for (const Case c : {Case{"https://sync.example", true}, Case{"HTTPS://sync.example/base", true},
                         Case{"", false}, Case{"https://", false}, Case{"http://sync.example", false},
                         Case{"https:///v1", false}, Case{"https://:443", false}, Case{"ftp://sync.example", false},
                         Case{"https:sync.example", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Cloud::usable_url(c.url), c.usable);
    }
}

TEST_F(CloudTest, DisabledRunsReadAndSendNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string url;
    };
    const Case cases[] = {
        {"nocloud", {"--nocloud"}, URL},
        {"selfcheck", {"--selfcheck"}, URL},
        {"a tool run", {"--autoplay"}, URL},
        {"a save profile", {"--profile=speed"}, URL},
        {"no address", {}, ""},
        {"not https", {}, "http://sync.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_case();
        // An account and its key are in place, so an empty id() later shows that the file was not
        // even read.
        put(user("cloud.json"), R"({"id": "acc_1", "code": "ABCD2345"})");
        secrets_.entries["acc_1"] = KEY;
        Cloud& cloud = make(c.args, c.url);
        EXPECT_FALSE(cloud.enabled());
        // From here each trigger is tried in turn: the start delay, a save, a pause, an explicit
        // sync, regained focus after a minute, and enough time for a save timer to run out.
        step(3);
        play("l01_neon_city", 30);
        app_paused_.emit();
        cloud.sync();
        now_ms_ += 60'000;
        tree_.focus_changed.emit(true);
        step(70);
        EXPECT_TRUE(http_.sent().empty());
        EXPECT_EQ(cloud.id(), "");
        EXPECT_EQ(state_changes_, 0);
    }
}

// An answer is taken whole or not at all. Several rows carry good level data beside one bad field,
// so data merged before the remaining fields are checked would show up in save.json.
TEST_F(CloudTest, OnlyAWellFormedAnswerChangesAnything) {
    const Json good_data = level("l02_cyber_pulse", 40);
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"a code of 7", 200, json_write(account("acc_1", "ABCD234", good_data)).value},
        {"a U in the code", 200, json_write(account("acc_1", "ABCD234U", good_data)).value},
        {"an id that is a path", 200, json_write(account("../x", "ABCD2345", good_data)).value},
        {"a short key", 200, json_write(account("acc_1", "ABCD2345", good_data, "short")).value},
        {"data an array", 200, json_write(account("acc_1", "ABCD2345", Json::array())).value},
        {"not JSON", 200, "{\"id\": "},
        {"a redirect", 302, json_write(account("acc_1", "ABCD2345", good_data)).value},
        {"a server error", 500, ""},
        {"no answer", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_case();
        put(user("save.json"), slurp(fixture("transfer_save.json")));
        // Kept as raw bytes, so even a rewrite with equal content but other formatting would be
        // noticed.
        const std::string before = slurp(user("save.json"));
        Cloud& cloud = make();
        step(Cloud::START_DELAY_S);
        ASSERT_TRUE(http_.answer(c.status, c.body));
        deliver();
        EXPECT_EQ(cloud.code(), "");
        EXPECT_EQ(slurp(user("save.json")), before);
        EXPECT_FALSE(fs::exists(user("cloud.json")));
        EXPECT_TRUE(secrets_.entries.empty());
        EXPECT_EQ(state_changes_, 2);  // the start and the end
        EXPECT_TRUE(changes_.empty());
        // Online means that the server answered with a status from 1 to 499. A redirect or a
        // malformed 200 counts, whereas 500 and 0 (no answer) do not.
        EXPECT_EQ(cloud.online(), c.status >= 1 && c.status <= 499);
        EXPECT_TRUE(cloud.tried());
        // No retry by itself; the next sync works.
        step(70);
        EXPECT_EQ(http_.sent().size(), 1u);
        cloud.sync();
        answer(200, account("acc_1", "ABCD2345", good_data));
        EXPECT_EQ(cloud.code(), "ABCD2345");
    }
}

TEST_F(CloudTest, ASaveDuringARequestIsSentAfterIt) {
    Cloud& c = make();
    step(Cloud::START_DELAY_S);
    const Json sent = last_body()["data"];
    play("l03_crystal_mines", 70);  // while the request flies
    // The reply echoes what was sent, without the 70 played in the meantime. That difference has
    // to be noticed on arrival, because no later save would start the timer.
    answer(200, account("acc_1", "ABCD2345", sent));
    EXPECT_GT(c.timer_left(), 0.0);
    step(c.timer_left() + 0.1);
    ASSERT_EQ(http_.sent().size(), 2u);
    EXPECT_EQ(last_body()["data"]["levels"]["l03_crystal_mines"]["pct"], 70);
}

TEST_F(CloudTest, PausingDuringARequestSyncsAgainAfterIt) {
    Cloud& c = synced();
    step(5);
    play("l01_neon_city", 10);
    c.sync();
    const Json sent = last_body()["data"];
    play("l02_cyber_pulse", 20);
    app_paused_.emit();
    // Still two: the pause does not open a second request beside the running one but is remembered
    // until the answer arrives.
    EXPECT_EQ(http_.sent().size(), 2u);
    answer(200, account("acc_1", "ABCD2345", sent));
    // Sent in the same frame as the answer, without waiting for the save timer, because the reply
    // did not contain the 20 in l02_cyber_pulse.
    ASSERT_EQ(http_.sent().size(), 3u);
    EXPECT_EQ(last_body()["data"]["levels"]["l02_cyber_pulse"]["pct"], 20);
    // Paused with nothing new for the account: no request.
    answer(200, account("acc_1", "ABCD2345", last_body()["data"]));
    app_paused_.emit();
    EXPECT_EQ(http_.sent().size(), 3u);
}

TEST_F(CloudTest, JoinAnswersItsErrorsAfterReturning) {
    put(user("save.json"), slurp(fixture("transfer_save.json")));
    struct Case {
        const char* name;
        const char* text;
        int status;  ///< -1: no request is made
        const char* error;
    };
    // The typed text is normalised before it is judged: "abcd-2345" becomes ABCD2345 and is
    // recognised as the own code. The first two rows are settled locally, the others by the
    // server's answer.
    const Case cases[] = {
        {"the own code in lower case with a dash", "abcd-2345", -1, "own"},
        {"7 characters", "ABCD234", -1, "code"},
        {"an unknown code", "ZZZZ-ZZZZ", 404, "code"},
        {"a server error", "ZZZZ-ZZZZ", 500, "net"},
        {"a time-out", "ZZZZ-ZZZZ", 0, "net"},
        {"an unusable answer", "ZZZZ-ZZZZ", 200, "net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No fresh_case() here, so requests from earlier rows stay in the list and the counts
        // below are taken relative to it.
        Cloud& cloud = synced();
        deliver();
        const size_t sent = http_.sent().size();
        std::optional<CodeResult> got;
        cloud.join(c.text, nullptr, [&](const CodeResult& r) { got = r; });
        // The callback has not run yet, even for errors known at once, so a caller can finish its
        // own work after join() returns.
        EXPECT_FALSE(got);
        if (c.status >= 0) {
            ASSERT_EQ(http_.sent().size(), sent + 1);
            EXPECT_EQ(http_.sent().back().url, "https://sync.test/v1/join");
            EXPECT_EQ(last_body()["code"], "ZZZZZZZZ");
            answer(c.status, c.status == 200 ? Json{{"id", "x"}} : Json::object());
        } else {
            EXPECT_EQ(http_.sent().size(), sent);
        }
        // Runs one more frame for the results that were settled without a request.
        deliver();
        ASSERT_TRUE(got);
        EXPECT_FALSE(got->ok);
        EXPECT_EQ(got->error, c.error);
        EXPECT_EQ(cloud.code(), "ABCD2345");
    }
}

TEST_F(CloudTest, AReadOnlySaveRefusesJoiningAndKeepsItsFile) {
    put(user("save.json"), slurp(fixture("save_newer.json")));
    const std::string before = slurp(user("save.json"));
    Cloud& c = make();
    ASSERT_TRUE(progress_->read_only());
    std::optional<CodeResult> got;
    c.join("WXYZ-2345", nullptr, [&](const CodeResult& r) { got = r; });
    // Goes past the 2.5 s start delay, so the empty request list also shows that the first sync is
    // withheld for a read-only save.
    step(3);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, "readonly");
    EXPECT_TRUE(http_.sent().empty());
    EXPECT_EQ(slurp(user("save.json")), before);
}

// Covers two requests in flight for different accounts, answered in the reverse order. The join
// must win, and the late sync answer must not bring the old account back.
TEST_F(CloudTest, AJoinAdoptsTheAccountGivesTheGiftOnceAndDropsAStaleSyncAnswer) {
    Cloud& c = synced();
    play("l01_neon_city", 20);
    c.sync();  // in flight while the join runs
    ASSERT_EQ(http_.pending().size(), 1u);
    std::vector<CodeResult> got;
    engine::Node owner("panel");
    c.join("wxyz-2345", &owner, [&](const CodeResult& r) { got.push_back(r); });
    Json reply = account("acc_web", "WXYZ2345", level("l04_abyss", 60), "an0ther-key-0f-the-web-1");
    // Marks the account as coming from the web, which is what earns the gift and makes from_app
    // false.
    reply["web"] = true;
    // The join's answer comes first; the sync's, about the old account, after it.
    ASSERT_TRUE(http_.answer_at(1, 200, json_write(reply).value));
    deliver();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].ok);
    EXPECT_EQ(got[0].gift, "cube_aurora");
    EXPECT_FALSE(got[0].gift_random);
    EXPECT_FALSE(got[0].from_app);
    EXPECT_EQ(progress_->selected_item("cube"), "cube_aurora");
    EXPECT_EQ(c.code(), "WXYZ2345");
    EXPECT_EQ(c.id(), "acc_web");
    EXPECT_EQ(progress_->find_level("l04_abyss")->best_pct, 60.0);
    // The key of the account left behind is removed from the store, so exactly the joined
    // account's key remains.
    EXPECT_EQ(secrets_.entries.count("acc_1"), 0u);
    EXPECT_EQ(secrets_.entries.count("acc_web"), 1u);
    // The stale sync answer is dropped; the sync the join asked for follows it, with the new account.
    const size_t sent = http_.sent().size();
    answer(200, account("acc_1", "ABCD2345", level("l05_solar_wind", 90)));
    EXPECT_EQ(c.id(), "acc_web");
    EXPECT_EQ(progress_->find_level("l05_solar_wind"), nullptr);
    ASSERT_EQ(http_.sent().size(), sent + 1);
    EXPECT_EQ(last_body()["id"], "acc_web");
    EXPECT_EQ(last_body()["key"], "an0ther-key-0f-the-web-1");

    // A second web account: no second gift.
    while (http_.answer(500, "")) deliver();
    Json again = account("acc_web2", "QRST2345", Json::object(), "y3t-an0ther-key-0f-web-2");
    again["web"] = true;
    c.join("QRST2345", &owner, [&](const CodeResult& r) { got.push_back(r); });
    answer(200, again);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].ok);
    EXPECT_TRUE(got[1].gift_had);
    EXPECT_EQ(got[1].gift, "");
}

TEST_F(CloudTest, AJoinAnswerSkipsAnOwnerThatIsGone) {
    Cloud& c = synced();
    int calls = 0;
    {
        // The owner is destroyed at the end of this block while the request is still waiting. The
        // callback must then be skipped, but the account and its levels are adopted all the same.
        engine::Node owner("panel");
        c.join("QRST-2345", &owner, [&](const CodeResult&) { ++calls; });
    }
    answer(200, account("acc_2", "QRST2345", level("l04_abyss", 60), "an0ther-key-0f-acc-2"));
    deliver();
    EXPECT_EQ(calls, 0);
    // The join itself is done and saved.
    EXPECT_EQ(c.code(), "QRST2345");
    EXPECT_EQ(read_user("save.json")["levels"]["l04_abyss"]["best_pct"], 60.0);
}

// The move happens during the start, before any frame runs. The backup is deleted as well, since
// it would otherwise keep the key readable on disk.
TEST_F(CloudTest, AKeyFoundInTheFileMovesToTheStore) {
    put(user("cloud.json"), R"({"id": "acc_1", "code": "ABCD2345", "key": "k3y-0f-the-acc0unt-0000"})");
    put(user("cloud.json.bak"), R"({"id": "acc_1", "code": "ABCD2345", "key": "k3y-0f-the-acc0unt-0000"})");
    Cloud& c = make();
    EXPECT_EQ(c.code(), "ABCD2345");
    EXPECT_EQ(secrets_.entries.at("acc_1"), KEY);
    EXPECT_EQ(read_user("cloud.json"), (Json{{"code", "ABCD2345"}, {"id", "acc_1"}}));
    EXPECT_FALSE(fs::exists(user("cloud.json.bak")));
    step(Cloud::START_DELAY_S);
    EXPECT_EQ(last_body()["key"], KEY);
}

TEST_F(CloudTest, AFailingStoreKeepsTheStateInMemoryAndTriesAgain) {
    put(user("cloud.json"), R"({"id": "acc_1", "code": "ABCD2345", "key": "k3y-0f-the-acc0unt-0000"})");
    secrets_.failing = true;
    Cloud& c = make();
    // The key stays in the file until the store takes it.
    EXPECT_EQ(read_user("cloud.json")["key"], KEY);
    step(Cloud::START_DELAY_S);
    EXPECT_EQ(last_body()["key"], KEY);
    answer(200, account("acc_2", "QRST2345", level("l04_abyss", 60), "an0ther-key-0f-acc-2"));
    EXPECT_EQ(c.code(), "QRST2345");  // in memory
    // The file still names the old account: with the new key not stored, a file naming acc_2 would
    // leave the next run with an id and no key.
    EXPECT_EQ(read_user("cloud.json")["id"], "acc_1");
    c.sync();
    EXPECT_EQ(last_body()["id"], "acc_2");
    secrets_.failing = false;
    // The same answer again is enough to finish the job: the store now takes the key, and the file
    // follows it.
    answer(200, account("acc_2", "QRST2345", level("l04_abyss", 60), "an0ther-key-0f-acc-2"));
    EXPECT_EQ(read_user("cloud.json"), (Json{{"code", "QRST2345"}, {"id", "acc_2"}}));
    EXPECT_EQ(secrets_.entries.at("acc_2"), "an0ther-key-0f-acc-2");
}

// With the disk full, the merged progress and the new account live on in memory, the files keep
// their earlier state, and the next sync after space returns writes both.
TEST_F(CloudTest, AFullDiskLosesNothing) {
    Cloud& c = synced(level("l01_neon_city", 10));
    engine::FileFaultHook old = engine::FileOps::set_fault_hook([](engine::FileOp op, const fs::path&) {
        // Fails opening, writing and flushing for any path, so neither save.json nor cloud.json
        // can be replaced.
        return op == engine::FileOp::WRITE || op == engine::FileOp::FSYNC || op == engine::FileOp::OPEN ? ENOSPC : 0;
    });
    c.sync();
    answer(200, account("acc_2", "QRST2345", level("l04_abyss", 60), "an0ther-key-0f-acc-2"));
    EXPECT_EQ(progress_->find_level("l04_abyss")->best_pct, 60.0);
    EXPECT_EQ(c.code(), "QRST2345");
    EXPECT_EQ(read_user("cloud.json")["id"], "acc_1");
    engine::FileOps::set_fault_hook(old);
    c.sync();
    // The level that could not be saved is still sent, which shows that the snapshot comes from
    // memory and not from the file.
    EXPECT_EQ(last_body()["data"]["levels"]["l04_abyss"]["pct"], 60);
    answer(200, account("acc_2", "QRST2345", level("l04_abyss", 60), "an0ther-key-0f-acc-2"));
    EXPECT_EQ(read_user("cloud.json")["id"], "acc_2");
    EXPECT_EQ(read_user("save.json")["levels"]["l04_abyss"]["best_pct"], 60.0);
    EXPECT_EQ(read_user("save.json")["levels"]["l01_neon_city"]["best_pct"], 10.0);
}

}  // namespace
}  // namespace quenlark::core::test
