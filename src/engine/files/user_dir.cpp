/*
 * Works out where the application's data lives, from overrides kept in one mutex-guarded static
 * and otherwise from environment variables read again on each call. path and ensure_root both
 * start from root(), so a folder given to set_root reaches them at once, and an empty root makes
 * them fail instead of working relative to the current folder.
 */
#include "engine/files/user_dir.h"

#include "base/paths.h"
#include "engine/files/file_ops.h"

#include <cstdlib>
#include <mutex>

namespace quenlark::engine {
namespace fs = std::filesystem;
namespace {

struct Overrides {
    std::mutex mutex;
    std::optional<fs::path> root;
    std::optional<fs::path> former;
};

// Built on the first call, so it is ready even when another static's constructor asks for it.
Overrides& overrides() {
    static Overrides o;
    return o;
}

// A variable set to nothing counts as unset, so an empty XDG_DATA_HOME falls through to HOME.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

fs::path UserDir::os_data_dir() {
    if (const char* xdg = env("XDG_DATA_HOME")) return fs::path(xdg);
    if (const char* home = env("HOME")) return fs::path(home) / ".local" / "share";
    return {};
}

fs::path UserDir::root() {
    {
        std::lock_guard<std::mutex> lock(overrides().mutex);
        // The copy is made under the lock, since set_root may replace the path from another
        // thread.
        if (overrides().root) return *overrides().root;
    }
    if (const char* dir = env("QUENLARK_USER_DIR")) return fs::path(dir);
    const fs::path data = os_data_dir();
    return data.empty() ? fs::path() : data / APP_FOLDER;
}

void UserDir::set_root(std::optional<fs::path> root) {
    std::lock_guard<std::mutex> lock(overrides().mutex);
    overrides().root = std::move(root);
}

std::optional<fs::path> UserDir::path(std::string_view relative) {
    constexpr std::string_view SCHEME = "user://";
    if (relative.substr(0, SCHEME.size()) == SCHEME) relative.remove_prefix(SCHEME.size());
    const fs::path r = root();
    if (r.empty()) return std::nullopt;
    return join_inside(r, relative);
}

bool UserDir::ensure_root() {
    const fs::path r = root();
    return !r.empty() && FileOps::make_dir(r).ok;
}

fs::path UserDir::former_root() {
    {
        std::lock_guard<std::mutex> lock(overrides().mutex);
        if (overrides().former) return *overrides().former;
    }
    const fs::path data = os_data_dir();
    return data.empty() ? fs::path() : data / FORMER_APP_FOLDER;
}

void UserDir::set_former_root(std::optional<fs::path> root) {
    std::lock_guard<std::mutex> lock(overrides().mutex);
    overrides().former = std::move(root);
}

}  // namespace quenlark::engine
