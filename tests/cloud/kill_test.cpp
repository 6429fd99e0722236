/*
 * Kills a sync server process with SIGKILL 30 times while 24 simulated devices post to it, each
 * run reopening the database the last one left. Ids, keys and percentages carry over between runs.
 * At the end the store is opened in this process and must hold everything the server ever
 * confirmed with a 200.
 */
#include "cloud_env.h"
#include "server/store.h"
#include "sync/cloud_snapshot.h"

#include "base/rng.h"

#include <csignal>

namespace quenlark::test {
namespace {

// Id and key are empty until the first 200 fills them in, so a device's first request carries no
// account. A device has at most one request in flight, marked by busy.
struct LoadDevice {
    std::string id, key;
    int32_t pct = 0;
    std::optional<sync::CloudSnapshot> last_ok;  ///< the data of its last 200
    bool busy = false;
};

TEST(SyncServerKills, KilledUnderLoadItKeepsEveryAnsweredSync) {
    TempDir dir;
    TestCa ca{dir.path()};
    ASSERT_TRUE(ca.make());
    ScopedEnv trust("QUENLARK_CLOUD_CA", ca.ca().string());
    const std::string db = (dir / "sync.db").string();
    Rng rng(30);
    std::vector<LoadDevice> devices(24);
    std::unique_ptr<engine::HttpClient> http = engine::make_curl_http_client();
    int answered = 0;
    for (int kill = 0; kill < 30; ++kill) {
        ChildProcess server;
        ASSERT_TRUE(server.start({QL_SYNC_SERVER, "--cert", ca.cert("server").string(), "--key", ca.key("server").string(),
                                  "--listen", "127.0.0.1:0", "--db", "sqlite:" + db, "--threads", "4",
                                  "--new-accounts", "100000", "--connections", "1000"}));
        // The server picks its own port, so the test waits for the line that tells it; the digits
        // after the last colon are the port.
        const std::optional<std::string> line = server.line_starting("SYNC_SERVER listening on ", 20);
        ASSERT_TRUE(line);
        const std::string url = "https://localhost:" + line->substr(line->rfind(':') + 1) + "/v1/sync";
        // The kill comes after a random number of answers of this run, while other syncs fly: counted
        // in answers rather than time, so that a slow machine still has each run serve some.
        const int kill_after = answered + 1 + static_cast<int>(rng.below(8));
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (answered < kill_after) {
            ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the server answers nothing";
            for (LoadDevice& d : devices) {
                // About one idle device in four sends on each pass, which keeps requests
                // overlapping.
                if (d.busy || rng.below(4) != 0) continue;
                d.busy = true;
                // Half the sends raise the value, the others repeat it; it never falls, so later
                // data always covers earlier data.
                if (rng.below(2) == 0 && d.pct < 99) ++d.pct;
                const Json data{{"levels", Json{{"l04_abyss", Json{{"pct", d.pct}}}}}};
                engine::HttpRequest r;
                r.url = url;
                r.headers = {{"Content-Type", "text/plain"}};
                r.body = json_write(Json{{"id", d.id}, {"key", d.key}, {"data", data}, {"web", false}}).value;
                http->post(r, [&d, &answered](const engine::HttpResponse& resp) {
                    // Cleared before the status is looked at, so a device whose request died with
                    // the server sends again in the next run.
                    d.busy = false;
                    if (resp.status != 200) return;
                    const std::optional<Json> j = json_parse(resp.body);
                    ASSERT_TRUE(j && j->is_object());
                    d.id = (*j)["id"];
                    d.key = (*j)["key"];
                    // What the server sent back is the promise to check, not what the device sent.
                    d.last_ok = sync::canonical(sync::from_cloud((*j)["data"]));
                    ++answered;
                });
            }
            http->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        server.kill(SIGKILL);
        // Callbacks still run here: an answer that arrived before the kill counts as a promise,
        // and the rest free their devices for the next run.
        while (http->in_flight() > 0) {
            http->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    EXPECT_GE(answered, 30);
    Result<std::unique_ptr<server::Store>> store = server::Store::open("sqlite:" + db, 1);
    ASSERT_TRUE(store.ok) << store.error;
    EXPECT_EQ(store.value->integrity_check(), "ok");
    for (const LoadDevice& d : devices) {
        if (!d.last_ok) continue;
        const std::optional<server::Account> a = store.value->find(d.id);
        ASSERT_TRUE(a) << "an answered account is gone";
        // Containment, not equality: a sync may have been committed without its answer getting
        // out, so the store can hold more than was confirmed.
        EXPECT_TRUE(sync::within(*d.last_ok, a->data));
    }
}

}  // namespace
}  // namespace quenlark::test
