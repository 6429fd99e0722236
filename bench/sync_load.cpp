// Load on our sync server over real TLS on loopback: devices syncing at a held rate, each sync on a
// new TLS connection, half of them adding progress; then every device's account is checked to hold
// what its last answer said. Counters: rps (answered per second), p99_ms, errors.
//
//   ql_bench_sync_load [--devices=2000] [--seconds=60] [--rate=1000] [--burst] [--strict] [--db=sqlite|postgres]
//
// --burst sends every device's first sync at once (the answers must all come within 12 s); --strict
// fails the run on any error as well as on an account that lost what it answered. The
// PostgreSQL store needs QUENLARK_TEST_PG (tests/server/with-postgres sets it). The driver talks to
// 127.0.0.1 only.
#include "cloud/test_ca.h"
#include "server/https_server.h"
#include "server/store.h"
#include "server/sync_service.h"
#include "support/temp_dir.h"
#include "sync/cloud_snapshot.h"

#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using namespace quenlark;

struct Options {
    int devices = 2000;
    double seconds = 60;
    double rate = 1000;
    bool burst = false;
    bool strict = false;
    std::string db = "sqlite";
};
Options g_options;

struct DeviceState {
    std::string id, key;
    int32_t pct = 0;
    sync::CloudSnapshot answered;  ///< the data of its last 200
    std::mutex mutex;
};

class Driver {
public:
    Driver(tcp::endpoint endpoint, const std::string& ca_file) : endpoint_(endpoint) {
        tls_.load_verify_file(ca_file);
        tls_.set_verify_mode(ssl::verify_peer);
        tls_.set_verify_callback(ssl::host_name_verification("localhost"));
        // Offer X25519 first, as common clients do: a system policy that puts P-384 first would
        // otherwise measure OpenSSL's generic curve arithmetic rather than the server.
        SSL_CTX_set1_groups_list(tls_.native_handle(), "X25519:P-256");
    }

    /// One sync of the device on a new connection; done(ok, ms) on an I/O thread.
    void sync_once(DeviceState& d, bool add, std::function<void(bool, double)> done) {
        auto call = std::make_shared<Call>(ioc_, tls_);
        {
            std::lock_guard lock(d.mutex);
            if (add && d.pct < sync::MAX_OPEN_PCT) ++d.pct;
            Json level = Json::object();
            const std::string id(sync::LEVELS[static_cast<size_t>(&d - devices_) % sync::LEVELS.size()]);
            if (d.pct > 0) level[id] = Json{{"pct", d.pct}, {"done", false}, {"coins", Json::array({false, false, false})}};
            const Json body{{"id", d.id}, {"key", d.key}, {"data", Json{{"levels", level}}}, {"web", false}};
            call->req = http::request<http::string_body>(http::verb::post, "/v1/sync", 11);
            call->req.set(http::field::host, "localhost");
            call->req.set(http::field::content_type, "text/plain");
            call->req.body() = json_write(body).value;
            call->req.prepare_payload();
        }
        call->start = std::chrono::steady_clock::now();
        SSL_set_tlsext_host_name(call->stream.native_handle(), "localhost");
        beast::get_lowest_layer(call->stream).expires_after(std::chrono::seconds(12));
        auto finish = [call, &d, done](bool ok, const char* step, beast::error_code ec) {
            if (!ok) {
                // The first failure says where and why, once.
                static std::atomic<bool> told{false};
                if (!told.exchange(true)) std::fprintf(stderr, "sync_load: %s failed: %s\n", step, ec.message().c_str());
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - call->start).count();
            if (ok) {
                const std::optional<Json> reply = json_parse(call->res.body());
                ok = call->res.result_int() == 200 && reply && reply->is_object();
                if (ok) {
                    std::lock_guard lock(d.mutex);
                    d.id = (*reply)["id"];
                    d.key = (*reply)["key"];
                    d.answered = sync::canonical(sync::from_cloud((*reply)["data"]));
                }
            }
            done(ok, ms);
        };
        beast::get_lowest_layer(call->stream).async_connect(endpoint_, [call, finish](beast::error_code ec) {
            if (ec) return finish(false, "connect", ec);
            call->stream.async_handshake(ssl::stream_base::client, [call, finish](beast::error_code e) {
                if (e) return finish(false, "handshake", e);
                http::async_write(call->stream, call->req, [call, finish](beast::error_code w, size_t) {
                    if (w) return finish(false, "write", w);
                    http::async_read(call->stream, call->buffer, call->res,
                                     [call, finish](beast::error_code r, size_t) { finish(!r, "read", r); });
                });
            });
        });
    }

    net::io_context& ioc() { return ioc_; }
    DeviceState* devices_ = nullptr;

private:
    struct Call {
        Call(net::io_context& ioc, ssl::context& tls) : stream(net::make_strand(ioc), tls) {}
        beast::ssl_stream<beast::tcp_stream> stream;
        http::request<http::string_body> req;
        http::response<http::string_body> res;
        beast::flat_buffer buffer;
        std::chrono::steady_clock::time_point start;
    };

    tcp::endpoint endpoint_;
    net::io_context ioc_;
    ssl::context tls_{ssl::context::tls_client};
};

struct Tally {
    std::mutex mutex;
    std::vector<double> ms;
    std::atomic<int64_t> errors{0};
    std::atomic<int64_t> answered{0};
    std::atomic<int64_t> in_flight{0};
    void add(bool ok, double t) {
        --in_flight;
        if (!ok) {
            ++errors;
            return;
        }
        ++answered;
        std::lock_guard lock(mutex);
        ms.push_back(t);
    }
    double p99() {
        std::lock_guard lock(mutex);
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    }
};

void BM_SyncLoad(benchmark::State& state) {
    const Options o = g_options;
    quenlark::test::TempDir dir;
    quenlark::test::TestCa ca{dir.path()};
    if (!ca.make()) return state.SkipWithError("openssl is missing");
    std::string url = "sqlite:" + (dir / "load.db").string();
    if (o.db == "postgres") {
        const char* pg = std::getenv("QUENLARK_TEST_PG");
        if (!pg) return state.SkipWithError("QUENLARK_TEST_PG is not set (tests/server/with-postgres)");
        url = pg;
    }
    const int threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    Result<std::unique_ptr<server::Store>> store = server::Store::open(url, 2 * threads);
    if (!store.ok) return state.SkipWithError(store.error.c_str());
    server::Limits limits;
    // One address sends everything here: the per-address limits are lifted for the run.
    limits.new_accounts = 1 << 30;
    limits.connections = 1 << 30;
    server::RateLimiter limiter(limits, [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    server::SyncService service(*store.value, limiter, "", [] { return int64_t{1'700'000'000}; });
    server::ServerConfig config;
    config.listen = "127.0.0.1:0";
    config.cert_file = ca.cert("server").string();
    config.key_file = ca.key("server").string();
    config.threads = threads;
    config.limits = limits;
    server::HttpsServer server(config, service, limiter);
    if (!server.start().ok) return state.SkipWithError("the server did not start");
    std::thread server_thread([&] { server.run(); });

    std::vector<DeviceState> devices(static_cast<size_t>(o.devices));
    Driver driver(tcp::endpoint(net::ip::make_address("127.0.0.1"), server.port()), ca.ca().string());
    driver.devices_ = devices.data();
    auto work = net::make_work_guard(driver.ioc());
    std::vector<std::thread> io;
    for (int i = 0; i < 2; ++i) io.emplace_back([&] { driver.ioc().run(); });

    Tally first, load;
    for (auto _ : state) {
        // Every device's first sync, at once or paced.
        const auto first_start = std::chrono::steady_clock::now();
        for (DeviceState& d : devices) {
            ++first.in_flight;
            driver.sync_once(d, true, [&](bool ok, double ms) { first.add(ok, ms); });
            if (!o.burst) std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / o.rate));
        }
        while (first.in_flight > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double first_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - first_start).count();
        // The held rate: one sync every 1/rate s, round the devices, every other one adding progress.
        const auto start = std::chrono::steady_clock::now();
        int64_t n = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(o.seconds)) {
            const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(static_cast<double>(n) / o.rate));
            std::this_thread::sleep_until(due);
            DeviceState& d = devices[static_cast<size_t>(n) % devices.size()];
            ++load.in_flight;
            driver.sync_once(d, n % 2 == 0, [&](bool ok, double ms) { load.add(ok, ms); });
            ++n;
        }
        while (load.in_flight > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["rps"] = static_cast<double>(load.answered.load()) / took;
        state.counters["p99_ms"] = load.p99();
        state.counters["errors"] = static_cast<double>(load.errors.load() + first.errors.load());
        state.counters["first_p99_ms"] = first.p99();
        state.counters["first_s"] = first_s;
    }
    work.reset();
    for (std::thread& t : io) t.join();
    server.stop();
    server_thread.join();

    // Convergence: each account holds what its last answer said. Two syncs of one device may be in
    // flight at once on a slow machine and answer out of order, so the account may hold more.
    int64_t wrong = 0;
    for (DeviceState& d : devices) {
        const std::optional<server::Account> a = store.value->find(d.id);
        if (!a || !sync::within(d.answered, a->data)) ++wrong;
    }
    state.counters["diverged"] = static_cast<double>(wrong);
    const int64_t errors = load.errors.load() + first.errors.load();
    if (wrong > 0 || errors > 0) {
        std::fprintf(stderr, "sync_load: %lld errors, %lld diverged accounts\n", static_cast<long long>(errors),
                     static_cast<long long>(wrong));
    }
    // A lost answer is a failed sync the device tries again; an account that lost what it answered
    // is a fault. --strict (the goal's runs) fails on either.
    if (wrong > 0) state.SkipWithError("diverged accounts");
    if (errors > 0 && o.strict) state.SkipWithError("errors");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](const char* name) { return a.substr(std::strlen(name)); };
        if (a.rfind("--devices=", 0) == 0) g_options.devices = std::max(1, std::atoi(value("--devices=").c_str()));
        else if (a.rfind("--seconds=", 0) == 0) g_options.seconds = std::atof(value("--seconds=").c_str());
        else if (a.rfind("--rate=", 0) == 0) g_options.rate = std::max(1.0, std::atof(value("--rate=").c_str()));
        else if (a == "--burst") g_options.burst = true;
        else if (a == "--strict") g_options.strict = true;
        else if (a.rfind("--db=", 0) == 0) g_options.db = value("--db=");
        else rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RegisterBenchmark("SyncLoad", BM_SyncLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
