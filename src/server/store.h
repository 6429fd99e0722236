#pragma once

#include "base/result.h"
#include "sync/cloud_snapshot.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quenlark::server {

/// A bound value: text or a whole number. Values never become part of an SQL text.
using SqlValue = std::variant<std::string, int64_t>;

struct SqlResult {
    bool ok = false;
    std::string error;  ///< "full" (the disk or the page cap), "busy", or the backend's short code
    std::vector<std::vector<std::string>> rows;  ///< every column as text; NULL as ""
    int64_t affected = 0;
};

/// One connection. Every statement is one SQL text for both backends, with parameters $1, $2, ...
class Db {
public:
    virtual ~Db() = default;
    virtual SqlResult run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    /// Opens a transaction that will write: it holds the write lock from here (SQLite) or takes row
    /// locks as it reads with for_update() (PostgreSQL).
    virtual bool begin_write() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    /// Appended to a SELECT whose rows the transaction will change: " FOR UPDATE" or "".
    virtual std::string_view for_update() const = 0;
    virtual const char* kind() const = 0;
    /// Inside a transaction still (a full disk may have rolled it back).
    virtual bool in_transaction() const = 0;
    /// The store should put concurrent writes into one transaction (SQLite, whose writers take turns
    /// and sync the disk once per commit) rather than give each its own (PostgreSQL, which locks rows
    /// and groups concurrent commits itself).
    virtual bool batches_commits() const = 0;
};

struct Account {
    std::string id;
    std::string code;
    sync::CloudSnapshot data;  ///< canonical
    bool web_last = false;     ///< the web flag of the last request that added progress
};

/// What a store operation came to. UNAVAILABLE is a database error or a full disk: the transaction
/// was rolled back and nothing of it is written.
enum class StoreStatus { OK, NOT_FOUND, TAKEN, UNAVAILABLE };

struct StoreOutcome {
    StoreStatus status = StoreStatus::UNAVAILABLE;
    Account account;
    bool web_before = false;  ///< web_last before the operation
    bool wrote = false;       ///< the account's progress changed
};

/// The accounts of the sync server: SQLite (the default) or PostgreSQL behind one schema and one
/// set of statements. Keys are kept only as SHA-256 hex; each operation is one transaction.
/// Thread safe: every call takes a connection of its own from a pool.
class Store {
public:
    /// Keys an account holds; joining past it drops the oldest.
    static constexpr int64_t MAX_KEYS = 64;
    /// The schema this build writes; a database with a newer one is refused.
    static int schema_version();

    /// "sqlite:PATH" (a new file is made owner-only) or "postgresql://..." (libpq's URI; the password
    /// comes from libpq's environment or pass file). `connections` is the pool size. Applies
    /// missing migrations. The error names what failed, never a password.
    static Result<std::unique_ptr<Store>> open(const std::string& url, int connections);
    /// A pool over connections made by `connect` (tests wrap a backend's connections).
    Store(std::vector<std::unique_ptr<Db>> pool);
    ~Store();

    /// A new account with its first key, unless the id or the code is taken (TAKEN).
    StoreOutcome create(const Account& account, const std::string& key_hash, int64_t now_s);
    /// The account with the id when one of its keys has the hash (compared in constant time), joined
    /// with `data`; written only when that adds. NOT_FOUND for an unknown id or a key that does not
    /// match: the two are never told apart.
    StoreOutcome sync(const std::string& id, const std::string& key_hash, const sync::CloudSnapshot& data, bool web,
                      int64_t now_s);
    /// The account with the code, joined with `data`, and a new key. web_before is its web_last
    /// before; a join sets web_last only to true, never clears it.
    StoreOutcome join(const std::string& code, const std::string& new_key_hash, const sync::CloudSnapshot& data,
                      bool web, int64_t now_s);
    /// The account with the id, for tests and checks.
    std::optional<Account> find(const std::string& id);
    /// Keys the account holds.
    int64_t key_count(const std::string& id);
    /// "ok" when the backend finds its files sound (SQLite's integrity_check; "ok" on PostgreSQL).
    std::string integrity_check();
    const char* kind();

private:
    class Lease;
    struct Job {
        const std::function<StoreOutcome(Db&)>* body = nullptr;
        StoreOutcome out;
        bool done = false;
    };
    /// Runs the body in a write transaction: its own, or, batched, a savepoint in the transaction of
    /// every write waiting meanwhile, committed once for all of them (group commit).
    StoreOutcome write(const std::function<StoreOutcome(Db&)>& body);
    void lead(std::unique_lock<std::mutex>& lock);
    Db* acquire();
    void release(Db* db);
    StoreOutcome joined_write(Db& db, Account account, const sync::CloudSnapshot& data, bool web, bool clears_web,
                              int64_t now_s);

    std::vector<std::unique_ptr<Db>> pool_;
    std::vector<Db*> free_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool batched_ = false;
    std::mutex batch_mutex_;
    std::condition_variable batch_cv_;
    std::vector<std::shared_ptr<Job>> queue_;
    bool leading_ = false;
};

/// Applies the numbered migrations the database lacks; refuses a newer one. Used by open.
Status migrate(Db& db);

std::unique_ptr<Db> open_sqlite(const std::string& path, std::string& error);
std::unique_ptr<Db> open_postgres(const std::string& url, std::string& error);

}  // namespace quenlark::server
