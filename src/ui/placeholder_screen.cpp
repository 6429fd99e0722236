/*
 * Puts a title, a way back and one fixed line of text where a full screen or panel would stand.
 * The screen builds its children when it enters the tree, and both the frame's back action and a
 * cancel press end in leave(), which asks the game for the menu scene. The panel fills itself in
 * its constructor and takes the focus once ready; its button, a cancel press and the overlay's
 * close callback all meet in _close(), which lets just the first call through.
 */
#include "ui/placeholder_screen.h"

#include "core/game.h"
#include "core/locale/l.h"
#include "core/services.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"
#include "engine/gui/label.h"
#include "engine/scene_tree.h"
#include "ui/glass_panel.h"
#include "ui/screen_frame.h"
#include "ui/ui_button.h"
#include "ui/ui_sound.h"
#include "ui/ui_theme.h"

namespace quenlark::ui {

// The columns fill Look by position, so their order must match its fields. The class declaration
// fixes the count at 4 too: a fifth row fails to compile, and a missing one leaves a Look with
// null strings.
const PlaceholderScreen::Look PlaceholderScreen::LOOKS[4] = {
    {"settings", "SETTINGS_SHORT", "settings", 0.2f},
    {"calibration", "CAL_TITLE", "calibration", 0.2f},
    {"achievements", "ACHIEVEMENTS_STATS", "achievements", 0.22f},
    {"garage", "GARAGE", "garage", 0.1f},
};

PlaceholderScreen::PlaceholderScreen(const Look& look) : Control("PlaceholderScreen"), look_(look) {
    mouse_filter = engine::MouseFilter::IGNORE;
}

void PlaceholderScreen::tree_entered() {
    // Entering the tree a second time must not add a second frame; a set back_ means that the
    // contents are already there.
    if (back_) return;
    back_ = ScreenFrame::build(
        *this, core::L::t(look_.title_key), [this] { leave(); }, false, look_.pose, look_.veil);
    auto centre = std::make_unique<engine::CenterContainer>("Centre");
    centre->mouse_filter = engine::MouseFilter::IGNORE;
    engine::CenterContainer* c = add_child(std::move(centre));
    c->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // On glass, so that it reads over any part of the painting.
    GlassPanel* glass = c->add_child(std::make_unique<GlassPanel>());
    auto line = UiTheme::label(LATER_LINE, UiTheme::FS_BODY, "text", 500, UiTheme::text_dim());
    line->set_name("Later");
    glass->add_child(std::move(line));
    if (gui()) gui()->settle();  // the entrance starts from the centred place
    UiTheme::slide_in(*glass, {0, 14}, 0.08);
    back_->focus_mode = engine::FocusMode::ALL;
    back_->grab_focus();
    set_process_unhandled_input(true);
}

bool PlaceholderScreen::unhandled_input(const engine::InputEvent& event) {
    if (!ScreenFrame::is_back(event)) return false;
    // While a scene change runs, the press is consumed without a sound and without asking for the
    // menu again.
    if (core::Services::get().game.transition_busy()) return true;
    ui_sound("back");
    leave();
    return true;
}

void PlaceholderScreen::leave() { core::Services::get().game.goto_scene("menu"); }

// ---- PlaceholderPanel ---------------------------------------------------------------------------

PlaceholderPanel* PlaceholderPanel::open(engine::Control& parent, Mode mode) {
    return parent.add_child(std::make_unique<PlaceholderPanel>(mode));
}

PlaceholderPanel::PlaceholderPanel(Mode mode) : MenuOverlay("CodePanel", true), mode_(mode) {
    on_close() = [this] { _close(); };
    auto box = std::make_unique<engine::VBoxContainer>("Content");
    box->set_separation(UiTheme::S4);
    box->mouse_filter = engine::MouseFilter::IGNORE;
    engine::VBoxContainer* b = panel()->add_child(std::move(box));
    b->add_child(UiTheme::title(core::L::t("CODE_TITLE"), UiTheme::FS_H2));
    b->add_child(UiTheme::label(LATER_LINE, UiTheme::FS_BODY, "text", 500, UiTheme::text_dim()));
    auto button = UiButton::make(core::L::t("CLOSE"), UiButton::Kind::SECONDARY, "check", UiTheme::FS_SMALL);
    button->focus_mode = engine::FocusMode::ALL;
    button->set_h_size_flags(engine::SizeFlags::SHRINK_END);
    close_ = b->add_child(std::move(button));
    close_->pressed.connect(close_, [this] { _close(); });
}

void PlaceholderPanel::ready() {
    MenuOverlay::ready();
    set_process_unhandled_input(true);
    close_->grab_focus();
}

bool PlaceholderPanel::unhandled_input(const engine::InputEvent& event) {
    if (!ScreenFrame::is_back(event)) return false;
    ui_sound("back");
    _close();
    return true;
}

void PlaceholderPanel::_close() {
    if (closed_once_) return;
    // Set before the signal goes out, so a handler of closed that calls _close() again stops at
    // the check above.
    closed_once_ = true;
    set_process_unhandled_input(false);
    queue_free();
    closed.emit(false);
}

}  // namespace quenlark::ui
