#pragma once

#include "base/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenlark::core {

class LevelCatalog;

/// What a content self-check found.
struct SelfCheckResult {
    bool ok = false;                   ///< nothing missing and nothing broken
    int levels = 0;                    ///< level files that loaded
    int files = 0;                     ///< distinct paths found
    std::vector<std::string> missing;  ///< each once, in order of discovery
    std::vector<std::string> bad;      ///< "<path> (<reason>)", each once, in order of discovery
};

/// Checks that the packaged content is complete: the catalogue, a loadable level file for every
/// playable level, every JSON file under the game art, every resource these files name, and the
/// resources of an optional manifest. Paths are reported in their "res://" form.
class SelfCheck {
public:
    SelfCheck() = delete;

    static constexpr std::string_view PREFIX = "res://";
    static constexpr const char* ART_ROOT = "art/game";
    static constexpr const char* LEVEL_DIR = "levels/build";

    /// catalog: the catalogue the game loaded from its file. manifest: a file path, "" for none.
    static SelfCheckResult run(const LevelCatalog& catalog, std::string_view manifest);
    /// One line when all is well; otherwise the totals, then a line per missing and broken entry.
    /// No newline after the last line.
    static std::string report(const SelfCheckResult& result);
    /// The distinct resource paths among the texts of a JSON value (values only, not keys), in order
    /// of first appearance.
    static std::vector<std::string> refs(const Json& value);
    /// The "res://" paths of every .json file (any case) under a folder of the resource tree: the
    /// folder's own files first, then each subfolder in turn.
    static std::vector<std::string> json_files(std::string_view folder);
    /// A file of the resource tree; a path that leaves the tree does not exist.
    static bool exists(std::string_view path);
};

}  // namespace quenlark::core
