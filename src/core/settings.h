#pragma once

#include "base/json.h"
#include "engine/signal.h"
#include "engine/window.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {
class App;
}

namespace quenlark::core {

/// The player's settings: 48 named values with built-in defaults, kept in settings.json of the user
/// data folder. At start it imports the former edition's files once, loads the file over the
/// platform's defaults (migrating, clamping, resetting what a release asks), applies the
/// --set_<key>=<value> overrides and drives the frame cap, vertical sync and window mode.
class Settings {
public:
    static constexpr int VERSION = 2;
    /// Release epoch of the settings file; a file below it gets the release reset once. The progress
    /// save keeps the same epoch.
    static constexpr int RELEASE_EPOCH = 1;
    static constexpr int FPS_MONITOR = -1;
    static constexpr int WEB_FPS_SCREEN = -1;
    static constexpr int PHONE_QUALITY = 1;
    static constexpr std::array<int, 8> FPS_CHOICES{-1, 0, 360, 240, 165, 144, 120, 60};
    static constexpr std::array<int, 6> WEB_FPS_CHOICES{0, 30, 60, 90, 120, -1};
    static constexpr const char* FILE_NAME = "settings.json";
    static constexpr const char* SAVE_FILE_NAME = "save.json";
    static constexpr const char* IMPORT_MARKER = "imported_1x.txt";

    struct FloatRange {
        const char* key;
        double lo;
        double hi;
    };
    /// Real-valued keys with a range of their own; the others are clamped to 0..1.
    static constexpr std::array<FloatRange, 2> FLOAT_RANGES{{{"render_scale", 0.5, 1.0}, {"practice_speed", 0.75, 1.0}}};

    struct TextChoices {
        const char* key;
        std::vector<std::string> texts;
    };
    /// The allowed texts of the text-valued keys.
    static const std::vector<TextChoices>& STRINGS();
    /// The 48 keys in order with their built-in values; the value's type is the key's type.
    static const Json& DEFAULTS();

    /// Values start at the platform's defaults; nothing is read until start() or load_now().
    Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// The start sequence: the former-edition import, load_now, apply_engine. The caller runs
    /// apply_window once the current frame's work is done.
    void start();
    /// Copies settings.json and save.json from the former edition's folder when they are there and
    /// not here; true when the import ran to its end and wrote its marker.
    bool import_former_edition();
    void load_now();
    /// False in a tool run (nothing is written) or when the write failed.
    bool save_now();

    /// The current value; the default for a setting without one; nothing for an unknown key.
    std::optional<Json> get_value(std::string_view key) const;
    bool get_bool(std::string_view key) const;
    int64_t get_int(std::string_view key) const;
    double get_real(std::string_view key) const;
    std::string get_text(std::string_view key) const;

    /// Stores the clamped value (unknown keys are ignored), applies what it drives, emits changed and,
    /// with persist, saves at once. Choosing quality turns quality_auto off.
    void set_value(std::string_view key, const Json& value, bool persist = true);
    /// The same for automatic choices: ignored unless quality_auto is on; applies nothing.
    void set_auto(std::string_view key, const Json& value, bool persist = true);

    /// Emitted with the key after every set_value and set_auto. A receiver that is not a node keeps
    /// its connection in an engine::ScopedConnection.
    engine::Signal<std::string> changed;

    /// The file's values in DEFAULTS order.
    const Json& data() const { return data_; }
    const std::optional<std::filesystem::path>& path() const { return path_; }
    /// True when the last load_now found an acceptable file.
    bool loaded_from_file() const { return loaded_from_file_; }

    /// The binding tag of the player's own jump key, so it can be replaced without touching the
    /// action's built-in keys.
    static constexpr int PLAYER_BINDING_TAG = 1;

    /// The application whose frame cap, window and input actions the settings drive; null (tools
    /// without an application, tests) applies nothing. Not owned; it must outlive the settings or be
    /// detached first.
    void set_app(engine::App* app) { app_ = app; }
    /// The frame cap (none in a web build, which paces itself) and, with a display, vertical sync.
    void apply_engine();
    /// Switches the window to window_mode_id when window_mode_allowed; false when not allowed.
    bool apply_window();
    /// Replaces the player's extra key of the jump action (bind_jump, a physical key code; 0 for
    /// none); the action's built-in keys stay. Nothing when there is no jump action.
    void apply_bindings();

    static Json platform_defaults();
    static bool is_phone();
    static int64_t phone_quality(int64_t quality, bool automatic);
    static bool dev_run();
    static bool window_mode_allowed();
    engine::WindowMode window_mode_id() const;

    /// One value converted to the key's type and range; the key's default for a value of the wrong
    /// type. The key must be a setting.
    static Json clamp_value(std::string_view key, const Json& value);
    /// An override's text in the key's type ("1", "true", "on" for true; the leading number).
    static Json override_value(std::string_view key, std::string_view text);

    double calib_s() const;
    double fx() const;
    double flash_mul() const;
    double local_mul() const;
    double shake_mul() const;
    double particle_mul() const;
    int fps_limit() const;

private:
    void apply_overrides();
    void release_reset(const Json& defaults);

    Json data_;
    std::optional<std::filesystem::path> path_;
    bool loaded_from_file_ = false;
    engine::App* app_ = nullptr;
};

}  // namespace quenlark::core
