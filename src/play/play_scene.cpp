/*
 * Builds one playable level scene and starts its attempts. On entering the tree it picks the level
 * id and the modes of the run, makes the node tree, loads the level with the data derived from it,
 * and then starts attempt one; each stage uses nodes or values left by the one before. The loaded
 * level is shared by address with the simulation, several views and the HUD, so it has to be
 * settled before they are set up and stay in place afterwards. The chunk functions turn the
 * level's visuals into an index that tells which chunks a camera span touches.
 */
#include "play/play_scene.h"

#include "base/json.h"
#include "base/log.h"
#include "base/paths.h"
#include "core/atomic_file.h"
#include "core/game.h"
#include "core/garage.h"
#include "core/locale/l.h"
#include "core/services.h"
#include "engine/audio/audio_stream.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/files/res_tree.h"
#include "engine/scene_tree.h"
#include "level/lab_level.h"
#include "level/level_builder.h"
#include "play/input_collector.h"
#include "play/plain_world.h"
#include "play/warmup.h"
#include "render/block_atlas.h"
#include "render/block_layer.h"
#include "render/chunk_view.h"
#include "render/death_fx.h"
#include "render/deco_view.h"
#include "render/fx.h"
#include "render/ground_layer.h"
#include "render/hazard_layer.h"
#include "render/level_theme.h"
#include "render/mask_pass.h"
#include "render/player_view.h"
#include "render/screen_fx.h"
#include "render/world_backdrop.h"
#include "render/world_env.h"
#include "render/world_overlay.h"
#include "sim/route.h"
#include "ui/hud.h"
#include "ui/ui_style.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quenlark::play {
using render::MaskPass;
using sim::LevelData;

namespace {

// The id of the level built in code rather than read from a file. It is also the id that load
// falls back to, and its best percentage is taken as 0 without asking the stored progress.
constexpr const char* LAB = "lab";
constexpr const char* PRACTICE_LOOP = "audio/music/practice_loop.ogg";
constexpr const char* DEFAULT_WORLD = "w1";
/// px across a focus shade: the glow texture is 128 px.
constexpr float SHADE_SCALE = 300.0f / 128.0f;

// The particle count is the one before the player's particle setting scales it, and life is in
// seconds. The table below is indexed by pool number, so its order must match that of the pools.
struct PoolSpec {
    int particles;
    double life;
    double speed;
    Color color;
};
// By Burst kind.
const std::array<PoolSpec, 4> POOL_SPECS{{{6, 0.35, 220, Color(1, 1, 1, 0.7f)},
                                          {8, 0.45, 320, render::LevelTheme::IMPULSE},
                                          {8, 0.45, 320, render::LevelTheme::IMPULSE},
                                          {12, 0.45, 320, render::LevelTheme::PLAYER_GLOW}}};

/// A launch option read as a finite number: absent when not given, and absent with one warning
/// when given as anything else, so a mistyped value cannot reach the scene as NaN or infinity.
std::optional<double> finite_option(const core::LaunchOptions& cli, std::string_view key) {
    if (!cli.has(key)) return std::nullopt;
    const std::string text = cli.get(key);
    double v = 0.0;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and reports where it stopped, so "0.5x" parses as 0.5 yet
    // fails the ptr != end test. "inf" and "nan" parse in full and are caught by isfinite; an
    // empty text gives an error code.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) {
        log_warn("PlayScene: option %.*s is not a finite number; ignored", int(key.size()), key.data());
        return std::nullopt;
    }
    return v;
}

/// A finite number from the meta, or the fallback for anything else.
double finite_or(const Json& obj, std::string_view key, double fallback) {
    const double v = json_double(obj, key, fallback);
    return std::isfinite(v) ? v : fallback;
}

/// A resource file named by the level's data: only inside the resource tree, and only when it exists.
std::optional<std::filesystem::path> level_resource(const std::string& uri) {
    if (uri.empty() || !engine::ResTree::exists(uri)) return std::nullopt;
    return res_path(uri);
}

engine::Vec2 visible_size(const engine::SceneTree* tree) {
    // Without a tree or a viewport the size is 1280 by 720, so callers get a usable, non-zero view
    // to lay out against.
    if (tree && tree->viewport()) return tree->viewport()->visible_rect().size;
    return {1280, 720};
}

/// Text from outside made safe for one log line: printable ASCII, at most 64 characters.
std::string printable(std::string_view text) {
    std::string out;
    // Works byte by byte: a line break or control character cannot split the log line, and a UTF-8
    // character of three bytes becomes three question marks. A text of 70 bytes gives 64
    // characters and then the dots.
    for (char c : text.substr(0, 64)) out += c >= 0x20 && c < 0x7F ? c : '?';
    if (text.size() > 64) out += "...";
    return out;
}

/// A burst fired once and run to its end before it is shown, so that its particle and instance
/// buffers are sized at the start and no later burst allocates.
std::unique_ptr<engine::CpuParticles> primed(std::unique_ptr<engine::CpuParticles> burst) {
    // The two steps add up to more than one lifetime: a life of 0.35 s gets about 0.017 s and then
    // 0.45 s, so the burst has run out by the time it is handed back.
    burst->restart();
    burst->advance(1.0 / 60.0);  // every particle born: the buffers at full size
    burst->advance(double(burst->lifetime) + 0.1);
    return burst;
}

/// A node whose drawing is a function of its owner's, redrawn when the owner asks.
class Painter : public engine::CanvasItem {
public:
    // The functions passed in this file capture the scene by raw pointer, so a painter must not
    // outlive the scene that made it. Being the scene's descendant in the tree ensures that.
    Painter(const char* name, std::function<void(engine::Canvas&)> paint)
        : CanvasItem(name), paint_(std::move(paint)) {}

protected:
    void draw(engine::Canvas& canvas) override { paint_(canvas); }

private:
    std::function<void(engine::Canvas&)> paint_;
};

// Puts the node in the mask pass's hide group and leaves its visible flag alone, so it still draws
// in the normal picture. It returns the same pointer, so it can wrap an add_child call.
template <class T>
T* hidden(T* node) {
    node->add_to_group(MaskPass::GROUP_HIDE);
    return node;
}

}  // namespace

void PlayScene::register_scene(core::Game& game) {
    // A factory rather than an instance: every call gives a fresh scene, which enter_tree relies
    // on because it builds its tree just once per object.
    game.register_scene(PATH, [] { return std::make_unique<PlayScene>(); });
}

PlayScene::PlayScene() : Node("PlayScene") {
    // The services are looked up when the hook is called, not here, so constructing a scene does
    // not need them. The hooks that capture this are valid only as long as the scene.
    play_sound = [](std::string_view name) { core::Services::get().sfx.play(name); };
    show_interstitial = [this](std::string_view reason, std::function<void()> done) {
        return core::Services::get().ads.show_interstitial(reason, this, std::move(done));
    };
    tick_of_ = [this](int64_t stamp) { return tick_of_us(stamp); };
}

PlayScene::~PlayScene() = default;

// ---- entering the tree --------------------------------------------------------------------------

void PlayScene::enter_tree() {
    if (world_) return;  // the tree is built once per scene
    core::Services& s = core::Services::get();
    core::Game& game = s.game;
    // Applied before anything is built, because start_prewarm reads the current profile to decide
    // whether lights are needed.
    render_profile_ = render::RenderProfile::apply(tree() ? tree()->viewport() : nullptr);

    // The id set on the game wins over the launch option, and the lab is used when both are empty.
    // The id is still unchecked here; load tests it before it becomes part of a file name.
    level_id_ = !game.level_id.empty() ? game.level_id : game.cli.get("level");
    if (level_id_.empty()) level_id_ = LAB;
    practice_ = game.practice || game.cli.has("practice");
    bot_run_ = game.cli.has("autoplay") || s.perf.bench;
    // Either a bot run or a level named at launch turns on the PLAY_START log line. For these
    // options only presence counts; a value such as "0" after autoplay would still switch it on.
    announce_ = bot_run_ || game.cli.has("level");
    stall_at_ = finite_option(game.cli, "stall_at");

    build_tree();
    // The collector must exist before load, which writes the hold rule into it, and the HUD it is
    // handed to comes from build_tree above.
    inp_ = add_child(std::make_unique<InputCollector>());
    hud_->set_input(inp_);
    load();
    game.release_prefetch();
    game.app_paused.connect(this, [this] { on_app_paused(); });
    game.back_pressed.connect(this, [this] { back(); });
    start_attempt();
    if (s.perf.bench) s.perf.bench_level_started(level_id_);
    set_process(true);
    set_process_unhandled_input(true);
}

void PlayScene::exit_tree() {
    // At shutdown the services may be gone before the scene leaves the tree, hence the test before
    // touching the performance counters.
    if (core::Services::exists()) core::Services::get().perf.ticks_frame = 0;
}

// Order matters here: siblings added later are drawn over earlier ones, and load inserts further
// nodes relative to the blocks and the floor made here. Swapping two add_child calls changes what
// covers what.
void PlayScene::build_tree() {
    env_node_ = add_child(render::WorldEnv::make());

    bg_layer_ = hidden(add_child(std::make_unique<engine::CanvasLayer>(-100, "background")));
    bg_rect_ = bg_layer_->add_child(std::make_unique<engine::MaterialRect>());
    bg_rect_->set_name("bg");
    bg_rect_->material = engine::Material::load("shaders/bg");
    bg_rect_->set_size(visible_size(tree()));

    theme_bg_layer_ = add_child(std::make_unique<engine::CanvasLayer>(-90, "theme_background"));
    deco_view_ = theme_bg_layer_->add_child(std::make_unique<render::DecoView>());
    deco_view_->material = MaskPass::flat(MaskPass::DECO);
    speed_lines_ = hidden(theme_bg_layer_->add_child(
        std::make_unique<Painter>("speed_lines", [this](engine::Canvas& c) { draw_speed_lines(c); })));

    world_ = add_child(std::make_unique<engine::CanvasItem>("world"));
    ground_view_ = world_->add_child(std::make_unique<render::GroundView>());
    ground_view_->material = MaskPass::flat(MaskPass::SOLID);
    ground_view_->visible = false;
    for (render::ChunkView*& v : chunk_views_) {
        v = world_->add_child(std::make_unique<render::ChunkView>());
        v->deco_layer->material = MaskPass::flat(MaskPass::DECO);
        v->solid_layer->material = MaskPass::flat(MaskPass::SOLID);
        v->hazard_layer->material = MaskPass::flat(MaskPass::HAZARD);
        hidden(v->solid_glow);
        hidden(v->hazard_glow);
    }
    plain_ = world_->add_child(std::make_unique<PlainWorld>(*this));
    blocks_ = world_->add_child(std::make_unique<render::BlockLayer>());
    hazards_ = world_->add_child(std::make_unique<render::HazardLayer>());
    dyn_ = world_->add_child(std::make_unique<render::InteractiveLayer>());

    auto player = std::make_unique<render::PlayerView>();
    auto twin = std::make_unique<render::PlayerView>();
    core::Services& s = core::Services::get();
    for (render::PlayerView* v : {player.get(), twin.get()}) {
        v->skin = s.progress.skin();
        v->wear_garage();
    }
    player->set_name("player");
    twin->set_name("twin_view");
    twin->visible = false;
    // take_trail has to come before the view is moved into the tree, since the local pointer is
    // empty after that. The trail becomes a sibling added ahead of its view, so the player is
    // drawn over it.
    hidden(world_->add_child(player->take_trail()))->set_name("player_trail");
    player_ = world_->add_child(std::move(player));
    hidden(world_->add_child(twin->take_trail()))->set_name("twin_trail");
    twin_view_ = world_->add_child(std::move(twin));

    overlay_ = hidden(world_->add_child(std::make_unique<render::WorldOverlay>()));
    overlay_->set_font(ui::UiStyle::font("tektur", 800));
    fx_root_ = hidden(world_->add_child(std::make_unique<engine::CanvasItem>("fx_root")));
    floor_layer_ = world_->add_child(std::make_unique<render::GroundLayer>());
    hitboxes_ = hidden(
        world_->add_child(std::make_unique<Painter>("hitboxes", [this](engine::Canvas& c) { draw_hitboxes(c); })));

    screen_fx_ = add_child(std::make_unique<render::ScreenFx>());
    overlay_layer_ = hidden(add_child(std::make_unique<engine::CanvasLayer>(50, "dim_layer")));
    dim_ = overlay_layer_->add_child(std::make_unique<engine::MaterialRect>());
    dim_->set_name("dim");
    dim_->set_color(Color(0, 0, 0, 0));
    dim_->set_size(visible_size(tree()));
    hud_ = hidden(add_child(std::make_unique<ui::Hud>()));
    connect_requests();
    make_pools_and_effects();
}

void PlayScene::make_pools_and_effects() {
    core::Services& s = core::Services::get();
    const engine::Viewport* vp = tree() ? tree()->viewport() : nullptr;
    const double mul = s.settings.particle_mul();
    for (size_t k = 0; k < pools_.size(); ++k) {
        // The pool number indexes the table directly, so pools_ must not have more rows than the
        // table's four.
        const PoolSpec& spec = POOL_SPECS[k];
        // The product is cut to a whole number and held at two or more. With a multiplier of 0.25,
        // 6 particles give 1.5, cut to 1 and raised to 2, while 12 give 3.
        const int n = std::max(2, int(spec.particles * mul));
        for (engine::CpuParticles*& e : pools_[k]) {
            e = fx_root_->add_child(primed(render::RenderProfile::burst(vp, n, spec.life, spec.speed, spec.color)));
        }
    }
    const core::DeathStyle style = core::Garage::death_style(s.progress.selected_item("death_fx"));
    death_fx_ = fx_root_->add_child(std::make_unique<render::DeathFx>(style, vp));
    win_burst_ =
        fx_root_->add_child(primed(render::RenderProfile::burst(vp, 28, 0.7, 380, render::LevelTheme::PLAYER_GLOW)));
    win_burst_->set_name("win_burst");
}

// ---- loading ------------------------------------------------------------------------------------

void PlayScene::load() {
    core::Services& s = core::Services::get();
    const core::Settings& settings = s.settings;

    // 1. The level, or the lab in its place under the id "lab".
    bool loaded = false;
    if (level_id_ != LAB) {
        if (!is_plain_id(level_id_)) {
            // Only a plain id becomes a file name; anything else could name a path outside the levels.
            log_warn("PlayScene: %s is not a level id; playing lab", printable(level_id_).c_str());
        } else if (const std::optional<std::filesystem::path> file = res_path("levels/build/" + level_id_ + ".json")) {
            // A file that does not parse leaves loaded false and level_ untouched, so it takes the
            // same way out as a refused id or a missing file.
            Result<LevelData> lv = LevelData::load_json(*file);
            if (lv.ok) {
                level_ = std::move(lv.value);
                loaded = true;
            }
        }
    }
    if (!loaded) {
        // The id changes together with the level, so the title, the default theme, the learned
        // hints and the best percentage all follow the level that is really played.
        level_ = level::LabLevel::build();
        level_id_ = LAB;
    }
    // A reference into level_, not a copy: replacing level_ or its meta below this point would
    // leave it pointing at changed data.
    const Json& meta = level_.meta;

    load_song(meta);  // 2, 3
    // 4. Theme phases.
    const std::string theme = json_string(meta, "theme", level_id_);
    phases_ = render::LevelTheme::phases_of(theme);
    deco_view_->setup(theme);
    load_envelope(meta);  // 5
    // 6, 7. Phase marks, and the theme's channels for a level without triggers of its own.
    const Json* marks = json_array(meta, "phases");
    // Without marks the whole level is one phase: phase 0 from time 0. The marks are settled
    // before the next line because channels_from_phases takes them.
    phase_marks_ = marks ? *marks : Json::array({Json::array({0.0, 0})});
    if (level_.triggers.count() == 0) level_.channels_from_phases(phases_, phase_marks_);
    mark_times_.clear();
    for (const Json& mark : phase_marks_) {
        // A mark that is no [time, phase] pair marks no time; the drop check counts only real ones.
        const double t = mark.is_array() && !mark.empty() ? as_double(mark[0], NAN) : NAN;
        if (std::isfinite(t)) mark_times_.push_back(t);
    }

    // 8. The simulation and the collector's hold rule.
    sim_.setup(&level_);
    // The clamp works on 64 bits before the narrowing cast, so a huge stored value ends at 6
    // instead of wrapping. Practice turns assist on whatever the setting says.
    sim_.tap_buffer = int32_t(std::clamp<int64_t>(settings.get_int("tap_buffer_ticks"), 0, 6));
    sim_.set_assist(practice_ || settings.get_bool("assist"));
    inp_->hold_through_restart = settings.get_bool("hold_restart");

    // 9. The practice loop.
    if (practice_) {
        if (const std::optional<std::filesystem::path> file = level_resource(PRACTICE_LOOP)) {
            auto loop = engine::AudioStream::load(*file);
            if (loop.ok) {
                practice_loop_ = std::move(loop.value);
            } else {
                log_warn("PlayScene: cannot load %s (%s)", PRACTICE_LOOP, loop.error.c_str());
            }
        }
    }
    // 10. A bot run of a level with a route drives the simulation by it.
    if (bot_run_) {
        // Without a route in the meta bot_ stays empty, and start_attempt tests for that before
        // resetting it.
        if (const Json* route = json_get(meta, "route")) bot_.emplace(sim::route_from_json(*route));
    }
    // 11, 12.
    ground_view_->level = &level_;
    floor_layer_->setup(level_);
    dyn_->setup(&level_);
    // Comes after dyn_ and the simulation are set up: it prewarms the interactive layer and places
    // a light at the simulation's position.
    start_prewarm();

    // 13. The backdrop.
    const std::string world_id = json_string(meta, "world", DEFAULT_WORLD);
    const std::string world_dir = core::Game::world_dir(world_id);
    const int quality = int(std::clamp<int64_t>(settings.get_int("quality"), 0, 3));
    backdrop_ = add_child(std::make_unique<render::WorldBackdrop>());
    backdrop_->setup(world_dir, quality);

    // 14. Decoration layers: the back ones behind the blocks, the front ones before the floor.
    if (deco_.build(level_, world_dir, quality)) {
        // Each layer goes directly before the same anchor, so the listed order is kept: A and then
        // B end up as A, B, blocks, with A furthest back. A name that yields no node is skipped.
        for (std::string_view name : render::DecoLayers::BACK) {
            if (auto node = deco_.take(name)) world_->add_child_before(below_blocks(), std::move(node));
        }
        for (std::string_view name : render::DecoLayers::FRONT) {
            if (auto node = deco_.take(name)) world_->add_child_before(floor_layer_, std::move(node));
        }
    }
    load_lens();                          // 15
    decoy_group_ = level_.decoy_group();  // 16

    // 17. Focus shades.
    if (settings.get_bool("calm_bg")) {
        // Made after the decoration and the lens and inserted before the same anchor, so the
        // shades lie over both but still under the blocks. The scale of 300 / 128, about 2.34,
        // stretches the glow texture to 300 px.
        for (engine::Sprite*& shade : focus_shades_) {
            auto sprite = std::make_unique<engine::Sprite>();
            sprite->set_name("focus_shade");
            sprite->set_texture(render::Fx::glow());
            sprite->scale = {SHADE_SCALE, SHADE_SCALE};
            sprite->modulate = Color(0, 0, 0, 0.5f);
            sprite->visible = false;
            shade = hidden(world_->add_child_before(below_blocks(), std::move(sprite)));
        }
    }
    // 18.
    bg_layer_->visible = false;
    theme_bg_layer_->visible = false;

    // 19. Blocks from the atlas; the chunk views draw plainly what the atlas layers cannot.
    atlas_ = render::BlockAtlas::load_from(world_dir + "/blocks.atlas.json");
    blocks_->build(level_, atlas_.get());
    hazards_->build(level_);
    // Spikes fall back to the chunk views whenever the hazard layer placed none of them, also when
    // its saws still draw, and for small spikes as for normal ones.
    const bool has_spikes = std::any_of(level_.vis_type.begin(), level_.vis_type.end(), [](int32_t t) {
        return t == int32_t(level::VT::SPIKE) || t == int32_t(level::VT::SPIKE_SMALL);
    });
    for (render::ChunkView* v : chunk_views_) {
        // The blocks and the spikes are decided separately. With an atlas but no spike placed by
        // the hazard layer, the chunk views draw the spikes alone; without an atlas they draw the
        // solids too.
        v->draw_solids = atlas_ == nullptr;
        v->draw_hazards = hazards_->spike_count() == 0 && has_spikes;
    }
    // 20.
    vis_chunk_start_ = chunk_starts(level_);
    // Needs the starts from the line above: the rows between two neighbouring starts are the ones
    // whose right edges are measured.
    chunk_end_ = chunk_ends(level_, vis_chunk_start_);
    // 21, 22, 23.
    load_hints(meta);
    best_pct_ = level_id_ == LAB ? 0.0 : s.progress.level(level_id_).best_pct;
    hud_->setup(&level_, practice_);
}

void PlayScene::load_song(const Json& meta) {
    const Json* music = json_object(meta, "music");
    // Stands in for a missing music or beat object, so the reads below simply give their defaults.
    // Both m and b may refer to it, so it must live as long as they do.
    const Json empty = Json::object();
    const Json& m = music ? *music : empty;
    const std::string uri = json_string(m, "stream", "");
    if (const std::optional<std::filesystem::path> file = level_resource(uri)) {
        auto song = engine::AudioStream::load(*file);
        if (song.ok) {
            stream_ = std::move(song.value);
        } else {
            log_warn("PlayScene: cannot load song %s (%s)", uri.c_str(), song.error.c_str());
        }
    } else if (!uri.empty()) {
        // The level still plays, in silence, on the song clock alone.
        log_warn("PlayScene: no song %s", uri.c_str());
    }
    music_start_ = finite_or(m, "start", 0.0);

    const Json* beat = json_object(meta, "beat");
    const Json& b = beat ? *beat : empty;
    double bpm = json_double(b, "bpm", 120.0);
    // A tempo that is not a finite positive number would give no beat length at all.
    if (!std::isfinite(bpm) || bpm <= 0.0) bpm = 120.0;
    // Seconds per beat: 150 beats per minute give 0.4 s. The check above keeps the divisor
    // positive.
    beat_sec_ = 60.0 / bpm;
    beat_offset_ = finite_or(b, "offset", 0.0);
    // The lens takes the song time modulo the bar: a bar of no length, or of less than a beat, has
    // no first beat to swell on.
    const double bar = json_double(b, "bar_beats", 4.0);
    bar_beats_ = std::isfinite(bar) && bar >= 1.0 ? bar : 4.0;
}

void PlayScene::load_hints(const Json& meta) {
    hint_list_.clear();
    const Json* hints = json_array(meta, "hints");
    int dropped = 0;
    if (hints) {
        for (const Json& h : *hints) {
            const Json* tick = h.is_object() ? json_get(h, "tick") : nullptr;
            const Json* x = h.is_object() ? json_get(h, "x") : nullptr;
            const Json* y = h.is_object() ? json_get(h, "y") : nullptr;
            // Only a JSON number counts, so a text such as "12" is refused along with null
            // pointers and values that are not finite.
            const auto real = [](const Json* v) { return v && v->is_number() && std::isfinite(as_double(*v, NAN)); };
            if (!real(tick) || !real(x) || !real(y)) {
                ++dropped;
                continue;
            }
            LevelHint hint;
            hint.tick = saturate_i64(as_double(*tick, 0.0));
            hint.x = as_double(*x, 0.0);
            hint.y = as_double(*y, 0.0);
            hint.kind = json_string(h, "kind", "tap");
            // The speed indexes the run, jump and gravity tables.
            const double spd = json_double(h, "spd", 1.0);
            // The clamp comes before the cast, so a huge number cannot overflow the int. The cast
            // drops the fraction: 0.9 becomes 0, -3 is clamped to 0, and a value that is not
            // finite becomes 1.
            hint.spd = std::isfinite(spd) ? int(std::clamp(spd, 0.0, double(sim::Tune::SPEED_COUNT - 1))) : 1;
            hint_list_.push_back(std::move(hint));
        }
    }
    if (dropped > 0) {
        log_warn("PlayScene: %d hints of %s dropped (not an object, or no numeric tick, x or y)", dropped,
                 level_id_.c_str());
    }
    // Three lists run parallel to hint_list_ and are sized after filtering, so one index serves
    // all four. A level without a progress record leaves every hint unlearned.
    hint_pass_.assign(hint_list_.size(), 0);
    hint_counted_.assign(hint_list_.size(), 0);
    hint_learned_.assign(hint_list_.size(), 0);
    const core::LevelRecord* rec = core::Services::get().progress.find_level(level_id_);
    if (!rec) return;
    for (size_t i = 0; i < hint_list_.size(); ++i) {
        // The key is the position in the kept list, written as text. If the second of three hints
        // was dropped, the third is looked up under "1".
        const Json* learned = json_get(rec->hints_learned, std::to_string(i));
        hint_learned_[i] = learned && as_bool(*learned, false);
    }
}

void PlayScene::load_envelope(const Json& meta) {
    const Json* music = json_object(meta, "music");
    if (!music) return;
    const std::string uri = json_string(*music, "env", "");
    const std::optional<std::filesystem::path> file = level_resource(uri);
    // Every early return in this method leaves the envelope without values; the level loads all
    // the same.
    if (!file) return;
    const Result<std::string> text = read_document(*file);  // within the JSON size limit
    if (!text.ok) return;
    const std::optional<Json> doc = core::AtomicFile::parse(text.value);
    if (!doc || !doc->is_object()) return;
    const double hz = json_double(*doc, "hz", 60.0);
    env_hz_ = std::isfinite(hz) && hz > 0.0 ? hz : 60.0;
    if (const Json* values = json_array(*doc, "values")) {
        env_values_.reserve(values->size());
        for (const Json& v : *values) {
            const double d = as_double(v, 0.0);
            // A bad value becomes 0 instead of being skipped, so the values after it keep their
            // index.
            env_values_.push_back(std::isfinite(d) ? d : 0.0);
        }
    }
}

void PlayScene::load_lens() {
    const core::Game& game = core::Services::get().game;
    const std::optional<double> lens = finite_option(game.cli, "lens");
    // A negative number means no forced lens, the same as no option: -0.5 stays -0.5 and counts as
    // off, while 3 is cut to 1. Then only a level with lens triggers gets the node.
    debug_lens_ = lens ? std::clamp(*lens, -1.0, 1.0) : -1.0;
    if (debug_lens_ < 0.0 && !level_.triggers.has_lens()) return;
    auto lens_node = std::make_unique<render::BlackHoleLens>();
    lens_node->setup(json_string(level_.meta, "world", DEFAULT_WORLD));
    lens_node->floor_reflect = floor_layer_->reflect;
    // The floor copy must be taken out while the lens is still held here, since the next line
    // moves it into the tree. The copy goes directly before the floor, after the front decoration
    // inserted earlier.
    std::unique_ptr<engine::ScreenCopy> copy = lens_node->take_floor_copy();
    lens_ = world_->add_child_before(below_blocks(), std::move(lens_node));
    if (copy) world_->add_child_before(floor_layer_, std::move(copy));
}

engine::Vec2 PlayScene::view_size() const { return visible_size(tree()); }

engine::Node* PlayScene::below_blocks() const {
    // The plain drawing stands in for the blocks, so what goes below the blocks goes below it too.
    return plain_ ? static_cast<engine::Node*>(plain_) : blocks_;
}

// ---- the chunk index ----------------------------------------------------------------------------

std::vector<int32_t> PlayScene::chunk_starts(const LevelData& level) {
    // The positions must be in ascending order, because the rows of a chunk are found by binary
    // search and treated as one unbroken run.
    const std::vector<double>& xs = level.vis_x;
    // The last chunk that can hold a visual bounds the index, so a far or broken finish cannot ask
    // for a huge table; chunks past the last visual own no rows anyway.
    const double n_part = std::isfinite(level.finish_x) ? std::ceil((level.finish_x + 4096.0) / CHUNK) + 1.0
                                                        : std::numeric_limits<double>::infinity();
    const double last_x = xs.empty() ? -1.0 : *std::max_element(xs.begin(), xs.end());
    const double n_vis = last_x >= 0.0 && std::isfinite(last_x) ? std::floor(last_x / CHUNK) + 1.0 : 0.0;
    const int64_t n = std::max<int64_t>(0, saturate_i64(std::min(n_part, n_vis)));
    // One entry more than there are chunks, so chunk c owns the rows from starts[c] up to but not
    // including starts[c + 1]. Visuals at 0.2, 0.9 and 2.5 chunks, with the finish beyond them,
    // give 0, 2, 2, 3: chunk 1 is empty. No visuals give the single entry 0.
    std::vector<int32_t> starts(size_t(n) + 1);
    for (int64_t c = 0; c <= n; ++c) {
        const double from = double(c) * CHUNK;
        starts[size_t(c)] = int32_t(std::lower_bound(xs.begin(), xs.end(), from) - xs.begin());
    }
    return starts;
}

std::vector<double> PlayScene::chunk_ends(const LevelData& level, std::span<const int32_t> starts) {
    std::vector<double> ends;
    if (starts.size() < 2) return ends;
    ends.resize(starts.size() - 1);
    // The shorter of the two lists sets the limit, so a visual without a width is not read past
    // the end.
    const int32_t rows = int32_t(std::min(level.vis_x.size(), level.vis_w.size()));
    for (size_t c = 0; c < ends.size(); ++c) {
        // The end starts at the chunk's own right border and can only grow. A visual that begins
        // at 1.5 chunks and is 2 chunks wide moves the end of chunk 1 from 2 to 3.5 chunks.
        double end = double(c + 1) * CHUNK;
        for (int32_t i = std::max(starts[c], 0); i < std::min(starts[c + 1], rows); ++i) {
            end = std::max(end, level.vis_x[size_t(i)] + level.vis_w[size_t(i)]);
        }
        ends[c] = end;
    }
    return ends;
}

void PlayScene::needed_chunks(double left, double right, std::span<const double> ends, std::vector<int>& out) {
    // The caller's list is emptied first, so unusable input gives no chunks rather than the
    // previous answer.
    out.clear();
    if (ends.empty() || !std::isfinite(left) || !std::isfinite(right)) return;
    const int64_t last = int64_t(ends.size()) - 1;
    const int64_t c0 = saturate_i64(std::floor((left - 256.0) / CHUNK));
    const int64_t c1 = std::min(saturate_i64(std::floor((right + 512.0) / CHUNK)), last);
    // The view is widened by 256 px on the left and 512 px on the right. Up to eight chunks before
    // the first one are also tested, and one is taken only if its visuals reach into the widened
    // view. With c0 = 10, chunks 2 to 9 are tested. The result is in ascending order.
    for (int64_t c = std::max<int64_t>(c0 - 8, 0); c <= c1; ++c) {
        if (c >= c0 || ends[size_t(c)] >= left - 256.0) out.push_back(int(c));
    }
}

// ---- prewarm ------------------------------------------------------------------------------------

void PlayScene::start_prewarm() {
    const bool lit = render::RenderProfile::current().lights > 0;
    auto layer = std::make_unique<engine::CanvasLayer>(-128, "prewarm");
    if (lit && !Warmup::lit_done) {
        auto w = std::make_unique<Warmup>();
        w->lit = true;
        layer->add_child(std::move(w));
    }
    auto holder = std::make_unique<engine::CanvasItem>("prewarm_holder");
    holder->position = {100, 100};
    // The raw pointer stays good after the layer is moved into the tree, because the move passes
    // on ownership and not the node itself.
    engine::CanvasItem* h = layer->add_child(std::move(holder));
    prewarm_layer_ = add_child(std::move(layer));
    prewarm_slots_ = dyn_->prewarm(h, lit);
    if (lit) {
        auto light = std::make_unique<engine::PointLight>();
        light->set_name("probe_light");
        light->light_texture = render::Fx::glow();
        // At 60 times a 128 px texture the light spans 7680 px, wide enough to reach well past the
        // view, while its energy of 0.01 keeps it hardly visible.
        light->texture_scale = 60.0f;
        light->energy = 0.01f;
        // The simulation's y axis points up and the canvas's points down, hence the minus sign;
        // route_screen_points flips it in the same way.
        light->position = {float(sim_.x), float(-sim_.y)};
        probe_light_ = hidden(world_->add_child(std::move(light)));
    }
    // The layer is captured weakly because the callback runs some frames later. Parking comes
    // before the freeing, since the slots were prewarmed under the holder inside the layer being
    // freed.
    engine::Weak<render::InteractiveLayer> layer_alive = dyn_;
    tree()->after_frames(this, PREWARM_FRAMES, [this, layer_alive] {
        // The scene may be on its way out within these frames; its layer may be gone already.
        if (render::InteractiveLayer* l = layer_alive.get()) l->park(prewarm_slots_);
        prewarm_slots_.clear();
        if (engine::PointLight* light = probe_light_.get()) light->queue_free();
        if (engine::CanvasLayer* l = prewarm_layer_.get()) l->queue_free();
    });
}

// ---- attempts -----------------------------------------------------------------------------------

void PlayScene::start_attempt() {
    core::Services& s = core::Services::get();
    ++attempt_;
    // The reset comes before the camera reset and take_start_counts, which both read the
    // simulation; done later, they would start from the previous attempt's state.
    sim_.reset();
    if (bot_) bot_->reset();
    const engine::Vec2 view = visible_size(tree());
    // The size is read again on each attempt, so a changed window takes effect here, and it is set
    // before the camera is reset.
    cam_.view_w = view.x;
    cam_.view_h = view.y;
    cam_.reset(sim_);
    inp_->restart_hold();
    player_->clear_trail();
    twin_view_->clear_trail();
    dyn_->used_vis.clear();
    hud_->set_attempt(attempt_);
    const bool first = attempt_ == 1;
    overlay_->start_attempt(attempt_, first, first ? core::L::level_title(level_id_) : std::string());
    state_ = S::READY;
    t_state_ = 0.0;
    if (announce_) log_info("PLAY_START %s", level_id_.c_str());
    take_start_counts();
    last_cp_tick_ = NO_CP_TICK;
    ground_count_ = 0;
    if (practice_) {
        practice_time_ = -0.5;
        // Checkpoints are held both here and in the overlay, so the two lists are cleared
        // together.
        cps_.clear();
        overlay_->checkpoints.clear();
        if (practice_loop_) {
            s.music.play_loop(practice_loop_);
        } else {
            s.music.stop();  // without its loop practice plays in silence, not to the menu's music
        }
    } else {
        s.music.play_level(stream_, 0.0);
    }
    if (first) render_pass(0.0);
}

void PlayScene::take_start_counts() {
    start_jumps_ = sim_.jumps;
    start_tick_ = sim_.tick;
    start_flips_ = sim_.flips;
}

// ---- what other parts ask -----------------------------------------------------------------------

std::vector<std::array<double, 2>> PlayScene::route_screen_points(int step_ticks) const {
    std::vector<std::array<double, 2>> out;
    const Json* route_doc = json_get(level_.meta, "route");
    if (!route_doc || !world_) return out;
    // A step of zero or less becomes 1, since the step is used as a divisor in the loop.
    const int64_t step = std::max(1, step_ticks);
    const engine::Transform2D xf = world_->global_transform();
    const double left = -double(world_->position.x);
    const double view_w = cam_.view_w;
    // The world node moves left as the view advances, so its negated position is the left edge of
    // the view. At position -1000 with a view of 1280, points are kept after 936 and the replay
    // stops at 2920.
    const double from = left - 64.0, to = left + 1.5 * view_w;
    const auto round_tenth = [](double v) { return std::round(v * 10.0) / 10.0; };
    // The route is replayed from the start on a simulation of its own, which leaves the running
    // attempt untouched.
    sim::Sim replay(&level_);
    sim::Robot robot(sim::route_from_json(*route_doc));
    // The validator's tick limit: a route that neither ends nor leaves the view stops there.
    while (replay.tick < MAX_ROUTE_TICKS) {
        robot.step(replay);
        if (replay.dead || replay.finished || replay.x >= to) break;
        // Ticks off the step or left of the range are still simulated, as later positions depend
        // on them; they are just not recorded.
        if (replay.tick % step != 0 || replay.x <= from) continue;
        const engine::Vec2 p = xf.xform(engine::Vec2{float(replay.x), float(-replay.y)});
        out.push_back({round_tenth(p.x), round_tenth(p.y)});
    }
    return out;
}

}  // namespace quenlark::play
