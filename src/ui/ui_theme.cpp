#include "ui/ui_theme.h"

#include "base/json.h"
#include "core/level_catalog.h"
#include "core/services.h"

namespace quenlark::ui {
namespace {

std::string& world() {
    static std::string w = "w1";
    return w;
}

}  // namespace

std::string_view UiTheme::level_world(std::string_view id) {
    if (id == "l1_neon_city" || id == "l01_neon_city") return "w1";
    return {};
}

void UiTheme::set_level(std::string_view id) {
    std::string w;
    if (core::Services::exists()) {
        // The entry as written: the catalogue reader fills an absent world in with "w1".
        if (const core::CatalogEntry* e = core::Services::get().game.level_info(id)) w = json_string(e->raw, "world", "");
    }
    if (w.empty()) w = std::string(level_world(id));
    if (w.empty()) w = "lvl:" + std::string(id);
    world() = std::move(w);
}

const std::string& UiTheme::world_id() { return world(); }

}  // namespace quenlark::ui
