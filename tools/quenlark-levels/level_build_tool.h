#pragma once

#include "base/json.h"
#include "level/chart_builder.h"
#include "level/level_validator.h"
#include "chart_registry.h"
#include "tool_options.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenlark::levels {

/// What became of one chart's build.
struct LevelOutcome {
    std::string chart;  ///< the registered id
    std::string id;     ///< the document's "id" (a chart may change its id); "" when it had none
    /// Authoring errors of the chart, then the build's own (a bad id, a file that does not read back,
    /// a stale committed file, ...).
    std::vector<std::string> errors;
    /// The chart's notes that are no authoring faults (a world without a usable decoration atlas);
    /// they never fail a level.
    std::vector<std::string> warnings;
    std::optional<Json> validation;  ///< the validator's report of the level read back
    bool validation_ok = false;
    int64_t ticks = 0;     ///< simulation ticks of the validation
    double seconds = 0.0;  ///< wall time of the whole build of this level
    /// What the chart said of itself once built, for the catalogue check and the tempo sweep.
    std::string song;                  ///< the song its `use_track` read; "" without one
    double bpm = 0.0;                  ///< that song's tempo
    std::optional<std::string> world;  ///< meta "world", when the chart set it
    std::string tier;                  ///< "" without a tier
    int32_t difficulty = 0;
    bool service = false;  ///< meta "service" is true
    std::vector<level::SongSection> sections;
    std::vector<std::array<int64_t, 2>> flights;  ///< the ticks [t0, t1] of each flight section
    std::map<std::string, int, std::less<>> design_taps;  ///< the chart's `design_taps`
    std::optional<level::ValidationReport> report;
    /// What happened to res/levels/build/<id>.json: "written", "unchanged", "forced", "kept" (a failed
    /// level; the committed file stays), "none" (nothing to write), and with --check "matches",
    /// "differs" or "missing".
    std::string file = "none";

    bool ok() const { return errors.empty() && validation_ok; }
    Json to_json() const;
    /// Takes what a built chart says of itself: its notes, song, tempo, world, tier, difficulty,
    /// service flag, sections, flights and design taps.
    void note_chart(const level::ChartBuilder& chart);
};

/// The offline step that turns level charts into the level files the game plays. For each chart: a
/// fresh chart object runs `build_chart`, its document (`to_dict`) is written to a temporary file,
/// that text is read back as the game reads it and validated, and only then, when the chart has no
/// errors and the validation passed (or with --force), is it renamed over res/levels/build/<id>.json.
/// Levels build in parallel; the committed files are replaced at the end, once every chart's id is
/// known to be its own.
class LevelBuildTool {
public:
    LevelBuildTool(ToolOptions options, const ChartRegistry& registry);

    /// Builds what the options ask; returns the process exit code: 0 when every level is fine, 1 when
    /// any has errors or fails validation (or differs, with --check), 2 when the run cannot start.
    int run();

    const std::vector<LevelOutcome>& outcomes() const { return outcomes_; }

    /// A build that keeps nothing: the chart against these beat documents, its document written to a
    /// temporary file under `dir` (removed again), read back and validated with the options' windows.
    LevelOutcome trial_build(const std::string& chart_id, const level::BeatDocuments& beats,
                             const std::filesystem::path& dir, int validator_threads) const;

private:
    struct Pending;  // a built level waiting for its file step

    LevelOutcome build_level(const std::string& chart_id, int validator_threads, Pending& pending,
                             const level::BeatDocuments& beats, const std::filesystem::path& dir) const;
    /// The steps of one build up to the file: chart, document, temporary file in `dir`, read-back,
    /// validation.
    void run_chart(LevelOutcome& out, Pending& pending, int validator_threads, const level::BeatDocuments& beats,
                   const std::filesystem::path& dir) const;
    /// A whole --check: every catalogue entry that a chart builds and that is not "coming" must agree
    /// with its chart on "bpm", "world", "tier" and "difficulty"; false when one does not (or the
    /// catalogue does not parse). No catalogue checks nothing.
    bool check_catalog();
    void finish_file(LevelOutcome& outcome, Pending& pending, bool id_conflict) const;
    std::filesystem::path build_dir() const;
    /// Names every level file that no chart builds; false when there is one.
    bool check_orphans(const std::map<std::string, std::vector<size_t>>& built) const;
    void print_progress(const LevelOutcome& outcome, size_t done, size_t total) const;
    void print_summary() const;
    bool write_report() const;

    ToolOptions options_;
    const ChartRegistry& registry_;
    std::vector<LevelOutcome> outcomes_;
    std::filesystem::path check_dir_;  ///< with --check: where this run's temporary files go
};

}  // namespace quenlark::levels
