#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::levels {

/// Tempos A, A + STEP, ... up to B (beats per minute).
struct BpmRange {
    int first = 0;
    int last = 0;
    int step = 1;
    std::vector<int> tempos() const;
};

/// What one run of the level build tool is asked to do.
struct ToolOptions {
    std::string level;  ///< a registered chart id; empty: every registered chart
    std::optional<std::filesystem::path> res;     ///< resource tree; default: the usual lookup
    int jobs = 0;                                 ///< levels built at once; 0: one per hardware thread
    bool windows = true;                          ///< measure press windows and flight robustness
    std::optional<std::filesystem::path> report;  ///< JSON report file
    bool check = false;  ///< rebuild in memory and compare with the committed files; write nothing
    bool force = false;  ///< replace committed files even for levels with errors
    std::optional<std::filesystem::path> svg;  ///< draw the one level built
    /// Tempo sweep: charts of one song, built and validated at every tempo of `bpm`; writes nothing
    /// under the resource tree.
    std::vector<std::string> sweep;
    std::optional<BpmRange> bpm;
    bool help = false;
};

struct ParsedOptions {
    bool ok = false;
    std::string message;  ///< what is wrong, for the user; empty when ok
    ToolOptions options;
};

/// Reads the arguments after the program name. Options take their value as the next argument or
/// after "="; nothing is positional.
ParsedOptions parse_options(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace quenlark::levels
