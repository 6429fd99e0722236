#pragma once

#include <memory>

namespace quenlark::engine {
class AudioStream;
}

namespace quenlark::ui {

/// The menu screens' loop: audio/music/menu_loop.ogg.
class MenuMusic {
public:
    MenuMusic() = delete;

    static constexpr const char* PATH = "audio/music/menu_loop.ogg";

    /// Plays the loop through the music service when its file exists; a loop already playing goes
    /// on without a restart, and without the file the music stays as it is.
    static void play();
    /// The loop, loaded once and shared, so that every menu screen hands the music service the same
    /// stream; null when the file is missing or unreadable.
    static std::shared_ptr<const engine::AudioStream> stream();
};

}  // namespace quenlark::ui
