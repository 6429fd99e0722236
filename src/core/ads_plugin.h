#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quenlark::core {

/// What the phone build's advertising component does for Ads: consent, the SDK, full-screen
/// advertisements and the banner. Callbacks arrive on the game's thread between frames: the phone
/// side queues them and drain() (called once a frame) runs them. The desktop form does nothing.
class AdsPlugin {
public:
    enum class Kind { INTERSTITIAL, REWARDED };
    enum class ConsentStatus { UNKNOWN, REQUIRED, NOT_REQUIRED, OBTAINED };
    /// One loaded advertisement, as the plug-in names it.
    using AdId = int;
    using Failed = std::function<void(const std::string& message)>;

    struct ShowCallbacks {
        std::function<void()> dismissed;
        std::function<void(const std::string& message)> failed_to_show;
        /// Rewarded advertisements only.
        std::function<void()> earned;
    };

    virtual ~AdsPlugin() = default;

    /// The component exists in this build.
    virtual bool available() const = 0;

    // Consent information and forms.
    virtual void update_consent_info(std::function<void()> updated, Failed failed) = 0;
    virtual ConsentStatus consent_status() const = 0;
    virtual bool consent_form_available() const = 0;
    virtual bool privacy_options_required() const = 0;
    virtual void load_consent_form(std::function<void()> loaded, Failed failed) = 0;
    /// `closed` runs once the form has closed, whatever the player chose.
    virtual void show_consent_form(std::function<void()> closed) = 0;
    virtual void show_privacy_options_form(std::function<void()> closed) = 0;

    /// Starts the SDK; `complete` runs when it is ready.
    virtual void initialize(std::function<void()> complete) = 0;

    /// Loads one advertisement of the unit with a fresh request.
    virtual void load(Kind kind, const std::string& unit, std::function<void(AdId)> loaded, Failed failed) = 0;
    virtual void show(AdId ad, ShowCallbacks callbacks) = 0;
    virtual void release(AdId ad) = 0;

    /// The banner view: standard banner size, bottom right of the screen; made once.
    virtual void create_banner(const std::string& unit) = 0;
    virtual void load_banner() = 0;
    virtual void show_banner() = 0;
    virtual void hide_banner() = 0;

    /// Runs the callbacks queued since the last call.
    virtual void drain() {}

    /// The desktop form: not available, every call does nothing.
    static std::unique_ptr<AdsPlugin> make_null();
};

}  // namespace quenlark::core
