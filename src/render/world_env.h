#pragma once

#include "engine/node.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace quenlark::engine {
struct Viewport;
}

namespace quenlark::render {

/// A post-process glow as the world environment carries it: its switch, its reach by levels (0 the
/// finest) and its strength.
struct Environment {
    enum class Background : uint8_t { CLEAR_COLOR, CANVAS };
    Background background = Background::CLEAR_COLOR;
    bool glow = false;
    bool glow_normalized = false;
    double hdr_threshold = 1.0;
    double hdr_scale = 2.0;
    double intensity = 0.8;
    double strength = 1.0;
    double bloom = 0.0;
    bool additive = true;
    bool levels[7] = {};
    bool tonemap_linear = true;
};

/// The node that gives the play scene its environment; without one, nothing glows.
class WorldEnvironment : public engine::Node {
public:
    WorldEnvironment() : Node("WorldEnvironment") {}
    std::unique_ptr<Environment> environment;
};

/// The play scene's world environment and whether 2D draws in HDR. Holds no state.
class WorldEnv {
public:
    WorldEnv() = delete;

    /// The name of the rendering method in use.
    static std::string_view renderer();
    /// The renderer can glow and, with a viewport, that viewport draws 2D in HDR; without one, the
    /// project's HDR 2D setting is on.
    static bool hdr(const engine::Viewport* viewport = nullptr);
    /// A new environment node; it carries an environment set up by apply only when hdr() holds.
    static std::unique_ptr<WorldEnvironment> make();
    /// Sets an environment up for the current profile: the canvas as background, glow on with HDR and
    /// the `glow` setting, intensity 0.8 (1.0 at quality 3), levels 1, 2 and 3 from quality 2, 4 at 3.
    static void apply(Environment& environment);
};

}  // namespace quenlark::render
