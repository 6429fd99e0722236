#pragma once

#include <functional>

namespace quenlark::core {

class Settings;

/// The render layer's resolution policy as the services reach it: the application installs
/// RenderProfile's apply_resolution for the settings here before the services start; without it
/// nothing happens (tools, tests).
struct RenderHook {
    static void set_apply_resolution(std::function<void(const Settings&)> hook);
    static void apply_resolution(const Settings& settings);
};

}  // namespace quenlark::core
