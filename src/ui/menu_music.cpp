/*
 * Loads the menu loop on first use and keeps it in a function-local static, so that play can hand
 * the music service the same stream on every call.
 */
#include "ui/menu_music.h"

#include "base/log.h"
#include "base/paths.h"
#include "core/music.h"
#include "core/services.h"
#include "engine/audio/audio_stream.h"
#include "engine/files/res_tree.h"

namespace quenlark::ui {

std::shared_ptr<const engine::AudioStream> MenuMusic::stream() {
    static std::shared_ptr<const engine::AudioStream> loop;
    // Only a successful load is kept: after a missing file or a failed load the next call tries
    // again.
    if (loop) return loop;
    if (!engine::ResTree::exists(PATH)) return nullptr;
    const std::optional<std::filesystem::path> file = res_path(PATH);
    if (!file) return nullptr;
    auto loaded = engine::AudioStream::load(*file);
    if (!loaded.ok) {
        log_warn("MenuMusic: cannot load %s (%s)", PATH, loaded.error.c_str());
        return nullptr;
    }
    loop = std::move(loaded.value);
    return loop;
}

void MenuMusic::play() {
    if (!core::Services::exists()) return;
    if (std::shared_ptr<const engine::AudioStream> s = stream()) core::Services::get().music.play_loop(std::move(s));
}

}  // namespace quenlark::ui
