// The play scene's per-frame step: the song-clocked tick loop and what the ticks' events do.
#include "base/log.h"
#include "core/services.h"
#include "engine/canvas/nodes.h"
#include "engine/clock.h"
#include "play/input_collector.h"
#include "play/plain_world.h"
#include "play/play_scene.h"
#include "render/fx.h"
#include "render/interactive_layer.h"
#include "render/player_view.h"

#include <algorithm>
#include <cmath>

namespace quenlark::play {
using sim::LevelData;
using EV = sim::Sim::EV;

namespace {

/// Tick times are tick / 240, never sums of DT, so the loop and tick_of_us agree on every tick's end.
double tick_time(int64_t tick) { return double(tick) / double(sim::Tune::TICK_HZ); }

bool is_pilot_level(std::string_view id) { return id == "l1_neon_city" || id == "l01_neon_city"; }

}  // namespace

void PlayScene::process(double dt) {
    core::Services& s = core::Services::get();
    s.perf.ticks_frame = 0;
    frame_len_ = dt;
    since_drop_ += dt;
    const double now = s.music.clock().update(dt);
    t_state_ += dt;
    switch (state_) {
        case S::READY:
        case S::RUNNING: tick_step(now, dt); break;
        case S::DYING: dying_step(); break;
        case S::WON:
            if (won_step()) return;
            break;
        case S::LOAD:
        case S::PAUSED: break;
    }
    render_pass(interp_);
}

double PlayScene::target_time(double now) const {
    return now - music_start_ - core::Services::get().settings.calib_s();
}

void PlayScene::tick_step(double now, double frame_len) {
    core::Services& s = core::Services::get();
    double target = target_time(now);
    if (practice_) {
        practice_time_ += frame_len;
        target = practice_time_;
    }
    frame_stamp_us_ = inp_->now_us();

    if (stall_at_ && !stall_done_ && tick_time(sim_.tick) >= *stall_at_) {
        // Blocks in real time on purpose, to provoke the stall guard; a virtual clock does not move.
        stall_done_ = true;
        engine::sleep_ms(STALL_AT_MS);
    }
    if (!practice_ && !s.perf.bench) {
        const double sim_t = tick_time(sim_.tick);
        if (target - sim_t > STALL_S) {
            // Skipping ticks would drop the player's input; the song goes back to the simulation.
            const double back = sim_t + music_start_ + s.settings.calib_s();
            log_info("PLAY_STALL %.0f ms behind at %.2f s: song back to the cube", (target - sim_t) * 1000.0, sim_t);
            s.music.play_level(stream_, back);
            target = target_time(s.music.clock().now());
        }
    }
    if (state_ == S::READY && target < 0.0) inp_->drain_to_hold();

    int ran = 0;
    while (tick_time(sim_.tick + 1) <= target && ran < MAX_TICKS_PER_FRAME) {
        sim::TickInput in = inp_->take_tick(sim_.tick + 1, tick_of_);
        if (in.press) ring_pending_ = true;
        // The collector is read in bot runs too, so real presses never pile up.
        if (bot_) in = bot_->input_for(sim_.tick + 1);
        sim_.step(in.hold, in.press);
        cam_.step(sim_);
        s.perf.ticks_frame = ++ran;
        handle_events(false);
        if (sim_.twin()) handle_events(true);
        if (practice_) auto_checkpoint();
        if (sim_.dead || sim_.finished) break;
    }
    if (state_ == S::READY && target >= 0.0) state_ = S::RUNNING;
    interp_ = std::clamp((target - tick_time(sim_.tick)) * double(sim::Tune::TICK_HZ), 0.0, 1.0);
    if (sim_.dead) {
        start_dying();
    } else if (sim_.finished) {
        start_won();
    }
}

int64_t PlayScene::tick_of_us(int64_t stamp_us) const {
    double t = 0.0;
    if (practice_) {
        t = practice_time_ + double(stamp_us - frame_stamp_us_) * 1e-6;
    } else {
        t = target_time(core::Services::get().music.clock().time_at_usec(stamp_us));
    }
    // A stamp on a tick's end, or within a millionth of a tick after it, belongs to that tick.
    return saturate_i64(std::ceil(t * double(sim::Tune::TICK_HZ) - 0.000001));
}

void PlayScene::handle_events(bool twin) {
    sim::Sim& s = twin ? *sim_.twin() : sim_;
    const std::vector<sim::SimEvent>& events = s.take_events();
    render::PlayerView& view = twin ? *twin_view_ : *player_;
    if (!twin && ring_pending_) {
        ring_pending_ = false;
        bool accepted = s.on_ground;
        for (const sim::SimEvent& e : events) {
            accepted = accepted || e.type == EV::JUMP || e.type == EV::ORB || e.type == EV::FLIP;
        }
        view.touch_ring(accepted);
    }
    const engine::Vec2 at{float(s.x), float(-s.y)};
    const float down = float(s.gs);  // screen px toward the floor the figure stands on, per px
    const double level_t = tick_time(sim_.tick);
    const int32_t rows = int32_t(level_.vis_type.size());
    core::Services& svc = core::Services::get();
    for (const sim::SimEvent& e : events) {
        // An object index out of range, or one without a visual row, still sounds and bursts but
        // touches no visual row.
        const bool has_obj = e.subject >= 0 && e.subject < level_.count();
        const int32_t sub = has_obj ? level_.sub[size_t(e.subject)] : -1;
        int32_t vis = has_obj ? level_.vis_of[size_t(e.subject)] : -1;
        if (vis >= rows) vis = -1;
        switch (e.type) {
            case EV::JUMP: view.on_jump(); break;
            case EV::LAND:
                view.on_land(1.0);
                if (render::Fx::quality() >= 1) burst(Burst::LAND, at + engine::Vec2{0.0f, 30.0f * down});
                break;
            case EV::ORB:
                if (vis >= 0) dyn_->used_vis.set(vis, level_t);
                burst(Burst::ORB, at);
                if (twin) break;
                sound(sub == int32_t(sim::Orb::GRAVITY) ? "sfx_orb_gravity"
                      : sub == int32_t(sim::Orb::PINK)  ? "sfx_orb_weak"
                                                        : "sfx_orb");
                svc.sfx.haptic(12, 0.4);
                break;
            case EV::PAD:
                if (vis >= 0) dyn_->flash(vis);
                burst(Burst::PAD, at + engine::Vec2{0.0f, 28.0f * down});
                if (twin) break;
                sound("sfx_pad");
                svc.sfx.haptic(15, 0.5);
                break;
            case EV::PORTAL:
                if (twin) break;
                if (vis >= 0) dyn_->flash(vis);
                if (has_obj && sub <= LevelData::P_GRAV_TOGGLE) {
                    sound("sfx_portal_gravity");
                } else {
                    sound(sim::Tune::is_flight(s.mode) ? "sfx_portal_mode" : "sfx_portal_mode_cube");
                }
                if (sub == LevelData::P_MODE_CUBE && is_pilot_level(level_id_) && !bot_run_)
                    svc.progress.grant("pilot");
                burst(Burst::PORTAL, at);
                svc.sfx.haptic(20, 0.4);
                break;
            case EV::SPEED:
                if (!twin) sound("sfx_speed_up");
                break;
            case EV::TELEPORT:
                view.clear_trail();
                if (twin) break;
                burst(Burst::PORTAL, at);
                sound("sfx_portal_mode_cube");
                break;
            case EV::COIN:
                if (vis >= 0) dyn_->collect_coin(vis);
                break;
            case EV::FLIP:
            case EV::DEATH:
            case EV::FINISH: break;  // read from the simulation after the loop
        }
    }
}

void PlayScene::burst(Burst kind, engine::Vec2 at) {
    const size_t k = static_cast<size_t>(kind);
    engine::CpuParticles* e = pools_[k][size_t(pool_next_[k])];
    pool_next_[k] = (pool_next_[k] + 1) % POOL_EMITTERS;
    e->position = at;
    e->restart();
}

void PlayScene::sound(std::string_view name) {
    if (play_sound) play_sound(name);
}

}  // namespace quenlark::play
