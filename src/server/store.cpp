/*
 * Stores accounts, their joined progress and the hashes of their device keys through a pool of
 * database connections. Store::open fills the pool and brings the schema up to date before a Store
 * exists. create, sync and join each hand a body to write, which runs it in a transaction of its
 * own or, where the backend batches commits, queues it for a leader that commits many at once. A
 * body reports its result as a StoreOutcome, and any status but OK undoes what it wrote. find,
 * key_count and integrity_check lease a connection directly.
 */
#include "server/store.h"

#include <openssl/crypto.h>

#include <charconv>

namespace quenlark::server {
namespace {

/// Numbered migrations, applied in order, each in its own transaction; never edit one that shipped,
/// only add the next.
const char* const MIGRATIONS[] = {
    // 1: accounts and their device keys.
    "CREATE TABLE accounts (id TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE, data TEXT NOT NULL, "
    "web_last INTEGER NOT NULL, created BIGINT NOT NULL, updated BIGINT NOT NULL);"
    "CREATE TABLE account_keys (key_hash TEXT PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts (id), "
    "created BIGINT NOT NULL);"
    "CREATE INDEX account_keys_by_account ON account_keys (account, created);",
};

// account_of reads these columns by position, so both account queries must keep the same order.
constexpr const char* SQL_ACCOUNT_BY_ID = "SELECT id, code, data, web_last FROM accounts WHERE id = $1";
constexpr const char* SQL_ACCOUNT_BY_CODE = "SELECT id, code, data, web_last FROM accounts WHERE code = $1";
constexpr const char* SQL_KEYS = "SELECT key_hash FROM account_keys WHERE account = $1";
constexpr const char* SQL_KEY_COUNT = "SELECT COUNT(*) FROM account_keys WHERE account = $1";
// A duplicate id or code gives zero affected rows instead of an error, which lets create tell a
// taken account from a failing database.
constexpr const char* SQL_INSERT_ACCOUNT =
    "INSERT INTO accounts (id, code, data, web_last, created, updated) VALUES ($1, $2, $3, $4, $5, $5) "
    "ON CONFLICT DO NOTHING";
constexpr const char* SQL_INSERT_KEY = "INSERT INTO account_keys (key_hash, account, created) VALUES ($1, $2, $3)";
constexpr const char* SQL_UPDATE = "UPDATE accounts SET data = $2, web_last = $3, updated = $4 WHERE id = $1";
// Keeps the $2 newest keys of the account; key_hash settles the order of keys created in the same
// second.
constexpr const char* SQL_PRUNE_KEYS =
    "DELETE FROM account_keys WHERE account = $1 AND key_hash NOT IN "
    "(SELECT key_hash FROM account_keys WHERE account = $1 ORDER BY created DESC, key_hash LIMIT $2)";

// Text without leading digits, empty text included, gives 0.
int64_t to_i64(const std::string& text) {
    int64_t v = 0;
    (void)std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::optional<Account> account_of(const std::vector<std::string>& row) {
    if (row.size() < 4) return std::nullopt;
    Account a;
    a.id = row[0];
    a.code = row[1];
    const std::optional<Json> doc = json_parse(row[2]);
    a.data = sync::canonical(sync::from_cloud(doc ? *doc : Json()));
    a.web_last = to_i64(row[3]) != 0;
    return a;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not show how much of
// a hash matched. The sizes must be equal first, since it reads a.size() bytes from both.
bool same_hash(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

StoreOutcome status_only(StoreStatus s) {
    StoreOutcome out;
    out.status = s;
    return out;
}

}  // namespace

int Store::schema_version() { return static_cast<int>(std::size(MIGRATIONS)); }

// The stored version is the number of migrations already applied, so MIGRATIONS[v] leads from
// version v to v + 1. On a new database version is 0: entry 0 runs, 1 is recorded and the next
// start finds nothing to do.
Status migrate(Db& db) {
    if (!db.run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)").ok) {
        return Status::failure("cannot create schema_version");
    }
    const SqlResult have = db.run("SELECT MAX(version) FROM schema_version");
    if (!have.ok) return Status::failure("cannot read schema_version");
    // MAX over an empty table still returns one row, holding NULL; the SQLite backend hands that
    // back as empty text, which reads as 0.
    const int64_t version = have.rows.empty() ? 0 : to_i64(have.rows[0][0]);
    if (version > Store::schema_version()) {
        return Status::failure("database schema " + std::to_string(version) + " is newer than this server's " +
                               std::to_string(Store::schema_version()));
    }
    for (int64_t v = version; v < Store::schema_version(); ++v) {
        if (!db.begin_write()) return Status::failure("cannot begin migration");
        // A migration is several statements; each backend runs them one by one.
        std::string_view text = MIGRATIONS[v];
        bool ok = true;
        while (ok && !text.empty()) {
            // The split knows nothing of SQL quoting, so a migration must not contain a semicolon
            // inside a literal or a trigger body.
            const size_t end = text.find(';');
            const std::string_view one = text.substr(0, end);
            if (!one.empty()) ok = db.run(one).ok;
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        // The version row belongs to the same transaction as the migration, so a crash leaves both
        // or neither.
        ok = ok && db.run("INSERT INTO schema_version (version) VALUES ($1)", {v + 1}).ok;
        if (!ok || !db.commit()) {
            db.rollback();
            return Status::failure("migration " + std::to_string(v + 1) + " failed");
        }
    }
    return Status::success();
}

// Holds one pooled connection for a scope and gives it back on every way out. A transaction must
// be finished before the lease ends, or the next user would inherit it.
class Store::Lease {
public:
    explicit Lease(Store& store) : store_(store), db_(store.acquire()) {}
    ~Lease() { store_.release(db_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Db& operator*() const { return *db_; }

private:
    Store& store_;
    Db* db_;
};

Store::Store(std::vector<std::unique_ptr<Db>> pool) : pool_(std::move(pool)) {
    // pool_ owns the connections; free_ only borrows pointers to those not leased.
    for (auto& db : pool_) free_.push_back(db.get());
    batched_ = !pool_.empty() && pool_.front()->batches_commits();
}

Store::~Store() = default;

Db* Store::acquire() {
    std::unique_lock lock(mutex_);
    // Waits without a time limit. A thread that holds a lease must not ask for another, since with
    // a pool of one it would wait for itself.
    cv_.wait(lock, [this] { return !free_.empty(); });
    Db* db = free_.back();
    free_.pop_back();
    return db;
}

void Store::release(Db* db) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(db);
    }
    cv_.notify_one();
}

const char* Store::kind() { return pool_.empty() ? "none" : pool_.front()->kind(); }

Result<std::unique_ptr<Store>> Store::open(const std::string& url, int connections) {
    using R = Result<std::unique_ptr<Store>>;
    std::vector<std::unique_ptr<Db>> pool;
    // At least one connection is opened, as acquire could never return from an empty pool.
    const int n = connections < 1 ? 1 : connections;
    for (int i = 0; i < n; ++i) {
        std::string error;
        std::unique_ptr<Db> db;
        if (url.rfind("sqlite:", 0) == 0) {
            db = open_sqlite(url.substr(7), error);
        } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
            db = open_postgres(url, error);
        } else {
            return R::failure("unknown database kind (sqlite:PATH or postgresql://...)");
        }
        if (!db) return R::failure(error);
        // Only the first connection migrates, and it finishes before the others are opened.
        if (i == 0) {
            if (Status s = migrate(*db); !s.ok) return R::failure(s.error);
        }
        pool.push_back(std::move(db));
    }
    return R::success(std::make_unique<Store>(std::move(pool)));
}

// Runs body inside a write transaction and returns its outcome once the commit has succeeded or
// failed. A failed begin or commit turns into UNAVAILABLE, so OK is returned only for committed
// work.
StoreOutcome Store::write(const std::function<StoreOutcome(Db&)>& body) {
    if (!batched_) {
        Lease lease(*this);
        Db& db = *lease;
        if (!db.begin_write()) return status_only(StoreStatus::UNAVAILABLE);
        StoreOutcome out = body(db);
        if (out.status != StoreStatus::OK) {
            db.rollback();
            return out;
        }
        if (!db.commit()) {
            db.rollback();
            return status_only(StoreStatus::UNAVAILABLE);
        }
        return out;
    }
    auto job = std::make_shared<Job>();
    // The job borrows the caller's function by pointer. That holds because this call does not
    // return until the job is done.
    job->body = &body;
    std::unique_lock lock(batch_mutex_);
    queue_.push_back(job);
    // leading_ is guarded by batch_mutex_ and admits one leader at a time. If A leads alone while
    // B and C queue up, A's return wakes both; one of them leads a batch with both jobs, and the
    // other finds its own done.
    while (!job->done) {
        if (!leading_) {
            leading_ = true;
            lead(lock);
            leading_ = false;
            batch_cv_.notify_all();
        } else {
            batch_cv_.wait(lock, [&] { return job->done || !leading_; });
        }
    }
    return std::move(job->out);
}

void Store::lead(std::unique_lock<std::mutex>& lock) {
    // One batch, the leader's own job in it; a waiting writer leads the next, so no leader is held
    // back answering others while its own answer waits.
    {
        std::vector<std::shared_ptr<Job>> batch;
        // The whole queue is taken under the lock, which is then let go so that new writers can
        // queue during the database work.
        batch.swap(queue_);
        lock.unlock();
        {
            Lease lease(*this);
            Db& db = *lease;
            // open means that the shared transaction is still usable. Once it turns false, the
            // remaining jobs get UNAVAILABLE without running, and the whole batch is rolled back.
            bool open = db.begin_write();
            for (const std::shared_ptr<Job>& job : batch) {
                if (!open) {
                    job->out = status_only(StoreStatus::UNAVAILABLE);
                    continue;
                }
                // Each request in a savepoint of its own: one that fails leaves the others' writes.
                open = db.run("SAVEPOINT request").ok;
                job->out = open ? (*job->body)(db) : status_only(StoreStatus::UNAVAILABLE);
                // ROLLBACK TO undoes the writes but leaves the savepoint in place, so the RELEASE
                // below is needed after a failed job too.
                if (open && job->out.status != StoreStatus::OK) (void)db.run("ROLLBACK TO request");
                // SQLite can roll back the whole transaction by itself on errors such as a full
                // disk. The in_transaction test catches that; otherwise later jobs would run
                // outside the batch's transaction.
                open = open && db.in_transaction() && db.run("RELEASE request").ok;
            }
            // One commit, one sync to the disk, for the whole batch; if it fails, none of it is there.
            if (!open || !db.commit()) {
                db.rollback();
                // Jobs that reported OK have lost their writes and must not claim success; answers
                // such as NOT_FOUND stay as they are.
                for (const std::shared_ptr<Job>& job : batch) {
                    if (job->out.status == StoreStatus::OK) job->out = status_only(StoreStatus::UNAVAILABLE);
                }
            }
        }
        lock.lock();
        // The outcomes are complete before done is set under the lock, so a writer that sees done
        // can take its outcome.
        for (const std::shared_ptr<Job>& job : batch) job->done = true;
        batch_cv_.notify_all();
    }
}

StoreOutcome Store::create(const Account& account, const std::string& key_hash, int64_t now_s) {
    return write([&](Db& db) {
        const SqlResult inserted =
            db.run(SQL_INSERT_ACCOUNT, {account.id, account.code, sync::digest_text(account.data),
                                        int64_t{account.web_last ? 1 : 0}, now_s});
        if (!inserted.ok) return status_only(StoreStatus::UNAVAILABLE);
        if (inserted.affected == 0) return status_only(StoreStatus::TAKEN);
        // The account row is already inserted here; returning a failure makes write undo it, so no
        // account is left without a key.
        if (!db.run(SQL_INSERT_KEY, {key_hash, account.id, now_s}).ok) return status_only(StoreStatus::UNAVAILABLE);
        StoreOutcome out;
        out.status = StoreStatus::OK;
        out.account = account;
        out.account.data = sync::canonical(account.data);
        out.wrote = true;
        return out;
    });
}

// Joins data into the stored account inside the caller's transaction. If the join adds nothing, no
// row is written, wrote keeps its default and the web flag stays as it was, whatever web says.
// With web_last true and web false, new progress clears the flag for sync but not for join.
StoreOutcome Store::joined_write(Db& db, Account account, const sync::CloudSnapshot& data, bool web, bool clears_web,
                                 int64_t now_s) {
    StoreOutcome out;
    out.web_before = account.web_last;
    const sync::CloudSnapshot joined = sync::join(account.data, data);
    if (joined != account.data) {
        // The web flag follows the last request that added progress; a join only ever raises it, so
        // a join retried after a lost reply still sees the web progress it came for.
        account.web_last = clears_web ? web : (account.web_last || web);
        account.data = joined;
        if (!db.run(SQL_UPDATE, {account.id, sync::digest_text(joined), int64_t{account.web_last ? 1 : 0}, now_s}).ok) {
            return status_only(StoreStatus::UNAVAILABLE);
        }
        out.wrote = true;
    }
    out.status = StoreStatus::OK;
    out.account = std::move(account);
    return out;
}

StoreOutcome Store::sync(const std::string& id, const std::string& key_hash, const sync::CloudSnapshot& data, bool web,
                         int64_t now_s) {
    return write([&](Db& db) {
        // The row must not change between this read and the update, or another writer's progress
        // could be overwritten. SQLite needs no extra clause, since BEGIN IMMEDIATE already keeps
        // other writers out.
        const SqlResult found = db.run(std::string(SQL_ACCOUNT_BY_ID) + std::string(db.for_update()), {id});
        if (!found.ok) return status_only(StoreStatus::UNAVAILABLE);
        const std::optional<Account> account = found.rows.empty() ? std::nullopt : account_of(found.rows[0]);
        if (!account) return status_only(StoreStatus::NOT_FOUND);
        const SqlResult keys = db.run(SQL_KEYS, {id});
        if (!keys.ok) return status_only(StoreStatus::UNAVAILABLE);
        bool match = false;
        // same_hash stands before the "||" so that it runs for each row; the other way round, a
        // match would skip the remaining comparisons.
        for (const auto& row : keys.rows) match = same_hash(row[0], key_hash) || match;  // no early exit
        // A wrong key gets the same answer as an unknown id, so the status does not reveal which
        // ids exist.
        if (!match) return status_only(StoreStatus::NOT_FOUND);
        return joined_write(db, *account, data, web, true, now_s);
    });
}

StoreOutcome Store::join(const std::string& code, const std::string& new_key_hash, const sync::CloudSnapshot& data,
                         bool web, int64_t now_s) {
    return write([&](Db& db) {
        const SqlResult found = db.run(std::string(SQL_ACCOUNT_BY_CODE) + std::string(db.for_update()), {code});
        if (!found.ok) return status_only(StoreStatus::UNAVAILABLE);
        const std::optional<Account> account = found.rows.empty() ? std::nullopt : account_of(found.rows[0]);
        if (!account) return status_only(StoreStatus::NOT_FOUND);
        StoreOutcome out = joined_write(db, *account, data, web, false, now_s);
        if (out.status != StoreStatus::OK) return out;
        // The new key goes in before the pruning, so it counts towards MAX_KEYS and the account
        // never ends up above that number. If either statement fails, the joined progress is
        // undone with it.
        if (!db.run(SQL_INSERT_KEY, {new_key_hash, account->id, now_s}).ok ||
            !db.run(SQL_PRUNE_KEYS, {account->id, MAX_KEYS}).ok) {
            return status_only(StoreStatus::UNAVAILABLE);
        }
        return out;
    });
}

// An empty result means either no such account or a failed query; callers cannot tell the two
// apart.
std::optional<Account> Store::find(const std::string& id) {
    Lease lease(*this);
    const SqlResult found = (*lease).run(SQL_ACCOUNT_BY_ID, {id});
    if (!found.ok || found.rows.empty()) return std::nullopt;
    return account_of(found.rows[0]);
}

int64_t Store::key_count(const std::string& id) {
    Lease lease(*this);
    const SqlResult r = (*lease).run(SQL_KEY_COUNT, {id});
    // -1 marks a failed query, while 0 means that the account has no keys or does not exist.
    return r.ok && !r.rows.empty() ? to_i64(r.rows[0][0]) : -1;
}

std::string Store::integrity_check() {
    Lease lease(*this);
    Db& db = *lease;
    if (std::string_view(db.kind()) != "sqlite") return db.run("SELECT 1").ok ? "ok" : "unreachable";
    const SqlResult r = db.run("PRAGMA integrity_check");
    if (!r.ok || r.rows.empty()) return "unreadable";
    // SQLite returns a single "ok" row when it finds no problem; otherwise only its first message
    // is passed on.
    return r.rows[0][0];
}

}  // namespace quenlark::server
