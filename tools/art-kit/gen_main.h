#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quenlark::gen {

/// What every art generator takes: `<res-dir> [--world <id>] [--preview <dir>]`.
struct GenOptions {
    std::filesystem::path res;
    std::filesystem::path preview;  ///< empty: no previews
    std::string world;              ///< empty: every world
};

/// Reads the arguments; `--world` is accepted only when with_world. Returns the exit code when the
/// run ends here (0 after --help, 2 after a refusal on standard error), nothing when it goes on. An
/// option is never taken for the folder, and a missing value is never replaced by a default.
std::optional<int> read_gen_options(int argc, char** argv, const char* tool, const char* usage, bool with_world,
                                    GenOptions& out);

/// Writes the bytes, making the folders first; logs "<who>: cannot write <path>" on failure.
bool write_output(const std::filesystem::path& path, const std::string& bytes, const char* who);

/// Runs job(0) .. job(count - 1) on up to max_threads threads; true when every job returned true.
/// Jobs must be independent: each writes its own files, so the bytes do not depend on the order.
bool run_jobs(size_t count, size_t max_threads, const std::function<bool(size_t)>& job);

/// Four threads: the machine is shared, and four keep a full run to seconds.
constexpr size_t GEN_THREADS = 4;

}  // namespace quenlark::gen
