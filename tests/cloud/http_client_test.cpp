/*
 * Checks the curl HTTP client against a local server that misbehaves on purpose: wrong
 * certificates, broken connections, oversized and late answers. The suite shares one server, each
 * URL choosing the behaviour, while each test makes its own client. The rule under test is that a
 * failed exchange has status 0, an error word and no body.
 */
#include "cloud_env.h"

namespace quenlark::test {
namespace {

class CurlClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        server_ = new HostileServer();
        // The result is kept rather than asserted, so that SetUp can skip each test when the tools
        // are missing.
        ok_ = server_->start(*dir_);
    }
    static void TearDownTestSuite() {
        // The server goes before the directory it was started with.
        delete server_;
        delete dir_;
    }
    void SetUp() override {
        if (!ok_) GTEST_SKIP() << "python3 or openssl missing";
    }
    static inline TempDir* dir_ = nullptr;
    static inline HostileServer* server_ = nullptr;
    static inline bool ok_ = false;
};

TEST_F(CurlClientTest, OnlyAVerifiedHttpsAnswerHasAStatus) {
    const HostileServer& s = *server_;
    struct Case {
        const char* name;
        std::string url;
        int status;
        const char* error;
    };
    // A null error leaves the word unchecked while status 0 is still required. The plain http case
    // must fail by its scheme: the word is not_https, not that of a refused connection.
    const Case cases[] = {
        {"a good answer", s.url("good") + "/v1/sync", 200, ""},
        {"an unknown CA", s.url("good", s.stranger_port()) + "/v1/sync", 0, "tls"},
        {"a wrong host name", s.url("good", s.elsewhere_port()) + "/v1/sync", 0, "tls"},
        {"killed mid-request", s.url("kill") + "/v1/sync", 0, nullptr},
        {"closed after the request", s.url("close") + "/v1/sync", 0, "closed"},
        {"a redirect, not followed", s.url("redirect") + "/v1/sync", 302, ""},
        {"an answer of 65 KiB", s.url("big") + "/v1/sync", 0, "too_large"},
        {"plain http", "http://localhost:1/v1/sync", 0, "not_https"},
    };
    std::unique_ptr<engine::HttpClient> http = engine::make_curl_http_client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A body large enough that the server closing early cuts it off.
        const engine::HttpResponse r = post(*http, c.url, std::string(32 * 1024, ' ') + "{}");
        EXPECT_EQ(r.status, c.status) << r.error;
        if (c.error) {
            EXPECT_EQ(r.error, c.error);
        }
        // Bytes that came in before the failure must not reach the caller, who could take them for
        // an answer.
        if (c.status == 0) {
            EXPECT_TRUE(r.body.empty());
        }
    }
    // Failed requests must leave the client's count too, not just the one that succeeded.
    EXPECT_EQ(http->in_flight(), 0u);
}

TEST_F(CurlClientTest, ALateAnswerEndsAtTheTimeout) {
    std::unique_ptr<engine::HttpClient> http = engine::make_curl_http_client();
    const auto start = std::chrono::steady_clock::now();
    const engine::HttpResponse r = post(*http, server_->url("late") + "/v1/sync", "{}", 12.0);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, "timeout");
    // The bound is 0.1 s short of the timeout to allow for clock rounding.
    EXPECT_GE(took, 11.9);  // the whole 12 s, and not the answer that comes at 13 s
}

TEST_F(CurlClientTest, ACancelledRequestNeverCompletes) {
    std::unique_ptr<engine::HttpClient> http = engine::make_curl_http_client();
    engine::HttpRequest r;
    r.url = server_->url("good") + "/v1/sync";
    bool called = false;
    // The callback holds a reference to a local, so one that ran after the cancel would set called
    // and be seen below.
    const engine::HttpRequestId id = http->post(r, [&](const engine::HttpResponse&) { called = true; });
    EXPECT_TRUE(http->cancel(id));
    // The id is spent after the first cancel, so a second finds nothing to stop.
    EXPECT_FALSE(http->cancel(id));
    // A request sent after it to the same server has its answer: the cancelled one would have by then.
    const engine::HttpResponse later = post(*http, server_->url("good") + "/v1/sync");
    EXPECT_EQ(later.status, 200);
    EXPECT_FALSE(called);
    EXPECT_EQ(http->in_flight(), 0u);
}

}  // namespace
}  // namespace quenlark::test
