#include "core/ads.h"

#include "core/game.h"
#include "engine/app.h"

namespace quenlark::core {

Ads::Ads(Game& game) : game_(game) {}

bool Ads::show_interstitial(std::string_view, std::function<void()> done) {
    if (done) game_.app().tree().call_deferred(nullptr, std::move(done));
    return false;
}

}  // namespace quenlark::core
