/*
 * Keeps secrets as files in one folder, or in a map for tests, behind the same name check at the
 * start of each operation. A file write goes in a fixed order: make the folder, restrict it, fill
 * a side file, rename that over the target, sync the folder. A step that fails ends the write with
 * false.
 */
#include "engine/secrets/secret_store.h"

#include "engine/files/file_ops.h"

#include <sys/stat.h>

namespace quenlark::engine {
namespace fs = std::filesystem;

bool SecretStore::valid_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        // Neither '.' nor '/' passes, so "../key" is refused and a name cannot lead out of the
        // folder.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> FileSecretStore::get(std::string_view name) {
    if (!valid_name(name)) return std::nullopt;
    return FileOps::read(folder_ / std::string(name));
}

bool FileSecretStore::put(std::string_view name, std::string_view secret) {
    if (!valid_name(name)) return false;
    if (!FileOps::make_dir(folder_).ok) return false;
    // The folder too, so that names are not listed to other users.
    if (::chmod(folder_.c_str(), 0700) != 0) return false;
    const fs::path file = folder_ / std::string(name);
    fs::path part = file;
    // Names cannot hold a dot, so "key.tmp", the side file of "key", is never another secret's
    // file.
    part += ".tmp";
    if (!FileOps::write(part, secret, true, true).ok) {
        (void)FileOps::remove(part);
        return false;
    }
    if (!FileOps::rename(part, file).ok) {
        (void)FileOps::remove(part);
        return false;
    }
    // The rename has to reach the disk too; false here means the new secret is in place but not
    // confirmed durable.
    return FileOps::fsync_dir(folder_).ok;
}

bool FileSecretStore::remove(std::string_view name) {
    if (!valid_name(name)) return false;
    return FileOps::remove(folder_ / std::string(name)).ok;
}

std::optional<std::string> FakeSecretStore::get(std::string_view name) {
    if (failing || !valid_name(name)) return std::nullopt;
    // The map's std::less<> lets find take the view without building a string.
    const auto it = entries.find(name);
    if (it == entries.end()) return std::nullopt;
    return it->second;
}

bool FakeSecretStore::put(std::string_view name, std::string_view secret) {
    if (failing || !valid_name(name)) return false;
    entries[std::string(name)] = std::string(secret);
    return true;
}

bool FakeSecretStore::remove(std::string_view name) {
    if (failing || !valid_name(name)) return false;
    const auto it = entries.find(name);
    if (it != entries.end()) entries.erase(it);
    return true;
}

}  // namespace quenlark::engine
