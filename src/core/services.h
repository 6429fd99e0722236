#pragma once

#include "core/ads.h"
#include "core/game.h"
#include "core/perf.h"
#include "core/settings.h"
#include "engine/app.h"

#include <memory>

namespace quenlark::core {

/// The process-wide services, owned by main(): members build top-down in the order they depend on
/// each other and die bottom-up. The settings start as soon as the application exists, so the
/// services after them see the player's values.
struct Services {
    explicit Services(std::unique_ptr<engine::App> application);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Settings settings;
    std::unique_ptr<engine::App> app;
    Game game;
    // TODO: Progress, Music and Sfx join here, in that order, as their services land.
    Perf perf;
    Ads ads;

    /// Valid from construction to destruction; one instance at a time.
    static Services& get();
    static bool exists();
};

}  // namespace quenlark::core
