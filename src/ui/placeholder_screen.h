#pragma once

#include "engine/gui/control.h"
#include "engine/signal.h"
#include "ui/menu_overlay.h"

#include <string>

namespace quenlark::ui {

class UiButton;

/// Says that a screen is not in this version yet; not a key of the text tables, so it is the same
/// in every language.
inline constexpr const char* LATER_LINE = "This screen comes in a later version.";

/// The stand-in for a menu screen that a later version brings: the screen frame with the screen's
/// title, the later-version line, and the ways back to the main menu.
class PlaceholderScreen : public engine::Control {
public:
    struct Look {
        const char* key;        ///< scene key
        const char* title_key;  ///< the screen's title
        const char* pose;
        float veil;
    };
    /// The screens that have only this stand-in so far.
    static const Look LOOKS[4];

    explicit PlaceholderScreen(const Look& look);

    UiButton* back_button() const { return back_; }

protected:
    void tree_entered() override;
    bool unhandled_input(const engine::InputEvent& event) override;

private:
    void leave();

    Look look_;
    UiButton* back_ = nullptr;
};

/// The stand-in for the transfer-code panel on the dim: its title, the later-version line and a
/// close button. It closes by its button, a press begun on the dim, the cancel key or close(), and
/// then says `closed` (false: nothing changed) once.
class PlaceholderPanel : public MenuOverlay {
public:
    enum class Mode { NORMAL, PROMO };

    /// Opens it over `parent` (a full-screen control).
    static PlaceholderPanel* open(engine::Control& parent, Mode mode);

    explicit PlaceholderPanel(Mode mode);

    Mode mode() const { return mode_; }
    /// Removes the panel and says `closed`; nothing after the first time.
    void _close();
    bool is_closed() const { return closed_once_; }
    UiButton* close_button() const { return close_; }

    engine::Signal<bool> closed;

protected:
    void ready() override;
    bool unhandled_input(const engine::InputEvent& event) override;

private:
    Mode mode_;
    bool closed_once_ = false;
    UiButton* close_ = nullptr;
};

}  // namespace quenlark::ui
