#pragma once

#include "engine/canvas/canvas_item.h"

#include <memory>

namespace quenlark::core {
class Settings;
}
namespace quenlark::engine {
class CpuParticles;
}

namespace quenlark::render {

/// The layer of the objects the player touches: pads, orbs, portals, speed gates, the finish and
/// coins. It can be made with no arguments and added to any 2D node. So far it carries the sparks
/// that circle orbs and portals and the class-mask switch; its objects are drawn by the play scene.
class InteractiveLayer : public engine::CanvasItem {
public:
    enum class Kind { PAD, ORB, PORTAL, GATE, FINISH, COIN };

    InteractiveLayer() : CanvasItem("InteractiveLayer") {}

    /// A new emitter of sparks circling an object of the kind, not in the tree: a drifting ring of
    /// 26 to 34 px for an orb, an upright oval of 48 to 64 px pulled inward for the rest; 8 (orb) or
    /// 14 sparks times the settings' particle multiplier, rounded. Null with particles off or fewer
    /// than 2 sparks.
    static std::unique_ptr<engine::CpuParticles> make_sparks(Kind kind);
    static std::unique_ptr<engine::CpuParticles> make_sparks(Kind kind, const core::Settings& settings);

    /// The class-colour mask: sets the shaders' global `class_mask`.
    static void set_class_mask(bool on);
    static bool mask_mode() { return mask_mode_; }

private:
    static bool mask_mode_;
};

}  // namespace quenlark::render
