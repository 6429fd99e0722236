#pragma once

#include "core/sound_names.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::engine {
class SamplePlayer;
}

namespace quenlark::core {

class Music;
class Settings;

/// The short sounds of play and of the interface, by name, with the interface events' fallbacks, and
/// the device's vibration with a rate limit. Plays on the buses of Music, which must outlive it.
class Sfx {
public:
    static constexpr const auto& NAMES = sounds::NAMES;
    static constexpr const auto& OPTIONAL = sounds::OPTIONAL;
    /// Overlapping voices of one interface sound, and of one play sound: a burst of hits keeps the
    /// newest without piling up.
    static constexpr int UI_VOICES = 2;
    static constexpr int PLAY_VOICES = 4;
    /// Shortest time between two vibrations, ms: closer ones blur into a buzz.
    static constexpr int64_t HAPTIC_GAP_MS = 150;
    static constexpr double HAPTIC_MIN = 0.05;
    static constexpr double HAPTIC_MAX = 1.0;
    /// The pitch of the error event's fallback sound (the back sound, lower).
    static constexpr double ERROR_PITCH = 0.85;

    /// Loads every sound of NAMES and OPTIONAL that res://audio/sfx/<name>.wav holds: a missing file
    /// is skipped silently, one that does not decode with a warning.
    Sfx(Music& music, const Settings& settings);
    ~Sfx();
    Sfx(const Sfx&) = delete;
    Sfx& operator=(const Sfx&) = delete;

    /// Plays a loaded sound; nothing for a name without one.
    void play(std::string_view name, double pitch = 1.0, double volume_db = 0.0);
    /// The sound of an interface event: its own "ui_<event>" when loaded (never for press), else the
    /// event's fallback; hover has none.
    void ui(std::string_view event);
    /// Vibrates for duration_ms when the vibration setting is on and the last vibration is at least
    /// HAPTIC_GAP_MS old: at the amplitude with vibration_strong, else at half, kept to 0.05..1.
    void haptic(int duration_ms, double amplitude);
    /// Stops every sound.
    void release();

    bool has(std::string_view name) const { return players_.find(name) != players_.end(); }
    /// The finish sound of a level: "sfx_finish_l<n>" for an id "l<n>..." with a sound of that name,
    /// else "sfx_finish_l1".
    static std::string finish_name(std::string_view level_id);

private:
    void load(Music& music, std::string_view name);

    const Settings& settings_;
    std::map<std::string, std::unique_ptr<engine::SamplePlayer>, std::less<>> players_;
    std::optional<int64_t> last_vibration_ms_;  // none yet: a first vibration is never dropped
};

}  // namespace quenlark::core
