#pragma once

#include "base/json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::core {

/// Writes JSON documents so that a crash or a full disk never leaves the player with neither the old
/// nor the new file, and reads them back from the file or its safety copies:
///   P.tmp        the new text, verified before it replaces P (left behind only by an interrupted write)
///   P.bak        the previous P, kept only when it was itself an acceptable document
///   P.corrupt-N  a candidate that did not read as an acceptable document (N: Unix seconds)
class AtomicFile {
public:
    AtomicFile() = delete;

    /// An acceptance check over an object (the save requires "schema" and "levels").
    using Validate = std::function<bool(const Json&)>;

    /// Longest write that stays quiet; slower ones print a PERF line.
    static constexpr double SLOW_SAVE_MS = 8.0;

    /// True when P holds the new document. The old P becomes P.bak only when it is an object that
    /// passes validate, so a corrupt P never replaces a good backup.
    /// With owner_only every file it makes (P, P.tmp, P.bak) is readable by its owner alone.
    static bool write_json(const std::filesystem::path& path, const Json& data, const Validate& validate = {},
                           bool owner_only = false);
    /// The first acceptable object among P, P.tmp and P.bak; each bad one is kept as a corrupt copy,
    /// owner-only with owner_only. A file past the JSON limits (JSON_MAX_BYTES, JSON_MAX_DEPTH) is a
    /// bad one, read no further.
    static std::optional<Json> read_json(const std::filesystem::path& path, const Validate& validate = {},
                                         bool owner_only = false);
    /// The parsed value, or nothing when the text is not valid JSON or lies past the JSON limits.
    static std::optional<Json> parse(std::string_view text);
    /// The written form: one tab of indentation per level, keys sorted. Empty for a value JSON cannot
    /// hold (NaN, infinity).
    static std::optional<std::string> to_text(const Json& data);

    /// Clocks for the PERF line (microseconds, monotonic) and the corrupt copies' names (Unix seconds).
    /// Empty functions restore the system clocks.
    static void set_clocks(std::function<int64_t()> monotonic_us, std::function<int64_t()> unix_s);
};

}  // namespace quenlark::core
