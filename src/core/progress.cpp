/*
 * Keeps the player's progress in memory as one SaveData and moves it to and from a JSON save.
 * start chooses the file and load_now reads it, migrating or resetting older forms and merging the
 * rest over defaults. Changes set _dirty, and flush_now writes when that is set, after any held
 * copy of the previous save. A finished attempt enters through on_attempt_end, which updates
 * counters, hands normal clears to account_clear, grants achievements and then saves. Totals of
 * clears, coins and stars are derived from the level records, and level unlocks follow from clears
 * and coins.
 */
#include "core/progress.h"

#include "base/log.h"
#include "core/atomic_file.h"
#include "core/garage.h"
#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/web_host.h"
#include "engine/clock.h"
#include "engine/files/file_ops.h"
#include "engine/files/user_dir.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace quenlark::core {
namespace fs = std::filesystem;
using engine::FileOps;

namespace {

constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();

/// Counters stop at the type's limit instead of wrapping.
int64_t add_sat(int64_t a, int64_t b) {
    int64_t r = 0;
    // An addition overflows only when both operands have the same sign, so the sign of b alone
    // tells which limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? I64_MAX : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t sub_sat(int64_t a, int64_t b) {
    int64_t r = 0;
    // Subtracting a negative b can only overflow upwards and subtracting a positive one only
    // downwards, hence the test opposite to add_sat's.
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? I64_MAX : std::numeric_limits<int64_t>::min();
    return r;
}

/// A real total that would stop being finite keeps its value: the save file cannot hold infinity.
void add_real(double& total, double x) {
    const double sum = total + x;
    if (std::isfinite(sum)) total = sum;
}

// The type rule: a value of the default's type replaces it, anything else keeps the default.
int64_t take_whole(const Json& v, int64_t def) { return v.is_number() ? std::max<int64_t>(0, as_i64(v, def)) : def; }

// Text, a missing number or a non-finite one keeps the default, while a negative number is a
// number and becomes 0: -5 gives 0, "80" gives def.
double take_real(const Json& v, double def) {
    const std::optional<double> n = json_number(v);
    return n && std::isfinite(*n) ? std::max(0.0, *n) : def;
}

// Takes the object whole; its entries are not checked or mixed with the default's.
Json take_object(const Json& v, const Json& def) { return v.is_object() ? v : def; }

/// Non-empty texts of an array, each once, in order.
std::vector<std::string> distinct_texts(const Json* arr) {
    std::vector<std::string> out;
    if (!arr || !arr->is_array()) return out;
    // A set of what was taken: a save can hold a list of any length, and a search of the list for
    // each entry would take hours over a few megabytes of it.
    std::set<std::string_view> seen;
    for (const Json& v : *arr) {
        if (!v.is_string()) continue;
        const std::string& s = v.get_ref<const std::string&>();
        // The set holds views into the JSON's own strings, which stay in place while out grows and
        // moves its copies.
        if (!s.empty() && seen.insert(s).second) out.push_back(s);
    }
    return out;
}

void append_unique(std::vector<std::string>& list, std::string s) {
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(std::move(s));
}

// The position found in GARAGE_KINDS or COLOR_SLOTS is also the index into garage.items or
// garage.colors, so these lists and arrays must keep the same order.
std::optional<size_t> index_of(const auto& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == name) return i;
    }
    return std::nullopt;
}

// Decides whether a profile name may become part of a file name, so dots, slashes and spaces are
// refused. "test_2" passes; "2test" and an empty name do not. The ranges are spelled out so that
// the locale has no influence.
bool is_identifier(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Tests only that both keys are present. Their types are left to merge, which falls back to
// defaults field by field.
bool is_save_document(const Json& doc) { return doc.contains("schema") && doc.contains("levels"); }

// Appends to the whole name instead of replacing the extension: save-test.json becomes
// save-test.json.v1.
fs::path with_suffix(const fs::path& p, std::string_view suffix) { return fs::path(p.string() + std::string(suffix)); }

// A field the entry lacks keeps what r already holds, so a save from before a field existed still
// loads.
void merge_record(LevelRecord& r, const Json& e) {
    // Every field the entry has, by the type rule; then the clamps.
    if (const Json* v = json_get(e, "attempts")) r.attempts = take_whole(*v, r.attempts);
    if (const Json* v = json_get(e, "practice_attempts")) r.practice_attempts = take_whole(*v, r.practice_attempts);
    if (const Json* v = json_get(e, "best_pct")) r.best_pct = take_real(*v, r.best_pct);
    if (const Json* v = json_get(e, "best_practice_pct")) r.best_practice_pct = take_real(*v, r.best_practice_pct);
    if (const Json* v = json_get(e, "completed")) r.completed = as_bool(*v, r.completed);
    if (const Json* v = json_get(e, "practice_completed")) r.practice_completed = as_bool(*v, r.practice_completed);
    if (const Json* v = json_get(e, "completions")) r.completions = take_whole(*v, r.completions);
    if (const Json* v = json_get(e, "first_clear_attempts")) {
        r.first_clear_attempts = take_whole(*v, r.first_clear_attempts);
    }
    if (const Json* v = json_get(e, "jumps")) r.jumps = take_whole(*v, r.jumps);
    if (const Json* v = json_get(e, "flips")) r.flips = take_whole(*v, r.flips);
    if (const Json* v = json_get(e, "time_played_s")) r.time_played_s = take_real(*v, r.time_played_s);
    if (const Json* v = json_get(e, "deaths")) r.deaths = take_whole(*v, r.deaths);
    if (const Json* hist = json_array(e, "deaths_hist")) {
        r.deaths_hist.clear();
        // A histogram of another length cannot be matched to today's bins, so it is dropped whole;
        // on_attempt_end starts a new one at the next normal death.
        if (hist->size() == static_cast<size_t>(Progress::DEATH_BINS)) {
            for (const Json& bin : *hist) r.deaths_hist.push_back(take_whole(bin, 0));
        }
    }
    if (const Json* v = json_get(e, "hints_learned")) r.hints_learned = take_object(*v, r.hints_learned);
    if (const Json* v = json_get(e, "coins")) r.coins = Progress::_coin_slots(*v);
    if (const Json* v = json_get(e, "stars")) r.stars = take_whole(*v, r.stars);
    // take_real and take_whole bound values only from below, so the upper limits come here: a
    // best_pct of 250 becomes 100.
    r.best_pct = std::min(r.best_pct, 100.0);
    r.best_practice_pct = std::min(r.best_practice_pct, 100.0);
    r.stars = std::min(r.stars, Progress::MAX_STARS);
}

}  // namespace

// ---- JSON forms -------------------------------------------------------------------------------------

Json GlobalTotals::to_json() const {
    Json j = Json::object();
    j["total_attempts"] = total_attempts;
    j["total_jumps"] = total_jumps;
    j["total_flips"] = total_flips;
    j["play_time_s"] = play_time_s;
    j["total_deaths"] = total_deaths;
    j["levels_cleared"] = levels_cleared;
    j["coins"] = coins;
    j["stars"] = stars;
    j["unlocked"] = unlocked;
    j["achievements"] = achievements;
    j["badges"] = badges;
    return j;
}

int LevelRecord::coin_count() const { return static_cast<int>(std::count(coins.begin(), coins.end(), true)); }

// The keys must stay the same as those merge_record reads; a field written under another key would
// be back at its default after the next load.
Json LevelRecord::to_json() const {
    Json j = Json::object();
    j["attempts"] = attempts;
    j["practice_attempts"] = practice_attempts;
    j["best_pct"] = best_pct;
    j["best_practice_pct"] = best_practice_pct;
    j["completed"] = completed;
    j["practice_completed"] = practice_completed;
    j["completions"] = completions;
    j["first_clear_attempts"] = first_clear_attempts;
    j["jumps"] = jumps;
    j["flips"] = flips;
    j["time_played_s"] = time_played_s;
    j["deaths"] = deaths;
    j["deaths_hist"] = deaths_hist;
    j["hints_learned"] = hints_learned;
    j["coins"] = coins;
    j["stars"] = stars;
    return j;
}

Json GarageState::to_json() const {
    Json kinds = Json::object();
    // Kinds and colour slots are stored by name, so the file does not depend on the order of the
    // arrays in memory.
    for (size_t i = 0; i < items.size(); ++i) {
        kinds[std::string(Progress::GARAGE_KINDS[i])] =
            Json{{"unlocked", items[i].unlocked}, {"selected", items[i].selected}};
    }
    Json cols = Json::object();
    for (size_t i = 0; i < colors.size(); ++i) cols[std::string(Progress::COLOR_SLOTS[i])] = colors[i];
    return Json{{"items", std::move(kinds)}, {"colors", std::move(cols)}};
}

Json SaveData::to_json() const {
    Json lv = Json::object();
    for (const auto& [id, rec] : levels) lv[id] = rec.to_json();
    Json j = Json::object();
    j["schema"] = schema;
    j["epoch"] = epoch;
    j["global"] = global.to_json();
    j["levels"] = std::move(lv);
    j["garage"] = garage.to_json();
    j["legacy"] = legacy;
    return j;
}

// ---- construction and the static rules ------------------------------------------------------------

Progress::Progress(const LaunchOptions& cli, const LevelCatalog& catalog, const Settings& settings)
    : cli_(cli), catalog_(catalog), settings_(settings), data_(default_data()) {}

// An empty function brings the engine's clock back. The monotonic clock spaces out the saves, and
// the Unix clock dates achievements, badges and the migration.
void Progress::set_clocks(std::function<int64_t()> monotonic_ms, std::function<int64_t()> unix_s) {
    monotonic_ms_ = std::move(monotonic_ms);
    unix_s_ = std::move(unix_s);
}

int64_t Progress::now_ms() const { return monotonic_ms_ ? monotonic_ms_() : engine::now_ms(); }

int64_t Progress::now_unix() const { return unix_s_ ? unix_s_() : engine::unix_time(); }

bool Progress::dev_unlock_all() const { return settings_.get_bool("dev_unlock_all"); }

// Each kind starts out owning its default item with that item selected, which gives selected_item
// something valid to return in a fresh save.
SaveData Progress::default_data() {
    SaveData d;
    for (size_t i = 0; i < GARAGE_KINDS.size(); ++i) {
        const std::string item = default_item(GARAGE_KINDS[i]);
        d.garage.items[i] = KindOwnership{{item}, item};
    }
    d.garage.colors = DEFAULT_COLORS;
    return d;
}

std::string Progress::default_item(std::string_view kind) {
    return kind == "cube" ? std::string("cube_signal") : std::string(kind) + "_01";
}

// Needs the kind, an underscore and at least one more character. For "cube", "cube_01" passes,
// while "cube_" is too short and "cubes_01" has the wrong character at index 4. The length test
// comes first so that this index exists.
bool Progress::is_item_of(std::string_view kind, std::string_view item) {
    return item.size() > kind.size() + 1 && item.substr(0, kind.size()) == kind && item[kind.size()] == '_';
}

// Only real booleans count: [true, 1] gives true, false, false. Missing slots stay false and extra
// ones are ignored.
std::array<bool, 3> Progress::_coin_slots(const Json& value) {
    std::array<bool, 3> out{};
    if (!value.is_array()) return out;
    for (size_t i = 0; i < out.size() && i < value.size(); ++i) out[i] = value[i].is_boolean() && value[i].get<bool>();
    return out;
}

// One normal clear of a LEGACY_LEVELS entry is enough; a practice clear does not count. It reads
// the old records kept under legacy, so the answer survives reset_all.
bool Progress::is_veteran(const Json& legacy) {
    const Json* levels = json_object(legacy, "levels");
    if (!levels) return false;
    for (std::string_view id : LEGACY_LEVELS) {
        const Json* rec = json_object(*levels, id);
        if (rec && json_bool(*rec, "completed", false)) return true;
    }
    return false;
}

// ---- start, load and merge ----------------------------------------------------------------------------

void Progress::start() {
    path_ = PATH;
    if (cli_.has("selfcheck")) {
        // The self-check looks at the content, never at the player's progress.
        data_ = default_data();
        // Makes flush_now return at once, so nothing done during the self-check reaches a file.
        read_only_ = true;
        last_clear_.reset();
        held_.reset();
        _dirty = false;
        return;
    }
    if (cli_.has("profile")) {
        const std::string profile = cli_.get("profile");
        if (is_identifier(profile)) {
            // The profile "test" uses save-test.json. Being a different path from PATH, it is also
            // exempt from the pre-release reset and from the ban on writing in development runs.
            path_ = "save-" + profile + ".json";
        } else {
            log_warn("Progress: profile %s is not a name of letters, digits and _; using %s", profile.c_str(), PATH);
        }
    }
    load_now();
}

void Progress::load_now() {
    // All load state goes back to its start first, so a second load takes nothing over from the
    // one before. With no folder or no readable save these defaults simply stay.
    data_ = default_data();
    read_only_ = false;
    last_clear_.reset();
    held_.reset();
    _dirty = false;

    const std::optional<fs::path> file = engine::UserDir::path(path_);
    const std::optional<Json> doc = file ? AtomicFile::read_json(*file, is_save_document) : std::nullopt;
    if (doc) {
        const int64_t schema = json_i64(*doc, "schema", 0);
        if (schema > SCHEMA) {
            read_only_ = true;  // a newer version's save: shown and played on, never written over
            merge(*doc);
        } else if (schema < SCHEMA) {
            // The original document is only kept in memory here. flush_now writes it beside the
            // save before the migrated data replace the file.
            held_ = HeldCopy{*doc, path_, ".v1"};
            merge(migrate_v1(*doc));
            // Memory now differs from the file, so the next flush has to write even if the player
            // changes nothing.
            _dirty = true;
        } else if (json_i64(*doc, "epoch", 0) < RELEASE_EPOCH && path_ == PATH) {
            // Progress from before the release starts over; the copy is written before the fresh save.
            held_ = HeldCopy{*doc, path_, ".prerelease"};
            // Nothing is merged, so the defaults stand. A profile's save with the same old epoch
            // goes to the branch below and keeps its progress.
            _dirty = true;
        } else {
            merge(*doc);
        }
    }
    // Run on every load, so that items and levels which the current lists grant are added to an
    // older save too. Icons and levels are added without signals, since nothing was earned just
    // now.
    _sync_skin_icons();
    (void)Garage::sync(*this, false);
    _refresh_unlocks(false);
    _recount();
}

// Lays a document over data_, which load_now has just set to defaults. Each value is judged on its
// own, so one damaged field does not cost the player the rest.
void Progress::merge(const Json& doc) {
    GlobalTotals& g = data_.global;
    if (const Json* in = json_object(doc, "global")) {
        if (const Json* v = json_get(*in, "total_attempts")) g.total_attempts = take_whole(*v, g.total_attempts);
        if (const Json* v = json_get(*in, "total_jumps")) g.total_jumps = take_whole(*v, g.total_jumps);
        if (const Json* v = json_get(*in, "total_flips")) g.total_flips = take_whole(*v, g.total_flips);
        if (const Json* v = json_get(*in, "play_time_s")) g.play_time_s = take_real(*v, g.play_time_s);
        if (const Json* v = json_get(*in, "total_deaths")) g.total_deaths = take_whole(*v, g.total_deaths);
        // Goes by the key's presence: a value that is not an array empties the list. load_now then
        // calls _refresh_unlocks, which adds back each level whose conditions the records meet.
        if (json_get(*in, "unlocked")) g.unlocked = distinct_texts(json_array(*in, "unlocked"));
        if (const Json* v = json_get(*in, "achievements")) g.achievements = take_object(*v, g.achievements);
        if (const Json* v = json_get(*in, "badges")) g.badges = take_object(*v, g.badges);
        // levels_cleared, coins and stars are recounted below, so the file's values never count.
    }
    if (const Json* levels = json_object(doc, "levels")) {
        for (auto it = levels->begin(); it != levels->end(); ++it) {
            // Ids the catalogue does not know are accepted, so their records are kept and written
            // back with the next save.
            if (it.key().empty() || !it.value().is_object()) continue;
            merge_record(level(it.key()), it.value());
        }
    }
    const Json* garage = json_object(doc, "garage");
    const Json* items = garage ? json_object(*garage, "items") : nullptr;
    for (size_t k = 0; k < GARAGE_KINDS.size(); ++k) {
        const std::string_view kind = GARAGE_KINDS[k];
        KindOwnership& own = data_.garage.items[k];
        const std::string def = default_item(kind);
        // The default item is owned whatever the file says. It is put in first and skipped in the
        // loop below, so the list stays free of duplicates.
        own = KindOwnership{{def}, def};
        const Json* in = items ? json_object(*items, kind) : nullptr;
        if (!in) continue;
        for (std::string& id : distinct_texts(json_array(*in, "unlocked"))) {
            if (is_item_of(kind, id) && id != def) own.unlocked.push_back(std::move(id));  // distinct already
        }
        // The selection is taken only after the owned list is complete, because it must be one of
        // its items; otherwise the default stays selected.
        const std::string sel = json_string(*in, "selected", def);
        if (std::find(own.unlocked.begin(), own.unlocked.end(), sel) != own.unlocked.end()) own.selected = sel;
    }
    const Json* colors = garage ? json_object(*garage, "colors") : nullptr;
    for (size_t i = 0; i < COLOR_SLOTS.size(); ++i) {
        int32_t c = DEFAULT_COLORS[i];
        const Json* v = colors ? json_get(*colors, COLOR_SLOTS[i]) : nullptr;
        if (v && v->is_number()) {
            // A number outside 0 to PALETTE_SIZE - 1 leaves this slot at its own default and does
            // not affect the other slots.
            const int64_t w = as_i64(*v, -1);
            if (w >= 0 && w < PALETTE_SIZE) c = static_cast<int32_t>(w);
        }
        data_.garage.colors[i] = c;
    }
    const Json* legacy = json_object(doc, "legacy");
    data_.legacy = legacy ? *legacy : Json::object();
    data_.schema = SCHEMA;
    // A document from migrate_v1 carries no epoch. Stamping it here keeps the next load from
    // taking the saved result for pre-release progress and resetting it.
    data_.epoch = RELEASE_EPOCH;
    _recount();
}

// Builds a document in the current form for merge to read and leaves data_ alone. Old level
// records move to legacy and the new levels start empty, while the totals and achievements carry
// over.
Json Progress::migrate_v1(const Json& doc) const {
    static const Json EMPTY = Json::object();
    const Json* g1 = json_object(doc, "global");
    const Json& old_global = g1 ? *g1 : EMPTY;
    const Json* l1 = json_object(doc, "levels");
    const Json& old_levels = l1 ? *l1 : EMPTY;
    const Json* a1 = json_object(old_global, "achievements");
    const Json& old_achievements = a1 ? *a1 : EMPTY;
    const int64_t now = now_unix();

    Json legacy = Json::object();
    legacy["from_schema"] = json_get(doc, "schema") ? json_i64(doc, "schema", 1) : 1;
    legacy["migrated_at"] = now;
    legacy["levels"] = old_levels;
    legacy["unlocked"] = distinct_texts(json_array(old_global, "unlocked"));
    legacy["achievements"] = old_achievements;
    const std::string skin = json_string(old_global, "skin", "signal");
    legacy["skin"] = skin;

    // Deaths were not counted then: attempts that did not clear stand in for them.
    int64_t deaths = 0;
    for (const Json& rec : old_levels) {
        if (!rec.is_object()) continue;
        // With 10 attempts and 3 completions this adds 7; 5 practice attempts with a practice
        // clear add 4 more, making 11. The floor at 0 covers records with more completions than
        // attempts.
        deaths = add_sat(deaths,
                         std::max<int64_t>(0, sub_sat(json_i64(rec, "attempts", 0), json_i64(rec, "completions", 0))));
        const int64_t practice = json_i64(rec, "practice_attempts", 0);
        const bool practice_cleared = json_bool(rec, "practice_completed", false);
        deaths = add_sat(deaths, std::max<int64_t>(0, practice_cleared ? sub_sat(practice, 1) : practice));
    }

    std::vector<std::string> cubes{"cube_signal"};
    for (const LegacySkin& s : Skins::LIST) {
        // A skin without an unlock condition is given to everyone; the others need their
        // achievement to be present in the old save.
        if (s.unlock.empty() || json_get(old_achievements, s.unlock)) append_unique(cubes, "cube_" + std::string(s.id));
    }
    Json badges = Json::object();
    // is_veteran reads legacy["levels"], so legacy must be filled before this point.
    if (is_veteran(legacy)) {
        badges[std::string(VETERAN_BADGE)] = now;
        append_unique(cubes, std::string(VETERAN_ICON));
    }
    const std::string wanted = "cube_" + skin;
    const bool owned = std::find(cubes.begin(), cubes.end(), wanted) != cubes.end();

    Json global = Json::object();
    // Copied as they are, because merge applies the type rule to them afterwards.
    for (const char* key : {"total_attempts", "total_jumps", "total_flips", "play_time_s"}) {
        if (const Json* v = json_get(old_global, key)) global[key] = *v;
    }
    global["total_deaths"] = deaths;
    // Left empty on purpose: the new levels unlock by their own rules in _refresh_unlocks. The old
    // list stays readable under legacy.
    global["unlocked"] = Json::array();
    global["achievements"] = old_achievements;
    global["badges"] = std::move(badges);

    Json out = Json::object();
    out["schema"] = SCHEMA;
    out["global"] = std::move(global);
    out["levels"] = Json::object();
    // Only the cube kind is listed; merge gives each absent kind its default item. A skin that was
    // selected but is not owned falls back to cube_signal.
    out["garage"] = Json{{"items", {{"cube", {{"unlocked", cubes}, {"selected", owned ? wanted : "cube_signal"}}}}}};
    out["legacy"] = std::move(legacy);
    return out;
}

// ---- saving -------------------------------------------------------------------------------------------

bool Progress::write_held_copy(const fs::path& save_file) {
    // Returns true when the save itself may be written. The copy is taken out of held_ first and
    // put back only if writing it fails, so a successful one is written once.
    const HeldCopy copy = std::move(*held_);
    held_.reset();
    // A copy that was read from another path does not belong beside this save, so it is dropped
    // without holding up the write.
    if (copy.from != path_) return true;
    const fs::path target = with_suffix(save_file, copy.suffix);
    const bool is_v1 = copy.suffix == ".v1";
    if (is_v1 && FileOps::exists(target)) return true;  // the first migration's copy stays
    if (!AtomicFile::write_json(target, copy.doc)) {
        if (is_v1) {
            log_warn("Progress: cannot keep the 1.x save as %s", target.string().c_str());
        } else {
            log_warn("Progress: cannot keep the pre-release save as %s", target.string().c_str());
        }
        held_ = copy;  // no save is written without its copy; the next flush tries again
        return false;
    }
    if (!is_v1) log_info("SAVE pre-release progress reset (copy kept as %s.prerelease)", save_file.string().c_str());
    return true;
}

// Each early return leaves _dirty set, so a write that was refused or failed is tried again by a
// later flush. last_write_ms_ moves only on success, so a failure does not start a new waiting
// interval either.
void Progress::flush_now() {
    if (!_dirty || read_only_) return;
    if (path_ == PATH && Settings::dev_run()) return;  // a tool run never writes the player's save
    const std::optional<fs::path> file = engine::UserDir::path(path_);
    if (!file) {
        log_warn("Progress: no user data folder for %s", path_.c_str());
        return;
    }
    (void)FileOps::make_dir(file->parent_path());
    // The copy goes first: once the save is replaced, the old document would exist nowhere else.
    // The folder is made before that because both files lie in it.
    if (held_ && !write_held_copy(*file)) return;
    data_.schema = SCHEMA;
    if (!AtomicFile::write_json(*file, data_.to_json(), is_save_document)) return;
    // Cleared before the signal, so a listener that changes progress can mark it dirty again
    // without that mark being lost.
    _dirty = false;
    last_write_ms_ = now_ms();
    saved.emit();
}

// Limits how often frequent events such as deaths write the file. Inside the interval the data
// just stay dirty until a later call finds it over.
void Progress::flush_if_due() {
    const int64_t interval = WebHost::is_web() ? WEB_FLUSH_INTERVAL_MS : FLUSH_INTERVAL_MS;
    if (_dirty && sub_sat(now_ms(), last_write_ms_) >= interval) flush_now();
}

void Progress::reset_all() {
    // A real copy, since the next line replaces data_. Only legacy survives a reset, and the
    // veteran badge and icon are earned from it again.
    const Json legacy = data_.legacy;
    data_ = default_data();
    data_.legacy = legacy;
    if (is_veteran(legacy)) {
        (void)grant_badge(VETERAN_BADGE);
        (void)_add_item("cube", VETERAN_ICON, false);
    }
    _sync_skin_icons();
    (void)Garage::sync(*this, false);
    _refresh_unlocks(false);
    _recount();
    last_clear_.reset();
    // Set without condition, as the reset must be written even if no grant above changed anything.
    // held_ is not touched, so a copy still waiting is written before the emptied save.
    _dirty = true;
    flush_now();
}

// ---- records and ownership --------------------------------------------------------------------------

LevelRecord& Progress::level(std::string_view id) {
    auto it = data_.levels.find(id);
    // Asking for an unknown id creates its record, which the next save will contain. Use
    // find_level where a mere question must not add one.
    if (it == data_.levels.end()) it = data_.levels.emplace(std::string(id), LevelRecord{}).first;
    return it->second;
}

const LevelRecord* Progress::find_level(std::string_view id) const {
    const auto it = data_.levels.find(id);
    return it == data_.levels.end() ? nullptr : &it->second;
}

bool Progress::has_item(std::string_view kind, std::string_view item) const {
    const std::optional<size_t> k = index_of(GARAGE_KINDS, kind);
    if (!k) return false;
    const std::vector<std::string>& owned = data_.garage.items[*k].unlocked;
    return std::find(owned.begin(), owned.end(), item) != owned.end();
}

// Items gained during play all pass through here, which keeps each list free of duplicates and of
// other kinds' items. Returns true only for a new item. The signal comes after the item is stored,
// so a listener already finds it owned.
bool Progress::_add_item(std::string_view kind, std::string_view item, bool announce) {
    const std::optional<size_t> k = index_of(GARAGE_KINDS, kind);
    if (!k || !is_item_of(kind, item) || has_item(kind, item)) return false;
    data_.garage.items[*k].unlocked.emplace_back(item);
    _dirty = true;
    if (announce) item_unlocked.emit(std::string(kind), std::string(item));
    return true;
}

bool Progress::unlock_item(std::string_view kind, std::string_view item) { return _add_item(kind, item, true); }

bool Progress::select_item(std::string_view kind, std::string_view item) {
    if (!has_item(kind, item)) return false;
    // Dereferencing index_of is valid because has_item returns false for an unknown kind.
    data_.garage.items[*index_of(GARAGE_KINDS, kind)].selected = std::string(item);
    _dirty = true;
    flush_now();
    return true;
}

std::string Progress::selected_item(std::string_view kind) const {
    const std::optional<size_t> k = index_of(GARAGE_KINDS, kind);
    if (!k) return "";
    const std::string& sel = data_.garage.items[*k].selected;
    // Checks ownership again, so the result is an owned item or the kind's default; only an
    // unknown kind gives an empty text.
    return has_item(kind, sel) ? sel : default_item(kind);
}

bool Progress::set_color(std::string_view slot, int64_t index) {
    const std::optional<size_t> s = index_of(COLOR_SLOTS, slot);
    if (!s || index < 0 || index >= PALETTE_SIZE) return false;
    data_.garage.colors[*s] = static_cast<int32_t>(index);
    _dirty = true;
    flush_now();
    return true;
}

// An unknown slot gives 0, which is also a valid palette index, so the result does not tell the
// two apart.
int32_t Progress::color_index(std::string_view slot) const {
    const std::optional<size_t> s = index_of(COLOR_SLOTS, slot);
    return s ? data_.garage.colors[*s] : 0;
}

std::string Progress::skin() const {
    const std::string sel = selected_item("cube");
    // Owned cube items start with "cube_", as does the default, so there are at least five
    // characters to cut. A cube that is not one of the old skins is reported as "signal".
    const std::string_view rest = std::string_view(sel).substr(5);  // after "cube_"
    return Skins::is_skin(rest) ? std::string(rest) : std::string("signal");
}

// Skins decides whether the skin is available. Its icon is then added if it is still missing,
// because select_item accepts owned items only; select_item also does the saving.
bool Progress::set_skin(std::string_view skin_id) {
    if (!Skins::is_skin(skin_id) || !Skins::is_unlocked(*this, skin_id)) return false;
    const std::string item = "cube_" + std::string(skin_id);
    (void)_add_item("cube", item, false);
    return select_item("cube", item);
}

// Makes up for icons whose achievement was already recorded, as after a load. New achievements
// give theirs in grant, with the signal.
void Progress::_sync_skin_icons() {
    for (const LegacySkin& s : Skins::LIST) {
        if (s.unlock.empty() || has_achievement(s.unlock)) (void)_add_item("cube", "cube_" + std::string(s.id), false);
    }
}

// A second grant changes nothing, so the first date stays. It neither signals nor saves; it only
// marks the data dirty.
bool Progress::grant_badge(std::string_view id) {
    if (id.empty() || has_badge(id)) return false;
    data_.global.badges[std::string(id)] = now_unix();
    _dirty = true;
    return true;
}

bool Progress::has_badge(std::string_view id) const { return json_get(data_.global.badges, id) != nullptr; }

// ---- accounting ---------------------------------------------------------------------------------------

void Progress::on_attempt_end(std::string_view level_id, double pct, int64_t jumps, double seconds, bool practice,
                              bool completed, int64_t flips, const Json& coins) {
    // Cleared first, so that afterwards last_clear_ describes this attempt or nothing, and never
    // an earlier clear.
    last_clear_.reset();
    // One NaN in the save would make every later write fail, so bad numbers count as nothing.
    pct = std::isfinite(pct) ? std::clamp(pct, 0.0, 100.0) : 0.0;
    seconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    jumps = std::max<int64_t>(0, jumps);
    flips = std::max<int64_t>(0, flips);

    LevelRecord& rec = level(level_id);
    GlobalTotals& g = data_.global;
    g.total_jumps = add_sat(g.total_jumps, jumps);
    rec.jumps = add_sat(rec.jumps, jumps);
    g.total_flips = add_sat(g.total_flips, flips);
    rec.flips = add_sat(rec.flips, flips);
    add_real(g.play_time_s, seconds);
    add_real(rec.time_played_s, seconds);
    // Any attempt that did not finish counts as a death, in practice too. The histogram below
    // takes only deaths in normal mode.
    if (!completed) {
        rec.deaths = add_sat(rec.deaths, 1);
        g.total_deaths = add_sat(g.total_deaths, 1);
    }

    if (practice) {
        rec.practice_attempts = add_sat(rec.practice_attempts, 1);
        rec.best_practice_pct = std::max(rec.best_practice_pct, pct);
        if (completed) {
            // A practice clear satisfies _cleared and can open the next level, hence the refresh.
            // It gives no stars, coins or completions, as account_clear is not called.
            rec.practice_completed = true;
            grant("coach");
            _refresh_unlocks(true);
        }
    } else {
        rec.attempts = add_sat(rec.attempts, 1);
        g.total_attempts = add_sat(g.total_attempts, 1);
        rec.best_pct = std::max(rec.best_pct, pct);
        if (!completed) {
            if (rec.deaths_hist.size() != static_cast<size_t>(DEATH_BINS)) rec.deaths_hist.assign(DEATH_BINS, 0);
            // The bin is the whole percent, so 47.9 goes to bin 47. Anything past the end, such as
            // 100 with 100 bins, falls into the last one.
            const int64_t bin = std::clamp<int64_t>(static_cast<int64_t>(pct), 0, DEATH_BINS - 1);
            rec.deaths_hist[static_cast<size_t>(bin)] = add_sat(rec.deaths_hist[static_cast<size_t>(bin)], 1);
            if (pct >= 95.0) grant("so_close");
        } else {
            account_clear(level_id, rec, coins);
        }
        // Tested with >= after each normal attempt, so a loaded total already past the limit still
        // earns it. grant ignores what has been recorded before.
        if (g.total_attempts >= 100) grant("persistence");
        if (g.total_attempts >= 500) grant("tireless");
    }
    if (g.total_jumps >= 1000) grant("thousand_jumps");
    if (g.total_flips >= 50) grant("flipper");
    (void)Garage::sync(*this, true);
    _dirty = true;
    // A clear is written at once, while a failed attempt waits for the interval, so quick retries
    // do not each cost a file write.
    if (completed) {
        flush_now();
    } else {
        flush_if_due();
    }
}

// Called for normal clears only, after rec.attempts has counted this attempt. A clear at the first
// try therefore finds attempts at 1.
void Progress::account_clear(std::string_view id, LevelRecord& rec, const Json& coins) {
    ClearSummary summary;
    summary.id = std::string(id);
    rec.completions = add_sat(rec.completions, 1);
    if (!rec.completed) {
        rec.completed = true;
        rec.first_clear_attempts = rec.attempts;
        summary.first_clear = true;
        if (rec.first_clear_attempts == 1) grant("first_try");
    }
    const CatalogEntry* entry = catalog_.find(id);
    const int64_t stars = entry ? std::clamp<int64_t>(entry->stars, 0, MAX_STARS) : 0;
    // With 3 stars on record and 5 in the catalogue, 2 are new and the record rises to 5. If the
    // catalogue has only 2, none are new and the record keeps 3.
    summary.stars_new = std::max<int64_t>(0, stars - rec.stars);
    rec.stars = std::max(rec.stars, stars);
    const int slots = coin_slots(id);
    // Here coins lists slot numbers, not the flags that the save holds. With 3 slots, [0, 0, 5,
    // "x"] gives one new coin: the second 0 is already taken, 5 is out of range and the text is
    // skipped.
    if (coins.is_array()) {
        for (const Json& c : coins) {
            const std::optional<double> n = json_number(c);
            if (!n) continue;
            const int64_t i = saturate_i64(*n, -1);
            if (i < 0 || i >= slots || rec.coins[static_cast<size_t>(i)]) continue;
            rec.coins[static_cast<size_t>(i)] = true;
            summary.coins_new.push_back(i);
        }
    }
    // Stored before the unlocks and grants below, so listeners to their signals can already read
    // this clear's summary.
    last_clear_ = std::move(summary);
    _recount();
    _refresh_unlocks(true);

    if (id == "l1_neon_city" || id == "l01_neon_city") grant("first_signal");
    if (id == "l2_cyber_pulse" || id == "l02_cyber_pulse") {
        grant("in_rhythm");
        // Tested at every clear, but first_clear_attempts is fixed by the first one: a level first
        // cleared on attempt 26 does not earn this by later clears.
        if (rec.first_clear_attempts <= 25) grant("cool_head");
    }
    if (id == "l3_digital_void" || id == "l04_abyss") grant("through_void");

    // Reading a record creates it, "coming" entries included; they are stored with this clear's save.
    bool main_done = true, bonus_done = true, coins_done = true;
    // The flags start as true, so a catalogue without bonus levels would count as all bonus levels
    // done. The counts rule that out.
    int main_count = 0, bonus_count = 0;
    for (const CatalogEntry& e : catalog_.entries()) {
        const bool done = level(e.id).completed;
        if (e.bonus) {
            ++bonus_count;
            bonus_done = bonus_done && done;
        } else {
            ++main_count;
            main_done = main_done && done;
        }
        const int n = coin_slots(e.id);
        // Bonus levels count here too, and so do levels never played, whose new record has no
        // coins. Entries without coin slots are passed over.
        if (n > 0 && level(e.id).coin_count() < n) coins_done = false;
    }
    if (main_count > 0 && main_done) grant("trilogy");
    if (bonus_count > 0 && bonus_done) grant("beyond");
    if (!catalog_.empty() && coins_done) grant("collector");
}

// Recording comes first and also stops repeats, so callers may test their conditions at each
// attempt. Skins tied to the achievement then bring their cube icon, this time with the signal.
void Progress::grant(std::string_view achievement) {
    if (!_record_achievement(achievement)) return;
    achievement_unlocked.emit(std::string(achievement));
    for (const LegacySkin& s : Skins::LIST) {
        if (s.unlock == achievement) (void)_add_item("cube", "cube_" + std::string(s.id), true);
    }
}

bool Progress::_record_achievement(std::string_view achievement) {
    if (has_achievement(achievement)) return false;
    data_.global.achievements[std::string(achievement)] = now_unix();
    _dirty = true;
    return true;
}

bool Progress::has_achievement(std::string_view achievement) const {
    return json_get(data_.global.achievements, achievement) != nullptr;
}

bool Progress::is_unlocked(std::string_view level_id) const {
    const CatalogEntry* entry = catalog_.find(level_id);
    // Comes before the developer switch, so a coming level stays closed even with everything
    // unlocked.
    if (entry && entry->coming) return false;
    if (dev_unlock_all()) return true;
    const std::vector<std::string>& u = data_.global.unlocked;
    return std::find(u.begin(), u.end(), level_id) != u.end();
}

// A practice clear is as good as a normal one for opening what follows. find_level keeps the
// question from creating a record.
bool Progress::_cleared(std::string_view level_id) const {
    const LevelRecord* rec = find_level(level_id);
    return rec && (rec->completed || rec->practice_completed);
}

// Only adds to the list. A level opened once stays open even if the catalogue later asks for more
// coins. One pass is enough, because the conditions depend on clears and coins and not on what
// this loop unlocks.
void Progress::_refresh_unlocks(bool emit) {
    const int64_t main_coins = total_coins(true);
    std::vector<std::string>& unlocked = data_.global.unlocked;
    for (const CatalogEntry& e : catalog_.entries()) {
        if (e.id.empty() || std::find(unlocked.begin(), unlocked.end(), e.id) != unlocked.end()) continue;
        // The catalogue gives an entry without its own prerequisite the previous entry's id.
        if (!e.unlock_after.empty() && !_cleared(e.unlock_after)) continue;
        if (main_coins < e.unlock_coins) continue;
        unlocked.push_back(e.id);
        _dirty = true;
        // A coming level joins the list but does not open, so there is nothing to announce.
        if (emit && !e.coming) level_unlocked.emit(e.id);
    }
}

// Built from the records each time instead of being counted along, so these totals cannot drift
// from them. Practice clears do not count, and records outside the catalogue do.
void Progress::_recount() {
    GlobalTotals& g = data_.global;
    g.levels_cleared = 0;
    g.coins = 0;
    g.stars = 0;
    for (const auto& [id, rec] : data_.levels) {
        if (rec.completed) ++g.levels_cleared;
        g.coins += rec.coin_count();
        g.stars += rec.stars;  // at most 99 a record: no overflow in any save that fits in memory
    }
}

// A level the catalogue does not know gets all slots, so its coins are not refused.
int Progress::coin_slots(std::string_view level_id) const {
    const CatalogEntry* entry = catalog_.find(level_id);
    return entry ? std::clamp(entry->coins, 0, COIN_SLOTS) : COIN_SLOTS;
}

bool Progress::has_coin(std::string_view level_id, int64_t slot) {
    if (slot < 0 || slot >= COIN_SLOTS) return false;
    // Goes through level(), so asking about a level never played creates its empty record.
    return level(level_id).coins[static_cast<size_t>(slot)];
}

int Progress::coin_count(std::string_view level_id) const {
    const LevelRecord* rec = find_level(level_id);
    return rec ? rec->coin_count() : 0;
}

// With main_only, bonus levels and records missing from the catalogue are left out; that is the
// number unlock_coins is compared with. Without it, the sum matches the total from _recount.
int64_t Progress::total_coins(bool main_only) const {
    int64_t n = 0;
    for (const auto& [id, rec] : data_.levels) {
        if (main_only) {
            const CatalogEntry* entry = catalog_.find(id);
            if (!entry || entry->bonus) continue;
        }
        n += rec.coin_count();
    }
    return n;
}

int64_t Progress::stars_of(std::string_view level_id) const {
    const LevelRecord* rec = find_level(level_id);
    return rec ? rec->stars : 0;
}

PlayerStats Progress::stats() const {
    const GlobalTotals& g = data_.global;
    // Filled by position, so the order must follow the fields of PlayerStats; two swapped counters
    // would compile without a word.
    return PlayerStats{g.total_attempts, g.total_jumps,    g.total_flips, g.play_time_s,
                       g.total_deaths,   g.levels_cleared, g.coins,       g.stars};
}

}  // namespace quenlark::core
