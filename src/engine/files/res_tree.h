#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {

/// The read-only resource tree, rooted at res_root(). Paths are "res://a/b" or "a/b"; one that would
/// leave the root (absolute, "..", a link pointing out) reads as missing. "" and "res://" name the root.
class ResTree {
public:
    ResTree() = delete;

    struct Entry {
        std::string name;
        bool is_dir = false;
        bool operator==(const Entry&) const = default;
    };

    static bool exists(std::string_view path);
    static bool is_dir(std::string_view path);
    /// The whole file; empty when it is missing, a folder or unreadable.
    static std::optional<std::string> read(std::string_view path);
    /// The same, and empty too when the file holds more than max_bytes (see FileOps::read).
    static std::optional<std::string> read(std::string_view path, size_t max_bytes);
    /// The folder's entries sorted by name, without hidden ones (a leading "."); empty when it is missing.
    static std::vector<Entry> list(std::string_view folder);
};

}  // namespace quenlark::engine
