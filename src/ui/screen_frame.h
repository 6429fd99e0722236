#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quenlark::engine {
class Control;
class Label;
struct InputEvent;
}  // namespace quenlark::engine

namespace quenlark::ui {

class UiButton;

/// The common frame of the secondary screens: the menu backdrop behind everything, a back button in
/// the safe area's upper left corner, the screen's title in upper case beside it with a short
/// accent underline, and the platform's back request bound to the same way out.
class ScreenFrame {
public:
    ScreenFrame() = delete;

    /// px: the underline is a quarter of the title's width, never longer than this.
    static constexpr float UNDERLINE_MAX = 48;

    /// Frames a full-screen control that is already in the tree; on_back leaves the screen. The last
    /// three arguments go to its backdrop. The back button plays "back" after its own "press"; the
    /// platform's back request calls on_back without a sound, while the screen is in the tree and no
    /// curtain runs, and reaches nothing once the screen is gone. Returns the back button, which the
    /// screen keeps.
    static UiButton* build(engine::Control& screen, const std::string& title_text, std::function<void()> on_back,
                           bool runner = false, const std::string& pose = "settings", float veil = 0.25f);
    /// The accent bar under a title label, placed from the label's position now; w of 0 or more
    /// replaces the measured text width.
    static std::unique_ptr<engine::Control> underline(const engine::Label& t, float w = -1);
    /// A press of ui_cancel that is not a key repeat.
    static bool is_back(const engine::InputEvent& event);
};

}  // namespace quenlark::ui
