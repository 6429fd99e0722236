#pragma once

#include "engine/gui/control.h"
#include "engine/node.h"

#include <string>

namespace quenlark::engine {
class Label;
}

namespace quenlark::ui {

class MenuBackdrop;
class MenuOverlay;
class PlaceholderPanel;
class SwitchButton;
class UiButton;

/// The main menu (scene key "menu"): the wordmark and tagline, Play with the level the level select
/// opens on, the rows to the other screens, Quit where quitting is offered, the version, the key hint
/// and the language button. It owns its overlays (the language picker, the first-run warning and the
/// transfer-code panel, which it also opens as the promotion in web browsers) and wants the banner
/// while none is open. Built fresh on every entry; what changes it (a language, a code) rebuilds it
/// by going to "menu" again.
class MainMenu : public engine::Control {
public:
    static constexpr const char* PATH = "scenes/menu/main_menu";
    /// The game's name on the title line.
    static constexpr const char* WORDMARK = "QUENLARK";
    /// The edition line, in EDITION_COLOUR.
    static constexpr const char* EDITION = "LUMBRA";

    MainMenu();
    ~MainMenu() override;

    // The controls, for tests and the overlays' focus.
    UiButton* play_btn = nullptr;
    UiButton* garage_btn = nullptr;
    UiButton* ach_btn = nullptr;
    UiButton* code_btn = nullptr;
    UiButton* settings_btn = nullptr;
    UiButton* quit_btn = nullptr;  ///< only where quitting is offered
    UiButton* lang_btn = nullptr;
    engine::Label* play_hint = nullptr;
    engine::Label* title_line = nullptr;
    engine::Label* edition_line = nullptr;
    engine::Label* tagline = nullptr;
    engine::Label* version_line = nullptr;
    engine::Label* key_hint = nullptr;  ///< not on a phone
    MenuBackdrop* backdrop = nullptr;

    /// The start level's id; "" for an empty catalogue.
    const std::string& start_level() const { return start_level_; }

    /// The open overlays; null when closed.
    PlaceholderPanel* code_layer() const;
    MenuOverlay* lang_layer() const;
    MenuOverlay* warn_layer() const;
    bool any_overlay() const;

    void open_lang();
    void close_lang();
    void open_warning();
    /// Confirms the warning, as its button does.
    void confirm_warning();
    void promo_check();
    void open_code(bool promo);
    /// The cloud added progress: rebuild unless an overlay is open.
    void cloud_reload();
    void on_back();
    /// Saves the settings and the progress, then ends the run.
    void quit();

    /// The promotion was opened in this run (it survives rebuilds of the menu).
    static bool promo_shown();
    /// For tests: a new run of the program.
    static void reset_run();

protected:
    void tree_entered() override;
    void tree_exiting() override;
    void process(double dt) override;

private:
    void build();
    void after_entry();
    void on_code_closed(bool changed, bool promo);
    /// Shows or hides the menu stage's logo while an overlay is up.
    void stage_logo(bool shown);

    std::string start_level_;
    bool built_ = false;
    engine::Weak<PlaceholderPanel> code_layer_;
    engine::Weak<MenuOverlay> lang_layer_;
    engine::Weak<MenuOverlay> warn_layer_;
    SwitchButton* warn_switch_ = nullptr;
};

}  // namespace quenlark::ui
