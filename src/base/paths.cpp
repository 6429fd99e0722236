/*
 * Finds the resource directory, turns resource names into paths confined to a root, and reads and
 * writes whole files. A name first passes a check on its text alone, then is joined to the root
 * and compared with it again after symbolic links are resolved. Refused names and failed reads or
 * writes come back as an empty optional or false.
 */
#include "base/paths.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#ifndef QL_SOURCE_RES_DIR
#define QL_SOURCE_RES_DIR "res"
#endif

namespace quenlark {
namespace fs = std::filesystem;
namespace {

std::mutex& root_mutex() {
    static std::mutex m;
    return m;
}

std::optional<fs::path>& root_override() {
    static std::optional<fs::path> p;
    return p;
}

fs::path find_root() {
    // A non-empty variable wins without a check that the directory exists.
    if (const char* env = std::getenv("QUENLARK_RES"); env && *env) return fs::path(env);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = exe.parent_path();
        // For an executable /opt/q/bin/app this tries /opt/q/bin/res, /opt/q/res, then
        // /opt/q/share/quenlark/res.
        for (const fs::path& c : {dir / "res", dir.parent_path() / "res", dir.parent_path() / "share/quenlark/res"}) {
            if (fs::is_directory(c, ec)) return c;
        }
    }
    return fs::path(QL_SOURCE_RES_DIR);
}

bool lexically_safe(std::string_view rel) {
    if (rel.empty() || rel.find('\0') != std::string_view::npos) return false;
    const fs::path p(rel);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const fs::path& part : p) {
        // Refused even where the result would stay inside, as in "a/../b".
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

fs::path res_root() {
    std::lock_guard<std::mutex> lock(root_mutex());
    // The search result is kept, so a later change of the environment has no effect.
    if (!root_override()) root_override() = find_root();
    return *root_override();
}

void set_res_root(const fs::path& root) {
    std::lock_guard<std::mutex> lock(root_mutex());
    root_override() = root;
}

std::optional<fs::path> res_path(std::string_view uri) {
    constexpr std::string_view SCHEME = "res://";
    if (uri.substr(0, SCHEME.size()) == SCHEME) uri.remove_prefix(SCHEME.size());
    return join_inside(res_root(), uri);
}

bool is_inside(const fs::path& root, const fs::path& candidate) {
    std::error_code ec;
    // Also works for paths that do not exist yet: links are resolved in the existing part and the
    // rest is normalised as text.
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path c = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto ri = r.begin();
    auto ci = c.begin();
    // Compares whole components, so /data/res2 is not taken to be inside /data/res; the root
    // itself counts as inside.
    for (; ri != r.end(); ++ri, ++ci) {
        if (*ri == "") continue;  // trailing separator of the root
        if (ci == c.end() || *ri != *ci) return false;
    }
    return true;
}

std::optional<fs::path> join_inside(const fs::path& root, std::string_view relative) {
    if (!lexically_safe(relative)) return std::nullopt;
    fs::path joined = root / fs::path(relative).lexically_normal();
    if (!is_inside(root, joined)) return std::nullopt;
    return joined;
}

bool is_plain_id(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> read_text_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

bool write_text_file(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing here lets a write error show in the result; left to the destructor, it would be
    // lost.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace quenlark
