#pragma once

#include "engine/node.h"
#include "engine/signal.h"

#include <string>

namespace quenlark::core {

/// The full-screen curtain that hides a change of scene, as Game drives it. The interface layer makes
/// the real one; Game only knows this much of it.
class Curtain : public engine::Node {
public:
    explicit Curtain(std::string name = "Curtain") : Node(std::move(name)) {}

    /// Starts a run: closes (at once when from_covered), emits `covered`, waits for the new scene to
    /// settle, emits `opening` and opens. A run supersedes the one before it.
    virtual void run(bool from_covered = false) = 0;
    /// From `run` until the curtain has fully opened.
    bool busy() const { return busy_; }

    engine::Signal<> covered;  ///< the screen is fully covered: the owner changes the scene now
    engine::Signal<> opening;  ///< the new scene has settled and the curtain starts to open

protected:
    bool busy_ = false;
};

}  // namespace quenlark::core
