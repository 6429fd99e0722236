#include "core/services.h"

#include "base/assert.h"
#include "core/locale/l.h"
#include "core/web_host.h"
#include "core/web_runtime.h"
#include "engine/audio/audio_device.h"
#include "engine/files/user_dir.h"

namespace quenlark::core {
namespace {

Services* g_services = nullptr;

/// The settings start once the application exists: they drive its frame cap, window and actions.
Settings& started(Settings& settings, engine::App& app) {
    settings.set_app(&app);
    settings.start();
    return settings;
}

}  // namespace

Services::Services(std::unique_ptr<engine::App> application, std::unique_ptr<engine::AudioDevice> audio)
    : app(std::move(application)),
      game(started(settings, *app), *app),
      progress(game.cli, game.catalog, settings),
      music_home_(std::make_unique<Music>(settings, game.cli, std::move(audio))),
      music(*music_home_),
      sfx(music, settings),
      perf(game, settings, music),
      ads(game, &music.mixer(), AdsPlugin::make_null()),
      secrets(engine::UserDir::root()),
      cloud(Cloud::Links{progress, game.cli, app->tree(), game.app_paused, app->http(), secrets, engine::UserDir::root(),
                         WebHost::is_web(), Cloud::configured_url(), {}}) {
    QL_ASSERT(g_services == nullptr);
    g_services = this;
    L::set_sources({&game.cli, &settings, &game.catalog});
    app->tree().root()->add_child(std::move(music_home_));
    progress.start();
    if (WebRuntime* web = WebRuntime::instance()) web->set_progress(&progress);
    cloud.start();
}

Services::~Services() {
    // Scenes and the nodes of later services may call into services in their exit hooks, so the tree
    // is emptied while every service still exists; Music leaves it last and dies after Sfx.
    engine::Node* root = app->tree().root();
    for (;;) {
        engine::Node* last = nullptr;
        for (int i = root->child_count() - 1; i >= 0 && !last; --i) {
            if (root->child(i) != &music) last = root->child(i);
        }
        if (!last) break;
        (void)root->remove_child(last);
    }
    if (std::unique_ptr<engine::Node> node = root->remove_child(&music)) {
        music_home_.reset(static_cast<Music*>(node.release()));
    }
    L::set_sources({});
    settings.set_app(nullptr);
    g_services = nullptr;
}

Services& Services::get() {
    QL_ASSERT(g_services != nullptr);
    return *g_services;
}

bool Services::exists() { return g_services != nullptr; }

}  // namespace quenlark::core
