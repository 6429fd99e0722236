#pragma once

#include "base/color.h"
#include "base/json.h"
#include "base/rng.h"
#include "core/play_scene_api.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/geometry.h"
#include "engine/gfx/transform_2d.h"
#include "engine/node.h"
#include "render/deco_layers.h"
#include "render/interactive_layer.h"
#include "render/render_profile.h"
#include "sim/camera_model.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"
#include "sim/tune.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::core {
class Game;
}
namespace quenlark::engine {
class AudioStream;
class Canvas;
class CanvasItem;
struct InputEvent;
class CpuParticles;
class MaterialRect;
class PointLight;
class Sprite;
}  // namespace quenlark::engine
namespace quenlark::render {
class BlackHoleLens;
class BlockAtlas;
class BlockLayer;
class ChunkView;
class DeathFx;
class DecoView;
class GroundLayer;
class GroundView;
class HazardLayer;
class PlayerView;
class ScreenFx;
class WorldBackdrop;
class WorldOverlay;
}  // namespace quenlark::render
namespace quenlark::ui {
class Hud;
}

namespace quenlark::play {

class InputCollector;
class PlainWorld;

/// A practice checkpoint: the simulation and the camera as they stood at a tick.
struct PracticeCheckpoint {
    sim::SimSnapshot snap;
    double cam_left = 0.0;
    double cam_bottom = 0.0;
    int64_t tick = 0;
};

/// A tutorial hint of the level's meta: where the move starts (level px, y up), at which tick, its
/// kind ("tap", "hold", "ball", "wave" or another, which draws no arc) and the speed index it is made at.
struct LevelHint {
    int64_t tick = 0;
    std::string kind = "tap";
    double x = 0.0;
    double y = 0.0;
    int spd = 1;  ///< 0..4, an index of VX, JUMP and G
};

/// Where a level is played: loads the level model, builds every drawing node of the level in code,
/// owns the simulation, the camera model, the input collector and the overlay while it lives, and
/// runs the song-clocked fixed-step loop that turns real or scripted input into simulation ticks and
/// the ticks' events into sounds, particles and view changes. One level per scene entry; every
/// attempt resets it.
class PlayScene : public engine::Node, public core::PlaySceneApi {
public:
    static constexpr const char* PATH = "scenes/play/play";

    enum class S { LOAD, READY, RUNNING, DYING, PAUSED, WON };

    /// px of world x per render chunk.
    static constexpr double CHUNK = 1024.0;
    static constexpr double DT = sim::Tune::DT;
    /// s the simulation may fall behind the song before the song is moved back to it.
    static constexpr double STALL_S = 0.2;
    /// Cap on ticks per frame, so one long stall cannot become a burst of catch-up work that freezes
    /// the next frame too (64 ticks are 0.267 s of level time).
    static constexpr int MAX_TICKS_PER_FRAME = 64;
    /// Frames the prewarm layer stays: the warm-up's frames and one more.
    static constexpr int PREWARM_FRAMES = 4;
    /// Chunk views in the pool; a chunk needed beyond them is not drawn by the views.
    static constexpr int CHUNK_VIEWS = 6;
    // The reset after a death, s of `t_state`. Outside practice the dim rises from DIM_FROM_S, the
    // attempt is reset at RESET_S and the dim is gone by CLEAR_S; in practice the checkpoint is restored
    // at DIM_FROM_S and the dim is gone by PRACTICE_CLEAR_S. Longer feels sluggish, shorter hides the
    // death.
    static constexpr double DIM_FROM_S = 0.3;
    static constexpr double RESET_S = 0.4;
    static constexpr double CLEAR_S = 0.47;
    static constexpr double PRACTICE_CLEAR_S = 0.45;
    /// Peak alpha of the death dim, outside practice and in practice.
    static constexpr double DIM_ALPHA = 0.35;
    static constexpr double PRACTICE_DIM_ALPHA = 0.3;
    /// s the death ring and flash take to spread and fade.
    static constexpr double DEATH_RING_S = 0.45;
    // The win's timers, s of `t_state`.
    static constexpr double QUIT_AFTER_WIN_S = 2.0;
    static constexpr double BENCH_AFTER_WIN_S = 1.0;
    static constexpr double CHAIN_AFTER_WIN_S = 5.0;
    static constexpr double RESULTS_AFTER_WIN_S = 1.2;
    /// Beats of lead-in before the pause point when play resumes.
    static constexpr int RESUME_BEATS = 3;
    /// Practice checkpoints kept; the oldest goes first.
    static constexpr size_t MAX_CHECKPOINTS = 30;
    /// Death crosses kept in practice.
    static constexpr size_t MAX_DEATH_MARKS = 20;
    /// Ticks an automatic checkpoint keeps from the last one (1.5 s), and a requested one (0.25 s).
    static constexpr int64_t AUTO_CP_TICKS = 360;
    static constexpr int64_t REQUEST_CP_TICKS = 60;
    /// The last checkpoint tick while there is none.
    static constexpr int64_t NO_CP_TICK = -100000;
    /// Outside practice, hints show in the attempts before this one.
    static constexpr int HINT_ATTEMPTS = 5;
    /// ms a `stall_at` frame blocks.
    static constexpr int STALL_AT_MS = 1500;
    /// Ticks a route replay for the route points runs at most, as the validator's replays.
    static constexpr int64_t MAX_ROUTE_TICKS = sim::Robot::MAX_TICKS;

    /// Burst pools: a kind's three emitters take turns.
    enum class Burst { LAND, ORB, PAD, PORTAL };
    static constexpr int POOL_EMITTERS = 3;

    /// Registers the scene's path with the application service.
    static void register_scene(core::Game& game);

    PlayScene();
    ~PlayScene() override;

    // Reached by the services through the current scene.
    bool is_running() const override { return state_ == S::RUNNING; }
    bool is_paused() const override { return state_ == S::PAUSED; }
    const sim::Sim& sim() const override { return sim_; }
    std::vector<std::array<double, 2>> route_screen_points(int step_ticks = 6) const override;

    /// For chunk c = 0 .. n - 1: the larger of (c + 1) × CHUNK and the largest right edge of the
    /// visual rows the chunk owns (rows starts[c] up to starts[c + 1]).
    static std::vector<double> chunk_ends(const sim::LevelData& level, std::span<const int32_t> starts);
    /// The chunk index: for c = 0 .. n, the first visual row whose x is at least c × CHUNK. n is
    /// ceil((finish_x + 4096) / CHUNK) + 1 or the chunk after the last visual row's, whichever is less.
    static std::vector<int32_t> chunk_starts(const sim::LevelData& level);
    /// The chunks to draw for a view from left to right (world x), in ascending order, into `out`:
    /// those in view, and up to eight behind it while a visual of theirs still reaches into view.
    static void needed_chunks(double left, double right, std::span<const double> ends, std::vector<int>& out);
    /// The tick a microsecond stamp falls in: tick n covers the level times after (n - 1) / 240 s up
    /// to n / 240 s, with a millionth of a tick of tolerance after its end.
    int64_t tick_of_us(int64_t stamp_us) const;

    InputCollector* inp() const { return inp_; }
    /// Where sounds go: `play` of Sfx unless replaced (the tests listen here).
    std::function<void(std::string_view name)> play_sound;
    /// Where interstitials are asked for: `show_interstitial` of Ads unless replaced. True when one shows
    /// now; `done` runs when it closes, or after this frame's work when none shows.
    std::function<bool(std::string_view reason, std::function<void()> done)> show_interstitial;

    // State, for the layers that read it and for tests.
    S state() const { return state_; }
    double t_state() const { return t_state_; }
    int attempt() const { return attempt_; }
    const std::string& level_id() const { return level_id_; }
    bool practice() const { return practice_; }
    bool is_bot_run() const { return bot_run_; }
    const sim::LevelData& level() const { return level_; }
    const sim::CameraModel& camera() const { return cam_; }
    /// The level's song loaded; without one the level plays in silence at the same pace.
    bool has_song() const { return stream_ != nullptr; }
    double music_start() const { return music_start_; }
    double beat_sec() const { return beat_sec_; }
    double beat_offset() const { return beat_offset_; }
    double env_hz() const { return env_hz_; }
    const std::vector<double>& env_values() const { return env_values_; }
    const std::vector<sim::PhaseColors>& phases() const { return phases_; }
    double practice_time() const { return practice_time_; }
    int64_t frame_stamp_us() const { return frame_stamp_us_; }
    double interpolation() const { return interp_; }
    double best_pct() const { return best_pct_; }
    double debug_lens() const { return debug_lens_; }
    std::optional<double> stall_at() const { return stall_at_; }
    const std::vector<int32_t>& vis_chunk_start() const { return vis_chunk_start_; }
    const std::vector<double>& chunk_end() const { return chunk_end_; }
    const render::QualityProfile& render_profile() const { return render_profile_; }
    double song_time() const;
    double pause_pos() const { return pause_pos_; }
    const std::vector<PracticeCheckpoint>& checkpoints() const { return cps_; }
    int64_t last_checkpoint_tick() const { return last_cp_tick_; }
    int ground_count() const { return ground_count_; }
    bool first_clear() const { return first_clear_; }
    double death_shake() const { return death_shake_; }
    double mirror_factor() const { return mirror_; }
    double since_drop() const { return since_drop_; }
    double bar_beats() const { return bar_beats_; }
    /// The envelope's value at a song time: 0 without values, else the value at int(t × env_hz)
    /// clamped to the list.
    double envelope_at(double song_t) const;
    const std::vector<LevelHint>& hints() const { return hint_list_; }
    /// Attempts of this visit in which hint i was passed.
    int hint_passes(size_t i) const { return i < hint_pass_.size() ? hint_pass_[i] : 0; }
    /// The visible range of the last render pass, world x.
    double view_left() const { return view_left_; }
    double view_right() const { return view_right_; }

    // Nodes.
    engine::CanvasItem* world() const { return world_; }
    engine::CanvasLayer* prewarm_layer() const { return prewarm_layer_.get(); }
    render::InteractiveLayer* dyn() const { return dyn_; }
    render::PlayerView* player() const { return player_; }
    render::PlayerView* twin_view() const { return twin_view_; }
    render::WorldOverlay* overlay() const { return overlay_; }
    ui::Hud* hud() const { return hud_; }
    engine::CanvasItem* fx_root() const { return fx_root_; }
    engine::MaterialRect* dim() const { return dim_; }
    render::ScreenFx* screen_fx() const { return screen_fx_; }
    render::WorldBackdrop* backdrop() const { return backdrop_; }
    render::BlackHoleLens* lens() const { return lens_; }
    render::DeathFx* death_fx() const { return death_fx_; }
    engine::CpuParticles* win_burst() const { return win_burst_; }
    engine::CanvasItem* hitboxes() const { return hitboxes_; }
    engine::CanvasItem* speed_lines() const { return speed_lines_; }
    const std::array<render::ChunkView*, CHUNK_VIEWS>& chunk_views() const { return chunk_views_; }
    /// The emitters of a burst kind.
    const std::array<engine::CpuParticles*, POOL_EMITTERS>& pool(Burst kind) const {
        return pools_[static_cast<size_t>(kind)];
    }

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;
    bool unhandled_input(const engine::InputEvent& event) override;

private:
    void build_tree();
    void load();
    void load_song(const Json& meta);
    void load_envelope(const Json& meta);
    void load_lens();
    void load_hints(const Json& meta);
    void connect_requests();
    void make_pools_and_effects();
    void start_prewarm();
    void end_prewarm();
    void start_attempt();
    engine::Node* below_blocks() const;

    // The loop.
    void tick_step(double now, double frame_len);
    double target_time(double now) const;
    void handle_events(bool twin);
    void burst(Burst kind, engine::Vec2 at);
    void sound(std::string_view name);
    void render_pass(double a);
    void feed_figures(double a);
    engine::Vec2 view_size() const;
    void update_hints(double tau);
    void draw_hitboxes(engine::Canvas& canvas) const;
    void draw_speed_lines(engine::Canvas& canvas) const;
    engine::Vec2 screen_point(engine::Vec2 world_point) const;
    engine::Vec2 player_point(double a) const;

    // The attempt cycle.
    void start_dying();
    void step_death_fx();
    void dying_step();
    void reset_after_death();
    /// The dim gone and the death panel hidden: the next attempt waits for its start.
    void end_death();
    void respawn_in_practice();
    void start_won();
    /// The win's timers; true when one of them ends the frame.
    bool won_step();
    void stop_for_good();
    void set_dim(double alpha);
    void auto_checkpoint();
    bool hazard_ahead(double d) const;
    void place_checkpoint(bool requested);
    void remove_checkpoint();
    void pause();
    void resume();
    void restart();
    /// Back, or the `pause` action: resumes, leaves a won level, else pauses.
    void back();
    void on_app_paused();
    void leave();
    void next();
    void toggle_practice();
    std::vector<int> coin_slots() const;
    void take_start_counts();

    // Level and simulation.
    sim::LevelData level_;
    sim::Sim sim_;
    sim::CameraModel cam_;
    InputCollector* inp_ = nullptr;
    std::optional<sim::Robot> bot_;
    std::string level_id_ = "lab";
    bool practice_ = false;

    // Song.
    std::shared_ptr<const engine::AudioStream> stream_;
    std::shared_ptr<const engine::AudioStream> practice_loop_;
    double music_start_ = 0.0;
    double beat_sec_ = 0.5;
    double beat_offset_ = 0.0;
    std::vector<double> env_values_;
    double env_hz_ = 60.0;

    // Colour phases.
    std::vector<sim::PhaseColors> phases_;
    Json phase_marks_ = Json::array();

    // Attempt bookkeeping.
    S state_ = S::LOAD;
    double t_state_ = 0.0;
    int attempt_ = 0;
    double best_pct_ = 0.0;
    int64_t start_jumps_ = 0;
    int64_t start_tick_ = 0;
    int64_t start_flips_ = 0;
    double pause_pos_ = 0.0;
    double practice_time_ = 0.0;
    std::vector<PracticeCheckpoint> cps_;
    int64_t last_cp_tick_ = -100000;
    int ground_count_ = 0;
    bool bot_run_ = false;
    bool announce_ = false;  // print PLAY_START at each attempt
    bool first_clear_ = false;
    bool ad_due_ = false;
    bool ad_wait_ = false;
    bool ad_pause_ = false;
    bool leaving_ = false;

    // Rendering.
    render::QualityProfile render_profile_;
    double interp_ = 0.0;
    std::vector<int32_t> vis_chunk_start_;
    std::vector<double> chunk_end_;
    double death_shake_ = 0.0;
    double mirror_ = 1.0;
    double since_drop_ = 9.0;
    int marks_passed_ = 0;
    double frame_len_ = 1.0 / 60.0;
    int64_t frame_stamp_us_ = 0;
    int32_t decoy_group_ = -1;
    double debug_lens_ = -1.0;
    std::vector<LevelHint> hint_list_;
    std::vector<int> hint_pass_;
    std::vector<int> hint_counted_;  // the attempt in which each hint was last counted
    std::vector<char> hint_learned_;
    std::vector<double> mark_times_;  // level time of each phase mark
    double bar_beats_ = 4.0;
    double view_left_ = 0.0, view_right_ = 1280.0;
    double render_a_ = 0.0;  // the interpolation of the last render pass, for the drawers
    std::vector<int> needed_;
    Rng shake_rng_{0x5eed};  // cosmetic: never a gameplay stream
    engine::Vec2 death_at_;
    bool stopped_ = false;
    bool ring_pending_ = false;
    std::optional<double> stall_at_;
    bool stall_done_ = false;
    std::function<int64_t(int64_t)> tick_of_;  // tick_of_us, made once for take_tick

    // Nodes (owned by the tree below the scene).
    engine::Node* env_node_ = nullptr;
    engine::CanvasLayer* bg_layer_ = nullptr;
    engine::MaterialRect* bg_rect_ = nullptr;
    engine::CanvasLayer* theme_bg_layer_ = nullptr;
    render::DecoView* deco_view_ = nullptr;
    engine::CanvasItem* speed_lines_ = nullptr;
    engine::CanvasItem* world_ = nullptr;
    render::ScreenFx* screen_fx_ = nullptr;
    engine::CanvasLayer* overlay_layer_ = nullptr;
    engine::MaterialRect* dim_ = nullptr;
    ui::Hud* hud_ = nullptr;
    render::WorldBackdrop* backdrop_ = nullptr;
    engine::Weak<engine::CanvasLayer> prewarm_layer_;
    engine::Weak<engine::PointLight> probe_light_;
    std::vector<engine::Weak<render::InteractiveLayer::Slot>> prewarm_slots_;

    render::GroundView* ground_view_ = nullptr;
    std::array<render::ChunkView*, CHUNK_VIEWS> chunk_views_{};
    render::BlackHoleLens* lens_ = nullptr;
    std::array<engine::Sprite*, 2> focus_shades_{};
    PlainWorld* plain_ = nullptr;
    render::BlockLayer* blocks_ = nullptr;
    render::HazardLayer* hazards_ = nullptr;
    render::InteractiveLayer* dyn_ = nullptr;
    render::PlayerView* player_ = nullptr;
    render::PlayerView* twin_view_ = nullptr;
    render::WorldOverlay* overlay_ = nullptr;
    engine::CanvasItem* fx_root_ = nullptr;
    render::GroundLayer* floor_layer_ = nullptr;
    engine::CanvasItem* hitboxes_ = nullptr;

    std::array<std::array<engine::CpuParticles*, POOL_EMITTERS>, 4> pools_{};
    std::array<int, 4> pool_next_{};
    render::DeathFx* death_fx_ = nullptr;
    engine::CpuParticles* win_burst_ = nullptr;

    render::DecoLayers deco_;
    std::unique_ptr<render::BlockAtlas> atlas_;
};

}  // namespace quenlark::play
