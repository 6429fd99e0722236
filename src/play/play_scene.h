#pragma once

#include "base/color.h"
#include "base/json.h"
#include "core/play_scene_api.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/geometry.h"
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
class CanvasItem;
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
    /// s from a death to the next attempt.
    static constexpr double RESTART_S = 0.4;
    /// s from the win to the end of a quit_on_finish run.
    static constexpr double QUIT_AFTER_WIN_S = 2.0;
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

    // Nodes.
    engine::CanvasItem* world() const { return world_; }
    engine::CanvasLayer* prewarm_layer() const { return prewarm_layer_.get(); }
    render::InteractiveLayer* dyn() const { return dyn_; }
    render::PlayerView* player() const { return player_; }
    render::PlayerView* twin_view() const { return twin_view_; }
    render::WorldOverlay* overlay() const { return overlay_; }
    ui::Hud* hud() const { return hud_; }
    engine::CanvasItem* fx_root() const { return fx_root_; }
    const std::array<render::ChunkView*, CHUNK_VIEWS>& chunk_views() const { return chunk_views_; }
    /// The emitters of a burst kind.
    const std::array<engine::CpuParticles*, POOL_EMITTERS>& pool(Burst kind) const {
        return pools_[static_cast<size_t>(kind)];
    }

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;

private:
    void build_tree();
    void load();
    void load_song(const Json& meta);
    void load_envelope(const Json& meta);
    void load_lens();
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
    void start_dying();
    void start_won();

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
    Json hint_list_ = Json::array();
    std::vector<int> hint_pass_;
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
