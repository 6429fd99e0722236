/*
 * Runs the store's SQL on one PostgreSQL connection through libpq. open_postgres() connects and
 * hands the connection to a PostgresDb, which owns it until its destructor. Queries, and the
 * transaction commands too, go through run(), which passes parameters and results as text and
 * reduces failures to short error codes.
 */
#include "server/store.h"

#include <libpq-fe.h>

#include <string>

namespace quenlark::server {
namespace {

class PostgresDb final : public Db {
public:
    explicit PostgresDb(PGconn* conn) : conn_(conn) {}
    ~PostgresDb() override { PQfinish(conn_); }

    SqlResult run(std::string_view sql, const std::vector<SqlValue>& params) override {
        SqlResult out;
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const SqlValue& v : params) {
            if (const auto* text = std::get_if<std::string>(&v)) {
                texts.push_back(*text);
            } else {
                texts.push_back(std::to_string(std::get<int64_t>(v)));
            }
        }
        std::vector<const char*> values;
        std::vector<int> lengths;
        // Pointers are taken only once texts is complete; growing the vector later could move the
        // strings and leave them dangling.
        for (const std::string& t : texts) {
            values.push_back(t.c_str());
            lengths.push_back(static_cast<int>(t.size()));
        }
        const std::string text(sql);
        PGresult* res = PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                     lengths.data(), nullptr, 0);
        const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            out.ok = true;
            for (int r = 0; r < PQntuples(res); ++r) {
                std::vector<std::string> row;
                // Built with an explicit length, so a value keeps its full size. An SQL NULL
                // arrives as an empty string.
                for (int c = 0; c < PQnfields(res); ++c) row.emplace_back(PQgetvalue(res, r, c), PQgetlength(res, r, c));
                out.rows.push_back(std::move(row));
            }
            const char* n = PQcmdTuples(res);
            // PQcmdTuples gives an empty string for commands without a row count, such as BEGIN,
            // and stoll would throw on it.
            out.affected = (n && *n) ? std::stoll(n) : 0;
        } else {
            const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
            const std::string s = state ? state : "";
            // "53100" becomes "full", any state beginning with 40, such as "40001", becomes
            // "busy", and "23505" becomes "pg_23505". With no state at all, as when the link is
            // lost, the result is "pg_conn".
            out.error = s == "53100" ? "full" : s.rfind("40", 0) == 0 ? "busy" : "pg_" + (s.empty() ? "conn" : s);
        }
        if (res) PQclear(res);
        return out;
    }

    bool begin_write() override { return run("BEGIN", {}).ok; }
    bool commit() override { return run("COMMIT", {}).ok; }
    void rollback() override {
        // Does nothing on an idle connection, so it may be called after a BEGIN that failed. The
        // link is tested afterwards because the ROLLBACK itself may be what reveals that it is
        // broken.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) (void)run("ROLLBACK", {});
        if (PQstatus(conn_) == CONNECTION_BAD) PQreset(conn_);  // the next request gets a fresh link
    }
    std::string_view for_update() const override { return " FOR UPDATE"; }
    const char* kind() const override { return "postgresql"; }
    // True only inside a healthy transaction; one that an error has aborted reports another status
    // and gives false.
    bool in_transaction() const override { return PQtransactionStatus(conn_) == PQTRANS_INTRANS; }
    bool batches_commits() const override { return false; }

private:
    PGconn* conn_;
};

}  // namespace

std::unique_ptr<Db> open_postgres(const std::string& url, std::string& error) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names the host and the reason, never the password.
        error = std::string("cannot connect to PostgreSQL: ") + (conn ? PQerrorMessage(conn) : "out of memory");
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        // A failed attempt still returns an object that must be freed, and only after its message
        // has been copied.
        if (conn) PQfinish(conn);
        return nullptr;
    }
    auto out = std::make_unique<PostgresDb>(conn);
    (void)out->run("SET client_min_messages = warning", {});
    return out;
}

}  // namespace quenlark::server
