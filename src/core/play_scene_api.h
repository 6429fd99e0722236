#pragma once

#include <array>
#include <vector>

namespace quenlark::sim {
class Sim;
}

namespace quenlark::core {

/// What the services ask of the play scene when it is the current scene. They find it by casting the
/// current scene to this; any other scene simply lacks these operations.
class PlaySceneApi {
public:
    virtual ~PlaySceneApi() = default;

    /// From the first simulation tick until a death, a pause or the win (the count-in after a resume
    /// included); false while waiting for level time 0, dying, paused or won.
    virtual bool is_running() const = 0;
    /// The pause panel is up.
    virtual bool is_paused() const = 0;
    /// The level's current simulation.
    virtual const sim::Sim& sim() const = 0;
    /// Screen positions, each rounded to 0.1 px, of the figure replaying the level's recorded route
    /// in a fresh simulation, one every step_ticks ticks from 64 px left of the view's left edge to
    /// 1.5 view widths right of it; empty when the level has no route. The live run is not touched.
    virtual std::vector<std::array<double, 2>> route_screen_points(int step_ticks = 6) const = 0;
};

}  // namespace quenlark::core
