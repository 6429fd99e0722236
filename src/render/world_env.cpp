/*
 * Builds the play scene's environment node and decides whether it gets a glow. make() asks hdr(),
 * which asks renderer(); as that reports the compatibility kind, hdr() is false and the node comes
 * back with a null environment.
 */
#include "render/world_env.h"

#include "core/services.h"
#include "core/settings.h"
#include "engine/canvas/viewport.h"
#include "render/render_profile.h"

#include <algorithm>

namespace quenlark::render {
namespace {

constexpr std::string_view COMPATIBILITY = "gl_compatibility";

// The project never turns HDR 2D on: the canvas draws 8-bit.
constexpr bool PROJECT_HDR_2D = false;

}  // namespace

// The canvas renderer is one plain 2D pass, the compatibility kind: no post-process glow.
std::string_view WorldEnv::renderer() { return COMPATIBILITY; }

bool WorldEnv::hdr(const engine::Viewport* viewport) {
    // Tested before the viewport, so with this renderer even a viewport with hdr_2d on gets false.
    if (renderer() == COMPATIBILITY) return false;
    return viewport ? viewport->hdr_2d : PROJECT_HDR_2D;
}

std::unique_ptr<WorldEnvironment> WorldEnv::make() {
    auto node = std::make_unique<WorldEnvironment>();
    if (hdr()) {
        node->environment = std::make_unique<Environment>();
        apply(*node->environment);
    }
    return node;
}

void WorldEnv::apply(Environment& env) {
    const int quality = RenderProfile::current().quality;
    env.background = Environment::Background::CANVAS;
    env.glow = hdr() && core::Services::get().settings.get_bool("glow");
    env.glow_normalized = false;
    env.hdr_threshold = 1.0;
    env.hdr_scale = 2.0;
    env.intensity = quality >= 3 ? 1.0 : 0.8;
    env.strength = 1.0;
    env.bloom = 0.0;
    env.additive = true;
    // Cleared first so that applying again at a lower quality drops the coarser levels: quality 3
    // lights 1 to 4, quality 2 lights 1 to 3, anything lower just 1.
    std::fill(std::begin(env.levels), std::end(env.levels), false);
    env.levels[1] = true;
    if (quality >= 2) env.levels[2] = env.levels[3] = true;
    if (quality >= 3) env.levels[4] = true;
    env.tonemap_linear = true;
}

}  // namespace quenlark::render
