/*
 * Runs the top level of the application: scene changes, pause signals, quitting and loading a
 * level's art and song ahead. A ServiceNode in the tree passes frames and keys to Game, and enter
 * binds the default keys and connects the tree's signals. goto_scene puts its target in pending_
 * and runs the curtain, whose covered signal makes on_covered build the scene through switch_to;
 * without a curtain it switches directly. quit only sets a deadline, and frame ends the
 * application once that has passed.
 */
#include "core/game.h"

#include "base/log.h"
#include "base/paths.h"
#include "core/curtain.h"
#include "core/perf.h"
#include "core/phone_power.h"
#include "core/platform_facts.h"
#include "core/settings.h"
#include "core/web_host.h"
#include "core/web_runtime.h"
#include "engine/app.h"
#include "engine/audio/audio_stream.h"
#include "engine/clock.h"
#include "engine/files/res_tree.h"
#include "engine/gfx/texture.h"
#include "engine/input_event.h"

#include <algorithm>
#include <cctype>

namespace quenlark::core {
using engine::Binding;
using engine::Key;

namespace {

constexpr const char* COMMON_ART = "art/game/common";

bool is_picture(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "webp";
}

double ms_since(int64_t start_us) { return double(engine::now_us() - start_us) / 1000.0; }

}  // namespace

/// The service's place in the tree: it runs while the tree is paused, pumps the quit and sees the
/// window-mode keys.
class Game::ServiceNode final : public engine::Node {
public:
    explicit ServiceNode(Game& game) : Node("Game"), game_(game) {}

protected:
    void enter_tree() override { game_.enter(this); }
    void process(double) override { game_.frame(); }
    bool input(const engine::InputEvent& event) override { return game_.key_input(event); }

private:
    Game& game_;
};

Game::Game(Settings& settings, engine::App& app)
    : cli(LaunchOptions::from_process()),
      catalog(LevelCatalog::load()),
      settings_(settings),
      app_(app),
      command_line_(LaunchOptions::parse(PlatformFacts::get().user_args)) {
    app_.tree().root()->add_child(std::make_unique<ServiceNode>(*this));
}

Game::~Game() {
    // The tree owns the node, but the node holds a reference to this Game, so it must not stay
    // behind. The handle gives null if the node has already gone.
    if (engine::Node* n = node_.get(); n && n->parent()) (void)n->parent()->remove_child(n);
}

engine::Node* Game::node() const { return node_.get(); }

Curtain* Game::curtain() const { return curtain_.get(); }

void Game::enter(engine::Node* n) {
    node_ = n;
    // Without this a paused tree would stop frame, and a quit asked for from a paused game would
    // never end.
    n->set_pause_mode(engine::PauseMode::ALWAYS);
    n->set_process(true);
    n->set_process_input(true);

    engine::ActionMap& actions = app_.tree().actions();
    // Defaults are added only where the action is missing, so bindings made earlier stay. The test
    // for "jump" decides for "pause" as well.
    if (!actions.has_action("cp_add")) actions.add_binding("cp_add", Binding::of_key(Key::Z));
    if (!actions.has_action("cp_remove")) actions.add_binding("cp_remove", Binding::of_key(Key::X));
    if (!actions.has_action("jump")) {
        for (Key k : {Key::SPACE, Key::UP, Key::W}) actions.add_binding("jump", Binding::of_key(k));
        for (Key k : {Key::ESCAPE, Key::P}) actions.add_binding("pause", Binding::of_key(k));
    }
    settings_.apply_bindings();

    engine::SceneTree& tree = app_.tree();
    tree.back_requested.connect(n, [this] { on_back(); });
    // The pause signal goes out before quit so that its listeners, such as the cloud sync, can
    // start their last work; the quit pump then gives that work some frames.
    tree.close_requested.connect(n, [this] {
        app_paused.emit();
        quit(0);
    });
    tree.focus_changed.connect(n, [this](bool focused) { on_focus(focused); });
    tree.background_changed.connect(n, [this](bool background) { on_background(background); });

    // The browser and phone adaptation; a phone's browser gets both.
    if (WebHost::is_web()) n->add_child(std::make_unique<WebRuntime>(*this, settings_));
    if (Settings::is_phone()) n->add_child(std::make_unique<PhonePower>(*this, settings_));
}

// ---- catalogue -------------------------------------------------------------------------------------

std::vector<const CatalogEntry*> Game::playable() const {
    // The pointers lead into catalog, so they are good only while its entries stay in place.
    std::vector<const CatalogEntry*> out;
    for (const CatalogEntry& e : catalog.entries()) {
        if (!e.coming) out.push_back(&e);
    }
    return out;
}

const CatalogEntry* Game::level_info(std::string_view id) const { return catalog.find(id); }

std::string Game::next_level_id(std::string_view id) const {
    // Levels still to come are skipped. The last playable level, an unknown id and a coming level
    // all give an empty string.
    const std::vector<const CatalogEntry*> list = playable();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->id == id) return i + 1 < list.size() ? list[i + 1]->id : std::string();
    }
    return {};
}

std::string Game::world_dir(std::string_view world) {
    const std::string dir = "art/game/worlds/" + std::string(world);
    // The name becomes part of a path, so it must be a plain id before the tree is asked. A world
    // without a block atlas uses the art of w1.
    if (is_plain_id(world) && engine::ResTree::exists(dir + "/blocks.atlas.json")) return dir;
    return "art/game/worlds/w1";
}

// ---- scenes ----------------------------------------------------------------------------------------

void Game::register_scene(std::string path, SceneFactory factory) { scenes_[std::move(path)] = std::move(factory); }

std::string Game::scene_path(std::string_view key_or_path) {
    for (const SceneKey& s : SCENES) {
        if (key_or_path == s.key) return s.path;
    }
    return std::string(key_or_path);
}

bool Game::has_scene(std::string_view key_or_path) const { return scenes_.count(scene_path(key_or_path)) > 0; }

void Game::open_first_scene(std::string_view path) { switch_to(std::string(path)); }

bool Game::at_boot() const {
    const engine::Node* current = app_.tree().current_scene();
    // Comparing the node as well as the path keeps a scene set by other code from passing for the
    // boot scene.
    return scene_path_ == BOOT_SCENE && current && current->handle() == scene_node_;
}

void Game::switch_to(const std::string& path) {
    const auto it = scenes_.find(path);
    // The factory runs before anything changes, so an unknown path or a null scene leaves the
    // current scene and scene_path_ as they were.
    std::unique_ptr<engine::Node> scene = it == scenes_.end() ? nullptr : it->second();
    if (!scene) {
        log_warn("Game: no scene %s", path.c_str());
        return;
    }
    scene_path_ = path;
    // Taken before the move below, which leaves `scene` empty.
    scene_node_ = scene->handle();
    app_.tree().change_scene(std::move(scene));
}

void Game::goto_scene(std::string_view key_or_path) {
    last_scene = std::string(key_or_path);
    navigated.emit(last_scene);
    const std::string path = scene_path(key_or_path);
    app_.tree().set_paused(false);
    if (cli.has("notransition") || !hooks_.make_curtain || !node_) {
        switch_to(path);
        return;
    }
    if (!curtain_) {
        std::unique_ptr<Curtain> made = hooks_.make_curtain();
        if (!made) {
            switch_to(path);
            return;
        }
        Curtain* c = node_->add_child(std::move(made));
        curtain_ = c;
        c->covered.connect(node_.get(), [this] { on_covered(); });
        c->opening.connect(node_.get(), [] { WebHost::set_busy(false); });
    }
    // While the curtain is still closing, a new target just replaces the old one: "menu" followed
    // at once by "play" opens only play. Once the scene has been switched pending_ is empty, and a
    // further call needs a new run.
    if (curtain_->busy() && !pending_.empty()) {
        pending_ = path;
        return;
    }
    pending_ = path;
    // From the boot scene the curtain starts covered instead of closing over it.
    curtain_->run(at_boot());
}

void Game::on_covered() {
    if (WebHost::is_web()) {
        if (pending_.empty()) return;
        // The page shows its busy sign before the frames the new scene takes to build.
        WebHost::set_busy(true);
        // pending_ is read again after the two frames, so a goto_scene made in between still
        // changes the target. The busy sign goes off when the curtain emits opening.
        app_.tree().after_frames(node_.get(), 2, [this] {
            if (!pending_.empty()) switch_to(pending_);
            pending_.clear();
        });
        return;
    }
    if (!pending_.empty()) switch_to(pending_);
    pending_.clear();
}

bool Game::transition_busy() const { return curtain_ && curtain_->busy(); }

void Game::play_level(std::string_view id, bool practice_mode) {
    // The level and mode are set before goto_scene, which may build the play scene before it
    // returns.
    level_id = std::string(id);
    practice = practice_mode;
    if (hooks_.set_level) hooks_.set_level(level_id);
    goto_scene("play");
}

// ---- prefetch --------------------------------------------------------------------------------------

void Game::prefetch_level(std::string_view id) {
    // Comes before the lookup, so at most one level's resources are held, and an unknown id leaves
    // none.
    release_prefetch();
    // Scenes are built in code when they open, so there is nothing to load for the play scene.
    const double scene_ms = 0.0;
    const CatalogEntry* entry = level_info(id);
    if (!entry) return;

    const int64_t art_start = engine::now_us();
    for (const std::string& folder : {world_dir(entry->world), std::string(COMMON_ART)}) {
        for (const engine::ResTree::Entry& e : engine::ResTree::list(folder)) {
            if (e.is_dir || !is_picture(e.name)) continue;
            // A failed load is simply not held; prefetching is optional and never stops the level
            // from opening.
            Result<std::shared_ptr<engine::Texture>> tex = engine::Texture::load(folder + "/" + e.name);
            if (tex.ok) held_art_.push_back(std::move(tex.value));
        }
    }
    const double art_ms = ms_since(art_start);

    const int64_t song_start = engine::now_us();
    const std::string song = "audio/music/" + entry->id + ".ogg";
    if (engine::ResTree::exists(song)) {
        if (const std::optional<std::filesystem::path> file = res_path(song)) {
            auto stream = engine::AudioStream::load(*file);
            if (stream.ok) held_song_ = std::move(stream.value);
        }
    }
    const double song_ms = ms_since(song_start);
    log_info("PERF prefetch %s: scene %.0f, art %.0f, song %.0f ms", entry->id.c_str(), scene_ms, art_ms, song_ms);
}

void Game::release_prefetch() {
    held_art_.clear();
    held_song_.reset();
}

// ---- quitting and notifications ----------------------------------------------------------------------

void Game::quit(int code) {
    // The first call decides the exit code and the deadline; later ones change neither.
    if (quitting_) return;
    quitting_ = true;
    quit_code_ = code;
    if (hooks_.release_audio) hooks_.release_audio();
    quit_deadline_ms_ = engine::now_ms() + QUIT_PUMP_MS;
}

void Game::frame() {
    if (!quitting_) return;
    if (engine::now_ms() >= quit_deadline_ms_) {
        app_.quit(quit_code_);
        return;
    }
    // A real clock needs a short rest between the pump's frames; a virtual one moves by frames alone.
    if (!app_.is_headless()) engine::sleep_ms(5);
}

bool Game::key_input(const engine::InputEvent& e) {
    // Repeats of a held key are ignored, so one press of F11 or Alt+Enter switches once. From
    // borderless the switch goes to windowed.
    if (e.type != engine::InputType::KEY || !e.pressed || e.echo) return false;
    if (e.key != Key::F11 && !(e.key == Key::ENTER && e.mods.alt)) return false;
    const bool windowed = settings_.get_text("window_mode") == "windowed";
    settings_.set_value("window_mode", windowed ? "fullscreen" : "windowed");
    return true;
}

void Game::on_back() {
    const int64_t now = engine::now_ms();
    // Only an accepted press moves the time mark, so dropped repeats do not lengthen the wait.
    if (now - last_back_ms_ < BACK_GAP_MS) return;
    last_back_ms_ = now;
    back_pressed.emit();
}

void Game::on_focus(bool focused) {
    if (focused) return;
    const bool bench = Perf::is_bench_run(cli, PlatformFacts::get().has_feature("bench"));
    // Screenshot, autoplay and benchmark runs must go on when their window loses focus.
    if (cli.has("shot") || cli.has("autoplay") || bench) return;
    app_paused.emit();
}

void Game::on_background(bool background) {
    if (!background) return;
    // Emitted before the save, so settings changed by its listeners are written too. Unlike a lost
    // focus, this makes no exception for automated runs.
    app_paused.emit();
    (void)settings_.save_now();
}

}  // namespace quenlark::core
