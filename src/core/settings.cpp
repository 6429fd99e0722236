/*
 * Holds the player's settings as one JSON object whose known keys and value types come from the
 * defaults table. start() imports files of a former edition, loads, then pushes frame cap and
 * vsync to the application; the import goes first because the load reads the file it may bring.
 * Loading layers platform defaults, the file, a release reset and command line overrides, the
 * later ones winning. Values from the file, the command line and the setters pass through
 * clamp_value(), so the derived getters can rely on types and ranges.
 */
#include "core/settings.h"

#include "base/assert.h"
#include "base/log.h"
#include "core/atomic_file.h"
#include "core/launch_options.h"
#include "core/platform_facts.h"
#include "core/web_host.h"
#include "engine/app.h"
#include "engine/files/file_ops.h"
#include "engine/files/user_dir.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quenlark::core {
namespace fs = std::filesystem;
using engine::FileOps;
using engine::UserDir;

namespace {

// The JSON type written here decides how clamp_value() and override_value() treat a key: 1.0 makes
// a real setting, 1 would make a whole one and round off its fractions. A key that is not in this
// table is no setting at all: setters, overrides and the load ignore it.
Json make_defaults() {
    Json d = Json::object();
    d["master"] = 1.0;
    d["music"] = 0.8;
    d["sfx"] = 0.7;
    d["ui"] = 0.8;
    d["voice"] = 0.8;
    d["calib_offset_ms"] = 0;
    d["calib_suggest"] = false;
    d["bt_preset"] = false;
    d["tap_buffer_ticks"] = 0;
    d["vibration"] = true;
    d["vibration_strong"] = false;
    d["hints"] = true;
    d["touch_ring"] = true;
    d["flashes"] = 2;
    d["effects_intensity"] = 1.0;
    d["shake"] = 0.6;
    d["anim_bg"] = true;
    d["calm_bg"] = true;
    d["quality"] = 3;
    d["quality_auto"] = true;
    d["quality_hinted"] = false;
    d["fps_cap"] = -1;
    d["web_fps"] = 0;
    d["vsync"] = true;
    d["render_scale"] = 1.0;
    d["window_mode"] = "fullscreen";
    d["glow"] = true;
    d["lighting"] = true;
    d["floor_reflection"] = true;
    d["particles"] = true;
    d["chroma"] = true;
    d["show_fps"] = false;
    d["show_percent"] = true;
    d["show_attempts"] = true;
    d["jump_sfx"] = false;
    d["hold_restart"] = true;
    d["assist"] = false;
    d["practice_music"] = "loop";
    d["auto_checkpoints"] = true;
    d["practice_speed"] = 1.0;
    d["colorblind_outline"] = false;
    d["big_hud"] = false;
    d["language"] = "auto";
    d["show_hitboxes_practice"] = true;
    d["first_run_done"] = false;
    d["dev_unlock_all"] = false;
    // A file without this key keeps the 0, which load_now() then compares with RELEASE_EPOCH to
    // decide on the reset.
    d["release_epoch"] = 0;
    d["bind_jump"] = 0;
    return d;
}

/// The keys a new release puts back to their defaults once per file.
constexpr const char* RELEASE_RESET_KEYS[] = {"dev_unlock_all", "quality",        "quality_auto", "quality_hinted",
                                              "render_scale",   "show_percent", "show_attempts"};

// Keys without a rule pass unchanged. For fps_cap, -1 and 0 are special values and must be let
// through before the range applies: -5 and 10 become 30, 5000 becomes 1000. A web_fps value that
// is not one of the choices falls back to 0 instead of the nearest choice.
int64_t clamp_whole(std::string_view key, int64_t v) {
    if (key == "calib_offset_ms") return std::clamp<int64_t>(v, -50, 400);
    if (key == "tap_buffer_ticks") return std::clamp<int64_t>(v, 0, 6);
    if (key == "flashes") return std::clamp<int64_t>(v, 0, 2);
    if (key == "quality") return std::clamp<int64_t>(v, 0, 3);
    if (key == "fps_cap") return v == -1 || v == 0 ? v : std::clamp<int64_t>(v, 30, 1000);
    if (key == "web_fps") {
        const auto& c = Settings::WEB_FPS_CHOICES;
        return std::find(c.begin(), c.end(), v) != c.end() ? v : 0;
    }
    if (key == "bind_jump") return std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max());
    return v;
}

bool is_setting(std::string_view key) { return json_get(Settings::DEFAULTS(), key) != nullptr; }

std::string joined(const std::vector<std::string>& names) {
    if (names.empty()) return "nothing";
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

/// Copies one file into this folder through a temporary name, checks the copy and renames it.
bool import_file(const fs::path& from, const fs::path& to) {
    const fs::path tmp(to.string() + ".import");
    const std::optional<std::string> text = FileOps::read(from);
    bool ok = text && FileOps::write(tmp, *text, true).ok;
    // Reads the copy back before the rename, so the final name appears only once its content
    // matches the source. After a failed step the later ones are skipped, and the temporary file
    // is removed.
    ok = ok && FileOps::read(tmp) == text;
    ok = ok && FileOps::rename(tmp, to).ok;
    if (!ok) {
        (void)FileOps::remove(tmp);
        log_warn("Settings: cannot import %s", from.string().c_str());
        return false;
    }
    (void)FileOps::fsync_dir(to.parent_path());
    return true;
}

}  // namespace

const Json& Settings::DEFAULTS() {
    static const Json d = make_defaults();
    return d;
}

const std::vector<Settings::TextChoices>& Settings::STRINGS() {
    // Each text setting in the defaults needs a row here; without one clamp_value() would turn
    // every text for that key into its default.
    static const std::vector<TextChoices> s = {
        {"language", {"auto", "ru", "en", "zh", "es", "pt", "de", "fr", "tr", "uk", "pl"}},
        {"window_mode", {"fullscreen", "windowed", "borderless"}},
        {"practice_music", {"loop", "track"}},
    };
    return s;
}

// Reads no settings file: until load_now() runs, the object answers with the platform defaults.
// The path can be empty, in which case loading finds no file and save_now() returns false.
Settings::Settings() : data_(platform_defaults()), path_(UserDir::path(FILE_NAME)) {}

// ---- static rules ---------------------------------------------------------------------------------

Json Settings::platform_defaults() {
    Json d = DEFAULTS();
    const PlatformFacts& f = PlatformFacts::get();
    if (f.android) {
        d["calib_offset_ms"] = 80;
        d["assist"] = true;
    }
    if (WebHost::is_mobile()) d["assist"] = true;
    if (is_phone()) d["quality"] = PHONE_QUALITY;
    return d;
}

bool Settings::is_phone() { return PlatformFacts::get().native_phone || WebHost::is_mobile(); }

int64_t Settings::phone_quality(int64_t quality, bool automatic) {
    // Automatic quality is capped at PHONE_QUALITY and never raised; a level the player chose
    // stays as it is.
    return automatic ? std::min<int64_t>(quality, PHONE_QUALITY) : quality;
}

bool Settings::dev_run() {
    return LaunchOptions::parse(WebHost::user_args()).is_tool_run(PlatformFacts::get().has_feature("bench"));
}

bool Settings::window_mode_allowed() {
    const PlatformFacts& f = PlatformFacts::get();
    return !f.headless_display && !dev_run() && !f.native_phone && !WebHost::is_web() && !f.has_arg("--headless");
}

Json Settings::clamp_value(std::string_view key, const Json& value) {
    // The key must be a known setting. Where the assertion does not stop the program, an unknown
    // key gives a null value.
    const Json* def = json_get(DEFAULTS(), key);
    QL_ASSERT(def != nullptr);
    if (!def) return Json();
    if (def->is_boolean()) return as_bool(value, def->get<bool>());
    if (def->is_number_integer()) {
        // Only a JSON number is taken for a whole setting: the text "2" for quality gives the
        // default 3, not 2.
        if (!value.is_number()) return *def;
        return clamp_whole(key, as_i64(value, def->get<int64_t>()));
    }
    if (def->is_number_float()) {
        const std::optional<double> v = json_number(value);
        // NaN has to be caught here, because every comparison with it is false and std::clamp
        // would hand it through unchanged.
        if (!v || std::isnan(*v)) return *def;
        // The range for real settings without a row in FLOAT_RANGES.
        double lo = 0.0;
        double hi = 1.0;
        for (const FloatRange& r : FLOAT_RANGES) {
            if (key == r.key) {
                lo = r.lo;
                hi = r.hi;
            }
        }
        return std::clamp(*v, lo, hi);
    }
    // Text: one of the key's allowed texts.
    if (value.is_string()) {
        for (const TextChoices& c : STRINGS()) {
            if (key != c.key) continue;
            const std::string& text = value.get_ref<const std::string&>();
            if (std::find(c.texts.begin(), c.texts.end(), text) != c.texts.end()) return value;
        }
    }
    // Reached by a value that is not text and by a text outside the key's choices. The result is
    // the general default, not the platform's.
    return *def;
}

// Gives the text the type of the key's default but does not check its range; apply_overrides()
// clamps the result. For a switch, anything other than "1", "true" or "on" means off, including
// "yes" and "TRUE".
Json Settings::override_value(std::string_view key, std::string_view text) {
    const Json* def = json_get(DEFAULTS(), key);
    if (!def) return Json();
    if (def->is_boolean()) return text == "1" || text == "true" || text == "on";
    if (def->is_number_integer()) return saturate_i64(LaunchOptions::leading_number(text));
    if (def->is_number_float()) return LaunchOptions::leading_number(text);
    return std::string(text);
}

// ---- start, load and save ---------------------------------------------------------------------------

void Settings::start() {
    import_former_edition();
    load_now();
    apply_engine();
}

bool Settings::import_former_edition() {
    const PlatformFacts& f = PlatformFacts::get();
    if (dev_run() || f.headless_display || f.native_phone) return false;
    const std::optional<fs::path> marker = UserDir::path(IMPORT_MARKER);
    const fs::path former = UserDir::former_root();
    // The marker makes the import a one-time step. It is also written when there was nothing to
    // copy, so later starts stop here.
    if (!marker || former.empty() || FileOps::exists(*marker)) return false;
    if (!UserDir::ensure_root()) return false;

    std::vector<std::string> copied;
    bool failed = false;
    for (const char* name : {FILE_NAME, SAVE_FILE_NAME}) {
        const fs::path from = former / name;
        const std::optional<fs::path> to = UserDir::path(name);
        // A file already in place is never overwritten, which protects newer settings and lets a
        // repeated attempt skip what an earlier one copied.
        if (!to || !FileOps::is_file(from) || FileOps::exists(*to)) continue;
        if (import_file(from, *to)) {
            copied.emplace_back(name);
        } else {
            failed = true;
        }
    }
    // Without the marker the next start tries again, so a failed copy is not given up for good.
    if (failed) return false;
    const std::string text = "1.x import from " + former.string() + ": " + joined(copied) + "\n";
    return FileOps::write(*marker, text, true).ok;
}

void Settings::load_now() {
    const Json defaults = platform_defaults();
    data_ = defaults;
    loaded_from_file_ = false;
    std::optional<Json> file = path_ ? AtomicFile::read_json(*path_) : std::nullopt;
    // Covers a missing path as well as a file that gives no JSON. Overrides still apply, and
    // loaded_from_file_ stays false.
    if (!file) {
        // A fresh installation is already of this release: its first choices survive the next start.
        data_["release_epoch"] = RELEASE_EPOCH;
        apply_overrides();
        return;
    }
    loaded_from_file_ = true;
    Json doc = std::move(*file);
    // A file without a version counts as 1.0. The upgrade works on the document before any value
    // is copied, so its results go through the same clamping as the rest.
    if (json_double(doc, "version", 1.0) < VERSION) {
        if (!PlatformFacts::get().android) {
            const Json* calib = json_get(doc, "calib_offset_ms");
            // Only an absent offset or exactly 40 is replaced; one the player tuned, say 55, is
            // kept and sets no suggestion.
            if (!calib || json_number(*calib) == 40.0) {
                doc["calib_offset_ms"] = 0;
                doc["calib_suggest"] = true;
            }
            const Json* cap = json_get(doc, "fps_cap");
            // The same idea for the frame cap: an absent cap or 60 becomes FPS_MONITOR, while 120
            // stays.
            if (!cap || json_number(*cap) == 60.0) doc["fps_cap"] = FPS_MONITOR;
        }
        doc["version"] = VERSION;
    }
    // Runs over the known keys rather than the file's, so unknown entries are dropped and absent
    // ones keep the platform default already in data_.
    for (auto it = DEFAULTS().begin(); it != DEFAULTS().end(); ++it) {
        if (const Json* v = json_get(doc, it.key())) data_[it.key()] = clamp_value(it.key(), *v);
    }
    // Must follow the copy, which would otherwise put the file's old values back over the reset
    // ones.
    if (data_["release_epoch"].get<int64_t>() < RELEASE_EPOCH) release_reset(defaults);
    if (is_phone()) {
        // Needs the final quality_auto, so it comes after the reset. It comes before the
        // overrides, so a quality given on the command line is not capped.
        data_["quality"] = phone_quality(data_["quality"].get<int64_t>(), data_["quality_auto"].get<bool>());
    }
    apply_overrides();
}

void Settings::release_reset(const Json& defaults) {
    // Takes the platform defaults handed in by load_now(), so a phone gets its own quality back
    // and not the general one. Storing the epoch afterwards keeps the next load of a saved file
    // from resetting again.
    for (const char* key : RELEASE_RESET_KEYS) data_[key] = defaults[key];
    data_["release_epoch"] = RELEASE_EPOCH;
}

void Settings::apply_overrides() {
    constexpr std::string_view PREFIX = "--set_";
    for (const std::string& arg : WebHost::user_args()) {
        if (std::string_view(arg).substr(0, PREFIX.size()) != PREFIX) continue;
        const size_t eq = arg.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = arg.substr(PREFIX.size(), eq - PREFIX.size());
        if (!is_setting(key)) continue;
        // For "--set_flashes=9" the key is "flashes" and the value 9 is clamped to 2. Arguments
        // apply in order, so the last one for a key wins.
        data_[key] = clamp_value(key, override_value(key, std::string_view(arg).substr(eq + 1)));
        // A fixed quality or scale must not be changed by set_auto(), which does nothing while
        // quality_auto is off. A later "--set_quality_auto=1" turns it on again.
        if (key == "quality" || key == "render_scale") data_["quality_auto"] = false;
    }
}

bool Settings::save_now() {
    // Tool runs leave the player's file untouched; callers see false, as they do for a failed
    // write.
    if (dev_run() || !path_) return false;
    Json doc = data_;
    // The version goes into a copy, since it belongs to the file format and is not a setting in
    // data_.
    doc["version"] = VERSION;
    (void)FileOps::make_dir(path_->parent_path());
    return AtomicFile::write_json(*path_, doc);
}

// ---- values -------------------------------------------------------------------------------------------

std::optional<Json> Settings::get_value(std::string_view key) const {
    if (const Json* v = json_get(data_, key)) return *v;
    if (const Json* d = json_get(DEFAULTS(), key)) return *d;
    return std::nullopt;
}

// The typed getters share one pattern: an unknown key becomes a null value, which the conversion
// replaces with the fallback given here.
bool Settings::get_bool(std::string_view key) const { return as_bool(get_value(key).value_or(Json()), false); }

int64_t Settings::get_int(std::string_view key) const { return as_i64(get_value(key).value_or(Json()), 0); }

double Settings::get_real(std::string_view key) const { return as_double(get_value(key).value_or(Json()), 0.0); }

std::string Settings::get_text(std::string_view key) const { return as_string(get_value(key).value_or(Json()), ""); }

void Settings::set_value(std::string_view key, const Json& value, bool persist) {
    if (!is_setting(key)) return;
    const std::string k(key);
    // The order matters: the value is stored first, then applied to the application, then
    // announced, so listeners already read the clamped value. The signal is sent even when the
    // value did not change.
    data_[k] = clamp_value(key, value);
    // Choosing a quality by hand ends the automatic mode, and set_auto() then leaves the choice
    // alone.
    if (key == "quality") data_["quality_auto"] = false;
    if (key == "fps_cap" || key == "vsync") apply_engine();
    if (key == "window_mode") apply_window();
    changed.emit(k);
    if (persist) save_now();
}

void Settings::set_auto(std::string_view key, const Json& value, bool persist) {
    // The setter for automatic quality: it works only while that mode is on and, unlike
    // set_value(), leaves the mode on when it writes quality.
    if (!is_setting(key) || !get_bool("quality_auto")) return;
    const std::string k(key);
    data_[k] = clamp_value(key, value);
    changed.emit(k);
    if (persist) save_now();
}

// ---- the platform ---------------------------------------------------------------------------------

engine::WindowMode Settings::window_mode_id() const {
    const std::string mode = get_text("window_mode");
    if (mode == "windowed") return engine::WindowMode::WINDOWED;
    if (mode == "borderless") return engine::WindowMode::BORDERLESS;
    return engine::WindowMode::FULLSCREEN;
}

void Settings::apply_engine() {
    // Without an application there is nothing to apply yet; the values stay stored and start()
    // applies them once set_app() has been called.
    if (!app_) return;
    // A web page paces its frames itself.
    app_->set_max_fps(WebHost::is_web() ? 0 : fps_limit());
    if (PlatformFacts::get().headless_display) return;
    const bool vsync = get_bool("vsync");
    if (!app_->window().set_vsync(vsync)) log_warn("Settings: the display refused vsync %s", vsync ? "on" : "off");
}

bool Settings::apply_window() {
    // False means that this run may not change the window. True does not promise a change: it is
    // also returned without an application or after a refusal.
    if (!window_mode_allowed()) return false;
    if (!app_) return true;
    // A refused change is logged by the window, which stays in its mode.
    engine::Window& window = app_->window();
    if (window.mode() != window_mode_id()) (void)window.set_mode(window_mode_id());
    return true;
}

void Settings::apply_bindings() {
    if (!app_) return;
    engine::ActionMap& actions = app_->tree().actions();
    // Only bindings with the player's tag are erased, so the other jump keys stay and repeated
    // calls do not pile up keys. A code of 0 then leaves the action without a player key.
    if (!actions.has_action("jump")) return;
    (void)actions.erase_bindings("jump", PLAYER_BINDING_TAG);
    const int64_t code = get_int("bind_jump");
    // The clamp keeps the code within the key type's range.
    if (code > 0) {
        actions.add_binding("jump", engine::Binding::of_key(static_cast<engine::Key>(code), {}, PLAYER_BINDING_TAG));
    }
}

// ---- derived values -----------------------------------------------------------------------------------

double Settings::calib_s() const {
    // The offset plus 200 ms for the preset, in seconds: 80 ms with bt_preset on gives 0.28. The
    // clamp on the offset keeps the result between -0.05 and 0.6.
    return static_cast<double>(get_int("calib_offset_ms") + (get_bool("bt_preset") ? 200 : 0)) / 1000.0;
}

double Settings::fx() const { return get_real("effects_intensity"); }

double Settings::flash_mul() const {
    const int64_t f = get_int("flashes");
    // Can reach zero, unlike local_mul(): flashes 1 with effects 0.8 gives 0.4, flashes 0 gives 0.
    return (f == 0 ? 0.0 : f == 1 ? 0.5 : 1.0) * fx();
}

double Settings::local_mul() const {
    const int64_t f = get_int("flashes");
    // The floors keep this above zero: flashes 0 with effects 0 still gives 0.5 * 0.25 = 0.125.
    return (f == 0 ? 0.5 : f == 1 ? 0.75 : 1.0) * std::max(0.25, fx());
}

double Settings::shake_mul() const { return get_real("shake") * fx(); }

double Settings::particle_mul() const {
    const int64_t q = get_int("quality");
    // Quality picks the base and effects scale it, with a floor of 0.2: quality 3 at full effects
    // gives 1.5, quality 0 with effects 0 gives 0.06.
    return (q == 0 ? 0.3 : q == 1 ? 0.6 : q == 2 ? 1.0 : 1.5) * std::max(0.2, fx());
}

int Settings::fps_limit() const {
    const int64_t cap = get_int("fps_cap");
    // A cap other than FPS_MONITOR is returned as it stands, including 0.
    if (cap != FPS_MONITOR) return static_cast<int>(cap);
    if (PlatformFacts::get().native_phone) return 60;
    if (app_ && !PlatformFacts::get().headless_display) {
        const double hz = app_->window().refresh_rate();
        // Rounds to the nearest whole rate, so 59.94 gives 60. The upper bound keeps the
        // conversion to int in range, and a rate of 1 or less falls through to 60.
        if (hz > 1.0) return static_cast<int>(std::lround(std::min(hz, 100000.0)));
    }
    return 60;
}

}  // namespace quenlark::core
