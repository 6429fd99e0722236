/*
 * Chooses between the desktop's secret service and files in the user folder by a probe lookup, and
 * wraps the service as a store. Each service call goes through with_deadline, which runs it on a
 * thread of its own while the caller waits for a bounded time. Timeouts and service errors reach
 * the store's caller as the same plain failure, nothing or false. Builds without QL_HAVE_LIBSECRET
 * go straight to files.
 */
#include "engine/secrets/secret_store.h"

#include "base/log.h"

#ifdef QL_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace quenlark::engine {

#ifdef QL_HAVE_LIBSECRET
namespace {

const SecretSchema* schema() {
    // The null name ends the attribute list. "id" must stay the same as the attribute name passed
    // in the calls below.
    static const SecretSchema s = {"org.quenlark.CloudKey",
                                   SECRET_SCHEMA_NONE,
                                   {{"id", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

/// The value of `fn` run on its own thread, or nothing when it takes longer than the deadline. A
/// late call finishes on its detached thread and its answer is dropped.
template <class T>
std::optional<T> with_deadline(std::function<T()> fn) {
    // Shared with the thread, since this function may return at the deadline while the thread
    // still has a value to set. A promise's future, unlike one from std::async, does not wait in
    // its destructor.
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    std::thread([promise, fn = std::move(fn)] { promise->set_value(fn()); }).detach();
    if (answer.wait_for(std::chrono::milliseconds(SERVICE_DEADLINE_MS)) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

// Answered without a value means the service had no such secret; not answered means it reported an
// error.
struct Lookup {
    bool answered = false;
    std::optional<std::string> value;
};

Lookup lookup(const std::string& name) {
    GError* error = nullptr;
    gchar* pw = secret_password_lookup_sync(schema(), nullptr, &error, "id", name.c_str(), nullptr);
    Lookup out;
    out.answered = error == nullptr;
    if (error) g_error_free(error);
    if (pw) {
        out.value = std::string(pw);
        secret_password_free(pw);
    }
    return out;
}

class LibsecretStore final : public SecretStore {
public:
    std::optional<std::string> get(std::string_view name) override {
        if (!valid_name(name)) return std::nullopt;
        // The lambda owns a copy of the name, because a late call can outlive the caller's view.
        const std::optional<Lookup> r = with_deadline<Lookup>([n = std::string(name)] { return lookup(n); });
        return r ? r->value : std::nullopt;
    }

    bool put(std::string_view name, std::string_view secret) override {
        if (!valid_name(name)) return false;
        const std::optional<bool> r = with_deadline<bool>([n = std::string(name), s = std::string(secret)] {
            GError* error = nullptr;
            const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "Quenlark cloud sync key",
                                                           s.c_str(), nullptr, &error, "id", n.c_str(), nullptr);
            if (error) g_error_free(error);
            return ok == TRUE;
        });
        // A timeout gives false, yet the late call may still store the secret afterwards.
        return r.value_or(false);
    }

    bool remove(std::string_view name) override {
        if (!valid_name(name)) return false;
        const std::optional<bool> r = with_deadline<bool>([n = std::string(name)] {
            GError* error = nullptr;
            (void)secret_password_clear_sync(schema(), nullptr, &error, "id", n.c_str(), nullptr);
            const bool ok = error == nullptr;  // clearing nothing is not an error
            if (error) g_error_free(error);
            return ok;
        });
        return r.value_or(false);
    }

    const char* kind() const override { return "libsecret"; }
};

/// A lookup of a name nobody uses: the service answers it, with nothing, when it runs.
bool service_answers() {
    const std::optional<Lookup> r = with_deadline<Lookup>([] { return lookup("probe"); });
    // Empty on a timeout, not answered on an error; a missing "probe" entry still counts as a
    // running service.
    return r && r->answered;
}

}  // namespace
#endif

SecretStore& LazySecretStore::store() {
    // The choice holds for this object's life. The first use may wait for the probe and then for
    // its own call, so up to about 5000 + 5000 ms.
    if (!store_) store_ = make_secret_store(folder_);
    return *store_;
}

std::unique_ptr<SecretStore> make_secret_store(const std::filesystem::path& user_folder) {
#ifdef QL_HAVE_LIBSECRET
    if (service_answers()) {
        log_info("SECRETS libsecret");
        return std::make_unique<LibsecretStore>();
    }
#endif
    log_info("SECRETS file");
    return std::make_unique<FileSecretStore>(user_folder / "secrets");
}

}  // namespace quenlark::engine
