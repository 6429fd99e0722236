// The play scene's attempt cycle: the death and the two resets after it, practice checkpoints, pause
// and resume, the win and its timers, restart, leaving, and the overlay's requests.
#include "base/log.h"
#include "core/game.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/sfx.h"
#include "engine/canvas/nodes.h"
#include "engine/scene_tree.h"
#include "play/input_collector.h"
#include "play/play_scene.h"
#include "render/death_fx.h"
#include "render/interactive_layer.h"
#include "render/player_view.h"
#include "render/screen_fx.h"
#include "render/world_overlay.h"
#include "ui/hud.h"

#include <algorithm>
#include <cmath>

namespace quenlark::play {
using sim::LevelData;

namespace {

double tick_time(int64_t tick) { return double(tick) / double(sim::Tune::TICK_HZ); }

/// Objects whose use shows on their visual: orbs go dark, coins are gone.
bool shows_use(LevelData::K kind) { return kind == LevelData::K::ORB || kind == LevelData::K::COIN; }

/// A level time long before any attempt: a visual marked used then shows as long spent.
constexpr double LONG_SPENT = -10.0;

}  // namespace

// ---- the overlay's requests ----------------------------------------------------------------------

void PlayScene::connect_requests() {
    hud_->pause_requested.connect(this, [this] { pause(); });
    hud_->resume_requested.connect(this, [this] { resume(); });
    hud_->restart_requested.connect(this, [this] { restart(); });
    hud_->menu_requested.connect(this, [this] { leave(); });
    hud_->next_requested.connect(this, [this] { next(); });
    hud_->cp_add_requested.connect(this, [this] { place_checkpoint(true); });
    hud_->cp_remove_requested.connect(this, [this] { remove_checkpoint(); });
    hud_->practice_toggle_requested.connect(this, [this] { toggle_practice(); });
}

// Only the "pause" action is taken here; it goes to back(), whose effect depends on the state.
// With no tree there is no action map to ask, so the event is left unhandled.
bool PlayScene::unhandled_input(const engine::InputEvent& event) {
    const engine::SceneTree* t = tree();
    if (!t || !t->actions().is_action_pressed(event, "pause")) return false;
    back();
    return true;
}

// ---- the death -----------------------------------------------------------------------------------

void PlayScene::start_dying() {
    // Entered from tick_step() once a tick leaves the simulation dead. The simulation stays
    // untouched until dying_step() resets or restores it, so the percent, position and counters
    // read here are those of the death.
    core::Services& s = core::Services::get();
    state_ = S::DYING;
    t_state_ = 0.0;
    ad_due_ = !practice_ && !bot_run_;
    const double pct = sim_.percent();
    death_at_ = {float(sim_.x), float(-sim_.y)};
    death_fx_->ring_color = player_->primary();
    death_fx_->flash_tint = player_->own_glow();
    death_fx_->fire(death_at_);
    // dying_step() first runs in the next frame, so the effect gets its step at time zero here.
    step_death_fx();
    // render_pass() adds this to the level's own shake and decays it. With a multiplier of 1, the
    // 6 px fall under its 0.05 cut-off after 25 sixtieths of a second.
    death_shake_ = 6.0 * s.settings.shake_mul();
    sound("sfx_death");
    s.sfx.haptic(40, 0.8);
    if (!practice_) s.music.stop(0.04);

    std::vector<engine::Vec2>& marks = overlay_->death_marks;
    // Practice gathers a mark per death and drops the oldest beyond the limit; a normal attempt
    // keeps just the latest one.
    if (practice_) {
        marks.push_back(death_at_);
        if (marks.size() > MAX_DEATH_MARKS) marks.erase(marks.begin(), marks.end() - MAX_DEATH_MARKS);
    } else {
        marks.assign(1, death_at_);
    }
    // The margin keeps rounding from counting as a record: against a best of 50, 50.005 is none
    // and 50.02 is one. best_pct_ is raised before show_death(), which therefore gets the new
    // best.
    const bool new_best = !practice_ && pct > best_pct_ + 0.01;
    if (new_best) best_pct_ = pct;
    hud_->show_death(pct, best_pct_, new_best);
    screen_fx_->shockwave(screen_point(death_at_), 0.9);
    screen_fx_->chroma_hit();
    if (!bot_run_) {
        // Totals are reported less their values at the attempt's start, because a practice respawn
        // may begin mid-level: restored at tick 2400 and dead at tick 3000, the attempt lasted 600
        // / 240 = 2.5 s.
        s.progress.on_attempt_end(level_id_, pct, sim_.jumps - start_jumps_, tick_time(sim_.tick - start_tick_),
                                  practice_, false, sim_.flips - start_flips_);
    }
}

void PlayScene::step_death_fx() { death_fx_->update(t_state_); }

// Runs once per frame while DYING, with t_state_ counting from the death. A normal death dims
// until RESET_S, resets the level under the full dim, clears until CLEAR_S and then starts the
// song. Practice respawns at DIM_FROM_S and only fades the dim out.
void PlayScene::dying_step() {
    step_death_fx();
    const double t = t_state_;
    if (t < DIM_FROM_S) return;  // the effects play
    if (practice_) {
        // The dead flag doubles as "respawn still due", so the later frames of the fade skip this.
        // place_checkpoint() refuses a dead simulation, so a restored snapshot holds a live one.
        if (sim_.dead) respawn_in_practice();
        if (t < PRACTICE_CLEAR_S) {
            set_dim((1.0 - (t - DIM_FROM_S) / (PRACTICE_CLEAR_S - DIM_FROM_S)) * PRACTICE_DIM_ALPHA);
            return;
        }
        end_death();
        return;  // the practice loop has played on
    }

    if (ad_due_) {
        // Cleared before the call so that a death asks for one advertisement, not one per frame.
        ad_due_ = false;
        // The callback may run after the scene is gone, so it holds a weak reference and checks
        // it.
        engine::Weak<PlayScene> self = this;
        ad_wait_ = show_interstitial("death", [self] {
            if (PlayScene* scene = self.get()) scene->ad_wait_ = false;
        });
        ad_pause_ = ad_wait_;
    }
    // process() keeps adding to t_state_ during the wait. After a long advertisement t may already
    // be past CLEAR_S, and the reset and the end of the death then happen in one frame.
    if (ad_wait_) return;  // the dim stays as it is while the advertisement shows
    if (t < RESET_S) {
        set_dim(std::clamp((t - DIM_FROM_S) / (RESET_S - DIM_FROM_S), 0.0, 1.0) * DIM_ALPHA);
        return;
    }
    if (sim_.dead) reset_after_death();
    if (t < CLEAR_S) {
        set_dim((1.0 - (t - RESET_S) / (CLEAR_S - RESET_S)) * DIM_ALPHA);
        return;
    }
    end_death();
    core::Services::get().music.play_level(stream_, 0.0);
    // Comes after end_death() because pause() ignores the DYING state and needs READY, and after
    // play_level() so that the new playback is what gets paused.
    if (ad_pause_) {
        ad_pause_ = false;
        pause();
    }
}

void PlayScene::end_death() {
    set_dim(0.0);
    hud_->hide_death();
    state_ = S::READY;
    t_state_ = 0.0;
}

void PlayScene::reset_after_death() {
    ++attempt_;
    // The simulation goes first: the camera is placed from it, and the start counts must be taken
    // from the fresh attempt.
    sim_.reset();
    if (bot_) bot_->reset();
    cam_.reset(sim_);
    player_->clear_trail();
    twin_view_->clear_trail();
    dyn_->used_vis.clear();
    take_start_counts();
    hud_->set_attempt(attempt_);
    overlay_->start_attempt(attempt_, false, "");
    inp_->restart_hold();
    if (announce_) log_info("PLAY_START %s", level_id_.c_str());
}

void PlayScene::respawn_in_practice() {
    ++attempt_;
    hud_->set_attempt(attempt_);
    // A snapshot fits its own level always; should one not, the level start serves.
    if (!cps_.empty() && sim_.restore(cps_.back().snap)) {
        const PracticeCheckpoint& cp = cps_.back();
        // Both the current and the previous values are set, since render_pass() blends between
        // them and would otherwise sweep the view over from the place of death.
        cam_.left = cam_.prev_left = cp.cam_left;
        cam_.bottom = cam_.prev_bottom = cp.cam_bottom;
        // tick_step() runs a tick only when this clock reaches its end. A checkpoint at tick 2400
        // (10 s) sets the clock to 9.65 s, so the figure stands still for about 0.35 s. The clock
        // does not advance while DYING, so the lead-in starts after end_death().
        practice_time_ = tick_time(cp.tick) - 0.35;  // a lead-in before the simulation moves
        last_cp_tick_ = cp.tick;
    } else {
        sim_.reset();
        cam_.reset(sim_);
        practice_time_ = -0.3;
        last_cp_tick_ = NO_CP_TICK;
    }
    ground_count_ = 0;
    take_start_counts();
    // The marks are rebuilt from the simulation's used flags: what was used before the checkpoint
    // stays spent, and what was used after it looks fresh again.
    dyn_->used_vis.clear();
    const int32_t rows = int32_t(level_.vis_type.size());
    const size_t n = std::min({sim_.used.size(), level_.kind.size(), level_.vis_of.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!sim_.used[i] || !shows_use(level_.kind[i])) continue;
        // An object drawn by no visual row has nothing to mark.
        const int32_t vis = level_.vis_of[i];
        if (vis >= 0 && vis < rows) dyn_->used_vis.set(vis, LONG_SPENT);
    }
    if (bot_) bot_->seek(sim_.tick);
    player_->clear_trail();
    twin_view_->clear_trail();
    inp_->restart_hold();
}

// The dim is the first phase's background at half brightness, or black without phases: a channel
// of 0.4 becomes 0.2. The alpha is held to 0 .. 1.
void PlayScene::set_dim(double alpha) {
    Color c(0, 0, 0, 0);
    if (!phases_.empty()) {
        const Color& bg = phases_.front().bg;
        c = Color(bg.r * 0.5f, bg.g * 0.5f, bg.b * 0.5f, 0.0f);
    }
    c.a = float(std::clamp(alpha, 0.0, 1.0));
    dim_->set_color(c);
}

// ---- practice checkpoints ------------------------------------------------------------------------

void PlayScene::auto_checkpoint() {
    // Called after every practice tick. The count is kept up before the early returns below, so it
    // really is the number of consecutive ticks on the ground.
    ground_count_ = sim_.on_ground ? ground_count_ + 1 : 0;
    if (sim_.tick - last_cp_tick_ < AUTO_CP_TICKS) return;
    // A single cube-like figure must have stood for two ticks; other modes, and twins, must not be
    // moving vertically faster than 200. Either way a hazard close ahead puts the checkpoint off
    // to a later tick.
    if (sim::Tune::cube_like(sim_.mode) && !sim_.twin()) {
        if (ground_count_ < 2 || hazard_ahead(96.0)) return;
    } else if (std::abs(sim_.vy) > 200.0 || hazard_ahead(128.0)) {
        return;
    }
    place_checkpoint(false);
}

bool PlayScene::hazard_ahead(double d) const {
    // The level's objects, not the simulation's object window: the window reaches only
    // WINDOW_MARGIN (96 px) ahead of the centre, short of the 32 + 96 and 32 + 128 px asked here, so
    // a checkpoint could land just before a spike. Objects are sorted by their left edge.
    const double from = sim_.x - 32.0, to = sim_.x + 32.0 + d;
    const std::vector<double>& x0 = level_.x0;
    const size_t n = std::min(x0.size(), level_.kind.size());
    // Left edges alone decide. With the figure at x = 1000 and d = 96, those above 968 and below
    // 1128 count; the sorted order allows the search to start by bisection and stop at the first
    // edge beyond.
    for (auto it = std::upper_bound(x0.begin(), x0.begin() + ptrdiff_t(n), from); it != x0.begin() + ptrdiff_t(n);
         ++it) {
        if (!(*it < to)) break;
        if (level_.kind[size_t(it - x0.begin())] == LevelData::K::HAZARD) return true;
    }
    return false;
}

void PlayScene::place_checkpoint(bool requested) {
    if (!practice_ || sim_.dead || state_ == S::DYING) return;
    // The shorter-term limit on requests applies here; automatic checkpoints were already spaced
    // by auto_checkpoint().
    if (requested && sim_.tick - last_cp_tick_ < REQUEST_CP_TICKS) return;
    cps_.push_back({sim_.snapshot(), cam_.left, cam_.bottom, sim_.tick});
    overlay_->checkpoints.push_back({float(sim_.x), float(-sim_.y - 56.0)});
    last_cp_tick_ = sim_.tick;
    sound("sfx_checkpoint");
    // cps_ and the overlay's diamonds run in parallel, oldest first, so both lose their front
    // entry together.
    if (cps_.size() > MAX_CHECKPOINTS) {
        cps_.erase(cps_.begin());
        std::vector<engine::Vec2>& diamonds = overlay_->checkpoints;
        if (!diamonds.empty()) diamonds.erase(diamonds.begin());
    }
}

void PlayScene::remove_checkpoint() {
    if (cps_.empty()) return;
    cps_.pop_back();
    if (!overlay_->checkpoints.empty()) overlay_->checkpoints.pop_back();
    // The spacing checks now count from the checkpoint that remains, or from NO_CP_TICK when none
    // does.
    last_cp_tick_ = cps_.empty() ? NO_CP_TICK : cps_.back().tick;
    sound("sfx_checkpoint_remove");
}

// ---- pause and resume ----------------------------------------------------------------------------

void PlayScene::pause() {
    if (state_ != S::RUNNING && state_ != S::READY) return;
    core::Services& s = core::Services::get();
    pause_pos_ = s.music.pause();
    inp_->require_release();
    state_ = S::PAUSED;
    hud_->show_pause();
    sound("ui_pause");
    s.progress.flush_now();
}

void PlayScene::resume() {
    if (state_ != S::PAUSED) return;
    core::Services& s = core::Services::get();
    hud_->hide_panels();
    sound("ui_resume");
    // The simulation stands at the pause point while the song restarts three beats earlier: no tick
    // runs until the song is back there, and the countdown plays over those beats.
    const double lead_in = RESUME_BEATS * beat_sec_;
    // Practice runs on its own clock, so that clock is set back and the song just continues.
    // Otherwise the song is the clock and must itself restart earlier: with 0.5 s beats, a pause
    // at 20 s resumes at 18.5 s, and one at 1 s resumes at 0.
    if (practice_) {
        practice_time_ -= lead_in;
        s.music.unpause();
    } else {
        s.music.play_level(stream_, std::max(0.0, pause_pos_ - lead_in));
    }
    inp_->require_release();
    // If no tick has run yet the attempt is still READY, and tick_step() makes it RUNNING when the
    // level time reaches zero.
    state_ = sim_.tick == 0 ? S::READY : S::RUNNING;
    hud_->show_countdown(beat_sec_);
}

void PlayScene::back() {
    if (state_ == S::PAUSED) {
        resume();
    } else if (state_ == S::WON) {
        leave();
    } else {
        pause();
    }
}

void PlayScene::on_app_paused() {
    if (state_ == S::RUNNING || state_ == S::READY) pause();
    // pause() saves only when it takes effect; this covers the other states, such as DYING and
    // WON.
    core::Services::get().progress.flush_now();
}

// ---- the win -------------------------------------------------------------------------------------

void PlayScene::start_won() {
    core::Services& s = core::Services::get();
    state_ = S::WON;
    t_state_ = 0.0;
    const engine::Vec2 at{float(sim_.x), float(-sim_.y)};
    win_burst_->position = at;
    win_burst_->restart();
    overlay_->start_win(at);
    // Read before the report below marks the level completed.
    const core::LevelRecord* rec = s.progress.find_level(level_id_);
    // A level without a record counts as not yet completed. Practice and bot runs give no first
    // clear, but the command-line flag forces one.
    first_clear_ = (!practice_ && !bot_run_ && !(rec && rec->completed)) || s.game.cli.has("demo_first_clear");
    sound(core::Sfx::finish_name(level_id_));
    s.sfx.haptic(30, 0.7);
    if (!bot_run_) {
        Json coins = Json::array();
        for (int k : coin_slots()) coins.push_back(k);
        s.progress.on_attempt_end(level_id_, 100.0, sim_.jumps - start_jumps_, tick_time(sim_.tick - start_tick_),
                                  practice_, true, sim_.flips - start_flips_, coins);
    }
    if (practice_) s.music.stop(0.3);
}

std::vector<int> PlayScene::coin_slots() const {
    std::vector<int> out;
    // Bit k stands for slot k, so a mask of binary 101 gives slots 0 and 2.
    const uint32_t mask = sim_.coins_mask();
    for (int k = 0; k < core::Progress::COIN_SLOTS; ++k) {
        if (mask & (1u << k)) out.push_back(k);
    }
    return out;
}

// Returns true when the scene is finished with, and process() then skips the render pass. The
// command-line and benchmark exits are tested before the results panel.
bool PlayScene::won_step() {
    core::Services& s = core::Services::get();
    core::Game& game = s.game;
    if (game.cli.has("quit_on_finish") && t_state_ > QUIT_AFTER_WIN_S) {
        game.quit(0);
        return true;
    }
    if (s.perf.bench && t_state_ > BENCH_AFTER_WIN_S) {
        s.perf.bench_level_done(level_id_);
        stop_for_good();
        return true;
    }
    if (game.cli.has("chain") && t_state_ > CHAIN_AFTER_WIN_S) {
        const std::string next_id = game.next_level_id(level_id_);
        stop_for_good();
        log_info("CHAIN %s -> %s", level_id_.c_str(), next_id.empty() ? "menu" : next_id.c_str());
        if (!next_id.empty()) {
            game.play_level(next_id);
        } else {
            // The flags live in the game, not in this scene, so they are erased here or they would
            // still apply to levels played later.
            game.cli.erase("autoplay");
            game.cli.erase("chain");
            game.goto_scene("menu");
        }
        return true;
    }
    // The time condition stays true from then on, so the visibility check keeps the panel from
    // being shown anew each frame.
    if (t_state_ > RESULTS_AFTER_WIN_S && !hud_->results_visible()) {
        hud_->show_results(attempt_, sim_.jumps, tick_time(sim_.tick), practice_, first_clear_, coin_slots());
    }
    return false;
}

void PlayScene::stop_for_good() {
    stopped_ = true;
    set_process(false);
}

// ---- restart, leaving, the next level ------------------------------------------------------------

void PlayScene::restart() {
    if (state_ != S::PAUSED && state_ != S::WON) return;
    hud_->hide_panels();
    set_dim(0.0);
    start_attempt();  // the abandoned attempt is not reported
}

void PlayScene::leave() {
    // next() shares this flag, so whichever of the two comes first wins and repeated requests do
    // nothing.
    if (leaving_) return;
    leaving_ = true;
    core::Services& s = core::Services::get();
    s.music.stop(0.2);
    s.progress.flush_now();
    // The callback captures the game rather than the scene, so it does not depend on the scene
    // still existing.
    core::Game* game = &s.game;
    show_interstitial("exit", [game] { game->goto_scene("levels"); });
}

void PlayScene::next() {
    core::Game& game = core::Services::get().game;
    const std::string next_id = game.next_level_id(level_id_);
    // Handled before leaving_ is set, because leave() would otherwise return at once.
    if (next_id.empty()) {
        leave();
        return;
    }
    if (leaving_) return;
    leaving_ = true;
    core::Game* g = &game;
    show_interstitial("next", [g, next_id] { g->play_level(next_id, false); });
}

void PlayScene::toggle_practice() {
    core::Services& s = core::Services::get();
    s.progress.flush_now();
    s.game.play_level(level_id_, !practice_);
}

}  // namespace quenlark::play
