/*
 * Runs the advertising service as a chain of plug-in callbacks: entering the tree leads to
 * start(), then consent(), start_sdk() and the first loads. enabled_ is settled once in start()
 * and gates the requests, while started_ gates loading and the banner. Interstitial and rewarded
 * advertisements share full_screen() and follow one cycle: take the loaded id out of its slot,
 * show it, release it, load the next. Plug-in callbacks are passed on by the service node's
 * drain() once a frame, so that node must stay in the tree for the chain to move.
 */
#include "core/ads.h"

#include "base/log.h"
#include "core/game.h"
#include "core/platform_facts.h"
#include "core/settings.h"
#include "engine/app.h"
#include "engine/audio/audio_mixer.h"
#include "engine/clock.h"

#include <algorithm>

#ifndef QL_ADS_UNITS
#define QL_ADS_UNITS ""
#endif
#ifndef QL_ADS_TEST_UNITS
#define QL_ADS_TEST_UNITS ""
#endif

namespace quenlark::core {
namespace {

/// "rewarded,interstitial,banner" as the build configuration gives them.
Ads::Units units_of(std::string_view text) {
    std::array<std::string, 3> parts;
    size_t i = 0;
    for (char c : text) {
        if (c == ',') {
            // Stopping at the third comma keeps i inside the array. Fewer fields leave the
            // remaining units empty, and start() then switches the service off.
            if (++i == parts.size()) break;
        } else {
            parts[i] += c;
        }
    }
    return {parts[0], parts[1], parts[2]};
}

const char* kind_name(AdsPlugin::Kind kind) {
    return kind == AdsPlugin::Kind::INTERSTITIAL ? "interstitial" : "rewarded";
}

// Index into loaded_, loading_ and failures_, which have two entries; the banner is tracked by its
// own flags.
size_t slot(AdsPlugin::Kind kind) { return kind == AdsPlugin::Kind::INTERSTITIAL ? 0 : 1; }

double now_s() { return double(engine::now_ms()) / 1000.0; }

/// Runs `fn` only while the owner (when there was one) still exists.
std::function<void()> bound(engine::Node* owner, std::function<void()> fn) {
    // An empty fn is returned unwrapped, so callers can still test it; a wrapper around it would
    // look callable and throw when run.
    if (!owner || !fn) return fn;
    return [h = owner->handle(), fn = std::move(fn)] {
        if (h.get()) fn();
    };
}

}  // namespace

const Ads::Units Ads::UNITS = units_of(QL_ADS_UNITS);
const Ads::Units Ads::TEST_UNITS = units_of(QL_ADS_TEST_UNITS);

/// The service's place in the tree: it starts on entering, runs while the tree is paused and passes
/// the plug-in's queued callbacks on once a frame.
class Ads::ServiceNode final : public engine::Node {
public:
    explicit ServiceNode(Ads& ads) : Node("Ads"), ads_(ads) {}

protected:
    void enter_tree() override { ads_.start(this); }
    void process(double) override { ads_.plugin_->drain(); }

private:
    Ads& ads_;
};

Ads::Ads(Game& game, engine::AudioMixer* mixer, std::unique_ptr<AdsPlugin> plugin, Units live, Units test)
    : game_(game),
      mixer_(mixer),
      plugin_(plugin ? std::move(plugin) : AdsPlugin::make_null()),
      live_(std::move(live)),
      test_units_(std::move(test)) {
    // This comes last because entering the tree calls start(), which uses the plug-in and the
    // units and sets node_.
    game_.app().tree().root()->add_child(std::make_unique<ServiceNode>(*this));
}

Ads::~Ads() {
    // The node refers back to this object, so it must not stay in the tree after it. The weak
    // node_ covers a node that has already gone.
    if (engine::Node* n = node_.get(); n && n->parent()) (void)n->parent()->remove_child(n);
}

engine::SceneTree& Ads::tree() const { return game_.app().tree(); }

std::string Ads::unit(std::string_view kind) const {
    const Units& u = test_ ? test_units_ : live_;
    if (kind == "rewarded") return u.rewarded;
    if (kind == "interstitial") return u.interstitial;
    if (kind == "banner") return u.banner;
    return {};
}

bool Ads::interstitial_due(std::string_view reason, double now, double start, double last, int deaths) {
    // Until a first advertisement has ended, last is -1000 and only the first limit matters: with
    // start = 10, the earliest moment is now = 70. Both limits apply to deaths too, so a sixth
    // death inside the gap still gives false.
    if (now - start < FIRST_AFTER_S || now - last < GAP_S) return false;
    if (reason == "death") return deaths >= DEATHS_PER_AD;
    return true;
}

std::string Ads::clean_message(std::string_view message) {
    if (message.empty()) return "?";
    std::string out;
    size_t chars = 0;
    for (char c : message) {
        const auto b = static_cast<unsigned char>(c);
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut falls just before the
        // 201st character and never splits one.
        const bool lead = (b & 0xC0) != 0x80;
        if (lead && chars++ == MAX_MESSAGE_CHARS) break;
        out += (b < 0x20 || b == 0x7F) ? '?' : c;
    }
    return out;
}

// ---- start, consent, SDK ------------------------------------------------------------------------------

void Ads::start(engine::Node* node) {
    node_ = node;
    node->set_pause_mode(engine::PauseMode::ALWAYS);
    node->set_process(true);
    start_s_ = now_s();
    const LaunchOptions& cli = game_.cli;
    enabled_ = PlatformFacts::get().android && plugin_->available() && !cli.has("selfcheck") && !cli.has("noads") &&
               !Settings::dev_run();
#ifdef NDEBUG
    // Release builds use the live units unless asked otherwise; other builds use the test units.
    // This has to be settled before unit() is called below.
    test_ = cli.has("adtest");
#else
    test_ = true;
#endif
    if (!enabled_) return;
    // One missing unit turns off the whole service, not just its own kind.
    if (unit("rewarded").empty() || unit("interstitial").empty() || unit("banner").empty()) {
        log_info("ADS off: no ad units");
        enabled_ = false;
        return;
    }
    log_info("ADS on (%s units)", test_ ? "test" : "live");
    // start() runs inside the constructor, so the consent request is put off until that has
    // returned.
    tree().call_deferred(node, [this] { consent(); });
}

void Ads::consent() {
    // Each outcome leads to start_sdk(): no form, a form that isn't required, a closed form, or a
    // failure at either request. The status is read only after the form has loaded.
    plugin_->update_consent_info(
        [this] {
            if (!plugin_->consent_form_available()) {
                start_sdk();
                return;
            }
            plugin_->load_consent_form(
                [this] {
                    if (plugin_->consent_status() == AdsPlugin::ConsentStatus::REQUIRED) {
                        plugin_->show_consent_form([this] { start_sdk(); });
                    } else {
                        start_sdk();
                    }
                },
                [this](const std::string&) { start_sdk(); });
        },
        [this](const std::string&) { start_sdk(); });
}

void Ads::start_sdk() {
    // Several consent branches end here, and the plug-in must be initialized once only.
    if (sdk_asked_) return;
    sdk_asked_ = true;
    plugin_->initialize([this] {
        if (started_) return;
        started_ = true;
        log_info("ADS sdk ready");
        load(Kind::INTERSTITIAL);
        load(Kind::REWARDED);
        // A wish made before the SDK was ready was only stored; it is applied now that started_ is
        // true.
        if (banner_wish_) {
            banner_wish_ = false;
            set_banner(true);
        }
    });
}

void Ads::load(Kind kind) {
    const size_t k = slot(kind);
    // Keeps at most one request and one waiting advertisement per kind, so calling this again is
    // harmless. It also means a slot must be emptied before its replacement can load.
    if (!started_ || loaded_[k] || loading_[k]) return;
    loading_[k] = true;
    plugin_->load(
        kind, unit(kind_name(kind)),
        [this, k](AdsPlugin::AdId ad) {
            loading_[k] = false;
            loaded_[k] = ad;
            failures_[k] = 0;
        },
        [this, k, kind](const std::string& message) {
            loading_[k] = false;
            // n is the count before this failure: the waits are 20, 60 and 180 s, then 300 s from
            // the fourth failure on. A successful load starts the series again.
            const int n = failures_[k]++;
            const double wait = RETRY_S[size_t(std::min(n, 3))];
            log_info("ADS %s failed to load (%s), again in %d s", kind_name(kind), clean_message(message).c_str(),
                     int(wait));
            tree().start_timer(node_.get(), wait, [this, kind] { load(kind); }, true);
        });
}

// ---- full-screen advertisements -----------------------------------------------------------------------

void Ads::full_screen(AdsPlugin::AdId ad, std::function<void(bool shown, bool earned)> finish) {
    showing_ = true;
    const int master = mixer_ ? mixer_->bus_index("Master") : -1;
    // Remembered so that a bus already muted stays muted after the advertisement.
    const bool was_muted = master >= 0 && mixer_->is_bus_mute(master);
    if (master >= 0) mixer_->set_bus_mute(master, true);

    struct State {
        bool ended = false;
        bool earned = false;
    };
    // Shared by the three callbacks, which outlive this call.
    auto state = std::make_shared<State>();
    auto end = [this, state, master, was_muted, finish = std::move(finish)](bool shown) {
        // Only the first of dismissed and failed_to_show counts. A reward must therefore be
        // reported before the dismissal to reach finish.
        if (state->ended) return;
        state->ended = true;
        showing_ = false;
        // Rewarded advertisements and failed shows pass here too, so they also restart the GAP_S
        // wait for interstitials.
        last_s_ = now_s();
        if (master >= 0) mixer_->set_bus_mute(master, was_muted);
        finish(shown, state->earned);
    };
    AdsPlugin::ShowCallbacks callbacks;
    callbacks.dismissed = [end] { end(true); };
    callbacks.failed_to_show = [end](const std::string&) { end(false); };
    callbacks.earned = [state] { state->earned = true; };
    plugin_->show(ad, std::move(callbacks));
}

bool Ads::show_interstitial(std::string_view reason, engine::Node* owner, std::function<void()> done) {
    // Counted before the check, so the sixth death can itself bring the advertisement. Refused
    // requests keep the count, and deaths during the gap add up.
    if (reason == "death") ++deaths_;
    done = bound(owner, std::move(done));
    const size_t k = slot(Kind::INTERSTITIAL);
    if (!enabled_ || !loaded_[k] || showing_ || !interstitial_due(reason, now_s(), start_s_, last_s_, deaths_)) {
        if (done) tree().call_deferred(owner, std::move(done));
        return false;
    }
    const AdsPlugin::AdId ad = *loaded_[k];
    // Emptied before showing; otherwise the load() in the finish callback would return at once and
    // the used id would be offered again.
    loaded_[k].reset();
    // An interstitial shown for another reason also clears the count, so six more deaths are
    // needed.
    deaths_ = 0;
    full_screen(ad, [this, ad, done = std::move(done)](bool, bool) {
        plugin_->release(ad);
        load(Kind::INTERSTITIAL);
        if (done) done();
    });
    return true;
}

bool Ads::reward_ready() const { return enabled_ && loaded_[slot(Kind::REWARDED)] && !showing_; }

void Ads::show_reward(engine::Node* owner, std::function<void(bool)> done) {
    std::function<void(bool)> call = done;
    // As in bound(), an empty done stays empty so that the tests below work.
    if (owner && done) {
        call = [h = owner->handle(), done = std::move(done)](bool earned) {
            if (h.get()) done(earned);
        };
    }
    if (!reward_ready()) {
        if (call) tree().call_deferred(owner, [call] { call(false); });
        return;
    }
    const size_t k = slot(Kind::REWARDED);
    const AdsPlugin::AdId ad = *loaded_[k];
    loaded_[k].reset();
    full_screen(ad, [this, ad, call = std::move(call)](bool shown, bool earned) {
        plugin_->release(ad);
        load(Kind::REWARDED);
        // An advertisement that failed to show gives no reward, even if earned was reported.
        if (call) call(shown && earned);
    });
}

// ---- privacy and banner -------------------------------------------------------------------------------

bool Ads::privacy_options_required() const { return enabled_ && plugin_->privacy_options_required(); }

void Ads::show_privacy_options() {
    if (enabled_) plugin_->show_privacy_options_form([] {});
}

void Ads::set_banner(bool on) {
    // A repeated wish is dropped, except for "on" while no banner exists yet, which may still have
    // to create it.
    if (on == banner_wish_ && (banner_made_ || !on)) return;
    banner_wish_ = on;
    // The wish is already stored here, so a request made too early is kept for start_sdk().
    if (!enabled_ || !started_) return;
    if (on && !banner_made_) {
        plugin_->create_banner(unit("banner"));
        plugin_->load_banner();
        banner_made_ = true;
    }
    // Once made, the banner is only shown and hidden. Switching it off before then has nothing to
    // hide.
    if (banner_made_) {
        if (on) {
            plugin_->show_banner();
        } else {
            plugin_->hide_banner();
        }
    }
}

}  // namespace quenlark::core
