/*
 * Provides an inert plug-in, so Ads can hold a plug-in in every case and call it without null
 * checks.
 */
#include "core/ads_plugin.h"

namespace quenlark::core {
namespace {

// Callbacks are dropped, not called, so code waiting for either outcome would wait forever. Ads
// avoids this because available() is false, which leaves it disabled in start(). The per-frame
// drain() still runs and uses the empty base version.
class NullAdsPlugin final : public AdsPlugin {
public:
    bool available() const override { return false; }
    void update_consent_info(std::function<void()>, Failed) override {}
    ConsentStatus consent_status() const override { return ConsentStatus::UNKNOWN; }
    bool consent_form_available() const override { return false; }
    bool privacy_options_required() const override { return false; }
    void load_consent_form(std::function<void()>, Failed) override {}
    void show_consent_form(std::function<void()>) override {}
    void show_privacy_options_form(std::function<void()>) override {}
    void initialize(std::function<void()>) override {}
    void load(Kind, const std::string&, std::function<void(AdId)>, Failed) override {}
    void show(AdId, ShowCallbacks) override {}
    void release(AdId) override {}
    void create_banner(const std::string&) override {}
    void load_banner() override {}
    void show_banner() override {}
    void hide_banner() override {}
};

}  // namespace

std::unique_ptr<AdsPlugin> AdsPlugin::make_null() { return std::make_unique<NullAdsPlugin>(); }

}  // namespace quenlark::core
