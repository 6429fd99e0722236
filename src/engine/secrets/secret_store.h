#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::engine {

/// The platform's protected storage for credentials: short secrets under names. Names are
/// 1 to 64 characters of [A-Za-z0-9_-] (valid_name); any other name is refused, since a file
/// store makes paths of them.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    /// The secret, or nothing when there is none or the store cannot be read.
    virtual std::optional<std::string> get(std::string_view name) = 0;
    /// Replaces the secret; true once it is stored durably.
    virtual bool put(std::string_view name, std::string_view secret) = 0;
    /// True when no secret of the name is left (a missing one included).
    virtual bool remove(std::string_view name) = 0;
    /// "libsecret", "file" or "fake", for the log.
    virtual const char* kind() const = 0;

    static bool valid_name(std::string_view name);
};

/// One owner-only file per secret in an owner-only folder (the fallback where no secret service
/// runs). Files are replaced through a synced side file and a rename, so a crash leaves the old
/// secret or the new one.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<std::string> get(std::string_view name) override;
    bool put(std::string_view name, std::string_view secret) override;
    bool remove(std::string_view name) override;
    const char* kind() const override { return "file"; }

private:
    std::filesystem::path folder_;
};

/// In memory, for tests; `failing` makes every operation fail.
class FakeSecretStore final : public SecretStore {
public:
    std::optional<std::string> get(std::string_view name) override;
    bool put(std::string_view name, std::string_view secret) override;
    bool remove(std::string_view name) override;
    const char* kind() const override { return "fake"; }

    bool failing = false;
    std::map<std::string, std::string, std::less<>> entries;
};

/// make_secret_store on first use, so that a run that never needs a secret never asks a service.
class LazySecretStore final : public SecretStore {
public:
    explicit LazySecretStore(std::filesystem::path user_folder) : folder_(std::move(user_folder)) {}

    std::optional<std::string> get(std::string_view name) override { return store().get(name); }
    bool put(std::string_view name, std::string_view secret) override { return store().put(name, secret); }
    bool remove(std::string_view name) override { return store().remove(name); }
    const char* kind() const override { return store_ ? store_->kind() : "unopened"; }

private:
    SecretStore& store();

    std::filesystem::path folder_;
    std::unique_ptr<SecretStore> store_;
};

/// The desktop's secret service through libsecret when one answers within SERVICE_DEADLINE_MS
/// (each call runs on a worker thread with that deadline, so a hung service never hangs the game),
/// else a FileSecretStore in `<user_folder>/secrets`.
std::unique_ptr<SecretStore> make_secret_store(const std::filesystem::path& user_folder);

/// ms a secret service gets to answer one call.
inline constexpr int SERVICE_DEADLINE_MS = 5000;

}  // namespace quenlark::engine
