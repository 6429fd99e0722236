#pragma once

#include "core/ads_plugin.h"
#include "engine/node.h"
#include "engine/scene_tree.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenlark::engine {
class AudioMixer;
}

namespace quenlark::core {

class Game;

/// Advertisements: an interstitial between attempts or screens (rationed by interstitial_due), a
/// rewarded advertisement on request and a banner on the main menu, over the phone build's
/// advertising plug-in. Consent is asked first and the SDK starts whatever its outcome. Only an
/// Android build with the plug-in is ever enabled; elsewhere, and in self-check, `noads` and tool
/// runs, every request answers "nothing shown" and the banner wish is only kept.
class Ads {
public:
    struct Units {
        std::string rewarded;
        std::string interstitial;
        std::string banner;
    };
    /// The game's own units and the network's test units; build configuration, empty by default.
    static const Units UNITS;
    static const Units TEST_UNITS;

    static constexpr int DEATHS_PER_AD = 6;
    static constexpr double GAP_S = 90.0;
    static constexpr double FIRST_AFTER_S = 60.0;
    static constexpr std::array<double, 4> RETRY_S{20.0, 60.0, 180.0, 300.0};
    /// Longest failure message logged, in characters.
    static constexpr size_t MAX_MESSAGE_CHARS = 200;

    /// Enters the tree at once (the service starts there). mixer: whose master bus a full-screen
    /// advertisement mutes; may be null. Game and the mixer must outlive the service.
    Ads(Game& game, engine::AudioMixer* mixer, std::unique_ptr<AdsPlugin> plugin, Units live = UNITS,
        Units test = TEST_UNITS);
    ~Ads();
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    bool enabled() const { return enabled_; }
    bool test() const { return test_; }
    bool started() const { return started_; }
    /// "rewarded", "interstitial" or "banner": the unit of the test or live set; "" otherwise.
    std::string unit(std::string_view kind) const;

    /// The frequency policy: none in the first minute or within GAP_S of the last full-screen
    /// advertisement's end; a "death" needs DEATHS_PER_AD deaths; any other reason shows.
    static bool interstitial_due(std::string_view reason, double now_s, double start_s, double last_s, int deaths);

    /// reason: "death", "exit" or "next". True when an interstitial shows now; `done` then runs once
    /// it has closed. Otherwise false and `done` runs once this frame's work is done, never inside
    /// the call. `done` is bound to `owner` (when given): it is dropped once that node is gone.
    bool show_interstitial(std::string_view reason, engine::Node* owner, std::function<void()> done = {});

    bool reward_offered() const { return enabled_; }
    bool reward_ready() const;
    /// `done` gets true only when the advertisement showed and the player earned the reward; false
    /// after this frame's work when none is ready. Bound to `owner` as above.
    void show_reward(engine::Node* owner, std::function<void(bool earned)> done);

    bool privacy_options_required() const;
    void show_privacy_options();

    /// The banner wish; applied once the SDK is ready.
    void set_banner(bool on);
    bool banner_wish() const { return banner_wish_; }

    int deaths() const { return deaths_; }
    bool showing() const { return showing_; }
    /// s: the end of the last full-screen advertisement (-1000 before any).
    double last_end_s() const { return last_s_; }
    double start_s() const { return start_s_; }

    /// A plug-in's failure message made fit for a log line: "?" when empty, control characters as
    /// "?", at most MAX_MESSAGE_CHARS characters.
    static std::string clean_message(std::string_view message);

private:
    class ServiceNode;
    using Kind = AdsPlugin::Kind;

    void start(engine::Node* node);
    void consent();
    void start_sdk();
    void load(Kind kind);
    void full_screen(AdsPlugin::AdId ad, std::function<void(bool shown, bool earned)> finish);
    engine::SceneTree& tree() const;

    Game& game_;
    engine::AudioMixer* mixer_;
    std::unique_ptr<AdsPlugin> plugin_;
    Units live_;
    Units test_units_;
    engine::Weak<engine::Node> node_;

    bool enabled_ = false;
    bool test_ = false;
    bool sdk_asked_ = false;
    bool started_ = false;
    std::array<std::optional<AdsPlugin::AdId>, 2> loaded_;
    std::array<bool, 2> loading_{};
    std::array<int, 2> failures_{};
    bool banner_made_ = false;
    bool banner_wish_ = false;
    int deaths_ = 0;
    double start_s_ = 0.0;
    double last_s_ = -1000.0;
    bool showing_ = false;
};

}  // namespace quenlark::core
