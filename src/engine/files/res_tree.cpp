#include "engine/files/res_tree.h"

#include "base/paths.h"
#include "engine/files/file_ops.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace quenlark::engine {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> resolve(std::string_view path) {
    constexpr std::string_view SCHEME = "res://";
    if (path.substr(0, SCHEME.size()) == SCHEME) path.remove_prefix(SCHEME.size());
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (path.empty()) return res_root();
    return join_inside(res_root(), path);
}

}  // namespace

bool ResTree::exists(std::string_view path) {
    const std::optional<fs::path> p = resolve(path);
    return p && FileOps::exists(*p);
}

bool ResTree::is_dir(std::string_view path) {
    const std::optional<fs::path> p = resolve(path);
    return p && FileOps::is_dir(*p);
}

std::optional<std::string> ResTree::read(std::string_view path) { return read(path, SIZE_MAX); }

std::optional<std::string> ResTree::read(std::string_view path, size_t max_bytes) {
    const std::optional<fs::path> p = resolve(path);
    if (!p || !FileOps::is_file(*p)) return std::nullopt;
    return FileOps::read(*p, max_bytes);
}

std::vector<ResTree::Entry> ResTree::list(std::string_view folder) {
    std::vector<Entry> out;
    const std::optional<fs::path> dir = resolve(folder);
    if (!dir) return out;
    const fs::path root = res_root();
    std::error_code ec;
    // The error_code overloads make a missing folder or a failed step end the loop instead of
    // throwing.
    for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (!is_inside(root, it->path())) continue;  // a link that points out of the tree
        std::error_code type_ec;
        out.push_back({name, it->is_directory(type_ec)});
    }
    // Directory iteration has no promised order, so sorting keeps the listing the same on every
    // machine.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

}  // namespace quenlark::engine
