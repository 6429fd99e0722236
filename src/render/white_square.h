#pragma once

#include <memory>

namespace quenlark::engine {
class Texture;
}

namespace quenlark::render {

/// The 4 × 4 white picture that shader-drawn quads (object bodies, touch rings) are scaled from; one
/// for the process, kept in memory so that every GL context can upload it.
const std::shared_ptr<engine::Texture>& white_square();

}  // namespace quenlark::render
