/*
 * Builds every listed chart at every tempo of a range and reports the tempos at which all of them
 * pass. The run first settles what could refuse it: the registry, the chart list, the one shared
 * song and a beat document per tempo. Then workers fill a table of rows, one per tempo and chart,
 * each writing its own slot; the printed table, the summary and the JSON report are all read from
 * those rows afterwards. A row passes when its build is ok and no warning counts against it, which
 * is decided by matching the validator's warning texts.
 */
#include "tempo_sweep.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"
#include "level/task_pool.h"
#include "level/tiers.h"
#include "level/validator_text.h"
#include "sim/tune.h"
#include "song_plan.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace quenlark::levels {
namespace fs = std::filesystem;

namespace {

/// Where the sweep's temporary level files go: outside the resource tree, which it never writes.
fs::path sweep_scratch_dir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = ".";
    // The process id keeps two sweeps running at once out of each other's folder.
    return base / ("quenlark-levels-sweep-" + std::to_string(static_cast<long>(::getpid())));
}

/// The first error of a build, its chart's before its validation's; "" when there is none.
std::string first_error(const LevelOutcome& o) {
    if (!o.errors.empty()) return o.errors.front();
    if (o.report && !o.report->errors.empty()) return o.report->errors.front();
    return "";
}

size_t error_count(const LevelOutcome& o) { return o.errors.size() + (o.report ? o.report->errors.size() : 0); }

/// "ok", or how many coin errors the validation found; "-" without a validation that got that far.
std::string coin_text(const LevelOutcome& o) {
    if (!o.report || !o.report->route_pass) return "-";
    size_t bad = 0;
    for (const std::string& e : o.report->errors) {
        // Coin errors are told apart by their opening words alone, so these two prefixes must
        // follow the validator's wording; a reworded message would drop out of the count.
        if (e.starts_with("coin ") || e.starts_with("the main route takes every coin")) ++bad;
    }
    return bad == 0 ? "ok" : std::to_string(bad) + " bad";
}

// One decimal of the median or the smallest window, or "-" when there are no figures.
std::string ms_text(const std::optional<level::WindowStats>& w, bool median) {
    if (!w) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", median ? w->median : w->min);
    return buf;
}

}  // namespace

// Works on the text of the warning: it writes the density warning anew for each drop and looks for
// the one that equals `w`. Whatever it cannot match to an excuse counts, so an unknown tier, a
// missing report or a new kind of warning is held against the tempo.
bool warning_counts(const LevelOutcome& o, const std::string& w) {
    if (o.service && w.starts_with("duration ") && w.ends_with(" s outside 45–140 s")) return false;
    if (!w.starts_with("density ") || !o.report || !o.report->sections) return true;
    const std::optional<level::TierSpec> tier = level::Tiers::find(o.tier);
    if (!tier) return true;
    for (const level::SectionDensity& d : *o.report->sections) {
        if (d.kind != "drop") continue;
        // Must give the validator's text byte for byte, including the long dash. A density of 0.5
        // in "final" with a band of 0.8 to 1.0 gives "density 0.50 taps/s in final outside
        // 0.8–1.0".
        const std::string text = level::text_of("density %.2f taps/s in %s outside %.1f–%.1f", d.taps_per_s,
                                                d.name.c_str(), tier->taps[0], tier->taps[1]);
        if (text != w) continue;
        const auto s = std::find_if(o.sections.begin(), o.sections.end(), [&](const level::SongSection& x) {
            return x.name == d.name && x.kind == d.kind;
        });
        if (s == o.sections.end()) return true;
        // The presses the chart writes there on purpose, measured as the validator measures them.
        if (const auto design = o.design_taps.find(d.name); design != o.design_taps.end() && s->t1 > s->t0) {
            // The comparison is exact, so the quotient has to be rounded in the same way as
            // taps_per_s was. Five design taps over 10 s give 0.5 and excuse a density of 0.5; six
            // give 0.6 and do not. The test for t1 above t0 keeps the division from a zero length.
            if (level::round_to(static_cast<double>(design->second) / (s->t1 - s->t0), 100.0) == d.taps_per_s) return false;
        }
        if (d.taps_per_s <= tier->taps[1]) return true;  // below the band: too few taps, whatever flies
        for (const std::array<int64_t, 2>& f : o.flights) {
            const double f0 = static_cast<double>(f[0]) * sim::Tune::DT;
            const double f1 = static_cast<double>(f[1]) * sim::Tune::DT;
            // Flights are stored in ticks and compared in seconds. A flight from 12 s to 18 s
            // overlaps a drop from 10 s to 20 s; one that ends exactly at 10 s merely touches it
            // and excuses nothing.
            if (f0 < s->t1 && f1 > s->t0) return false;
        }
        return true;
    }
    return true;
}

std::string tempo_ranges(const std::vector<int>& passing, int step) {
    std::string out;
    // Expects the tempos in ascending order. With step 10, {120, 130, 150} first runs j to 130 and
    // writes "120-130", then starts again after it and writes ",150".
    for (size_t i = 0; i < passing.size();) {
        size_t j = i;
        while (j + 1 < passing.size() && passing[j + 1] == passing[j] + step) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(passing[i]);
        if (j > i) {
            out += '-';
            out += std::to_string(passing[j]);
        }
        i = j + 1;
    }
    return out;
}

Json SweepRow::to_json() const {
    Json out = Json::object();
    out["bpm"] = bpm;
    out["chart"] = outcome.chart;
    out["passes"] = passes();
    out["errors"] = outcome.errors;
    out["warnings"] = outcome.warnings;
    // Drawn from the validation report's warnings, whereas "warnings" above is the build's own
    // list, so this need not be a subset of it.
    out["counted_warnings"] = counted_warnings;
    out["validation"] = outcome.validation ? *outcome.validation : Json();
    return out;
}

// The registry is kept by reference and must outlive the sweep.
TempoSweep::TempoSweep(ToolOptions options, const ChartRegistry& registry)
    : options_(std::move(options)), registry_(registry) {}

std::optional<Json> TempoSweep::beats_at(const std::string& song, int bpm) const {
    // A plan that loops is passed over, and its song is timed from the beat file like one without
    // a plan.
    if (const songs::SongPlan* plan = songs::find_plan(song); plan != nullptr && !plan->loop) {
        return songs::beats_document(*plan, bpm);
    }
    // A song without a plan (a fixture's) keeps its file's first downbeat in seconds and its length
    // in beats.
    const std::optional<fs::path> path = res_path("audio/music/" + song + ".beats.json");
    const Result<std::string> text = path ? read_document(*path) : Result<std::string>::failure("cannot open");
    const std::optional<Json> file = text.ok ? json_parse(text.value) : std::nullopt;
    if (!file || !file->is_object()) return std::nullopt;
    // The fallbacks are values the test below refuses, so a missing key ends like a bad one.
    // Writing the test as !(x > 0.0) also turns away NaN, which fails every comparison.
    const double file_bpm = json_double(*file, "bpm", 0.0);
    const double first = json_double(*file, "first_downbeat_sec", -1.0);
    const double duration = json_double(*file, "duration_sec", -1.0);
    if (!(file_bpm > 0.0) || !std::isfinite(file_bpm) || !(first >= 0.0) || !std::isfinite(first) ||
        !(duration > 0.0) || !std::isfinite(duration)) {
        return std::nullopt;
    }
    const double beat_sec = 60.0 / bpm;
    // The length is held in beats: 60 s at 120 bpm is 120 beats, which at 150 bpm (0.4 s a beat)
    // last 48 s. A first downbeat at 0.5 s stays there, and the offset becomes 0.5 mod 0.4 = 0.1
    // s.
    const double beats = duration * file_bpm / 60.0;
    Json doc = Json::object();
    doc["bpm"] = bpm;
    doc["first_downbeat_sec"] = first;
    doc["duration_sec"] = beats * beat_sec;
    doc["offset_sec"] = std::fmod(first, beat_sec);
    return doc;
}

int TempoSweep::run() {
    if (!registry_.problems().empty()) {
        for (const std::string& p : registry_.problems()) log_error("TempoSweep: %s", p.c_str());
        return 2;
    }
    const std::vector<std::string>& charts = options_.sweep;
    for (size_t i = 0; i < charts.size(); ++i) {
        if (!registry_.has(charts[i])) {
            std::string known;
            for (const std::string& id : registry_.ids()) known += (known.empty() ? "" : ", ") + id;
            log_error("TempoSweep: no chart for level %s (charts: %s)", charts[i].c_str(),
                      known.empty() ? "none" : known.c_str());
            return 2;
        }
        // Searches just the entries before i; reaching the end of that stretch means there is no
        // earlier copy.
        if (std::find(charts.begin(), charts.begin() + static_cast<std::ptrdiff_t>(i), charts[i]) !=
            charts.begin() + static_cast<std::ptrdiff_t>(i)) {
            log_error("TempoSweep: %s is listed twice", charts[i].c_str());
            return 2;
        }
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    const int jobs =
        options_.jobs > 0 ? options_.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

    // Which song each chart plays: its use_track, in a build against the committed beat files.
    std::vector<std::string> song_of(charts.size());
    // Workers need no lock, since each writes the slot of its own chart. The song is known only
    // after build_chart has run, because the chart picks it there.
    level::parallel_for(charts.size(), jobs, [&](size_t i, size_t) {
        try {
            const std::unique_ptr<level::ChartBuilder> chart = registry_.make(charts[i]);
            chart->build_chart();
            song_of[i] = chart->song_id;
        } catch (const std::exception&) {
            song_of[i].clear();  // reported below as a chart without a song
        }
    });
    for (size_t i = 0; i < charts.size(); ++i) {
        if (song_of[i].empty()) {
            log_error("TempoSweep: %s plays no song (its chart never calls use_track)", charts[i].c_str());
            return 2;
        }
        if (song_of[i] != song_of[0]) {
            log_error("TempoSweep: %s plays %s, %s plays %s: the charts of one sweep share one song",
                      charts[0].c_str(), song_of[0].c_str(), charts[i].c_str(), song_of[i].c_str());
            return 2;
        }
    }
    // Relies on a non-empty chart list and, on the next line, on a set tempo range. parse_options
    // refuses --sweep without either; other callers must see to it themselves.
    song_ = song_of[0];
    const std::vector<int> tempos = options_.bpm->tempos();
    std::vector<Json> docs;
    // docs[t] belongs to tempos[t]. All documents are made before the first build, so a song that
    // cannot be timed stops the sweep early.
    for (const int bpm : tempos) {
        std::optional<Json> doc = beats_at(song_, bpm);
        if (!doc) {
            log_error("TempoSweep: the song %s has neither a plan nor a readable beat file", song_.c_str());
            return 2;
        }
        docs.push_back(std::move(*doc));
    }

    const fs::path dir = sweep_scratch_dir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const LevelBuildTool builder(options_, registry_);
    // Items run through all charts of one tempo before the next tempo. With 3 charts, item 7 is
    // tempo 7 / 3 = 2 and chart 7 % 3 = 1, both counted from 0; the tally below uses the same
    // layout.
    const size_t items = tempos.size() * charts.size();
    const size_t workers = std::max<size_t>(1, level::worker_count(items, jobs));
    // Shares the jobs among the workers: 16 jobs over 4 workers leave 4 validator threads each,
    // and 5 over 4 leave 1.
    const int validator_threads = std::max(1, jobs / static_cast<int>(workers));
    // Sized before the workers start, so the vector never moves its rows while they write to them.
    rows_.assign(items, SweepRow{});
    std::mutex progress;
    size_t done = 0;
    level::parallel_for(items, jobs, [&](size_t item, size_t) {
        const size_t t = item / charts.size();
        SweepRow row;
        row.bpm = tempos[t];
        row.outcome = builder.trial_build(charts[item % charts.size()], {{song_, docs[t]}}, dir, validator_threads);
        if (row.outcome.report) {
            for (const std::string& w : row.outcome.report->warnings) {
                if (warning_counts(row.outcome, w)) row.counted_warnings.push_back(w);
            }
        }
        rows_[item] = std::move(row);
        // Covers the counter and its log line together, so the steps are logged in counting order.
        const std::lock_guard<std::mutex> lock(progress);
        log_info("SWEEP_STEP %zu/%zu %s at %d bpm: %s", ++done, items, rows_[item].outcome.chart.c_str(),
                 rows_[item].bpm, rows_[item].passes() ? "passes" : "fails");
    });
    // Stays after the parallel loop, whose builds use this folder.
    fs::remove_all(dir, ec);

    print_rows();
    std::vector<int> passing;
    for (size_t t = 0; t < tempos.size(); ++t) {
        bool all = true;
        for (size_t c = 0; c < charts.size(); ++c) all = all && rows_[t * charts.size() + c].passes();
        // Appended in the order of the range, which gives tempo_ranges the ascending list it
        // needs.
        if (all) passing.push_back(tempos[t]);
    }
    std::string summary = "SWEEP ";
    for (size_t c = 0; c < charts.size(); ++c) {
        if (c > 0) summary += ',';
        summary += charts[c];
    }
    summary += " passes at ";
    summary += passing.empty() ? std::string("no tempo") : tempo_ranges(passing, options_.bpm->step);
    char counts[64];
    std::snprintf(counts, sizeof counts, " (%zu of %zu)", passing.size(), tempos.size());
    summary += counts;
    log_info("%s", summary.c_str());
    // A report that cannot be written gives 1 even when some tempo passed.
    if (options_.report && !write_report(summary, passing)) return 1;
    return passing.empty() ? 1 : 0;
}

void TempoSweep::print_rows() const {
    // Starts at the length of the heading "chart", so short ids do not push the columns out of
    // line.
    size_t width = 5;
    for (const SweepRow& r : rows_) width = std::max(width, r.outcome.chart.size());
    const int w = static_cast<int>(width);
    std::printf("\n%4s  %-*s  %6s  %-5s  %-6s  %7s  %7s  %-24s  %8s  %8s  %-6s  %s\n", "bpm", w, "chart", "errors",
                "route", "coins", "min ms", "med ms", "flight", "warnings", "duration", "result", "first error");
    for (const SweepRow& r : rows_) {
        const LevelOutcome& o = r.outcome;
        const level::ValidationReport* v = o.report ? &*o.report : nullptr;
        const std::string route = v == nullptr ? "-" : v->route_pass ? "pass" : "fail";
        const std::string flight = v != nullptr && v->ship_robustness ? *v->ship_robustness : "-";
        const size_t all_warnings = v == nullptr ? 0 : v->warnings.size();
        char warnings[32];
        // Five warnings of which two count are shown as "2 (+3)"; the part in brackets is left out
        // when all count.
        if (all_warnings > r.counted_warnings.size()) {
            std::snprintf(warnings, sizeof warnings, "%zu (+%zu)", r.counted_warnings.size(),
                          all_warnings - r.counted_warnings.size());
        } else {
            std::snprintf(warnings, sizeof warnings, "%zu", r.counted_warnings.size());
        }
        char duration[32] = "-";
        if (v != nullptr) std::snprintf(duration, sizeof duration, "%.2f", v->duration_s);
        std::string first = first_error(o);
        // A row can fail without any error, on a counted warning alone; the last column then shows
        // that warning as the reason.
        if (first.empty() && !r.counted_warnings.empty()) first = "warning: " + r.counted_warnings.front();
        std::printf("%4d  %-*s  %6zu  %-5s  %-6s  %7s  %7s  %-24s  %8s  %8s  %-6s  %s\n", r.bpm, w, o.chart.c_str(),
                    error_count(o), route.c_str(), coin_text(o).c_str(), ms_text(v ? v->windows_ms : std::nullopt, false).c_str(),
                    ms_text(v ? v->windows_ms : std::nullopt, true).c_str(), flight.c_str(), warnings, duration,
                    r.passes() ? "pass" : "FAIL", first.c_str());
    }
    // Pushes the table out before run() goes on to log the summary.
    std::fflush(stdout);
}

// Needs options_.report to be set, which run() checks before the call.
bool TempoSweep::write_report(const std::string& summary, const std::vector<int>& passing) const {
    Json rows = Json::array();
    for (const SweepRow& r : rows_) rows.push_back(r.to_json());
    Json report = Json::object();
    report["sweep"] = options_.sweep;
    report["song"] = song_;
    report["bpm"] = Json::array({options_.bpm->first, options_.bpm->last, options_.bpm->step});
    report["windows"] = options_.windows;
    report["passing"] = passing;
    report["summary"] = summary;
    report["rows"] = std::move(rows);
    const Result<std::string> text = json_write(report, {.indent = 2});
    if (!text.ok || !write_text_file(*options_.report, text.value + "\n")) {
        log_error("TempoSweep: cannot write the report %s", options_.report->string().c_str());
        return false;
    }
    return true;
}

}  // namespace quenlark::levels
