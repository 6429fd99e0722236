#include "server/store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quenlark::server {
namespace {

std::string error_of(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL: return "full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "busy";
        default: return "sqlite_" + std::to_string(code);
    }
}

/// One lock per database file for the writers of this process. SQLite lets one writer in at a time
/// anyway; waiting here is first come first served and wakes at once, where SQLite's busy handler
/// polls with sleeps of up to 100 ms.
std::shared_ptr<std::mutex> writer_lock(const std::string& path) {
    static std::mutex registry_mutex;
    static std::map<std::string, std::weak_ptr<std::mutex>> registry;
    std::lock_guard lock(registry_mutex);
    std::shared_ptr<std::mutex> m = registry[path].lock();
    if (!m) {
        m = std::make_shared<std::mutex>();
        registry[path] = m;
    }
    return m;
}

class SqliteDb final : public Db {
public:
    SqliteDb(sqlite3* db, std::shared_ptr<std::mutex> writers) : db_(db), writers_(std::move(writers)) {}
    ~SqliteDb() override {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    SqlResult run(std::string_view sql, const std::vector<SqlValue>& params) override {
        SqlResult out;
        sqlite3_stmt* stmt = prepared(sql, out.error);
        if (!stmt) return out;
        // "$1" is a named parameter to SQLite, numbered by first use: bind each by its name.
        const int count = sqlite3_bind_parameter_count(stmt);
        for (int i = 1; i <= count; ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt, i);
            size_t n = 0;
            if (!name || name[0] != '$' || std::from_chars(name + 1, name + std::char_traits<char>::length(name), n).ec != std::errc() ||
                n < 1 || n > params.size()) {
                out.error = "bad_parameter";
                sqlite3_reset(stmt);
                return out;
            }
            const SqlValue& v = params[n - 1];
            if (const auto* text = std::get_if<std::string>(&v)) {
                sqlite3_bind_text(stmt, i, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(stmt, i, std::get<int64_t>(v));
            }
        }
        int rc = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::string> row;
            const int cols = sqlite3_column_count(stmt);
            for (int c = 0; c < cols; ++c) {
                const unsigned char* t = sqlite3_column_text(stmt, c);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
            }
            out.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            out.error = error_of(sqlite3_extended_errcode(db_));
            out.rows.clear();
        } else {
            out.ok = true;
            out.affected = sqlite3_changes(db_);
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return out;
    }

    bool begin_write() override {
        writing_ = std::unique_lock(*writers_);
        if (run("BEGIN IMMEDIATE", {}).ok) return true;
        writing_ = {};
        return false;
    }
    bool commit() override {
        const bool ok = run("COMMIT", {}).ok;
        if (ok) writing_ = {};
        return ok;  // a failed commit is rolled back by the caller, which lets go of the lock
    }
    void rollback() override {
        if (!sqlite3_get_autocommit(db_)) (void)run("ROLLBACK", {});
        if (writing_.owns_lock()) writing_ = {};
    }
    std::string_view for_update() const override { return ""; }
    const char* kind() const override { return "sqlite"; }
    bool in_transaction() const override { return !sqlite3_get_autocommit(db_); }
    bool batches_commits() const override { return true; }

private:
    sqlite3_stmt* prepared(std::string_view sql, std::string& error) {
        const std::string key(sql);
        if (const auto it = statements_.find(key); it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &stmt, nullptr);
        if (rc != SQLITE_OK || !stmt) {
            error = error_of(rc);
            return nullptr;
        }
        statements_.emplace(key, stmt);
        return stmt;
    }

    sqlite3* db_;
    std::shared_ptr<std::mutex> writers_;
    std::unique_lock<std::mutex> writing_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Db> open_sqlite(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no database path";
        return nullptr;
    }
    // Made owner-only before SQLite opens it; its -wal and -shm files take the same mode.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path;
        return nullptr;
    }
    ::close(fd);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        error = "cannot open " + path;
        sqlite3_close(db);
        return nullptr;
    }
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    auto out = std::make_unique<SqliteDb>(db, writer_lock(ec ? path : canonical.string()));
    // WAL lets readers run beside the one writer; FULL syncs every commit, so a 200 leaves only once
    // what it reports is on the disk.
    for (const char* pragma : {"PRAGMA busy_timeout = 10000", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
                               "PRAGMA foreign_keys = ON"}) {
        if (!out->run(pragma, {}).ok) {
            error = std::string("cannot set ") + pragma;
            return nullptr;
        }
    }
    return out;
}

}  // namespace quenlark::server
