#pragma once

#include "engine/signal.h"
#include "ui/glass_panel.h"

#include <string>
#include <string_view>

namespace quenlark::engine {
class HSlider;
class Label;
}  // namespace quenlark::engine

namespace quenlark::ui {

class UiBar;
class UiButton;

/// "%d%%" of the floor of a percentage kept to 0..100 (NaN reads 0): the overlay's figures.
std::string whole_percent(double pct);

/// The overlay's pause panel, built once and refilled at every pause: on the left the title, the
/// level line and the buttons Resume, Restart, the practice toggle and Menu (focus wraps between
/// Resume and Menu); on the right the run's percentage and best, a bar of the run with the best
/// as its marker, and the music and effects volumes.
///
/// A volume slider sets its setting at once without writing the file; the end of a drag writes it.
/// A volume stepped by keys or a gamepad ends no drag, so the panel also writes the settings when it
/// closes, when the application pauses and when it leaves the tree, if a volume changed since the
/// last write (a window close pauses the application and then quits, and nothing else on that way
/// saves the settings).
class PausePanel : public GlassPanel {
public:
    static constexpr float LEFT_MIN_W = 320;  ///< px, Resume and so the left column
    static constexpr float RIGHT_MIN_W = 360;
    static constexpr float SLIDER_H = 36;
    static constexpr double VOLUME_STEP = 0.05;

    PausePanel();
    ~PausePanel() override;

    engine::Signal<> resume_pressed;
    engine::Signal<> restart_pressed;
    engine::Signal<> practice_pressed;
    engine::Signal<> menu_pressed;

    /// The figures and the bar from the run's percentage and best (0..100); both sliders take the
    /// current `music` and `sfx` settings without their change handlers.
    void fill(double pct, double best);
    void set_level_line(std::string text);
    /// The toggle's caption: practice on or off.
    void set_practice(bool practice);
    /// Hides the panel, writing the settings first when a volume changed since the last write.
    void close();
    /// Writes the settings when a volume changed since the last write; true when it did.
    bool save_volumes();
    bool volumes_unsaved() const { return volumes_unsaved_; }

    UiButton* resume() const { return resume_; }
    UiButton* restart() const { return restart_; }
    UiButton* practice_toggle() const { return practice_; }
    UiButton* menu() const { return menu_; }
    engine::Label* level_line() const { return level_line_; }
    engine::Label* now_figure() const { return now_; }
    engine::Label* best_figure() const { return best_; }
    UiBar* bar() const { return bar_; }
    engine::HSlider* music_slider() const { return music_; }
    engine::HSlider* sfx_slider() const { return sfx_; }

protected:
    void tree_entered() override;
    void tree_exiting() override;

private:
    engine::HSlider* make_volume(engine::Control* column, std::string_view caption_key, std::string key);

    UiButton* resume_ = nullptr;
    UiButton* restart_ = nullptr;
    UiButton* practice_ = nullptr;
    UiButton* menu_ = nullptr;
    engine::Label* level_line_ = nullptr;
    engine::Label* now_ = nullptr;
    engine::Label* best_ = nullptr;
    UiBar* bar_ = nullptr;
    engine::HSlider* music_ = nullptr;
    engine::HSlider* sfx_ = nullptr;
    bool volumes_unsaved_ = false;
    engine::Connection app_paused_;
};

}  // namespace quenlark::ui
