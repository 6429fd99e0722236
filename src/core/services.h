#pragma once

#include "core/ads.h"
#include "core/cloud.h"
#include "core/game.h"
#include "core/music.h"
#include "core/perf.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/sfx.h"
#include "engine/app.h"
#include "engine/audio/audio_device.h"
#include "engine/secrets/secret_store.h"

#include <memory>

namespace quenlark::core {

/// The process-wide services, owned by main(): members build top-down in the order they depend on
/// each other and die bottom-up. The settings start as soon as the application exists, so the
/// services after them see the player's values.
struct Services {
    /// audio: the output Music owns; empty for the null device.
    Services(std::unique_ptr<engine::App> application, std::unique_ptr<engine::AudioDevice> audio);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Settings settings;
    std::unique_ptr<engine::App> app;
    Game game;
    Progress progress;

private:
    // Music is a node, so the tree's root owns it while it runs; it is held here before it enters
    // and again at the end, so that it outlives Sfx, whose players play on its mixer.
    std::unique_ptr<Music> music_home_;

public:
    Music& music;
    Sfx sfx;
    Perf perf;
    Ads ads;
    /// The cloud key's store: the desktop's secret service, else owner-only files; opened on first use.
    engine::LazySecretStore secrets;
    Cloud cloud;

    /// Valid from construction to destruction; one instance at a time.
    static Services& get();
    static bool exists();
};

}  // namespace quenlark::core
