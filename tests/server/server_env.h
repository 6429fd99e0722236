/*
 * Gives server cases a real store, rate limiter and sync service that are called directly, without
 * a network. ServerEnv opens and migrates the database connections, wraps each in a CountingDb and
 * hands them to the store; post() then passes a request straight to the service. The wrappers
 * share one write counter, and the limiter and service share one clock that a case moves through
 * now_ms. Check ok() before posting, because a constructor that gave up leaves the service null.
 */
#pragma once

#include "server/rate_limiter.h"
#include "server/store.h"
#include "server/sync_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace quenlark::server::test {

/// A connection that counts the statements that change rows, and can be told to fail them.
class CountingDb final : public Db {
public:
    // Owns the inner connection but only refers to the counter, which must outlive this object.
    explicit CountingDb(std::unique_ptr<Db> inner, std::atomic<int>& writes) : inner_(std::move(inner)), writes_(writes) {}
    SqlResult run(std::string_view sql, const std::vector<SqlValue>& params) override {
        // rfind with position 0 is a starts-with test, so a statement counts only when its text
        // begins with the upper-case keyword. It is counted before it runs, whatever the result.
        if (sql.rfind("UPDATE", 0) == 0 || sql.rfind("INSERT", 0) == 0 || sql.rfind("DELETE", 0) == 0) ++writes_;
        return inner_->run(sql, params);
    }
    bool begin_write() override { return inner_->begin_write(); }
    bool commit() override { return inner_->commit(); }
    void rollback() override { inner_->rollback(); }
    std::string_view for_update() const override { return inner_->for_update(); }
    const char* kind() const override { return inner_->kind(); }
    bool in_transaction() const override { return inner_->in_transaction(); }
    bool batches_commits() const override { return inner_->batches_commits(); }

private:
    std::unique_ptr<Db> inner_;
    std::atomic<int>& writes_;
};

/// The PostgreSQL cluster tests/server/with-postgres started, or "" (those cases skip).
inline std::string postgres_url() {
    const char* url = std::getenv("QUENLARK_TEST_PG");
    return url ? url : "";
}

/// One backend's store in a fresh database, the service on an injected clock.
class ServerEnv {
public:
    /// kind: "sqlite" or "postgres". ok() is false (and the case should skip) without the backend.
    explicit ServerEnv(const std::string& kind, int connections = 2) {
        std::vector<std::unique_ptr<Db>> pool;
        for (int i = 0; i < connections; ++i) {
            std::string error;
            std::unique_ptr<Db> db;
            if (kind == "sqlite") {
                db = open_sqlite((dir / "sync.db").string(), error);
            } else {
                // Returns without a failure, so that a machine with no cluster skips these cases;
                // a connection that fails to open is reported below.
                if (postgres_url().empty()) return;
                db = open_postgres(postgres_url(), error);
                // The cluster outlives a case, unlike the temporary SQLite folder, so the first
                // connection drops the tables an earlier case left.
                if (db && i == 0) {
                    (void)db->run("DROP TABLE IF EXISTS account_keys, accounts, schema_version");
                }
            }
            if (!db) {
                ADD_FAILURE() << error;
                return;
            }
            // One migration serves the whole pool, as the connections open the same database. It
            // runs before the wrapping, so its statements are not in writes.
            if (i == 0 && !migrate(*db).ok) {
                ADD_FAILURE() << "migration";
                return;
            }
            pool.push_back(std::make_unique<CountingDb>(std::move(db), writes));
        }
        store = std::make_unique<Store>(std::move(pool));
        limiter = std::make_unique<RateLimiter>(Limits{}, [this] { return now_ms.load(); });
        // The limiter reads milliseconds and the service whole seconds, so now_ms must move by
        // 1000 for the service to see a change.
        service = std::make_unique<SyncService>(*store, *limiter, "https://play.example", [this] {
            return now_ms.load() / 1000;
        });
    }

    bool ok() const { return service != nullptr; }

    ServiceResponse post(const std::string& route, const std::string& body, const std::string& peer = "192.0.2.1") {
        ServiceRequest r;
        r.method = "POST";
        r.target = route;
        r.body = body;
        r.peer = RateLimiter::address_key(peer);
        return service->handle(r);
    }
    /// The reply as JSON; a failure when the status is not 200.
    Json post_ok(const std::string& route, const Json& body, const std::string& peer = "192.0.2.1") {
        const ServiceResponse r = post(route, json_write(body).value, peer);
        // Not fatal: the case goes on with the parsed body, or with a null Json if it does not
        // parse.
        EXPECT_EQ(r.status, 200) << r.body;
        return json_parse(r.body).value_or(Json());
    }

    // Members are destroyed in reverse order, so the service goes before the store and limiter it
    // was given, and the connections before the counter and the folder holding their file.
    quenlark::test::TempDir dir;
    std::atomic<int> writes{0};
    std::atomic<int64_t> now_ms{1'700'000'000'000};
    std::unique_ptr<Store> store;
    std::unique_ptr<RateLimiter> limiter;
    std::unique_ptr<SyncService> service;
};

// For example, level_data("a", 40) gives {"levels": {"a": {"pct": 40, "done": false}}}; done is
// not derived from pct.
inline Json level_data(const char* id, int pct, bool done = false) {
    return Json{{"levels", Json{{id, Json{{"pct", pct}, {"done", done}}}}}};
}

inline Json sync_body(const std::string& id, const std::string& key, const Json& data, bool web = false) {
    return Json{{"id", id}, {"key", key}, {"data", data}, {"web", web}};
}

inline Json join_body(const std::string& code, const Json& data, bool web = false) {
    return Json{{"code", code}, {"data", data}, {"web", web}};
}

}  // namespace quenlark::server::test
