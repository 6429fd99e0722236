// The play scene's render pass, run at the end of every frame: the camera as one transform on the
// world, the backdrop's cover, the visible range and the chunk views, the level's colours and the
// beat, every layer's feed, both figures between their last two ticks, the progress bar, the
// tutorial hints, and the drawers of the practice hit boxes and the speed lines.
#include "core/game.h"
#include "core/progress.h"
#include "core/services.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/nodes.h"
#include "engine/gfx/material.h"
#include "play/plain_world.h"
#include "play/play_scene.h"
#include "render/block_layer.h"
#include "render/chunk_view.h"
#include "render/deco_view.h"
#include "render/fx.h"
#include "render/ground_layer.h"
#include "render/hazard_layer.h"
#include "render/level_theme.h"
#include "render/player_view.h"
#include "render/screen_fx.h"
#include "render/world_backdrop.h"
#include "render/world_overlay.h"
#include "ui/hud.h"

#include <algorithm>
#include <cmath>

namespace quenlark::play {
using engine::Vec2;
using sim::LevelData;
using sim::Tune;

namespace {

constexpr double PI = 3.14159265358979323846;

double tick_time(int64_t tick) { return double(tick) / double(Tune::TICK_HZ); }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

/// a modulo m into 0 .. m (m > 0). Before the song's start a plain fmod goes negative, and a negative
/// phase would make a beat pulse above 1.
double floored_mod(double a, double m) {
    if (!std::isfinite(a) || !(m > 0.0)) return 0.0;
    double r = std::fmod(a, m);
    if (r < 0.0) r += m;
    return r < m ? r : 0.0;
}

Color lightened(const Color& c, float amount) { return c.lerp(Color(1, 1, 1, c.a), amount); }

/// #23263A: the floor's body before the level's background tints it.
constexpr Color FLOOR_BODY{0x23 / 255.0f, 0x26 / 255.0f, 0x3A / 255.0f};

Vec2 point_of(const sim::Sim& s, double a) {
    return {float(lerp(s.prev_x, s.x, a)), float(-lerp(s.prev_y, s.y, a))};
}

/// A figure's mode, gravity, size and turn on screen (radians, clockwise) for its simulation.
void pose(render::PlayerView& v, const sim::Sim& s, double a) {
    v.set_mode(s.mode);
    v.set_gs(s.gs);
    v.set_small(s.mini);
    const double heading = -std::atan2(s.vy, s.vx);
    switch (s.mode) {
        case sim::Mode::SHIP: v.rotation = float(heading * 0.6); break;
        case sim::Mode::WAVE: v.rotation = float(heading); break;
        case sim::Mode::SWING: v.rotation = float(heading * 0.5); break;
        case sim::Mode::UFO: v.rotation = float(heading * 0.2); break;
        default: v.rotation = float(-lerp(s.prev_rot, s.rot, a) * PI / 180.0); break;
    }
}

}  // namespace

double PlayScene::song_time() const {
    if (practice_) return practice_time_ + music_start_;
    const core::Services& s = core::Services::get();
    return s.music.clock().now() - s.settings.calib_s();
}

double PlayScene::envelope_at(double song_t) const {
    if (env_values_.empty()) return 0.0;
    // Clamped while still a real: a huge or non-finite index has no integer.
    double i = std::trunc(song_t * env_hz_);
    if (!(i > 0.0)) i = 0.0;
    i = std::min(i, double(env_values_.size() - 1));
    return env_values_[size_t(i)];
}

Vec2 PlayScene::screen_point(Vec2 world_point) const { return world_->transform().xform(world_point); }

Vec2 PlayScene::player_point(double a) const { return point_of(sim_, a); }

void PlayScene::render_pass(double a) {
    core::Services& svc = core::Services::get();
    const core::Settings& settings = svc.settings;
    const sim::TriggerTrack& track = level_.triggers;
    render_a_ = a;

    // 1. The view, the camera between its last two ticks, the level time of the last tick.
    const Vec2 view = view_size();
    cam_.view_w = view.x;
    cam_.view_h = view.y;
    const double w = view.x, h = view.y;
    const double cam_left = lerp(cam_.prev_left, cam_.left, a);
    const double cam_bottom = lerp(cam_.prev_bottom, cam_.bottom, a);
    const double tau = tick_time(sim_.tick);
    const double song_t = song_time();
    const double phase = floored_mod(song_t - beat_offset_, beat_sec_);
    const bool live = state_ == S::READY || state_ == S::RUNNING;
    const double bp = live ? std::exp(-phase / 0.12) : 0.0;
    const double local = settings.local_mul();
    const double flash = settings.flash_mul();

    // 2. Shake: the death's, decaying by 0.82 per sixtieth of a second, and the level's.
    const double amp = death_shake_ + track.shake(tau) * settings.shake_mul();
    double shake_x = 0.0, shake_y = 0.0;
    if (amp > 0.05) {
        shake_x = shake_rng_.range(-1.0, 1.0) * amp;
        shake_y = shake_rng_.range(-1.0, 1.0) * amp;
    }
    death_shake_ *= std::pow(0.82, frame_len_ * 60.0);

    // 3, 4. The camera base offset and the level's camera.
    const double base_x = -cam_left + shake_x;
    const double base_y = h + cam_bottom + shake_y;
    const sim::TriggerTrack::CameraState camera = track.camera(tau);
    const double z = camera.zoom > 0.0 ? camera.zoom : 1.0;
    const double ox = camera.offset.x, oy = camera.offset.y;
    const double rot = camera.rot * PI / 180.0;

    // 5, 6. Mirror, then the world transform: scaled by (z × mirror, z) and turned about the view's
    // centre, then shifted by the camera offset.
    const double m = sim_.mirror ? -1.0 : 1.0;
    const bool flipped = m != mirror_;
    mirror_ = m;
    const Vec2 centre{float(w / 2), float(h / 2)};
    const engine::Transform2D turn = engine::Transform2D::from_parts({}, float(rot), {float(z * m), float(z)});
    world_->pivot = {};
    world_->scale = {float(z * m), float(z)};
    world_->rotation = float(rot);
    world_->position =
        centre + turn.basis_xform(Vec2{float(base_x), float(base_y)} - centre) + Vec2{float(ox), float(-oy)};
    const engine::Transform2D world_xf = world_->transform();
    if (flipped && state_ == S::RUNNING) {
        screen_fx_->shockwave(world_xf.xform(player_point(a)), 0.7);
        screen_fx_->chroma_hit();
    }

    // 7. The backdrop, mirrored with the world, then grown by `over` so the turned picture still
    // covers the view.
    const double c = std::abs(std::cos(rot)), s = std::abs(std::sin(rot));
    const double over = std::max(c + s * w / h, c + s * h / w);
    if (backdrop_) {
        const Vec2 scale{float(over * m), float(over)};
        const engine::Transform2D cover = engine::Transform2D::from_parts({}, float(rot), scale);
        backdrop_->scale = scale;
        backdrop_->rotation = float(rot);
        backdrop_->offset = centre - cover.basis_xform(centre);
    }

    // 8. The visible range in world x.
    const double half = (w / 2 * c + h / 2 * s) / z;
    const double left = cam_left + w / 2 - half - std::abs(ox) / z;
    const double right = cam_left + w / 2 + half + std::abs(ox) / z;
    view_left_ = left;
    view_right_ = right;

    // 9. Chunk views: release what is no longer needed, then give each new chunk the first free view.
    needed_chunks(left, right, chunk_end_, needed_);
    for (render::ChunkView* v : chunk_views_) {
        if (v->chunk >= 0 && !std::binary_search(needed_.begin(), needed_.end(), v->chunk)) {
            v->chunk = -1;
            v->visible = false;
        }
    }
    for (int chunk : needed_) {
        const bool held = std::any_of(chunk_views_.begin(), chunk_views_.end(),
                                      [chunk](const render::ChunkView* v) { return v->chunk == chunk; });
        if (held) continue;
        const auto free = std::find_if(chunk_views_.begin(), chunk_views_.end(),
                                       [](const render::ChunkView* v) { return v->chunk < 0; });
        if (free == chunk_views_.end()) break;  // more chunks than views: the rest go undrawn
        (*free)->assign(level_, chunk, vis_chunk_start_[size_t(chunk)], vis_chunk_start_[size_t(chunk) + 1]);
    }

    // 10.
    hitboxes_->queue_redraw();

    // 11. The colours at the last tick; a phase drop once the level has run a second.
    const Color bg = track.channel_color(0, tau);
    const Color line = track.channel_color(2, tau);
    const Color deco = track.channel_color(5, tau);
    const int passed = int(std::count_if(mark_times_.begin(), mark_times_.end(), [tau](double t) { return t <= tau; }));
    if (passed > marks_passed_ && state_ == S::RUNNING && tau > 1.0) {
        since_drop_ = 0.0;
        overlay_->start_drop(player_point(a));
        screen_fx_->shockwave(world_xf.xform(player_point(a)), 0.45);
    }
    marks_passed_ = passed;

    // 12, 13. Blocks, hazards, decoys and the chunk views' tints.
    blocks_->update_view(left, right);
    hazards_->update_view(left, right, song_t);
    if (decoy_group_ >= 0) {
        const Color decoy = track.group_pulse(decoy_group_, Color(0, 0, 0, 0), tau);
        blocks_->set_decoy_flash(decoy, song_t);
        hazards_->set_decoy_flash(decoy);
        dyn_->decoy_flash = decoy;
    }
    blocks_->set_colors(line, state_ == S::RUNNING ? std::exp(-phase / 0.12) * local : 0.0);
    for (render::ChunkView* v : chunk_views_) {
        v->solid_layer->modulate = line;
        v->solid_glow->modulate = line;
        v->deco_layer->modulate = deco;
    }

    // 16. The screen's lift: the beat, and a glow that fades over 0.35 s after a drop.
    const double lift = (live ? render::Fx::screen_pulse(phase, flash) : 0.0) +
                        0.03 * std::clamp(1.0 - since_drop_ / 0.35, 0.0, 1.0) * flash;

    // 14. The hidden views, fed all the same.
    deco_view_->modulate = lightened(deco, 0.22f);
    deco_view_->cam_left = left;
    deco_view_->view = view;
    deco_view_->t = song_t;
    deco_view_->env = envelope_at(song_t);
    deco_view_->bar_index = saturate_i64(std::floor((song_t - music_start_) / (4.0 * beat_sec_)));
    deco_view_->beat_pulse = bp * local;
    deco_view_->queue_redraw();
    speed_lines_->queue_redraw();
    const bool corridor = std::isfinite(sim_.ceil_y);
    ground_view_->modulate = line;
    ground_view_->view_left = left;
    ground_view_->view_right = right;
    ground_view_->corridor = corridor;
    ground_view_->floor_y = sim_.floor_y;
    ground_view_->ceil_y = sim_.ceil_y;
    ground_view_->queue_redraw();
    if (engine::Material* mat = bg_rect_->material.get()) {
        mat->set("col_bg", bg);
        mat->set("col_line", line);
        mat->set("view", view);
        mat->set("scroll", float(left * 0.12));
        if (settings.get_bool("anim_bg")) mat->set("time", float(song_t));
        mat->set("pulse", float(lift));
    }

    // 15.
    overlay_->view_left = left;

    // 17. The backdrop, standing on the world's floor line as the backdrop's frame sees it.
    if (backdrop_) {
        const double floor_line = centre.y + (z * (base_y - centre.y) - oy) / over;
        backdrop_->update(left, floor_line, view, bg, bg.lerp(line, 0.22f), song_t, lift);
    }

    // 18.
    screen_fx_->update(frame_len_, song_t, track.screen_fx(tau));

    // 19. The lens, swelling on each bar's first beat.
    if (lens_) {
        const bool forced = debug_lens_ >= 0.0;
        const double strength = forced ? debug_lens_ : track.lens(tau);
        const double breath = forced ? 0.05 : track.lens_breath(tau);
        const double since = floored_mod(song_t - music_start_, bar_beats_ * beat_sec_);
        const double pulse = 1.0 + breath * std::max(0.0, 1.0 - since / beat_sec_);
        lens_->update(strength * settings.fx(), pulse, backdrop_, view);
    }

    // 20, 21. Objects, the figure's beat and the decoration (on the camera's own left).
    dyn_->view_left = left;
    dyn_->view_right = right;
    dyn_->pulse = bp * local;
    dyn_->t = tau;
    player_->beat = bp * local;
    deco_.update(cam_left, tau, bp);

    // 22. The floor.
    floor_layer_->update(left, right, sim_.floor_y, sim_.ceil_y, corridor, line, FLOOR_BODY.lerp(bg, 0.2f), bp,
                         render_profile_.reflection ? 1.0 : 0.0, world_xf, view);

    // 23 to 25.
    feed_figures(a);

    // 26, 27.
    hud_->set_progress(sim_.percent(), best_pct_);
    update_hints(tau);
    plain_->update();
}

void PlayScene::feed_figures(double a) {
    const bool shown = state_ != S::DYING;
    const Vec2 p = player_point(a);
    player_->position = p;
    player_->visible = shown;
    if (engine::Polyline* trail = player_->trail()) trail->visible = shown;
    pose(*player_, sim_, a);
    player_->queue_redraw();
    if (state_ == S::RUNNING) player_->push_trail(p);

    const sim::Sim* twin = sim_.twin();
    twin_view_->visible = twin && shown;
    if (engine::Polyline* trail = twin_view_->trail()) trail->visible = twin_view_->visible;
    if (twin) {
        twin_view_->position = point_of(*twin, a);
        if (twin_view_->primary() != player_->secondary()) {
            // The twin wears the player's colours swapped.
            twin_view_->set_primary(player_->secondary());
            twin_view_->set_secondary(player_->primary());
        }
        pose(*twin_view_, *twin, a);
        twin_view_->beat = player_->beat;
        twin_view_->queue_redraw();
        if (state_ == S::RUNNING) twin_view_->push_trail(twin_view_->position);
    } else if (!twin_view_->trail_points().empty()) {
        twin_view_->clear_trail();
    }

    if (engine::Sprite* shade = focus_shades_[0]) {
        shade->position = p;
        shade->visible = shown;
    }
    if (engine::Sprite* shade = focus_shades_[1]) {
        shade->position = twin_view_->position;
        shade->visible = twin_view_->visible && shown;
    }
}

void PlayScene::update_hints(double tau) {
    core::Services& svc = core::Services::get();
    std::vector<render::OverlayHint>& out = overlay_->hints;
    if (hint_list_.empty() || !svc.settings.get_bool("hints") || svc.game.cli.has("nohud")) {
        out.clear();
        return;
    }
    const bool may_show = attempt_ < HINT_ATTEMPTS || practice_;
    size_t shown = 0;
    for (size_t i = 0; i < hint_list_.size(); ++i) {
        const LevelHint& hint = hint_list_[i];
        const double hx = hint.x;
        if (!sim_.dead && sim_.x > hx + 220.0 && hint_counted_[i] != attempt_) {
            // Counted once per attempt: a hint is learned by passing it in two attempts.
            hint_counted_[i] = attempt_;
            ++hint_pass_[i];
            if (hint_pass_[i] >= 2 && !practice_ && !hint_learned_[i]) {
                hint_learned_[i] = 1;
                core::LevelRecord& rec = svc.progress.level(level_id_);
                rec.hints_learned[std::to_string(i)] = true;
                svc.progress._dirty = true;  // kept with the next save
            }
        }
        if (!may_show || (hint_learned_[i] && !practice_)) continue;
        const double ht = tick_time(hint.tick);
        const double alpha =
            std::clamp((tau - (ht - 1.0)) / 0.3, 0.0, 1.0) * std::clamp((hx + 120.0 - sim_.x) / 120.0, 0.0, 1.0);
        if (alpha <= 0.0) continue;
        if (shown == out.size()) out.emplace_back();
        render::OverlayHint& o = out[shown++];
        o.pos = {float(hx), float(-hint.y + 32.0)};
        o.kind = hint.kind;
        o.alpha = alpha;
        o.arc.clear();
        const size_t spd = size_t(hint.spd);
        const double vx = Tune::VX[spd], jump = Tune::JUMP[spd], g = Tune::G[spd];
        for (int k = 0; k < 16; ++k) {
            if (hint.kind == "tap" || hint.kind == "hold") {
                const double t = 0.028 * k;
                o.arc.push_back({float(hx + vx * t), float(-(hint.y + jump * t - 0.5 * g * t * t))});
            } else if (hint.kind == "ball") {
                const double t = 0.028 * k, gb = g * Tune::BALL_G_MUL;
                const double rise = std::min(Tune::BALL_FLIP_V * t + 0.5 * gb * t * t, Tune::CORRIDOR_BALL - 64.0);
                o.arc.push_back({float(hx + vx * t), float(-(hint.y + rise))});
            } else if (hint.kind == "wave") {
                const double d = 24.0 * k;
                o.arc.push_back({float(hx + d), float(-(hint.y + 96.0 - std::abs(std::fmod(d, 192.0) - 96.0)))});
            } else {
                break;  // a kind without an arc
            }
        }
    }
    out.resize(shown);
}

void PlayScene::draw_hitboxes(engine::Canvas& canvas) const {
    const core::Settings& settings = core::Services::get().settings;
    if (!practice_ || !settings.get_bool("show_hitboxes_practice")) return;
    constexpr float WIDTH = 1.5f;
    const Color outer(1, 1, 1, 0.8f);
    for (const sim::Sim* s : {&sim_, sim_.twin()}) {
        if (!s) continue;
        const Vec2 p = point_of(*s, render_a_);
        const auto box = [&](double half, const Color& color) {
            const float hf = float(half);
            canvas.draw_rect({p - Vec2{hf, hf}, Vec2{2 * hf, 2 * hf}}, color, false, WIDTH);
        };
        box(s->half, outer);
        box(s->half_in, render::LevelTheme::PLAYER_GLOW);
    }
    for (int32_t i : sim_.win().idx) {
        if (i < 0 || i >= level_.count()) continue;
        const size_t k = size_t(i);
        const float x0 = float(level_.x0[k]), x1 = float(level_.x1[k]);
        const float y0 = float(level_.y0[k]), y1 = float(level_.y1[k]);
        const Vec2 mid{(x0 + x1) / 2, -(y0 + y1) / 2};
        const float r = (x1 - x0) / 2;
        if (level_.kind[k] == LevelData::K::HAZARD) {
            if (level_.sub[k] == LevelData::HZ_SAW) {
                canvas.draw_circle(mid, r, render::LevelTheme::HAZARD, false, WIDTH, false, 32);
            } else {
                canvas.draw_rect({{x0, -y1}, {x1 - x0, y1 - y0}}, render::LevelTheme::HAZARD, false, WIDTH);
            }
        } else if (level_.kind[k] == LevelData::K::ORB) {
            canvas.draw_circle(mid, r, render::LevelTheme::IMPULSE, false, WIDTH, false, 24);
        }
    }
}

void PlayScene::draw_speed_lines(engine::Canvas& canvas) const {
    if (int(sim_.spd) < int(sim::Speed::X2) || render::Fx::quality() < 1 || state_ != S::RUNNING) return;
    const Vec2 view = view_size();
    const double w = view.x, h = view.y;
    const int n = sim_.spd == sim::Speed::X2 ? 6 : 12;
    Rng rng(11);  // seeded at every draw, so each line keeps its row from frame to frame
    const Color color(1, 1, 1, float(0.1 * core::Services::get().settings.fx()));
    for (int i = 0; i < n; ++i) {
        const double row = rng.range(60.0, h - 120.0);
        const double len = rng.range(120.0, 360.0);
        const double speed = rng.range(1.6, 2.6);
        const double offset = rng.range(0.0, 2000.0);
        const double x = w - floored_mod(sim_.x * speed * 0.35 + offset, w + len);
        canvas.draw_line({float(x), float(row)}, {float(x + len), float(row)}, color, 2.0f);
    }
}

}  // namespace quenlark::play
