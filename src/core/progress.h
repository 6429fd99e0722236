#pragma once

#include "base/json.h"
#include "core/settings.h"
#include "engine/signal.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::core {

class LaunchOptions;
class LevelCatalog;

/// Totals over every level. levels_cleared, coins and stars are recounted from the records.
struct GlobalTotals {
    int64_t total_attempts = 0;  ///< non-practice attempts
    int64_t total_jumps = 0;
    int64_t total_flips = 0;  ///< gravity flips
    double play_time_s = 0.0;
    int64_t total_deaths = 0;  ///< practice deaths included
    int64_t levels_cleared = 0;
    int64_t coins = 0;
    int64_t stars = 0;
    std::vector<std::string> unlocked;   ///< level ids in the order they opened
    Json achievements = Json::object();  ///< achievement id -> Unix seconds of the grant
    Json badges = Json::object();        ///< badge id -> Unix seconds

    Json to_json() const;
};

/// One level's record; the JSON form has these 16 fields in this order.
struct LevelRecord {
    int64_t attempts = 0;  ///< non-practice attempts
    int64_t practice_attempts = 0;
    double best_pct = 0.0;           ///< 0..100
    double best_practice_pct = 0.0;  ///< 0..100
    bool completed = false;          ///< cleared outside practice
    bool practice_completed = false;
    int64_t completions = 0;           ///< non-practice clears
    int64_t first_clear_attempts = 0;  ///< attempts at the first clear
    int64_t jumps = 0;
    int64_t flips = 0;
    double time_played_s = 0.0;
    int64_t deaths = 0;                   ///< practice included
    std::vector<int64_t> deaths_hist;     ///< empty until the first non-practice death, then 100 bins
    Json hints_learned = Json::object();  ///< hint index as text -> true
    std::array<bool, 3> coins{};          ///< coin slots taken
    int64_t stars = 0;                    ///< 0..99

    int coin_count() const;
    Json to_json() const;
};

struct KindOwnership {
    std::vector<std::string> unlocked;  ///< the kind's default item first
    std::string selected;
};

/// Ownership per kind in GARAGE_KINDS order, and palette indices per colour slot in COLOR_SLOTS order.
struct GarageState {
    std::array<KindOwnership, 10> items;
    std::array<int32_t, 3> colors{};

    Json to_json() const;
};

struct SaveData {
    int64_t schema = 2;
    int64_t epoch = 1;
    GlobalTotals global;
    std::map<std::string, LevelRecord, std::less<>> levels;
    GarageState garage;
    Json legacy = Json::object();  ///< the former edition's progress as migrated, or empty

    Json to_json() const;
};

/// What the latest non-practice clear added.
struct ClearSummary {
    std::string id;
    bool first_clear = false;
    int64_t stars_new = 0;
    std::vector<int64_t> coins_new;  ///< slots taken for the first time, in the order given

    bool operator==(const ClearSummary&) const = default;
};

struct PlayerStats {
    int64_t attempts = 0;
    int64_t jumps = 0;
    int64_t flips = 0;
    double play_time_s = 0.0;
    int64_t deaths = 0;
    int64_t levels_cleared = 0;
    int64_t coins = 0;
    int64_t stars = 0;
};

/// The player's progress: the save in memory, its file save.json (or save-<profile>.json) in the user
/// data folder, the accounting of attempts, achievements and level unlocks, and garage ownership.
/// Nothing is read until start() or load_now().
class Progress {
public:
    static constexpr const char* PATH = "save.json";
    static constexpr int64_t SCHEMA = 2;
    static constexpr int64_t RELEASE_EPOCH = Settings::RELEASE_EPOCH;
    /// In display order, which is also the bit order of transfer codes: never reorder.
    static constexpr std::array<std::string_view, 16> ACHIEVEMENTS{
        "first_signal", "in_rhythm", "through_void",   "trilogy", "first_try", "so_close",  "persistence", "coach",
        "sharp_ear",    "tireless",  "thousand_jumps", "pilot",   "flipper",   "cool_head", "beyond",      "collector"};
    static constexpr int COIN_SLOTS = 3;
    static constexpr int DEATH_BINS = 100;
    static constexpr int64_t MAX_STARS = 99;
    /// In garage tab order.
    static constexpr std::array<std::string_view, 10> GARAGE_KINDS{"cube",  "ship",   "ball",  "ufo",   "wave",
                                                                   "robot", "spider", "swing", "trail", "death_fx"};
    static constexpr std::array<std::string_view, 3> COLOR_SLOTS{"primary", "secondary", "glow"};
    static constexpr int32_t PALETTE_SIZE = 40;
    static constexpr std::array<int32_t, 3> DEFAULT_COLORS{0, 1, 0};
    static constexpr std::array<std::string_view, 4> LEGACY_LEVELS{"l1_neon_city", "l2_cyber_pulse", "l3_digital_void",
                                                                   "l4_hyper_wave"};
    static constexpr std::string_view VETERAN_BADGE = "veteran_1x";
    static constexpr std::string_view VETERAN_ICON = "cube_veteran";
    /// Least time between two saves that follow deaths (ms); a clear saves at once. A web page gets a
    /// longer one, since its storage is slow.
    static constexpr int64_t FLUSH_INTERVAL_MS = 3000;
    static constexpr int64_t WEB_FLUSH_INTERVAL_MS = 30000;

    /// The references must outlive the progress. The save starts as default_data().
    Progress(const LaunchOptions& cli, const LevelCatalog& catalog, const Settings& settings);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    /// A self-check run keeps default_data() read-only and reads nothing; otherwise a valid "profile"
    /// option chooses save-<profile>.json, then load_now().
    void start();
    void load_now();
    /// Writes the save when it has unsaved changes, unless it is read-only or the run is a tool run on
    /// the default path. A former document held for its copy is written first.
    void flush_now();
    /// flush_now() once the last successful write is old enough.
    void flush_if_due();
    /// A fresh save that keeps the former edition's block (and a veteran's badge and cube); saved at once.
    void reset_all();

    /// Clocks for the grant times (Unix seconds) and the save timing (monotonic milliseconds). Empty
    /// functions restore the engine's clocks.
    void set_clocks(std::function<int64_t()> monotonic_ms, std::function<int64_t()> unix_s);

    SaveData& data() { return data_; }
    const SaveData& data() const { return data_; }
    /// The save's name in the user data folder: PATH or save-<profile>.json.
    const std::string& path() const { return path_; }
    bool read_only() const { return read_only_; }
    const std::optional<ClearSummary>& last_clear() const { return last_clear_; }
    const LevelCatalog& catalog() const { return catalog_; }
    bool dev_unlock_all() const;

    static SaveData default_data();
    /// "cube_signal" for cube, else the kind followed by "_01".
    static std::string default_item(std::string_view kind);
    /// Begins with the kind and "_" and has at least one more character.
    static bool is_item_of(std::string_view kind, std::string_view item);
    /// Exactly three slots; slot i is taken only when the value is an array whose element i is true.
    static std::array<bool, 3> _coin_slots(const Json& value);
    /// A former edition's save holds a completed record of one of LEGACY_LEVELS.
    static bool is_veteran(const Json& legacy);

    /// The level's record, created blank when missing; a blank record is stored with the next save.
    LevelRecord& level(std::string_view id);
    /// The record, or null; never creates one.
    const LevelRecord* find_level(std::string_view id) const;

    // Garage ownership.
    bool has_item(std::string_view kind, std::string_view item) const;
    bool _add_item(std::string_view kind, std::string_view item, bool announce);
    bool unlock_item(std::string_view kind, std::string_view item);
    /// Only an owned item; saves at once.
    bool select_item(std::string_view kind, std::string_view item);
    /// "" for a kind that is not one of GARAGE_KINDS; the default item when the selection is not owned.
    std::string selected_item(std::string_view kind) const;
    /// Only a slot of COLOR_SLOTS and 0 <= index < PALETTE_SIZE; saves at once.
    bool set_color(std::string_view slot, int64_t index);
    int32_t color_index(std::string_view slot) const;
    /// The former cube skin of the selected cube item, else "signal".
    std::string skin() const;
    /// Owns and selects the cube item of a former skin that is unlocked; saves at once.
    bool set_skin(std::string_view skin_id);
    /// Owns the cube items of the former skins that are free or whose achievement is held.
    void _sync_skin_icons();

    bool grant_badge(std::string_view id);
    bool has_badge(std::string_view id) const;

    // Accounting.
    /// One finished attempt. pct is the progress in percent (100 for a clear); coins are the slot
    /// indices taken in a clearing run. Out-of-range values are clamped or ignored.
    void on_attempt_end(std::string_view level_id, double pct, int64_t jumps, double seconds, bool practice,
                        bool completed, int64_t flips = 0, const Json& coins = Json::array());
    /// Records any id not yet held with the current time; the caller saves.
    void grant(std::string_view achievement);
    /// Records an id not yet held with the current time, without a signal or anything that follows a
    /// grant; false when it was held.
    bool _record_achievement(std::string_view achievement);
    bool has_achievement(std::string_view achievement) const;
    bool is_unlocked(std::string_view level_id) const;
    /// A record exists and is cleared in normal or practice mode.
    bool _cleared(std::string_view level_id) const;
    void _refresh_unlocks(bool emit);
    void _recount();
    /// The catalogue's coin slots of the level, 3 for a level it lacks.
    int coin_slots(std::string_view level_id) const;
    /// Creates the record when missing.
    bool has_coin(std::string_view level_id, int64_t slot);
    int coin_count(std::string_view level_id) const;
    int64_t total_coins(bool main_only = false) const;
    int64_t stars_of(std::string_view level_id) const;
    PlayerStats stats() const;

    /// The save was written.
    engine::Signal<> saved;
    engine::Signal<std::string> achievement_unlocked;
    engine::Signal<std::string> level_unlocked;
    /// Kind, item.
    engine::Signal<std::string, std::string> item_unlocked;

    /// A change waits to be saved.
    bool _dirty = false;

private:
    /// A document kept until flush_now has written its copy beside the save.
    struct HeldCopy {
        Json doc;
        std::string from;    ///< the save name it was read for
        std::string suffix;  ///< ".v1" or ".prerelease"
    };

    void merge(const Json& doc);
    Json migrate_v1(const Json& doc) const;
    bool write_held_copy(const std::filesystem::path& save_file);
    void account_clear(std::string_view id, LevelRecord& rec, const Json& coins);
    int64_t now_ms() const;
    int64_t now_unix() const;

    const LaunchOptions& cli_;
    const LevelCatalog& catalog_;
    const Settings& settings_;
    SaveData data_;
    std::string path_ = PATH;
    bool read_only_ = false;
    std::optional<ClearSummary> last_clear_;
    int64_t last_write_ms_ = -100000;  // so that the first due check passes
    std::optional<HeldCopy> held_;
    std::function<int64_t()> monotonic_ms_;
    std::function<int64_t()> unix_s_;
};

}  // namespace quenlark::core
