/*
 * Decodes the short sounds once, at construction, into a map with one SamplePlayer per name; later
 * calls only look names up there. A name whose file was missing or failed to decode has no entry,
 * so play does nothing for it and ui moves on to the fallback table. Vibration is separate: haptic
 * depends on the settings and on the time of the last accepted call.
 */
#include "core/sfx.h"

#include "base/log.h"
#include "core/music.h"
#include "core/settings.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/sample_player.h"
#include "engine/audio/sound.h"
#include "engine/clock.h"
#include "engine/files/res_tree.h"
#include "engine/haptics.h"

#include <algorithm>

namespace quenlark::core {
namespace {

struct Fallback {
    std::string_view event;
    std::string_view sound;  // empty: no sound
    double pitch;
};

// Used when an event has no loaded sound of its own: "open" plays ui_open if that is in the map,
// else ui_pause from here. An empty sound, as for hover, keeps the event silent.
constexpr Fallback UI_FALLBACK[] = {
    {"press", "ui_tap", 1.0},
    {"back", "ui_back", 1.0},
    {"toggle", "ui_toggle", 1.0},
    {"slider", "ui_slider", 1.0},
    {"open", "ui_pause", 1.0},
    {"close", "ui_resume", 1.0},
    {"error", "ui_back", Sfx::ERROR_PITCH},
    {"tab", "ui_toggle", 1.0},
    {"carousel", "ui_slider", 1.0},
    {"select", "ui_tap", 1.0},
    {"unlock", "sfx_unlock", 1.0},
    {"achievement", "sfx_achievement", 1.0},
    {"hover", "", 1.0},
};
// An event that is neither listed above nor has its own sound is heard as a tap.
constexpr Fallback OTHER_EVENT{"", "ui_tap", 1.0};

}  // namespace

Sfx::Sfx(Music& music, const Settings& settings) : settings_(settings) {
    for (std::string_view name : NAMES) load(music, name);
    for (std::string_view name : OPTIONAL) load(music, name);
}

Sfx::~Sfx() = default;

void Sfx::load(Music& music, std::string_view name) {
    const std::string path = "res://audio/sfx/" + std::string(name) + ".wav";
    std::optional<std::string> bytes = engine::ResTree::read(path);
    if (!bytes) return;
    Result<std::shared_ptr<const engine::Sound>> sound = engine::Sound::decode(*bytes);
    if (!sound.ok) {
        log_warn("Sfx: cannot load %s (%s)", path.c_str(), sound.error.c_str());
        return;
    }
    engine::AudioMixer& mixer = music.mixer();
    const bool is_ui = name.starts_with(sounds::UI_PREFIX);
    int bus = mixer.bus_index(is_ui ? "UI" : "SFX");
    // A mixer without a UI bus sends interface sounds to SFX; with neither, the -1 becomes bus 0
    // below.
    if (bus < 0) bus = mixer.bus_index("SFX");
    players_.emplace(std::string(name),
                     std::make_unique<engine::SamplePlayer>(mixer, std::move(sound.value), std::max(bus, 0),
                                                            is_ui ? UI_VOICES : PLAY_VOICES));
}

void Sfx::play(std::string_view name, double pitch, double volume_db) {
    const auto it = players_.find(name);
    if (it != players_.end()) it->second->play(pitch, volume_db);
}

void Sfx::ui(std::string_view event) {
    if (event != "press") {
        const std::string own = std::string(sounds::UI_PREFIX) + std::string(event);
        if (has(own)) {
            play(own);
            return;
        }
    }
    const Fallback* f = &OTHER_EVENT;
    for (const Fallback& c : UI_FALLBACK) {
        if (c.event == event) f = &c;
    }
    if (!f->sound.empty()) play(f->sound, f->pitch);
}

void Sfx::haptic(int duration_ms, double amplitude) {
    if (!settings_.get_bool("vibration")) return;
    const int64_t now = engine::now_ms();
    // A dropped call leaves the stamp alone, so the gap counts from the last accepted vibration:
    // calls at 0, 100 and 200 ms vibrate at 0 and 200.
    if (last_vibration_ms_ && now - *last_vibration_ms_ < HAPTIC_GAP_MS) return;
    last_vibration_ms_ = now;
    // Clamped after the halving, so a weak 0.06 becomes 0.03 and is then raised to 0.05.
    const double a = settings_.get_bool("vibration_strong") ? amplitude : amplitude * 0.5;
    engine::vibrate(duration_ms, std::clamp(a, HAPTIC_MIN, HAPTIC_MAX));
}

void Sfx::release() {
    for (auto& [name, player] : players_) player->stop();
}

std::string Sfx::finish_name(std::string_view level_id) {
    constexpr std::string_view FIRST = "sfx_finish_l1";
    if (level_id.size() < 2 || level_id[0] != 'l' || level_id[1] < '0' || level_id[1] > '9') {
        return std::string(FIRST);
    }
    // At most two characters after the l count: "l1_x" gives "1_", trimmed to "1", and "l12" gives
    // 12.
    std::string_view digits = level_id.substr(1, 2);
    if (digits.ends_with('_')) digits.remove_suffix(1);
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    const std::string name = "sfx_finish_l" + std::to_string(n);
    // A number without a listed sound, such as 12, gets the first level's.
    return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end() ? name : std::string(FIRST);
}

}  // namespace quenlark::core
