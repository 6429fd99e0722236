/*
 * Stands in for the advertising plug-in without answering anything by itself. Requests log a name
 * in calls and mostly park their callbacks in fields, so a test decides when consent, start-up or
 * a load finishes. Loads are queued and resolved through answer(), while shows keep their
 * callbacks for the test to invoke directly. Queries such as available() and consent_status() just
 * return the public fields and leave no trace in calls.
 */
#pragma once

#include "core/ads_plugin.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quenlark::core::test {

/// An advertising plug-in that records every call and fires its callbacks when the test says so.
class FakeAdsPlugin final : public AdsPlugin {
public:
    bool present = true;
    ConsentStatus status = ConsentStatus::NOT_REQUIRED;
    bool form_available = false;
    bool privacy_required = false;

    // Names in call order. Releases are not among them: they go to released by ad id.
    std::vector<std::string> calls;
    // One slot per callback: a repeated request overwrites the earlier one, which can then no
    // longer be fired.
    std::function<void()> consent_updated;
    Failed consent_failed;
    std::function<void()> form_loaded;
    Failed form_failed;
    std::function<void()> form_closed;
    std::function<void()> sdk_complete;

    struct Load {
        Kind kind;
        std::string unit;
        std::function<void(AdId)> loaded;
        Failed failed;
        bool answered = false;
    };
    std::vector<Load> loads;
    struct Show {
        AdId ad;
        ShowCallbacks callbacks;
    };
    std::vector<Show> shows;
    std::vector<AdId> released;
    std::string banner_unit;
    int next_ad = 1;

    // Compares whole entries, so count("load") does not count "load rewarded".
    int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
    /// The latest unanswered load of a kind, or null.
    Load* pending(Kind kind) {
        // Searches from the newest entry back. The pointer leads into loads, so it must not be
        // kept across another load().
        for (auto it = loads.rbegin(); it != loads.rend(); ++it) {
            if (it->kind == kind && !it->answered) return &*it;
        }
        return nullptr;
    }
    /// Answers the pending load of a kind: loaded, or failed with the message.
    bool answer(Kind kind, bool ok, const std::string& message = "") {
        Load* l = pending(kind);
        if (!l) return false;
        // Set before the callback runs, so pending() no longer finds this load from inside it.
        l->answered = true;
        if (ok) {
            // Ids count up from 1 and a failure uses none: success, failure, success hands out 1
            // and 2.
            l->loaded(next_ad++);
        } else {
            l->failed(message);
        }
        return true;
    }

    bool available() const override { return present; }
    void update_consent_info(std::function<void()> updated, Failed failed) override {
        calls.push_back("update_consent_info");
        consent_updated = std::move(updated);
        consent_failed = std::move(failed);
    }
    ConsentStatus consent_status() const override { return status; }
    bool consent_form_available() const override { return form_available; }
    bool privacy_options_required() const override { return privacy_required; }
    void load_consent_form(std::function<void()> loaded, Failed failed) override {
        calls.push_back("load_consent_form");
        form_loaded = std::move(loaded);
        form_failed = std::move(failed);
    }
    void show_consent_form(std::function<void()> closed) override {
        calls.push_back("show_consent_form");
        form_closed = std::move(closed);
    }
    // The callback is dropped, so a test cannot report this form as closed.
    void show_privacy_options_form(std::function<void()>) override { calls.push_back("show_privacy_options_form"); }
    void initialize(std::function<void()> complete) override {
        calls.push_back("initialize");
        sdk_complete = std::move(complete);
    }
    void load(Kind kind, const std::string& unit, std::function<void(AdId)> loaded, Failed failed) override {
        // Any kind other than INTERSTITIAL is logged as rewarded; the exact kind stays in the
        // Load.
        calls.push_back(kind == Kind::INTERSTITIAL ? "load interstitial" : "load rewarded");
        // The initializer stops before answered, which keeps its default of false, so the load
        // starts out pending.
        loads.push_back({kind, unit, std::move(loaded), std::move(failed)});
    }
    void show(AdId ad, ShowCallbacks callbacks) override {
        calls.push_back("show");
        shows.push_back({ad, std::move(callbacks)});
    }
    void release(AdId ad) override { released.push_back(ad); }
    void create_banner(const std::string& unit) override {
        calls.push_back("create_banner");
        banner_unit = unit;
    }
    void load_banner() override { calls.push_back("load_banner"); }
    void show_banner() override { calls.push_back("show_banner"); }
    void hide_banner() override { calls.push_back("hide_banner"); }
};

}  // namespace quenlark::core::test
