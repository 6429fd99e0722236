/*
 * Sets up a local HTTPS server that misbehaves on request and gives tests a blocking way to post
 * to it. HostileServer makes the certificates, sets the environment, launches the script and reads
 * its ports, in that order. post() sends a request and leaves wait_for() to drive the client,
 * whose completion runs inside poll().
 */
#pragma once

#include "child_process.h"
#include "engine/net/http_client.h"
#include "support/temp_dir.h"
#include "test_ca.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace quenlark::test {

/// The hostile server on its three ports, over certificates made for the test, with
/// QUENLARK_CLOUD_CA naming the test CA for the clients made meanwhile.
class HostileServer {
public:
    bool start(TempDir& dir) {
        ca_.dir = dir.path();
        if (!ca_.make()) return false;
        env_.emplace("QUENLARK_CLOUD_CA", ca_.ca().string());
        const std::string script = std::string(QL_SOURCE_DIR) + "/tests/cloud/hostile_server.py";
        if (!child_.start({"python3", script, "--dir", dir.path().string(), "--lifetime", "600"})) return false;
        const std::optional<std::string> line = child_.line_starting("HOSTILE listening on ", 20);
        if (!line) return false;
        // 21 is the length of the prefix just matched. The three port numbers follow it, separated
        // by spaces.
        std::istringstream in(line->substr(21));
        in >> good_ >> elsewhere_ >> stranger_;
        // Stays 0, and so fails, when no port number could be read.
        return good_ > 0;
    }
    std::string url(const std::string& mode, int port = 0) const {
        // Port 0 stands for the good port.
        return "https://localhost:" + std::to_string(port ? port : good_) + "/" + mode;
    }
    int elsewhere_port() const { return elsewhere_; }
    int stranger_port() const { return stranger_; }
    const TestCa& ca() const { return ca_; }

private:
    TestCa ca_;
    std::optional<ScopedEnv> env_;
    // Declared after ca_ and env_, so it is destroyed first and the server is gone before either
    // of them.
    ChildProcess child_;
    int good_ = 0, elsewhere_ = 0, stranger_ = 0;
};

/// Polls the client as frames would until the request completes (or the time runs out).
inline engine::HttpResponse wait_for(engine::HttpClient& http, engine::HttpRequestId id, bool& done,
                                     engine::HttpResponse& out, double seconds = 30) {
    (void)id;
    // When time runs out `done` is still false and `out` is returned as it stands, a default
    // response if no completion ran.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done && std::chrono::steady_clock::now() < end) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
}

inline engine::HttpResponse post(engine::HttpClient& http, const std::string& url, const std::string& body = "{}",
                                 double timeout_s = 12.0) {
    engine::HttpRequest r;
    r.url = url;
    r.headers = {{"Content-Type", "text/plain"}};
    r.body = body;
    r.timeout_s = timeout_s;
    bool done = false;
    engine::HttpResponse out;
    const engine::HttpRequestId id = http.post(r, [&](const engine::HttpResponse& resp) {
        out = resp;
        done = true;
    });
    EXPECT_FALSE(done) << "completions run from poll only";
    // Waits 10 s beyond the request's own limit, 22 s by default, so the client's timeout can be
    // reported before the wait gives up.
    return wait_for(http, id, done, out, timeout_s + 10);
}

}  // namespace quenlark::test
