/*
 * Turns the command line into ServerOptions, stopping at the first argument it cannot accept. One
 * pass over the arguments splits each option into name and value and stores it, with number and
 * real checking the numeric ones. The checks that concern the finished result, a password in the
 * database address and the required certificate and key, run only after that pass.
 */
#include "server/server_options.h"

#include <charconv>
#include <cstdlib>

namespace quenlark::server {
namespace {

// The whole text must be a number within min and max, both included. Empty text, "10x" and "+5"
// all fail, and out then keeps its earlier value.
template <class T>
bool number(const std::string& text, T& out, T min, T max) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

bool real(const std::string& text, double& out, double min, double max) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The empty test is needed because strtod consumes nothing there and end would still match the
    // end of the text. The range test is written as a negation so that NaN, for which each
    // comparison is false, is refused too.
    if (text.empty() || end != text.c_str() + text.size() || !(v >= min && v <= max)) return false;
    out = v;
    return true;
}

/// A PostgreSQL address that holds a password ("user:secret@" or "password=") would show it to
/// anyone who lists the processes.
bool names_password(const std::string& db) {
    const size_t scheme = db.find("://");
    if (scheme == std::string::npos || (db.rfind("postgresql://", 0) != 0 && db.rfind("postgres://", 0) != 0)) return false;
    const size_t start = scheme + 3;
    const size_t end = db.find_first_of("/?", start);
    const std::string authority = db.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A colon counts only before the last "@". In "ann:pw@host" it stands at 3, before the "@" at
    // 6, so a password is present; in "ann@host:5432" it only introduces the port.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos && authority.find(':') < at) return true;
    std::string lower = db;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    // The search covers everything after the "?", in lower case, so "PASSWORD=" and longer names
    // such as "sslpassword=" match as well.
    const size_t query = lower.find('?');
    return query != std::string::npos && lower.find("password=", query) != std::string::npos;
}

}  // namespace

const char* server_usage() {
    return "usage: quenlark-sync-server --cert FILE --key FILE [--listen 127.0.0.1:8443]\n"
           "         [--db sqlite:quenlark-sync.db | --db postgresql://USER@HOST/DB] [--web-origin https://site]\n"
           "         [--threads N] [--max-body BYTES] [--max-header BYTES] [--failed-joins N] [--new-accounts N]\n"
           "         [--window-s S] [--connections N] [--request-s S]\n"
           "The PostgreSQL password comes from libpq's environment (PGPASSWORD) or its pass file, never the command line.\n";
}

Result<ServerOptions> parse_server_options(const std::vector<std::string>& args) {
    using R = Result<ServerOptions>;
    ServerOptions o;
    Limits& l = o.server.limits;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name.rfind("--", 0) != 0) return R::failure("unexpected argument " + name);
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return R::failure(name + " needs a value");
        }
        bool ok = true;
        // An option given twice keeps its last value. The calls that spell out number<size_t> or
        // number<int64_t> need it, since their int bounds would otherwise make T ambiguous.
        if (name == "--cert") o.server.cert_file = value;
        else if (name == "--key") o.server.key_file = value;
        else if (name == "--listen") o.server.listen = value;
        else if (name == "--db") o.db = value;
        else if (name == "--web-origin") o.server.web_origin = value;
        else if (name == "--threads") ok = number(value, o.server.threads, 0, 1024);
        else if (name == "--max-body") ok = number<size_t>(value, l.max_body, 1, size_t{1} << 24);
        else if (name == "--max-header") ok = number<size_t>(value, l.max_header, 256, size_t{1} << 20);
        else if (name == "--failed-joins") ok = number(value, l.failed_joins, 1, 1000000);
        else if (name == "--new-accounts") ok = number(value, l.new_accounts, 1, 1000000);
        else if (name == "--window-s") ok = number<int64_t>(value, l.window_s, 1, 86400 * 30);
        else if (name == "--connections") ok = number(value, l.connections, 1, 100000);
        else if (name == "--request-s") ok = real(value, l.request_s, 0.1, 3600.0);
        else return R::failure("unknown option " + name);
        if (!ok) return R::failure("bad value for " + name);
    }
    // Checking after the loop covers both ways of writing the option and looks at the value that
    // will be used.
    if (names_password(o.db)) {
        return R::failure("--db must not hold the password: set PGPASSWORD or use libpq's pass file");
    }
    // Asking for help must work without a certificate or key, though a bad argument is still an
    // error.
    if (!o.help && (o.server.cert_file.empty() || o.server.key_file.empty())) {
        return R::failure("--cert and --key are required");
    }
    return R::success(std::move(o));
}

}  // namespace quenlark::server
