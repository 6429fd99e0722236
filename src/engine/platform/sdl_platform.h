#pragma once

#include "base/result.h"
#include "engine/platform.h"

#include <memory>

namespace quenlark::engine {

/// The desktop platform: an SDL window with its GL context, the monotonic clock, keyboard, mouse,
/// touch and gamepads. Fails as open_gl_window does.
Result<std::unique_ptr<Platform>> make_sdl_platform(const WindowConfig& config);

}  // namespace quenlark::engine
