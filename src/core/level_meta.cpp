#include "core/level_meta.h"

#include "core/game.h"
#include "core/progress.h"

namespace quenlark::core {
namespace {

int index_of(const LevelCatalog& catalog, std::string_view id) {
    const std::vector<CatalogEntry>& e = catalog.entries();
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int LevelMeta::start_index(const Game& game, Progress& progress, std::string_view prefer) {
    if (int i = index_of(game.catalog, prefer); !prefer.empty() && i >= 0) return i;
    if (int i = index_of(game.catalog, game.level_id); !game.level_id.empty() && i >= 0) return i;
    const std::vector<CatalogEntry>& e = game.catalog.entries();
    for (size_t i = 0; i < e.size(); ++i) {
        if (progress.is_unlocked(e[i].id) && !progress.level(e[i].id).completed) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace quenlark::core
