#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark {

/// The read-only resource tree. Data names its files "res://<path>"; this maps them to the file
/// system. The root is, in order: the QUENLARK_RES environment variable, "res" beside or above the
/// executable's folder ("../share/quenlark/res" for an installed copy), then the source tree's res/.
std::filesystem::path res_root();
/// Points the resource tree elsewhere (tests, tools given a --res option).
void set_res_root(const std::filesystem::path& root);

/// "res://a/b.json" or "a/b.json" to a file path under the resource root; empty when the path would
/// leave the root (absolute, "..", an empty or NUL-containing name).
std::optional<std::filesystem::path> res_path(std::string_view uri);

/// root joined with a relative path that came from outside input; empty when the result would leave
/// the root, lexically or through a symbolic link.
std::optional<std::filesystem::path> join_inside(const std::filesystem::path& root, std::string_view relative);

/// True when candidate, resolved, lies inside root, resolved.
bool is_inside(const std::filesystem::path& root, const std::filesystem::path& candidate);

/// A plain id as levels, worlds and items use them: 1 to 64 characters of [a-z0-9_]. Ids become file
/// names, so anything else is refused before it reaches a path.
bool is_plain_id(std::string_view id);

/// Whole-file reads and writes with no exceptions; reads give empty on any failure.
std::optional<std::string> read_text_file(const std::filesystem::path& path);
bool write_text_file(const std::filesystem::path& path, std::string_view text);

}  // namespace quenlark
