#pragma once

#include "base/color.h"

#include <memory>

namespace quenlark::engine {
class Material;
class SceneTree;
}  // namespace quenlark::engine

namespace quenlark::render {

/// Turns the running game into a class-colour mask: every kind of thing in the world in one flat
/// colour of its class on black, with everything that is not the level itself (members of the group
/// GROUP_HIDE) hidden. One mask at a time per process.
class MaskPass {
public:
    MaskPass() = delete;

    static constexpr Color BG{0, 0, 0, 1};       ///< background; the clear colour while on
    static constexpr Color DECO{0, 0, 1, 1};     ///< decoration
    static constexpr Color SOLID{0, 1, 0, 1};    ///< blocks, slabs, floor
    static constexpr Color HAZARD{1, 0, 0, 1};   ///< spikes and saws
    static constexpr Color IMPULSE{1, 1, 0, 1};  ///< pads and orbs
    static constexpr Color PORTAL{1, 0, 1, 1};   ///< portals
    static constexpr Color PLAYER{1, 1, 1, 1};   ///< the player's figure
    static constexpr Color COLLECT{0, 1, 1, 1};  ///< coins
    static constexpr const char* GROUP_HIDE = "mask_hide";
    static constexpr const char* FLAT_SHADER = "shaders/mask_flat";

    /// A new material of FLAT_SHADER painting `class_color`: the item draws as it is while the mask
    /// is off, and under the mask in that colour, opaque, wherever its alpha reaches 0.5.
    static std::shared_ptr<engine::Material> flat(const Color& class_color);

    /// Switches the mask; nothing when it is already in that state. On: the class colours, a black
    /// clear colour (the old one kept) and every visible GROUP_HIDE member hidden. Off: all restored,
    /// nodes freed meanwhile skipped.
    static void set_enabled(engine::SceneTree& tree, bool on);
    static bool on();
};

}  // namespace quenlark::render
