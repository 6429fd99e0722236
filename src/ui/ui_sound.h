#pragma once

#include <functional>
#include <string_view>

namespace quenlark::ui {

/// Plays an interface sound event ("press", "hover", "tab", ...): through the sound service, or the
/// sink put in its place; nothing before the services exist (tools).
void ui_sound(std::string_view event);

/// Where interface sound events go instead of the sound service; empty puts the service back.
void set_ui_sound_sink(std::function<void(std::string_view)> sink);

}  // namespace quenlark::ui
