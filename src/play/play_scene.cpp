#include "play/play_scene.h"

#include "base/log.h"
#include "base/paths.h"
#include "core/game.h"
#include "core/music.h"
#include "core/services.h"
#include "engine/audio/audio_stream.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/nodes.h"
#include "engine/canvas/viewport.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "level/lab_level.h"
#include "level/level_builder.h"
#include "render/mask_pass.h"
#include "sim/route.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenlark::play {
using engine::Vec2;
using render::MaskPass;
using sim::LevelData;

namespace {

constexpr const char* LAB = "lab";
/// px beyond the view's edges that objects are still drawn, so nothing pops in at the edge.
constexpr double DRAW_MARGIN = 256.0;
/// Ticks a route replay runs at most, as the validator's.
constexpr int64_t ROUTE_MAX_TICKS = sim::Robot::MAX_TICKS;

struct Palette {
    Color floor, floor_line, solid, solid_line, hazard, impulse, portal, collect, player;
};
constexpr Palette PLAIN{Color(0.086f, 0.125f, 0.29f, 1), Color(0.3f, 0.79f, 0.94f, 1), Color(0.106f, 0.165f, 0.42f, 1),
                        Color(0.3f, 0.79f, 0.94f, 1),    Color(1.0f, 0.3f, 0.43f, 1),   Color(1.0f, 0.82f, 0.4f, 1),
                        Color(0.78f, 0.49f, 1.0f, 1),    Color(1.0f, 0.88f, 0.4f, 1),   Color(0.49f, 1.0f, 0.8f, 1)};
constexpr Palette MASK{MaskPass::SOLID,   MaskPass::SOLID,   MaskPass::SOLID,  MaskPass::SOLID,  MaskPass::HAZARD,
                       MaskPass::IMPULSE, MaskPass::PORTAL, MaskPass::COLLECT, MaskPass::PLAYER};
constexpr Color BACKDROP{0.043f, 0.063f, 0.15f, 1};

double round_tenth(double v) { return std::round(v * 10.0) / 10.0; }

Vec2 view_size(const engine::SceneTree* tree) {
    if (tree && tree->viewport()) return tree->viewport()->visible_rect().size;
    return {1280, 720};
}

/// A spike as its visual row draws it (turned about the cell's centre), else as a triangle over its
/// hit box. sx, sy map level space to the screen.
template <class SX, class SY>
void spike(engine::Canvas& c, const LevelData& lv, size_t i, const SX& sx, const SY& sy, const Color& color) {
    const Color col[] = {color};
    const int32_t vis = lv.vis_of[i];
    const auto type = vis >= 0 && size_t(vis) < lv.vis_type.size() ? static_cast<level::VT>(lv.vis_type[size_t(vis)])
                                                                    : level::VT::BLOCK;
    if (type != level::VT::SPIKE && type != level::VT::SPIKE_SMALL) {
        const Vec2 tri[] = {{sx(lv.x0[i]), sy(lv.y0[i])},
                            {sx((lv.x0[i] + lv.x1[i]) * 0.5), sy(lv.y1[i])},
                            {sx(lv.x1[i]), sy(lv.y0[i])}};
        c.draw_polygon(tri, col);
        return;
    }
    const size_t v = size_t(vis);
    const double x = lv.vis_x[v], y = lv.vis_y[v], w = lv.vis_w[v], h = lv.vis_h[v];
    const bool small = type == level::VT::SPIKE_SMALL;
    const double tip = small ? h * 0.45 : h, inset = small ? w * 0.25 : 0.0;
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    const double a = lv.vis_rot[v] * std::numbers::pi / 180.0;  // counter-clockwise in level space
    const double ca = std::cos(a), sa = std::sin(a);
    const auto turned = [&](double px, double py) {
        const double dx = px - cx, dy = py - cy;
        return Vec2{sx(cx + dx * ca - dy * sa), sy(cy + dx * sa + dy * ca)};
    };
    const Vec2 tri[] = {turned(x + inset, y), turned(cx, y + tip), turned(x + w - inset, y)};
    c.draw_polygon(tri, col);
}

/// The level as flat shapes in view: everything is recorded again every frame, which a plain view
/// of a few hundred shapes affords.
class FlatWorld final : public engine::CanvasItem {
public:
    explicit FlatWorld(const PlayScene& scene) : CanvasItem("FlatWorld"), scene_(scene) {
        // It redraws while the tree is paused too, so the class mask of a paused frame shows.
        set_pause_mode(engine::PauseMode::ALWAYS);
        set_process(true);
    }

protected:
    void process(double) override { queue_redraw(); }
    void draw(engine::Canvas& c) override;

private:
    const PlayScene& scene_;
};

void FlatWorld::draw(engine::Canvas& c) {
    const Palette& pal = MaskPass::on() ? MASK : PLAIN;
    const bool outlines = !MaskPass::on();
    const sim::CameraModel& cam = scene_.camera();
    const LevelData& lv = scene_.level();
    const double zoom = cam.zoom > 0 ? cam.zoom : 1.0;
    const float view_h = float(cam.view_h);
    const auto sx = [&](double x) { return float((x - cam.left) * zoom); };
    const auto sy = [&](double y) { return view_h - float((y - cam.bottom) * zoom); };
    const double left = cam.left - DRAW_MARGIN, right = cam.right() + DRAW_MARGIN;

    // The floor, with its gaps.
    const float floor_top = sy(0.0);
    if (floor_top < view_h) {
        double from = left;
        const auto band = [&](double a, double b) {
            if (b <= a) return;
            c.draw_rect({sx(a), floor_top, sx(b) - sx(a), view_h - floor_top}, pal.floor);
            if (outlines) c.draw_rect({sx(a), floor_top, sx(b) - sx(a), 3}, pal.floor_line);
        };
        for (size_t i = 0; i + 1 < lv.gaps.size(); i += 2) {
            const double a = lv.gaps[i], b = lv.gaps[i + 1];
            if (b < left || a > right) continue;
            band(from, std::min(a, right));
            from = std::max(from, b);
        }
        band(from, right);
    }

    // Objects are sorted by x0; none starting past the right edge can show.
    const auto first = std::lower_bound(lv.x0.begin(), lv.x0.end(), left - 4096.0);
    for (size_t i = size_t(first - lv.x0.begin()); i < lv.x0.size() && lv.x0[i] <= right; ++i) {
        if (lv.x1[i] < left) continue;
        const float x = sx(lv.x0[i]), w = sx(lv.x1[i]) - x;
        const float top = sy(lv.y1[i]), h = sy(lv.y0[i]) - top;
        const Vec2 mid{x + w * 0.5f, top + h * 0.5f};
        switch (lv.kind[i]) {
            case LevelData::K::SOLID:
                c.draw_rect({x, top, w, h}, pal.solid);
                if (outlines) c.draw_rect({x, top, w, h}, pal.solid_line, false, 2);
                break;
            case LevelData::K::HAZARD:
                if (lv.sub[i] == LevelData::HZ_SAW) {
                    c.draw_circle(mid, w * 0.5f, pal.hazard);
                } else {
                    spike(c, lv, i, sx, sy, pal.hazard);
                }
                break;
            case LevelData::K::PAD: c.draw_rect({x, top + h * 0.6f, w, h * 0.4f}, pal.impulse); break;
            case LevelData::K::ORB: c.draw_circle(mid, std::min(w, h) * 0.5f, pal.impulse); break;
            case LevelData::K::PORTAL:
                c.draw_rect({x, top, w, h}, pal.portal, !outlines, 4);
                break;
            case LevelData::K::COIN: c.draw_circle(mid, std::min(w, h) * 0.5f, pal.collect); break;
        }
    }
    if (outlines && lv.finish_x > left && lv.finish_x < right)
        c.draw_rect({sx(lv.finish_x), 0, 4, view_h}, Color(1, 1, 1, 0.6f));

    // The figure, and its twin in a dual section.
    for (const sim::Sim* s = &scene_.sim(); s; s = s->twin()) {
        if (s->dead && s == &scene_.sim()) break;
        const float half = float(s->half * zoom);
        const Vec2 centre{sx(s->x), sy(s->y)};
        const float a = -float(s->rot * std::numbers::pi / 180.0);  // counter-clockwise in level space
        const float ca = std::cos(a) * half, sa = std::sin(a) * half;
        const Vec2 quad[] = {{centre.x - ca + sa, centre.y - sa - ca},
                             {centre.x + ca + sa, centre.y + sa - ca},
                             {centre.x + ca - sa, centre.y + sa + ca},
                             {centre.x - ca - sa, centre.y - sa + ca}};
        const Color col[] = {pal.player};
        c.draw_polygon(quad, col);
        if (s->is_twin()) break;
    }
}

}  // namespace

void PlayScene::register_scene(core::Game& game) {
    game.register_scene(PATH, [] { return std::make_unique<PlayScene>(); });
}

PlayScene::PlayScene() : Node("PlayScene") {}

PlayScene::~PlayScene() = default;

void PlayScene::enter_tree() {
    if (world_) return;
    core::Services& s = core::Services::get();
    s.game.release_prefetch();
    load();

    auto* back_layer = add_child(std::make_unique<engine::CanvasLayer>(-100, "Background"));
    backdrop_ = back_layer->add_child(std::make_unique<engine::MaterialRect>());
    backdrop_->set_name("Backdrop");
    backdrop_->add_to_group(MaskPass::GROUP_HIDE);
    backdrop_->set_color(BACKDROP);
    auto* world_layer = add_child(std::make_unique<engine::CanvasLayer>(0, "WorldLayer"));
    world_ = world_layer->add_child(std::make_unique<FlatWorld>(*this));

    autoplay_ = s.game.cli.has("autoplay") || s.perf.bench;
    announce_ = autoplay_ || s.game.cli.has("level");
    start_attempt();
    set_process(true);
    set_process_unhandled_input(true);
}

void PlayScene::exit_tree() {
    set_ticks_frame(0);
    if (core::Services::exists()) core::Services::get().music.stop();
}

void PlayScene::load() {
    core::Game& game = core::Services::get().game;
    std::string id = game.level_id;
    if (id.empty()) id = game.cli.get("level");
    if (id.empty()) id = LAB;
    level_name_ = LAB;
    if (id != LAB) {
        const std::optional<std::filesystem::path> file =
            is_plain_id(id) ? res_path("levels/build/" + id + ".json") : std::nullopt;
        if (!file) {
            log_warn("PlayScene: no level %s; playing lab", id.c_str());
        } else if (Result<LevelData> lv = LevelData::load_json(*file); lv.ok) {
            level_ = std::move(lv.value);
            level_name_ = id;
        }
    }
    if (level_name_ == LAB) level_ = level::LabLevel::build();
    sim_.setup(&level_);
    const Json* route = json_get(level_.meta, "route");
    robot_.set_route(sim::route_from_json(route ? *route : Json()));
    const Json* music = json_object(level_.meta, "music");
    music_start_ = music ? json_double(*music, "start", 0.0) : 0.0;
    if (!std::isfinite(music_start_)) music_start_ = 0.0;
    song_.reset();
    const std::string stream = music ? json_string(*music, "stream", "") : std::string();
    if (!stream.empty()) {
        // A level without its song still plays, on the song clock alone.
        if (const std::optional<std::filesystem::path> file = res_path(stream)) {
            if (auto loaded = engine::AudioStream::load(*file); loaded.ok) song_ = std::move(loaded.value);
        }
        if (!song_) log_warn("PlayScene: no song %s", stream.c_str());
    }
}

void PlayScene::start_attempt() {
    sim_.reset();
    robot_.reset();
    const Vec2 view = view_size(tree());
    camera_.view_w = view.x;
    camera_.view_h = view.y;
    camera_.reset(sim_);
    song_t_ = 0.0;
    state_ = State::PLAYING;
    state_t_ = 0.0;
    pressed_ = false;
    core::Services::get().music.play_level(song_, 0.0);
    ++attempts_;
    if (announce_) log_info("PLAY_START %s", level_name_.c_str());
}

bool PlayScene::is_running() const {
    return state_ == State::PLAYING && sim_.tick > 0 && !sim_.dead && !sim_.finished;
}

void PlayScene::set_ticks_frame(int n) const {
    if (core::Services::exists()) core::Services::get().perf.ticks_frame = n;
}

void PlayScene::process(double dt) {
    set_ticks_frame(0);
    if (backdrop_) {
        const Vec2 view = view_size(tree());
        backdrop_->set_size(view);
    }
    state_t_ += dt;
    switch (state_) {
        case State::PLAYING:
            song_t_ = core::Services::get().music.clock().update(dt);
            step_ticks();
            break;
        case State::DEAD:
            if (state_t_ >= RESTART_S) start_attempt();
            break;
        case State::WON:
            if (core::Services::get().game.cli.has("quit_on_finish") && state_t_ >= QUIT_AFTER_WIN_S)
                core::Services::get().game.quit(0);
            break;
    }
}

void PlayScene::step_ticks() {
    const core::Settings& settings = core::Services::get().settings;
    const double level_t = song_t_ - music_start_ - settings.calib_s();
    const int64_t target = level_t <= 0.0 ? 0 : int64_t(std::floor(level_t * 240.0 + 1e-9));
    int ran = 0;
    while (sim_.tick < target && ran < MAX_TICKS_PER_FRAME && !sim_.dead && !sim_.finished) {
        if (autoplay_) {
            robot_.step(sim_);
        } else {
            sim_.step(held_ || pressed_, pressed_);
            pressed_ = false;
        }
        camera_.step(sim_);
        (void)sim_.take_events();
        if (sim::Sim* twin = sim_.twin()) (void)twin->take_events();
        ++ran;
    }
    set_ticks_frame(ran);
    if (sim_.dead) {
        state_ = State::DEAD;
        state_t_ = 0.0;
    } else if (sim_.finished) {
        state_ = State::WON;
        state_t_ = 0.0;
    }
}

bool PlayScene::unhandled_input(const engine::InputEvent& e) {
    const engine::ActionMap& actions = tree()->actions();
    const bool pointer = e.type == engine::InputType::MOUSE_BUTTON || e.type == engine::InputType::TOUCH;
    if (e.emulated) return false;
    if (actions.is_action_pressed(e, "jump") || (pointer && e.pressed)) {
        pressed_ = true;
        held_ = true;
        return true;
    }
    if (actions.is_action_released(e, "jump") || (pointer && !e.pressed)) {
        held_ = false;
        return true;
    }
    return false;
}

std::vector<std::array<double, 2>> PlayScene::route_screen_points(int step_ticks) const {
    std::vector<std::array<double, 2>> out;
    if (robot_.route().empty()) return out;
    const int step = std::max(1, step_ticks);
    const double zoom = camera_.zoom > 0 ? camera_.zoom : 1.0;
    const double from = camera_.left - 64.0;
    const double to = camera_.left + 1.5 * camera_.view_w / zoom;
    sim::Sim replay(&level_);
    sim::Robot robot(robot_.route());
    while (!replay.dead && !replay.finished && replay.tick < ROUTE_MAX_TICKS) {
        robot.step(replay);
        if (replay.x > to) break;
        if (replay.x < from || replay.tick % step != 0) continue;
        out.push_back({round_tenth((replay.x - camera_.left) * zoom),
                       round_tenth(camera_.view_h - (replay.y - camera_.bottom) * zoom)});
    }
    return out;
}

}  // namespace quenlark::play
