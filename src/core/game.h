#pragma once

#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "engine/node.h"
#include "engine/signal.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {
class App;
class AudioStream;
struct InputEvent;
class Texture;
}  // namespace quenlark::engine

namespace quenlark::core {

class Curtain;
class Settings;

/// The application service: the launch options, the level catalogue and its lookups, navigation
/// between scenes under the curtain, the input actions the game needs, the window-mode keys, the
/// platform's notifications and the one orderly way out. Built after Settings and before every other
/// service; its node keeps running while the tree is paused.
///
/// Scenes are code: each layer registers a factory per scene path, and a scene exists when its path
/// is registered. The interface layer is reached only through the hooks the application installs.
class Game {
public:
    struct SceneKey {
        const char* key;
        const char* path;
    };
    /// Scene keys and the scene path each opens.
    static constexpr std::array<SceneKey, 7> SCENES{{{"menu", "scenes/menu/main_menu"},
                                                     {"levels", "scenes/menu/level_select"},
                                                     {"settings", "scenes/menu/settings"},
                                                     {"calibration", "scenes/menu/calibration"},
                                                     {"achievements", "scenes/menu/achievements"},
                                                     {"garage", "scenes/menu/garage"},
                                                     {"play", "scenes/play/play"}}};
    /// The first scene; it has no key.
    static constexpr const char* BOOT_SCENE = "scenes/boot";
    static constexpr const char* CATALOG = LevelCatalog::PATH;
    /// ms: back requests closer together than this count once.
    static constexpr int64_t BACK_GAP_MS = 300;
    /// ms of frames run between quit() and the end, so released sounds stop cleanly.
    static constexpr int64_t QUIT_PUMP_MS = 80;

    using SceneFactory = std::function<std::unique_ptr<engine::Node>()>;

    /// What Game needs of the interface layer; the application installs it.
    struct InterfaceHooks {
        std::function<std::unique_ptr<Curtain>()> make_curtain;
        /// Tells the interface theme which level plays.
        std::function<void(std::string_view level_id)> set_level;
        /// Frees music and sound effects, the first step of quit().
        std::function<void()> release_audio;
    };

    /// Builds the launch options and loads the catalogue, then enters the tree: the input actions,
    /// the player's extra jump key and the platform's requests. Both must outlive the service.
    Game(Settings& settings, engine::App& app);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    LaunchOptions cli;
    LevelCatalog catalog;
    std::string level_id;  ///< the level play_level last started (the level select writes it too)
    bool practice = false;
    std::string last_scene;

    /// The options of the command line alone, without a page query: the paths a tool run writes to
    /// come only from here.
    const LaunchOptions& command_line() const { return command_line_; }

    engine::Signal<> app_paused;
    engine::Signal<> back_pressed;
    engine::Signal<std::string> navigated;

    // Catalogue lookups.
    /// The entries that are not `coming`, in catalogue order.
    std::vector<const CatalogEntry*> playable() const;
    /// The first entry with the id, or null.
    const CatalogEntry* level_info(std::string_view id) const;
    /// The playable entry after that playable one; "" for the last one or one that is not playable.
    std::string next_level_id(std::string_view id) const;
    /// art/game/worlds/<world> when it holds blocks.atlas.json, else art/game/worlds/w1.
    static std::string world_dir(std::string_view world);

    // Scenes.
    void register_scene(std::string path, SceneFactory factory);
    /// The scene path of a key, or the text itself.
    static std::string scene_path(std::string_view key_or_path);
    bool has_scene(std::string_view key_or_path) const;
    /// Opens the first scene directly, without a curtain (the application at start).
    void open_first_scene(std::string_view path);
    /// The path of the scene last switched to.
    const std::string& scene_path() const { return scene_path_; }
    /// True while that scene is the boot scene and still current.
    bool at_boot() const;

    /// Changes to the scene of a key, or of a path, under the curtain; only the last request before
    /// the curtain covers is carried out. A path that names no scene leaves the current one.
    void goto_scene(std::string_view key_or_path);
    bool transition_busy() const;
    void play_level(std::string_view id, bool practice = false);

    /// Holds the play scene's art and song for a catalogued level until release_prefetch.
    void prefetch_level(std::string_view id);
    void release_prefetch();
    const std::vector<std::shared_ptr<engine::Texture>>& prefetched_art() const { return held_art_; }
    const std::shared_ptr<const engine::AudioStream>& prefetched_song() const { return held_song_; }

    /// The orderly exit: releases the audio, lets frames run for QUIT_PUMP_MS, then ends the run with
    /// the code. A later call while that runs changes nothing.
    void quit(int code = 0);
    bool is_quitting() const { return quitting_; }

    void set_interface(InterfaceHooks hooks) { hooks_ = std::move(hooks); }
    Curtain* curtain() const;
    engine::App& app() const { return app_; }
    Settings& settings() const { return settings_; }
    /// The service's node in the tree (parent of the curtain).
    engine::Node* node() const;

private:
    class ServiceNode;

    void enter(engine::Node* node);
    void frame();
    bool key_input(const engine::InputEvent& event);
    void switch_to(const std::string& path);
    void on_covered();
    void on_back();
    void on_focus(bool focused);
    void on_background(bool background);

    Settings& settings_;
    engine::App& app_;
    LaunchOptions command_line_;
    engine::Weak<engine::Node> node_;
    std::map<std::string, SceneFactory, std::less<>> scenes_;
    std::string scene_path_;
    engine::NodeHandle scene_node_;
    InterfaceHooks hooks_;
    engine::Weak<Curtain> curtain_;
    std::string pending_;
    int64_t last_back_ms_ = -1000;
    bool quitting_ = false;
    int quit_code_ = 0;
    int64_t quit_deadline_ms_ = 0;
    std::vector<std::shared_ptr<engine::Texture>> held_art_;
    std::shared_ptr<const engine::AudioStream> held_song_;
};

}  // namespace quenlark::core
