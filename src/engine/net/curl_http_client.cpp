/*
 * Sends HTTPS POSTs through libcurl's multi interface without blocking the caller. post() either
 * adds a transfer to the multi handle or, when it can't start one, queues a ready-made failure.
 * poll() drives the transfers, collects finished ones together with the queued failures, and runs
 * their completions at the end. The transfer map and the failure list together hold the requests
 * still in flight, and both cancel() and in_flight() look at the two.
 */
#include "engine/net/http_client.h"


#include <curl/curl.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace quenlark::engine {
namespace {

bool is_https(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

// The flag is tested first because on_data() stops an oversized reply by causing a write error,
// which would otherwise be reported as "curl_23".
std::string error_of(CURLcode code, bool too_large) {
    if (too_large) return "too_large";
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "timeout";
        case CURLE_FILESIZE_EXCEEDED: return "too_large";
        case CURLE_COULDNT_RESOLVE_HOST: return "resolve";
        case CURLE_COULDNT_CONNECT: return "connect";
        case CURLE_UNSUPPORTED_PROTOCOL: return "not_https";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE: return "tls";
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE: return "closed";
        default: return "curl_" + std::to_string(static_cast<int>(code));
    }
}

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient() {
        static std::once_flag once;
        // libcurl's global setup has to come before its other calls and is wanted once per
        // process, however many clients are built.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        // An empty variable counts as unset and leaves libcurl's default authorities in use.
        if (const char* ca = std::getenv("QUENLARK_CLOUD_CA"); ca && *ca) ca_file_ = ca;
    }

    // Unfinished requests are dropped without running their completions. Each easy handle leaves
    // the multi handle before it is cleaned up, and the multi handle goes last.
    ~CurlHttpClient() override {
        for (auto& [easy, t] : transfers_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            curl_slist_free_all(t.headers);
        }
        if (multi_) curl_multi_cleanup(multi_);
    }

    // Every path returns a fresh id, and failures to start are queued rather than reported here,
    // so the caller has the id before its completion can run.
    HttpRequestId post(HttpRequest request, Done done) override {
        const HttpRequestId id = next_id_++;
        Transfer t;
        t.id = id;
        t.done = std::move(done);
        CURL* easy = nullptr;
        if (!is_https(request.url)) {
            failed_.push_back({id, std::move(t.done), HttpResponse{0, "", "not_https"}});
            return id;
        }
        // Without a multi handle no easy handle is made, so both setup failures share the branch
        // below.
        easy = multi_ ? curl_easy_init() : nullptr;
        if (!easy) {
            failed_.push_back({id, std::move(t.done), HttpResponse{0, "", "no_curl"}});
            return id;
        }
        t.easy = easy;
        for (const auto& [name, value] : request.headers) t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        // No "Expect: 100-continue" round trip: bodies are small.
        t.headers = curl_slist_append(t.headers, "Expect:");
        const long timeout_ms = static_cast<long>(request.timeout_s * 1000.0);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
        // Newer libcurl takes the allowed protocols as a string, older ones as a bit mask; both
        // forms limit transfers to https.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
#else
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTPS));
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTPS));
#endif
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!ca_file_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file_.c_str());
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
        // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise
        // libcurl would measure the body with strlen and stop at a NUL. The copy is needed because
        // `request` ends with this call while the transfer goes on.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
        // Refuses a reply early when the server declares its length; on_data() covers replies that
        // don't.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_REPLY_BYTES));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttpClient::on_data);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, nullptr);  // the limit is on the bytes we keep
        auto [it, inserted] = transfers_.emplace(easy, std::move(t));
        (void)inserted;
        // The pointer is taken only now that the transfer sits in the map. References to
        // unordered_map elements survive rehashing, so later posts don't disturb it.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &it->second);
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            // The handle never joined the multi handle, so it is cleaned up directly instead of
            // through release(). The completion is moved out first to report the failure from
            // poll().
            Transfer dead = std::move(it->second);
            transfers_.erase(it);
            curl_easy_cleanup(easy);
            curl_slist_free_all(dead.headers);
            failed_.push_back({id, std::move(dead.done), HttpResponse{0, "", "no_curl"}});
        }
        return id;
    }

    // Requests that the running poll() has already collected are in neither list, so cancelling
    // one from a completion returns false and its completion still runs.
    bool cancel(HttpRequestId id) override {
        for (auto it = failed_.begin(); it != failed_.end(); ++it) {
            if (it->id == id) {
                failed_.erase(it);
                return true;
            }
        }
        for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
            if (it->second.id != id) continue;
            release(it);
            return true;
        }
        return false;
    }

    void poll() override {
        // Taking the failures out first means that those added by completions below wait for the
        // next poll().
        std::vector<Finished> finished = std::move(failed_);
        failed_.clear();
        if (multi_ && !transfers_.empty()) {
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                const auto it = transfers_.find(msg->easy_handle);
                if (it == transfers_.end()) continue;
                Transfer& t = it->second;
                HttpResponse r;
                if (msg->data.result == CURLE_OK && !t.too_large) {
                    long code = 0;
                    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
                    r.status = static_cast<int>(code);
                    r.body = std::move(t.body);
                } else {
                    // The status stays 0, which tells the caller that `error` applies.
                    r.error = error_of(msg->data.result, t.too_large);
                }
                finished.push_back({t.id, std::move(t.done), std::move(r)});
                // Must come after the last use of `t` and `msg`: releasing erases the map entry
                // and invalidates the message.
                release(it);
            }
        }
        // Completions last: they may post or cancel.
        for (Finished& f : finished) {
            if (f.done) f.done(f.response);
        }
    }

    size_t in_flight() const override { return transfers_.size() + failed_.size(); }

private:
    struct Transfer {
        HttpRequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        bool too_large = false;
        Done done;
    };
    struct Finished {
        HttpRequestId id = 0;
        Done done;
        HttpResponse response;
    };

    static size_t on_data(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // A body of exactly 65536 bytes is kept; 60000 bytes followed by a chunk of 6000 would
        // make 66000, so that chunk is refused whole.
        if (t->body.size() + n > MAX_REPLY_BYTES) {
            t->too_large = true;
            return 0;  // ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }

    // The handle and header list are copied out because erasing destroys the entry that holds
    // them. libcurl uses the list without copying it, so it is freed after the easy handle.
    void release(std::unordered_map<CURL*, Transfer>::iterator it) {
        CURL* easy = it->first;
        curl_slist* headers = it->second.headers;
        transfers_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    CURLM* multi_ = nullptr;
    std::string ca_file_;
    std::unordered_map<CURL*, Transfer> transfers_;
    std::vector<Finished> failed_;
    HttpRequestId next_id_ = 1;
};

}  // namespace

std::unique_ptr<HttpClient> make_curl_http_client() { return std::make_unique<CurlHttpClient>(); }

}  // namespace quenlark::engine
