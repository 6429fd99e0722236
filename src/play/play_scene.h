#pragma once

#include "core/play_scene_api.h"
#include "engine/node.h"
#include "sim/camera_model.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/sim.h"

#include <memory>
#include <string>

namespace quenlark::core {
class Game;
}
namespace quenlark::engine {
class AudioStream;
class CanvasItem;
class MaterialRect;
}  // namespace quenlark::engine

namespace quenlark::play {

/// The play scene in its plain form: loads the level, plays its song, steps the simulation to the
/// song time with the player's presses (or the level's route in autoplay), restarts after a death,
/// and draws the floor, solids, hazards, objects and the figure as flat shapes through the camera,
/// in class colours under the mask.
class PlayScene : public engine::Node, public core::PlaySceneApi {
public:
    static constexpr const char* PATH = "scenes/play/play";
    /// Cap on ticks per frame, so one long stall cannot become a burst of catch-up work that freezes
    /// the next frame too.
    static constexpr int MAX_TICKS_PER_FRAME = 64;
    /// s from a death to the next attempt.
    static constexpr double RESTART_S = 0.4;
    /// s from the win to the end of a quit_on_finish run.
    static constexpr double QUIT_AFTER_WIN_S = 2.0;

    /// Registers the scene's path with the application service.
    static void register_scene(core::Game& game);

    PlayScene();
    ~PlayScene() override;

    bool is_running() const override;
    bool is_paused() const override { return false; }
    const sim::Sim& sim() const override { return sim_; }
    std::vector<std::array<double, 2>> route_screen_points(int step_ticks = 6) const override;

    /// The id of the level played: "lab" when the asked one has no loadable file.
    const std::string& level_name() const { return level_name_; }
    const sim::LevelData& level() const { return level_; }
    const sim::CameraModel& camera() const { return camera_; }
    int attempts() const { return attempts_; }

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;
    bool unhandled_input(const engine::InputEvent& event) override;

private:
    enum class State { PLAYING, DEAD, WON };

    void load();
    void start_attempt();
    void step_ticks();
    void set_ticks_frame(int n) const;

    sim::LevelData level_;
    sim::Sim sim_;
    sim::Robot robot_;
    sim::CameraModel camera_;
    std::string level_name_ = "lab";
    bool autoplay_ = false;
    bool announce_ = false;  ///< print PLAY_START at each attempt
    std::shared_ptr<const engine::AudioStream> song_;  ///< null: the level plays in silence
    double music_start_ = 0.0;
    double song_t_ = 0.0;
    State state_ = State::PLAYING;
    double state_t_ = 0.0;
    int attempts_ = 0;
    bool held_ = false;
    bool pressed_ = false;
    engine::CanvasItem* world_ = nullptr;
    engine::MaterialRect* backdrop_ = nullptr;
};

}  // namespace quenlark::play
