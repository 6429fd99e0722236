#pragma once

#include <functional>
#include <string_view>

namespace quenlark::core {

class Game;

/// Advertisements. Only the phone build shows any; on desktop, in a browser and in tool runs the
/// service is never enabled, answers every request with "nothing shown" and keeps the banner wish
/// for the screens that set it.
class Ads {
public:
    explicit Ads(Game& game);
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    bool enabled() const { return false; }

    /// reason: "death", "exit" or "next". True when an interstitial shows now (then `done` runs when it
    /// closes). Otherwise false, and `done` (when given) runs once this frame's work is done, never
    /// inside the call, so callers can treat both outcomes alike.
    bool show_interstitial(std::string_view reason, std::function<void()> done = {});
    /// Whether a caller wants the banner on.
    void set_banner(bool on) { banner_wish_ = on; }
    bool banner_wish() const { return banner_wish_; }

private:
    Game& game_;
    bool banner_wish_ = false;
};

}  // namespace quenlark::core
