#include "render/world_env.h"

namespace quenlark::render {

// TODO: the glow environment comes with the render profile and mask work; until then the renderer
// is the plain 2D one, which never draws in HDR, so no environment is made.
std::string_view WorldEnv::renderer() { return "gl_compatibility"; }

bool WorldEnv::hdr(const engine::Viewport*) { return false; }

std::unique_ptr<WorldEnvironment> WorldEnv::make() {
    auto node = std::make_unique<WorldEnvironment>();
    if (hdr()) {
        node->environment = std::make_unique<Environment>();
        apply(*node->environment);
    }
    return node;
}

void WorldEnv::apply(Environment&) {}

}  // namespace quenlark::render
