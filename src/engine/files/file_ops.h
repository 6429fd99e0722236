#pragma once

#include "base/result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::engine {

/// The file operations a fault hook can fail.
enum class FileOp { OPEN, WRITE, FSYNC, CLOSE, READ, COPY, RENAME, REMOVE, MAKE_DIR };

/// Returns an errno value to fail the operation on that path with, or 0 to let it run. Tests install
/// one to show what a failed rename or a full disk does to the files above.
using FileFaultHook = std::function<int(FileOp, const std::filesystem::path&)>;

/// Plain file operations on real paths, without exceptions. Failures come back as a Status whose error
/// is a short code for the platform's error ("not_found", "access_denied", "disk_full", "errno_<n>").
/// Callers build the paths with UserDir or ResTree, which keep outside input inside their roots.
class FileOps {
public:
    FileOps() = delete;

    static bool exists(const std::filesystem::path& path);
    static bool is_file(const std::filesystem::path& path);
    static bool is_dir(const std::filesystem::path& path);

    /// The whole file; empty when it cannot be opened or read.
    static std::optional<std::string> read(const std::filesystem::path& path);
    /// The same, and empty too when the file holds more than max_bytes, which are never read past.
    static std::optional<std::string> read(const std::filesystem::path& path, size_t max_bytes);
    /// Replaces the file with the text; with durable, the data reaches the disk before it returns;
    /// with owner_only, only its owner may read or write it.
    static Status write(const std::filesystem::path& path, std::string_view text, bool durable = false,
                        bool owner_only = false);
    /// Writes the text to a file that must not exist yet ("exists" when it does), so two writers never
    /// share a name.
    static Status write_new(const std::filesystem::path& path, std::string_view text);
    /// Adds the text at the end of the file, which is made when missing.
    static Status append(const std::filesystem::path& path, std::string_view text);
    /// Copies the bytes of a file over another; the copy is on disk when it returns, and on failure the
    /// destination is as it was.
    static Status copy(const std::filesystem::path& from, const std::filesystem::path& to, bool owner_only = false);
    /// Atomically replaces `to` with `from` (same folder).
    static Status rename(const std::filesystem::path& from, const std::filesystem::path& to);
    /// Removes a file; a missing file is not an error.
    static Status remove(const std::filesystem::path& path);
    /// Creates the folder and its missing parents; an existing folder is not an error.
    static Status make_dir(const std::filesystem::path& path);
    /// Makes a rename or a new file in the folder survive a power loss.
    static Status fsync_dir(const std::filesystem::path& folder);

    /// Installs a fault hook (an empty one removes it) and returns the previous one.
    static FileFaultHook set_fault_hook(FileFaultHook hook);
    /// The errno the hook injects for this operation, 0 when none. Used by FileWriter.
    static int injected_fault(FileOp op, const std::filesystem::path& path);
    /// The short code for an errno value.
    static std::string error_code(int err);
};

}  // namespace quenlark::engine
