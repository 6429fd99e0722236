#pragma once

#include "chart_registry.h"
#include "level_build_tool.h"
#include "tool_options.h"

#include <string>
#include <vector>

namespace quenlark::levels {

/// One chart at one tempo.
struct SweepRow {
    int bpm = 0;
    LevelOutcome outcome;
    /// The warnings that count against the tempo: all but the three kinds a chart expects (a service
    /// level's duration warning; a drop's density above its band where a flight section presses; a
    /// section's density that is exactly its design taps).
    std::vector<std::string> counted_warnings;
    bool passes() const { return outcome.ok() && counted_warnings.empty(); }
    Json to_json() const;
};

/// Whether a validation warning of a chart counts against a tempo. A service level is not held to the
/// 45-140 s rule; a flight pilot presses far more often than a player taps, so a "drop" section that
/// overlaps a flight section may run above its tier's density band (never below it); and a section
/// whose route presses are exactly the chart's `design_taps` for it has the density the chart means.
bool warning_counts(const LevelOutcome& outcome, const std::string& warning);

/// The tempos joined into ranges of consecutive steps: "126-139", "120-130,150".
std::string tempo_ranges(const std::vector<int>& passing, int step);

/// The tempo sweep: the listed charts, which must share one song, are built against that song's beat
/// document at every tempo of the range (a planned song's timing at that tempo; a song without a plan
/// keeps its file's first downbeat in seconds and its length in beats), read back and validated as a
/// build does, tempos in parallel. Nothing under the resource tree is written.
class TempoSweep {
public:
    TempoSweep(ToolOptions options, const ChartRegistry& registry);

    /// 0 when some tempo passes for every chart, 1 when none does, 2 when the sweep cannot start.
    int run();

    const std::vector<SweepRow>& rows() const { return rows_; }

private:
    /// The song's beat document at a tempo; empty when it has neither a plan nor a usable beat file.
    std::optional<Json> beats_at(const std::string& song, int bpm) const;
    void print_rows() const;
    bool write_report(const std::string& summary, const std::vector<int>& passing) const;

    ToolOptions options_;
    const ChartRegistry& registry_;
    std::string song_;
    std::vector<SweepRow> rows_;
};

}  // namespace quenlark::levels
