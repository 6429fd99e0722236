#pragma once

namespace quenlark::core {
struct Services;
}
namespace quenlark::engine {
class CanvasFrameRenderer;
}

namespace quenlark::app {

/// The game: builds the services, opens the window (or the null platform with --headless) and runs
/// frames until the game quits; returns the exit code.
int run(int argc, char** argv);

/// Connects the layers to the services: the interface hooks of Game and every scene's factory.
/// renderer: what screenshots capture; null when nothing draws.
void wire(core::Services& services, engine::CanvasFrameRenderer* renderer);

}  // namespace quenlark::app
