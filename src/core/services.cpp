#include "core/services.h"

#include "base/assert.h"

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

Services::Services(std::unique_ptr<engine::App> application)
    : app(std::move(application)), game(started(settings, *app), *app), perf(game), ads(game) {
    QL_ASSERT(g_services == nullptr);
    g_services = this;
}

Services::~Services() {
    // Scenes and the nodes of later services may call into services in their exit hooks, so the tree
    // is emptied while every service still exists.
    engine::Node* root = app->tree().root();
    while (root->child_count() > 0) (void)root->remove_child(root->child(root->child_count() - 1));
    settings.set_app(nullptr);
    g_services = nullptr;
}

Services& Services::get() {
    QL_ASSERT(g_services != nullptr);
    return *g_services;
}

bool Services::exists() { return g_services != nullptr; }

}  // namespace quenlark::core
