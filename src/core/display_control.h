#pragma once

#include <string_view>

namespace quenlark::core {

/// The window modes the settings choose between.
enum class WindowMode { WINDOWED, BORDERLESS, FULLSCREEN };

/// What the settings drive on the platform: the frame cap, vertical sync, the window mode and the
/// player's extra key of an input action. The game's start wires one to the engine's window and
/// action map; without one (headless tools, tests) nothing is applied.
class DisplayControl {
public:
    virtual ~DisplayControl() = default;

    /// 0: no cap.
    virtual void set_frame_cap(int fps) = 0;
    virtual void set_vsync(bool on) = 0;
    virtual WindowMode window_mode() const = 0;
    virtual void set_window_mode(WindowMode mode) = 0;
    /// The display's refresh rate, 0 when it does not say.
    virtual double refresh_hz() const = 0;
    virtual bool has_action(std::string_view action) const = 0;
    /// Replaces the key the player added to an action (physical key code; 0 removes it). The
    /// action's built-in keys are never touched.
    virtual void set_player_key(std::string_view action, int physical_key) = 0;
};

}  // namespace quenlark::core
