#include "level_build_tool.h"

#include "base/log.h"
#include "base/paths.h"
#include "level/level_validator.h"
#include "level/task_pool.h"
#include "level_file_writer.h"
#include "level_svg.h"
#include "sim/level_data.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace quenlark::levels {
namespace fs = std::filesystem;

namespace {

double round_to(double v, double step) { return std::round(v / step) * step; }

/// Removes a temporary file; a failure only leaves a hidden file behind.
void remove_quietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

/// The committed file's text. One past the JSON size limit is not read: its empty text differs from
/// every level the tool can build, so it is replaced (or, with --check, reported as differing).
std::optional<std::string> read_if_present(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    Result<std::string> text = read_document(path);
    if (!text.ok && text.error == "cannot open") return std::nullopt;
    return text.ok ? std::move(text.value) : std::string();
}

/// The folder the temporary files of --check go to: outside the resource tree, which it must not
/// change. A fresh folder for each run: two checks at once (parallel test runs, or WebAssembly, where
/// every process has the same id) must never remove each other's files. Empty when none can be made.
fs::path make_check_scratch_dir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = ".";
    std::string pattern = (base / "quenlark-levels-check-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

/// A whole number without a point ("132"), anything else in the shortest form that reads back.
std::string number_text(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return format_double(v);
}

/// The validator's texts under "errors" or "warnings"; none without a validation.
std::vector<std::string> validation_texts(const LevelOutcome& o, std::string_view key) {
    std::vector<std::string> out;
    const Json* list = o.validation ? json_array(*o.validation, key) : nullptr;
    if (list == nullptr) return out;
    for (const Json& item : *list) out.push_back(as_string(item, ""));
    return out;
}

}  // namespace

struct LevelBuildTool::Pending {
    std::string text;              ///< the document as written
    std::optional<fs::path> temp;  ///< the temporary file, still to be renamed or removed
    bool readable = false;         ///< the text read back as a level
};

Json LevelOutcome::to_json() const {
    Json out = Json::object();
    out["chart"] = chart;
    out["id"] = id;
    out["ok"] = ok();
    out["file"] = file;
    out["errors"] = errors;
    out["warnings"] = warnings;
    out["validation"] = validation ? *validation : Json();
    out["ticks"] = ticks;
    out["time_s"] = round_to(seconds, 0.001);
    return out;
}

void LevelOutcome::note_chart(const level::ChartBuilder& chart) {
    warnings = chart.warnings;
    song = chart.song_id;
    bpm = chart.bpm;
    if (const Json* w = json_get(chart.meta, "world"); w != nullptr && w->is_string()) world = w->get<std::string>();
    tier = chart.tier;
    difficulty = chart.difficulty;
    service = json_bool(chart.meta, "service", false);
    sections = chart.sections;
    flights.clear();
    for (const level::ShipPath& p : chart.ship_paths) flights.push_back({p.t0, p.t1});
    design_taps = chart.design_taps;
}

LevelBuildTool::LevelBuildTool(ToolOptions options, const ChartRegistry& registry)
    : options_(std::move(options)), registry_(registry) {}

fs::path LevelBuildTool::build_dir() const { return res_root() / "levels" / "build"; }

// A level file that no chart builds any more would still ship, and the game would play it: a whole
// --check names each one.
bool LevelBuildTool::check_orphans(const std::map<std::string, std::vector<size_t>>& built) const {
    std::error_code ec;
    std::vector<std::string> orphans;
    for (const fs::directory_entry& e : fs::directory_iterator(build_dir(), ec)) {
        if (e.path().extension() != ".json") continue;
        const std::string id = e.path().stem().string();
        if (!built.contains(id) && !registry_.has(id)) orphans.push_back(id);
    }
    std::sort(orphans.begin(), orphans.end());
    for (const std::string& id : orphans) {
        log_info("LEVEL_ERROR %s: levels/build/%s.json has no chart: remove it, or register its chart", id.c_str(),
                 id.c_str());
    }
    return orphans.empty();
}

bool LevelBuildTool::check_catalog() {
    const fs::path path = res_root() / "levels" / "catalog.json";
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    const Result<std::string> text = read_document(path);
    const std::optional<Json> doc = text.ok ? json_parse(text.value) : std::nullopt;
    const Json* levels = doc ? json_array(*doc, "levels") : nullptr;
    if (levels == nullptr || !levels->is_array()) {
        // A file past the JSON limits says which one.
        const std::string why = !text.ok ? (text.error == "cannot open" ? "cannot be read" : "is " + text.error)
                                : !doc   ? "does not parse as JSON"
                                         : "has no \"levels\" list";
        log_info("LEVEL_ERROR catalog: levels/catalog.json %s", why.c_str());
        return false;
    }
    bool ok = true;
    for (const Json& entry : *levels) {
        const std::string id = json_string(entry, "id", "");
        if (id.empty() || json_bool(entry, "coming", false)) continue;
        LevelOutcome* built = nullptr;
        for (LevelOutcome& o : outcomes_) {
            if (o.id == id) built = &o;
        }
        if (built == nullptr) continue;
        std::vector<std::string> faults;
        // The catalogue repeats these of the chart; the chart is what the game plays.
        auto expect = [&](std::string_view key, const Json& want, const char* whose) {
            const Json* have = json_get(entry, key);
            const std::string want_text = want.is_number() ? number_text(want.get<double>()) : want.dump();
            if (have == nullptr) {
                faults.push_back("levels/catalog.json: the entry lacks \"" + std::string(key) + "\" (" + whose +
                                 " is " + want_text + ")");
                return;
            }
            const bool same = want.is_number() ? (have->is_number() && have->get<double>() == want.get<double>())
                                               : *have == want;
            if (!same) {
                faults.push_back("levels/catalog.json: \"" + std::string(key) + "\" is " + have->dump() + ", " + whose +
                                 " is " + want_text);
            }
        };
        if (!built->song.empty()) expect("bpm", Json(built->bpm), "its beat file's");
        if (built->world) {
            expect("world", Json(*built->world), "the chart's");
        } else if (const Json* w = json_get(entry, "world"); w != nullptr && *w != Json("w1")) {
            // A chart without a world is drawn in the first world's art, which an absent key also means.
            faults.push_back("levels/catalog.json: \"world\" is " + w->dump() +
                             ", the chart has none (\"w1\" or no key)");
        }
        if (!built->tier.empty()) {
            expect("tier", Json(built->tier), "the chart's");
        } else if (const Json* t = json_get(entry, "tier"); t != nullptr) {
            // Without a tier the level is judged, and shown, by its difficulty.
            faults.push_back("levels/catalog.json: \"tier\" is " + t->dump() + ", the chart has none");
        }
        expect("difficulty", Json(static_cast<double>(built->difficulty)), "the chart's");
        for (const std::string& f : faults) log_info("LEVEL_ERROR %s: %s", built->chart.c_str(), f.c_str());
        built->errors.insert(built->errors.end(), faults.begin(), faults.end());
        ok = ok && faults.empty();
    }
    return ok;
}

LevelOutcome LevelBuildTool::build_level(const std::string& chart_id, int validator_threads, Pending& pending,
                                         const level::BeatDocuments& beats, const fs::path& dir) const {
    const auto started = std::chrono::steady_clock::now();
    LevelOutcome out;
    out.chart = chart_id;
    // Chart code is ours but may still throw (a JSON lookup, an allocation): one chart's failure is
    // that level's error, never the end of the whole run.
    try {
        run_chart(out, pending, validator_threads, beats, dir);
    } catch (const std::exception& e) {
        out.errors.push_back(std::string("the build stopped with an exception: ") + e.what());
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return out;
}

LevelOutcome LevelBuildTool::trial_build(const std::string& chart_id, const level::BeatDocuments& beats,
                                         const fs::path& dir, int validator_threads) const {
    Pending pending;
    LevelOutcome out = build_level(chart_id, validator_threads, pending, beats, dir);
    if (pending.temp) remove_quietly(*pending.temp);
    return out;
}

void LevelBuildTool::run_chart(LevelOutcome& out, Pending& pending, int validator_threads,
                               const level::BeatDocuments& beats, const fs::path& dir) const {
    const std::unique_ptr<level::ChartBuilder> chart = registry_.make(out.chart);
    chart->beat_documents = beats;
    chart->build_chart();
    const Json doc = chart->to_dict();  // adds the trigger errors, so `errors` is read after it
    out.errors = chart->errors;
    out.note_chart(*chart);
    out.id = json_string(doc, "id", "");
    if (!is_plain_id(out.id)) {
        out.errors.push_back("level id \"" + out.id +
                             "\" is not a plain id ([a-z0-9_]+, at most 64): nothing is written");
        return;
    }
    Result<std::string> text = write_level_text(doc);
    if (!text.ok) {
        out.errors.push_back("the level document cannot be written as JSON (" + text.error + ")");
        return;
    }
    pending.text = std::move(text.value);
    // The chart's own id and the tempo keep the temporary files of parallel builds apart.
    const fs::path temp = dir / ("." + out.id + "." + out.chart + "." + format_double(out.bpm) + ".tmp");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!write_text_file(temp, pending.text)) {
        remove_quietly(temp);
        out.errors.push_back("cannot write " + temp.string());
        return;
    }
    pending.temp = temp;

    // Validate what the game will read, not the document in memory: the text read back through the
    // level file reader and its checks.
    Result<sim::LevelData> level = sim::LevelData::load_json(temp);
    if (!level.ok) {
        out.errors.push_back("the written level does not read back (" + level.error + ")");
        return;
    }
    pending.readable = true;
    const level::ValidationReport report =
        level::LevelValidator::validate(level.value, chart->difficulty, options_.windows, validator_threads);
    out.validation = report.to_json();
    out.validation_ok = report.ok;
    out.ticks = report.simulated_ticks;
    out.report = report;

    if (options_.svg) {
        std::vector<std::string> shown = out.errors;
        for (const std::string& e : report.errors) shown.push_back("validation: " + e);
        if (!write_text_file(*options_.svg, draw_level_svg(level.value, locate_errors(*chart, shown)))) {
            out.errors.push_back("cannot write the drawing " + options_.svg->string());
        }
    }
}

void LevelBuildTool::finish_file(LevelOutcome& out, Pending& pending, bool id_conflict) const {
    out.file = "none";
    if (!is_plain_id(out.id)) return;  // never a path
    const fs::path target = build_dir() / (out.id + ".json");
    std::error_code ec;
    if (fs::exists(target, ec)) out.file = "kept";
    if (!pending.temp) return;
    const fs::path temp = *pending.temp;
    pending.temp.reset();
    if (id_conflict || !pending.readable) {
        remove_quietly(temp);
        return;
    }
    const std::optional<std::string> old = read_if_present(target);
    if (options_.check) {
        remove_quietly(temp);
        if (!old) {
            out.file = "missing";
            out.errors.push_back("levels/build/" + out.id + ".json is missing: build the level and commit it");
        } else if (*old != pending.text) {
            out.file = "differs";
            out.errors.push_back("levels/build/" + out.id +
                                 ".json differs from the rebuilt level: build the level and commit it");
        } else {
            out.file = "matches";
        }
        return;
    }
    if (!out.ok() && !options_.force) {
        remove_quietly(temp);
        return;
    }
    if (old && *old == pending.text) {
        remove_quietly(temp);
        out.file = "unchanged";
        return;
    }
    const bool forced = !out.ok();
    fs::rename(temp, target, ec);
    if (ec) {
        remove_quietly(temp);
        out.errors.push_back("cannot replace " + target.string() + " (" + ec.message() + ")");
        return;
    }
    out.file = forced ? "forced" : "written";
}

void LevelBuildTool::print_progress(const LevelOutcome& o, size_t done, size_t total) const {
    const std::vector<std::string> v_errors = validation_texts(o, "errors");
    const std::vector<std::string> v_warnings = validation_texts(o, "warnings");
    const bool renamed = !o.id.empty() && o.id != o.chart;
    log_info("LEVEL %zu/%zu %s%s%s: %s (%zu errors, %zu warnings, %lld ticks, %.2f s)", done, total, o.chart.c_str(),
             renamed ? " -> " : "", renamed ? o.id.c_str() : "", o.ok() ? "ok" : "FAILED",
             o.errors.size() + v_errors.size(), o.warnings.size() + v_warnings.size(), static_cast<long long>(o.ticks),
             o.seconds);
    for (const std::string& e : o.errors) log_info("LEVEL_ERROR %s: %s", o.chart.c_str(), e.c_str());
    for (const std::string& e : v_errors) log_info("LEVEL_ERROR %s: validation: %s", o.chart.c_str(), e.c_str());
    for (const std::string& w : o.warnings) log_info("LEVEL_WARNING %s: %s", o.chart.c_str(), w.c_str());
    for (const std::string& w : v_warnings) log_info("LEVEL_WARNING %s: validation: %s", o.chart.c_str(), w.c_str());
}

void LevelBuildTool::print_summary() const {
    size_t width = 5;
    for (const LevelOutcome& o : outcomes_) width = std::max(width, o.chart.size());
    const int w = static_cast<int>(width);
    std::printf("\n%-*s  %-6s  %6s  %8s  %10s  %8s  %s\n", w, "level", "result", "errors", "warnings", "ticks",
                "time s", "file");
    size_t failed = 0;
    for (const LevelOutcome& o : outcomes_) {
        if (!o.ok()) ++failed;
        std::printf("%-*s  %-6s  %6zu  %8zu  %10lld  %8.2f  %s\n", w, o.chart.c_str(), o.ok() ? "ok" : "FAILED",
                    o.errors.size() + validation_texts(o, "errors").size(),
                    o.warnings.size() + validation_texts(o, "warnings").size(), static_cast<long long>(o.ticks),
                    o.seconds, o.file.c_str());
    }
    std::fflush(stdout);
    if (failed == 0) {
        log_info("LEVELS ok: %zu levels", outcomes_.size());
    } else {
        log_info("LEVELS FAILED: %zu of %zu levels", failed, outcomes_.size());
    }
}

bool LevelBuildTool::write_report() const {
    Json levels = Json::array();
    bool all_ok = true;
    for (const LevelOutcome& o : outcomes_) {
        levels.push_back(o.to_json());
        all_ok = all_ok && o.ok();
    }
    Json report = Json::object();
    report["ok"] = all_ok;
    report["check"] = options_.check;
    report["windows"] = options_.windows;
    report["levels"] = std::move(levels);
    const Result<std::string> text = json_write(report, {.indent = 2});
    if (!text.ok || !write_text_file(*options_.report, text.value + "\n")) {
        log_error("LevelBuildTool: cannot write the report %s", options_.report->string().c_str());
        return false;
    }
    return true;
}

int LevelBuildTool::run() {
    if (!registry_.problems().empty()) {
        for (const std::string& p : registry_.problems()) log_error("LevelBuildTool: %s", p.c_str());
        return 2;
    }
    std::vector<std::string> charts;
    if (!options_.level.empty()) {
        if (!registry_.has(options_.level)) {
            std::string known;
            for (const std::string& id : registry_.ids()) known += (known.empty() ? "" : ", ") + id;
            log_error("LevelBuildTool: no chart for level %s (charts: %s)", options_.level.c_str(),
                      known.empty() ? "none" : known.c_str());
            return 2;
        }
        charts.push_back(options_.level);
    } else {
        charts = registry_.ids();
    }
    if (options_.check) {
        check_dir_ = make_check_scratch_dir();
        if (check_dir_.empty()) {
            log_error("LevelBuildTool: cannot make a temporary folder for --check");
            return 2;
        }
    }

    // Every job builds one level; a level's validation shares what is left of the job count.
    const int jobs =
        options_.jobs > 0 ? options_.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const size_t workers = std::max<size_t>(1, level::worker_count(charts.size(), jobs));
    const int validator_threads = std::max(1, jobs / static_cast<int>(workers));

    outcomes_.assign(charts.size(), LevelOutcome{});
    std::vector<Pending> pending(charts.size());
    std::mutex progress;
    size_t done = 0;
    const fs::path temp_dir = options_.check ? check_dir_ : build_dir();
    level::parallel_for(charts.size(), jobs, [&](size_t i, size_t) {
        outcomes_[i] = build_level(charts[i], validator_threads, pending[i], {}, temp_dir);
        const std::lock_guard<std::mutex> lock(progress);
        print_progress(outcomes_[i], ++done, charts.size());
    });

    // Two charts that end with the same id would each replace the other's file: neither is written.
    // A registered chart name is a level id, so a chart that ends with another chart's name would
    // replace that chart's level, whether or not it is built in this run (--level): it is not written.
    std::map<std::string, std::vector<size_t>> by_id;
    for (size_t i = 0; i < outcomes_.size(); ++i) {
        if (!outcomes_[i].id.empty()) by_id[outcomes_[i].id].push_back(i);
    }
    for (size_t i = 0; i < outcomes_.size(); ++i) {
        LevelOutcome& o = outcomes_[i];
        const size_t before = o.errors.size();
        bool conflict = false;
        if (!o.id.empty()) {
            bool owner_named = false;  // the owner already builds the id here and is named above
            for (size_t j : by_id[o.id]) {
                if (j == i) continue;
                conflict = true;
                owner_named = owner_named || outcomes_[j].chart == o.id;
                o.errors.push_back("chart " + outcomes_[j].chart + " also builds level " + o.id +
                                   ": neither is written");
            }
            if (o.id != o.chart && registry_.has(o.id) && !owner_named) {
                conflict = true;
                o.errors.push_back("level " + o.id + " belongs to chart " + o.id + ": nothing is written");
            }
        }
        finish_file(o, pending[i], conflict);
        for (size_t e = before; e < o.errors.size(); ++e) {
            log_info("LEVEL_ERROR %s: %s", o.chart.c_str(), o.errors[e].c_str());
        }
    }
    if (!check_dir_.empty()) {
        std::error_code ec;
        fs::remove_all(check_dir_, ec);
    }

    const bool whole_check = options_.check && options_.level.empty();
    const bool catalog_ok = !whole_check || check_catalog();
    print_summary();
    bool ok = std::all_of(outcomes_.begin(), outcomes_.end(), [](const LevelOutcome& o) { return o.ok(); });
    if (whole_check && !check_orphans(by_id)) ok = false;
    if (!catalog_ok) ok = false;
    if (options_.report && !write_report()) ok = false;
    if (charts.empty()) log_info("LEVELS no charts registered: nothing to build");
    return ok ? 0 : 1;
}

}  // namespace quenlark::levels
