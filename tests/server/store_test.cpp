/*
 * Drives the account store into its edge cases: reopening a file, meeting a schema above its own,
 * and running out of disk on SQLite and PostgreSQL. Both full-disk tests point a ServerEnv at a
 * small storage area and share check_full_disk, which takes the way to enlarge that area as a
 * callback. They rebuild the service around a limiter that will not trip, so a refusal comes from
 * the store. Teardown order matters: service, then store, then the mount beneath them.
 */
#include "server/server_env.h"

#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace quenlark::server::test {
namespace {

namespace fs = std::filesystem;

TEST(SqliteStore, IsOwnerOnlyAndReopensAtItsSchema) {
    quenlark::test::TempDir dir;
    const std::string url = "sqlite:" + (dir / "sync.db").string();
    {
        Result<std::unique_ptr<Store>> store = Store::open(url, 2);
        ASSERT_TRUE(store.ok) << store.error;
        Account a;
        a.id = "acc";
        a.code = "ABCDEFGH";
        ASSERT_EQ(store.value->create(a, "hash", 1).status, StoreStatus::OK);
        EXPECT_EQ(store.value->create(a, "hash2", 1).status, StoreStatus::TAKEN);
    }
    // The mask drops bits outside the rwx triples, and the equality then demands exactly 0600; a
    // file at 0640 would fail.
    EXPECT_EQ(fs::status(dir / "sync.db").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    Result<std::unique_ptr<Store>> again = Store::open(url, 1);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.value->find("acc"));
    EXPECT_EQ(again.value->integrity_check(), "ok");
}

TEST(SqliteStore, RefusesADatabaseOfANewerSchema) {
    quenlark::test::TempDir dir;
    const std::string path = (dir / "sync.db").string();
    {
        std::string error;
        std::unique_ptr<Db> db = open_sqlite(path, error);
        ASSERT_TRUE(db && migrate(*db).ok);
        // The row claims one version above what this code knows; the connection closes with the
        // scope, before Store::open sees the file.
        ASSERT_TRUE(db->run("INSERT INTO schema_version (version) VALUES ($1)", {int64_t{Store::schema_version() + 1}}).ok);
    }
    Result<std::unique_ptr<Store>> store = Store::open("sqlite:" + path, 1);
    EXPECT_FALSE(store.ok);
    EXPECT_NE(store.error.find("newer"), std::string::npos) << store.error;
}

/// Makes accounts until a write fails; the status of that one (200 when the store never filled).
int fill(ServerEnv& env, int most) {
    for (int i = 0; i < most; ++i) {
        // Empty id and key ask for a fresh account, so each pass has to write something new;
        // repeating a known account's progress would never use up the space.
        const int status = env.post("/v1/sync", json_write(sync_body("", "", level_data("l04_abyss", 50))).value).status;
        if (status != 200) return status;
    }
    return 200;
}

/// A full disk: 503 with nothing half-written, the database intact, and writes resume once there is room.
void check_full_disk(ServerEnv& env, const std::function<void()>& make_room) {
    const Json a = env.post_ok("/v1/sync", sync_body("", "", level_data("l04_abyss", 10)));
    // fill returns 200 if its limit runs out first, so a store that never fills fails here.
    EXPECT_EQ(fill(env, 200000), 503);
    EXPECT_EQ(env.store->integrity_check(), "ok");
    EXPECT_EQ(env.store->find(a["id"])->data, sync::from_cloud(level_data("l04_abyss", 10)));
    // Syncs that add nothing still answer.
    EXPECT_EQ(env.post("/v1/sync", json_write(sync_body(a["id"], a["key"], Json::object())).value).status, 200);
    make_room();
    const Json after = env.post_ok("/v1/sync", sync_body(a["id"], a["key"], level_data("l02_cyber_pulse", 90)));
    // l04_abyss from before the disk filled plus l02_cyber_pulse from after make two levels:
    // nothing old was lost and the new write landed.
    EXPECT_EQ(sync::from_cloud(after["data"]).levels.size(), 2u);
}

TEST(SqliteStore, AFullDiskAnswers503AndLosesNothing) {
    // On a 2 MB file system where this test may mount one (as root), else under a page cap.
    quenlark::test::TempDir mount_dir;
    const bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", mount_dir.path().c_str(), "tmpfs", 0, "size=2m,mode=0700") == 0;
    std::printf("full disk on %s\n", mounted ? "a 2 MB tmpfs" : "a page cap");
    {
        ServerEnv env("sqlite", 1);
        std::string error;
        std::unique_ptr<Db> db = open_sqlite((mount_dir / "sync.db").string(), error);
        ASSERT_TRUE(db && migrate(*db).ok) << error;
        Db* raw = db.get();  // the pool owns it; this test alone uses the store, on this thread
        if (!mounted) {
            // At SQLite's default page size of 4096 bytes, 512 pages are 2 MiB. The cap belongs to
            // a connection, not to the file, so it is set on the one connection the pool will
            // hold.
            ASSERT_TRUE(raw->run("PRAGMA max_page_count = 512").ok);
        }
        std::vector<std::unique_ptr<Db>> pool;
        pool.push_back(std::move(db));
        // The service is built from *env.store and *env.limiter, so the old one goes before either
        // is replaced.
        env.service.reset();
        env.store = std::make_unique<Store>(std::move(pool));
        // fill may make up to 200,000 accounts while this clock stands at 0, so the limit is
        // raised to 1 << 30, about a billion; otherwise a 429 could end fill before the disk is
        // full.
        env.limiter = std::make_unique<RateLimiter>(Limits{.new_accounts = 1 << 30}, [] { return int64_t{0}; });
        env.service = std::make_unique<SyncService>(*env.store, *env.limiter, "", [] { return int64_t{1}; });
        check_full_disk(env, [&] {
            const bool roomy = mounted ? ::mount("tmpfs", mount_dir.path().c_str(), "tmpfs", MS_REMOUNT,
                                                 "size=8m,mode=0700") == 0
                                       : raw->run("PRAGMA max_page_count = 100000").ok;
            ASSERT_TRUE(roomy);
        });
        env.service.reset();
        env.store.reset();
    }
    if (mounted) (void)::umount2(mount_dir.path().c_str(), MNT_DETACH);
}

TEST(PostgresStore, AFullDiskAnswers503AndLosesNothing) {
    // The tables go to a tablespace on a 2 MB tmpfs, owned by the cluster's user; the write-ahead log
    // stays where the cluster is. Mounting needs root.
    if (postgres_url().empty()) GTEST_SKIP() << "no PostgreSQL cluster (run through tests/server/with-postgres)";
    const passwd* owner = ::getpwnam("postgres");
    if (::geteuid() != 0 || !owner) GTEST_SKIP() << "mounting a small file system needs root";
    quenlark::test::TempDir mount_dir;
    ASSERT_EQ(::mount("tmpfs", mount_dir.path().c_str(), "tmpfs", 0, "size=2m,mode=0700"), 0);
    // The fresh mount belongs to root, while PostgreSQL needs a tablespace directory owned by the
    // user its server runs as.
    ASSERT_EQ(::chown(mount_dir.path().c_str(), owner->pw_uid, owner->pw_gid), 0);
    std::string error;
    std::unique_ptr<Db> admin = open_postgres(postgres_url(), error);
    ASSERT_TRUE(admin) << error;
    const SqlResult name = admin->run("SELECT current_database()", {});
    ASSERT_TRUE(name.ok && name.rows.size() == 1);
    const std::string database = "\"" + name.rows[0][0] + "\"";
    // Tables left on another tablespace would not move with the new default, and PostgreSQL
    // refuses to drop a tablespace that still holds tables, so they go first.
    ASSERT_TRUE(admin->run("DROP TABLE IF EXISTS account_keys, accounts, schema_version", {}).ok);
    ASSERT_TRUE(admin->run("DROP TABLESPACE IF EXISTS ql_small", {}).ok);
    ASSERT_TRUE(admin->run("CREATE TABLESPACE ql_small LOCATION '" + mount_dir.path().string() + "'", {}).ok);
    ASSERT_TRUE(admin->run("ALTER DATABASE " + database + " SET default_tablespace = ql_small", {}).ok);
    {
        ServerEnv env("postgres", 1);  // its sessions start after the setting, so its tables are made there
        ASSERT_TRUE(env.ok());
        env.service.reset();
        env.limiter = std::make_unique<RateLimiter>(Limits{.new_accounts = 1 << 30}, [] { return int64_t{0}; });
        env.service = std::make_unique<SyncService>(*env.store, *env.limiter, "", [] { return int64_t{1}; });
        check_full_disk(env, [&] {
            ASSERT_EQ(::mount("tmpfs", mount_dir.path().c_str(), "tmpfs", MS_REMOUNT, "size=8m,mode=0700"), 0);
        });
        // The store closes before the admin session drops its tables; the tablespace follows once
        // it is empty, and the mount goes last.
        env.service.reset();
        env.store.reset();
    }
    (void)admin->run("ALTER DATABASE " + database + " RESET default_tablespace", {});
    (void)admin->run("DROP TABLE IF EXISTS account_keys, accounts, schema_version", {});
    (void)admin->run("DROP TABLESPACE IF EXISTS ql_small", {});
    admin.reset();
    (void)::umount2(mount_dir.path().c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace quenlark::server::test
