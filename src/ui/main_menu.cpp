/*
 * Builds the main menu when it enters the tree: a backdrop, a left-hand column of buttons, footer
 * lines and a language button, joined by one wrapping focus chain. The layout is computed once
 * from the viewport, and the buttons either change scene through the game service or open an
 * overlay. A deferred step after entry opens the first-run warning or goes on to the promotion
 * check, which also follows when the warning is confirmed. The references to the open overlays are
 * the shared state: they decide whether the banner shows, whether a cloud change reloads the menu
 * and what a back request closes. Changes that affect the texts reload the "menu" scene instead of
 * patching labels.
 */
#include "ui/main_menu.h"

#include "core/ads.h"
#include "core/game.h"
#include "core/level_meta.h"
#include "core/locale/l.h"
#include "core/platform_facts.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/web_host.h"
#include "engine/app_version.h"
#include "engine/canvas/viewport.h"
#include "engine/gui/button.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"
#include "engine/gui/label.h"
#include "engine/scene_tree.h"
#include "engine/text/text_case.h"
#include "engine/text/text_format.h"
#include "ui/glass_panel.h"
#include "ui/menu_backdrop.h"
#include "ui/menu_music.h"
#include "ui/menu_overlay.h"
#include "ui/placeholder_screen.h"
#include "ui/screen_frame.h"
#include "ui/switch_button.h"
#include "ui/ui_button.h"
#include "ui/ui_sound.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quenlark::ui {
namespace {

using engine::Vec2;

constexpr Color EDITION_COLOUR = rgb(0xFFC83D);
// px between the column's last button and the footer line.
constexpr float FOOTER_GAP = UiTheme::S3;
// px from the bottom edge to the footer lines' top.
constexpr float FOOTER_Y = 40;

// File-level rather than a member, so it outlives the menu object: returning to the menu scene
// does not offer the promotion again until reset_run() clears it.
bool promo_flag = false;

core::Services& services() { return core::Services::get(); }

// One positive answer of the three is enough, so a mobile browser counts as a phone even when the
// native fact is false.
bool on_phone() {
    const core::PlatformFacts& f = core::PlatformFacts::get();
    return f.native_phone || f.has_feature("mobile") || core::WebHost::is_mobile();
}

/// The language picker: closes by a press begun on the dim, the cancel key or the back request.
class LangPicker final : public MenuOverlay {
public:
    explicit LangPicker(std::function<void()> close) : MenuOverlay("LangPicker", true), close_(std::move(close)) {
        // Copies from the member, because the parameter has already been moved from by the time
        // the body runs. The dim press and the back key therefore end in the same callback.
        on_close() = close_;
    }

protected:
    void ready() override {
        MenuOverlay::ready();
        set_process_unhandled_input(true);
    }
    bool unhandled_input(const engine::InputEvent& event) override {
        // Returning false leaves events that are not a back request to other handlers; true marks
        // the request as used up here, so that it does not also act on the menu behind.
        if (!ScreenFrame::is_back(event)) return false;
        ui_sound("back");
        close_();
        return true;
    }

private:
    std::function<void()> close_;
};

/// A row of the main column: a secondary button with its caption on the left and a chevron.
std::unique_ptr<UiButton> row(const std::string& caption, const char* icon, float width) {
    // The fixed width keeps rows flush with Play whatever the length of their captions; callers
    // pass the column width for it.
    auto b = UiButton::make(caption, UiButton::Kind::SECONDARY, icon, UiTheme::FS_SMALL);
    b->align_left = true;
    b->set_custom_minimum_size({width, UiTheme::BTN_H_SM});
    return b;
}

}  // namespace

// The menu covers the whole screen, so it lets the mouse through itself and leaves presses to its
// children.
MainMenu::MainMenu() : Control("MainMenu") { mouse_filter = engine::MouseFilter::IGNORE; }

MainMenu::~MainMenu() = default;

bool MainMenu::promo_shown() { return promo_flag; }
void MainMenu::reset_run() { promo_flag = false; }

PlaceholderPanel* MainMenu::code_layer() const { return code_layer_.get(); }
MenuOverlay* MainMenu::lang_layer() const { return lang_layer_.get(); }
MenuOverlay* MainMenu::warn_layer() const { return warn_layer_.get(); }

// Read each frame for the banner and on cloud changes, so a closing path must clear its reference
// at once and not wait for the overlay to be deleted.
bool MainMenu::any_overlay() const { return code_layer_ || lang_layer_ || warn_layer_; }

// Builds once: built_ keeps a second entry into the tree from adding the children and connecting
// the signals again.
void MainMenu::tree_entered() {
    if (built_) return;
    built_ = true;
    core::Services& s = services();
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // Guards the indexing below, since an empty catalogue has no entry 0. start_level_ then stays
    // as it was, and build() copes with an empty id.
    if (!s.game.catalog.empty()) {
        const int i = core::LevelMeta::start_index(s.game, s.progress);
        start_level_ = s.game.catalog.entries()[size_t(i)].id;
    }
    UiTheme::set_level(start_level_);
    auto bd = std::make_unique<MenuBackdrop>();
    bd->set_name("Backdrop");
    bd->pose = "menu";
    bd->veil = 0;
    // Inserted at child index 0 so that it is drawn behind the controls that build() appends.
    backdrop = insert_child(0, std::move(bd));

    MenuMusic::play();
    build();

    s.game.back_pressed.connect(this, [this] { on_back(); });
    s.cloud.changed.connect(this, [this](const core::MergeSummary&) { cloud_reload(); });
    set_process(true);
    // Deferred until entry has finished. after_entry() must come after build(), because closing an
    // overlay hands the focus back to buttons made there.
    tree()->call_deferred(this, [this] { after_entry(); });
}

void MainMenu::tree_exiting() {
    // Turns the banner off for the next scene, since process() no longer runs for this menu. The
    // check covers a teardown in which the services are already gone.
    if (core::Services::exists()) services().ads.set_banner(false);
}

// Derives the banner from the overlays on every frame, so the code that opens and closes them need
// not touch it.
void MainMenu::process(double) { services().ads.set_banner(!any_overlay()); }

void MainMenu::build() {
    core::Services& s = services();
    const engine::Viewport* vp = tree()->viewport();
    // Without a viewport the layout falls back to 1280 by 720 with no safe-area inset.
    const engine::Rect2 full = vp ? vp->visible_rect() : engine::Rect2{0, 0, 1280, 720};
    const engine::Rect2 safe = vp ? UiTheme::safe_rect(*vp) : full;
    const float w = full.size.x;
    const float h = full.size.y;
    // Side margin of 7.5 % of the width within limits: 1280 gives 96 px, 400 would give 30 and is
    // raised to 32, 2000 would give 150 and is cut to 120.
    const float margin = std::clamp(w * 0.075f, 32.0f, 120.0f);
    const float x = safe.position.x + margin;
    const float col_w = std::clamp(w * 0.24f, 280.0f, 340.0f);
    const bool quit_offered = UiTheme::has_quit();

    // The wordmark, edition line and tagline.
    auto title = UiTheme::wordmark(WORDMARK, std::clamp(w * 0.032f, 30.0f, 46.0f));
    title->set_name("TitleLine");
    UiTheme::fit(*title, w * 0.44f, 24);
    title_line = add_child(std::move(title));
    auto edition = UiTheme::wordmark(EDITION, std::clamp(w * 0.026f, 24.0f, 38.0f));
    edition->set_name("EditionLine");
    edition->set_font_color(EDITION_COLOUR);
    edition_line = add_child(std::move(edition));
    auto tag = UiTheme::caps(core::L::t("TAGLINE"), UiTheme::FS_TINY);
    tag->set_name("Tagline");
    tagline = add_child(std::move(tag));

    // The column, measured from its top so that it can be raised when the window is too low for it.
    const float title_h = title_line->combined_minimum_size().y;
    const float edition_h = edition_line->combined_minimum_size().y;
    // Offsets from the column's top. The edition line overlaps the title by 2 px, and the same 2
    // is used when it is placed below; change both together or the tagline drifts from its gap of
    // 8 px.
    const float to_tagline = title_h - 2 + edition_h + 8;
    const float to_play = to_tagline + 64;
    const int rows = quit_offered ? 5 : 4;
    // Sum of what is placed below: the head, Play, the 48 px gap and the rows with one gap fewer
    // than rows, so five rows have four gaps. A new row must be counted in `rows`, or the column
    // can run into the footer.
    const float column_h = to_play + UiTheme::BTN_H + 48 + rows * UiTheme::BTN_H_SM + (rows - 1) * UiTheme::S3;
    const float footer_top = full.position.y + h - FOOTER_Y;
    float top = safe.position.y + h * 0.16f;
    // Prefers 16 % of the height, moves up when the column would reach the footer, but stops S5
    // below the safe top. The outer max wins, so in a very low window the column overlaps the
    // footer rather than leaving the top of the screen.
    top = std::max(safe.position.y + UiTheme::S5, std::min(top, footer_top - FOOTER_GAP - column_h));

    title_line->set_position({x - 3, top});
    edition_line->set_position({x - 2, top + title_h - 2});
    tagline->set_position({x, top + to_tagline});
    for (engine::Label* l : {title_line, edition_line, tagline}) l->set_size(l->combined_minimum_size());

    // Play and its hint.
    auto play = UiButton::make(engine::to_title_text(core::L::t("PLAY")), UiButton::Kind::PRIMARY, "play");
    play->set_name("Play");
    play->set_custom_minimum_size({col_w, UiTheme::BTN_H});
    play->set_position({x, top + to_play});
    play_btn = add_child(std::move(play));
    // Sized straight away, because the hint and the first row are positioned from Play's actual
    // height.
    play_btn->set_size(play_btn->combined_minimum_size());
    play_btn->pressed.connect(play_btn, [] { services().game.goto_scene("levels"); });

    std::string hint;
    // A catalogued level shows title and tier; an id without a catalogue entry shows its title
    // alone; an empty id leaves the hint blank.
    if (const core::CatalogEntry* e = s.game.level_info(start_level_)) {
        hint = engine::format_text("%s  ·  %s", {core::L::level_title(start_level_), core::LevelMeta::tier_name(*e)});
    } else if (!start_level_.empty()) {
        hint = core::L::level_title(start_level_);
    }
    auto hint_label = UiTheme::label(hint, UiTheme::FS_TINY, "text", 500, UiTheme::text_dim());
    hint_label->set_name("PlayHint");
    hint_label->set_align(engine::TextAlign::CENTER, engine::VAlign::CENTER);
    hint_label->set_position({x, play_btn->position.y + play_btn->size().y + UiTheme::S2});
    play_hint = add_child(std::move(hint_label));
    // As wide as the column so that the centred text sits under Play, and low enough to stay in
    // the 48 px kept free above the first row.
    play_hint->set_size({col_w, 22});

    // The rows and Quit.
    int held = 0;
    // Counts over the fixed list of achievements rather than over what the progress holds, so the
    // first number cannot exceed the total beside it.
    for (std::string_view a : core::Progress::ACHIEVEMENTS) held += s.progress.has_achievement(a) ? 1 : 0;
    const std::string ach_caption = engine::format_text(
        "%s  ·  %d/%d",
        {core::L::t("ACHIEVEMENTS_STATS"), held, static_cast<int>(core::Progress::ACHIEVEMENTS.size())});
    float y = play_btn->position.y + play_btn->size().y + 48;
    // Captures y by reference and moves it down by the button's height plus S3, so the order of
    // the calls is the order on screen. Returns the raw pointer, as the tree takes ownership of
    // the button.
    auto place = [&](std::unique_ptr<UiButton> b, const char* name) {
        b->set_name(name);
        b->set_position({x, y});
        UiButton* raw = add_child(std::move(b));
        raw->set_size(raw->combined_minimum_size());
        y += raw->size().y + UiTheme::S3;
        return raw;
    };
    garage_btn = place(row(core::L::t("GARAGE"), "garage", col_w), "Garage");
    ach_btn = place(row(ach_caption, "trophy", col_w), "Achievements");
    code_btn = place(row(core::L::t("CODE_ROW"), "gift", col_w), "Code");
    settings_btn = place(row(core::L::t("SETTINGS_SHORT"), "gear", col_w), "Settings");
    garage_btn->pressed.connect(garage_btn, [] { services().game.goto_scene("garage"); });
    ach_btn->pressed.connect(ach_btn, [] { services().game.goto_scene("achievements"); });
    // False marks an opening by the player, which sends the focus back to this row on closing
    // instead of to Play.
    code_btn->pressed.connect(code_btn, [this] { open_code(false); });
    settings_btn->pressed.connect(settings_btn, [] { services().game.goto_scene("settings"); });
    // quit_btn is assigned in this branch alone; the focus chain below tests the pointer, and the
    // row count above uses the same flag.
    if (quit_offered) {
        auto q = UiButton::make(core::L::t("QUIT"), UiButton::Kind::GHOST, "exit", UiTheme::FS_SMALL);
        q->set_custom_minimum_size({col_w, UiTheme::BTN_H_SM});
        quit_btn = place(std::move(q), "Quit");
        quit_btn->pressed.connect(quit_btn, [this] { quit(); });
    }

    // The footer: version and key hint.
    std::string version_text = "v";
    version_text.append(engine::app_version());
    auto version = UiTheme::label(std::move(version_text), UiTheme::FS_TINY, "num", 500, UiTheme::text_faint());
    version->set_name("Version");
    version->set_position({x, footer_top});
    version_line = add_child(std::move(version));
    version_line->set_size(version_line->combined_minimum_size());
    if (!on_phone()) {
        auto keys = UiTheme::label(core::L::t("MENU_KEYS"), UiTheme::FS_TINY, "text", 500, UiTheme::text_faint());
        keys->set_name("KeyHint");
        keys->set_align(engine::TextAlign::RIGHT);
        // The box is 640 px wide and right-aligned, so its text ends at the margin: with a safe
        // width of 1280 it spans 544 to 1184.
        keys->set_position({safe.position.x + safe.size.x - margin - 640, footer_top});
        key_hint = add_child(std::move(keys));
        key_hint->set_size({640, key_hint->combined_minimum_size().y});
    }

    // The language button, top right.
    const std::string_view lang = core::L::lang();
    auto lb = UiButton::make(std::string(core::L::native(lang)), UiButton::Kind::SECONDARY, "", UiTheme::FS_SMALL);
    lb->set_name("Language");
    lb->flag = std::string(lang);
    // The flag is set after make() has measured the button, so it is refitted before the next line
    // reads its minimum width. That line keeps the width and replaces the height.
    lb->_refit();
    lb->set_custom_minimum_size({lb->custom_minimum_size().x, UiTheme::BTN_H_SM});
    lang_btn = add_child(std::move(lb));
    lang_btn->set_size(lang_btn->combined_minimum_size());
    // Needs the size set just before, since the button is placed by its right edge.
    lang_btn->set_position(
        {safe.position.x + safe.size.x - UiTheme::S6 - lang_btn->size().x, safe.position.y + UiTheme::S5});
    lang_btn->pressed.connect(lang_btn, [this] { open_lang(); });

    // The focus chain wraps up and down; left and right stay.
    std::vector<UiButton*> chain{play_btn, garage_btn, ach_btn, code_btn, settings_btn};
    if (quit_btn) chain.push_back(quit_btn);
    chain.push_back(lang_btn);
    const size_t n = chain.size();
    for (size_t i = 0; i < n; ++i) {
        UiButton* b = chain[i];
        UiButton* prev = chain[(i + n - 1) % n];
        UiButton* next = chain[(i + 1) % n];
        b->focus_mode = engine::FocusMode::ALL;
        b->set_focus_neighbor(engine::Side::TOP, prev);
        b->set_focus_neighbor(engine::Side::BOTTOM, next);
        // Pointing left and right at the button itself keeps those keys from jumping to a
        // neighbour found by position.
        b->set_focus_neighbor(engine::Side::LEFT, b);
        b->set_focus_neighbor(engine::Side::RIGHT, b);
        b->set_focus_prev(prev);
        b->set_focus_next(next);
    }

    // The entrance.
    UiTheme::slide_in(*title_line, {0, 10}, 0.0, 0.5);
    UiTheme::slide_in(*edition_line, {0, 10}, 0.05, 0.5);
    UiTheme::slide_in(*tagline, {0, 10}, 0.08, 0.5);
    UiTheme::slide_in(*lang_btn, {0, -10}, 0.1, 0.5);
    // Starts the buttons one after another, 0.05 s apart: Play at 0.14 s, Settings at index 4 at
    // 0.34 s.
    for (size_t i = 0; i < n; ++i) UiTheme::slide_in(*chain[i], {0, 14}, 0.14 + 0.05 * double(i), 0.5);
    play_btn->grab_focus();
}

void MainMenu::after_entry() {
    core::Services& s = services();
    const core::LaunchOptions& cli = s.game.cli;
    // "warn" shows the warning even when it was confirmed before, and "nowarn" beats both that and
    // a first run. The promotion check is left out on this path because confirm_warning() makes it
    // later.
    if ((!s.settings.get_bool("first_run_done") || cli.has("warn")) && !cli.has("nowarn")) {
        open_warning();
    } else {
        promo_check();
    }
    // Does nothing if the promotion has just opened the same panel, as open_code() allows one at a
    // time.
    if (cli.has("code")) open_code(false);
    if (cli.has("langs")) open_lang();
}

// ---- Language picker ----------------------------------------------------------------------------

void MainMenu::open_lang() {
    if (lang_layer_) return;
    const engine::Viewport* vp = tree()->viewport();
    const Vec2 view = vp ? vp->visible_rect().size : Vec2{1280, 720};
    auto picker = std::make_unique<LangPicker>([this] { close_lang(); });
    GlassPanel* panel = picker->panel();
    auto box = std::make_unique<engine::VBoxContainer>("Content");
    box->set_separation(UiTheme::S4);
    box->mouse_filter = engine::MouseFilter::IGNORE;
    engine::VBoxContainer* content = panel->add_child(std::move(box));
    content->add_child(UiTheme::title(core::L::t("TAB_LANG"), UiTheme::FS_H2));
    auto grid_made = std::make_unique<engine::GridContainer>(2, "Languages");
    grid_made->set_separation(UiTheme::S2, UiTheme::S2);
    grid_made->mouse_filter = engine::MouseFilter::IGNORE;
    engine::GridContainer* grid = content->add_child(std::move(grid_made));

    // A fifth of the view's width within limits, 256 px at 1280. A button whose name needs more
    // grows beyond it, through the max below.
    const float bw = std::clamp(view.x * 0.2f, 220.0f, 280.0f);
    const float bh = view.y < 640 ? 48.0f : 56.0f;
    const std::string_view current = core::L::lang();
    auto group = std::make_shared<engine::ButtonGroup>();
    UiButton* focus = nullptr;
    for (std::string_view code : core::L::LANGS) {
        auto b = UiButton::make(std::string(core::L::native(code)), UiButton::Kind::TAB, "", UiTheme::FS_BODY);
        b->set_name(std::string(code));
        b->flag = std::string(code);
        b->_refit();
        b->set_custom_minimum_size({std::max(bw, b->custom_minimum_size().x), bh});
        b->set_toggle_mode(true);
        b->set_button_group(group);
        // Marks the current language without emitting a signal, so that opening the picker does
        // not count as a choice.
        if (code == current) b->set_pressed_no_signal(true);
        UiButton* raw = grid->add_child(std::move(b));
        if (code == current) focus = raw;
        // An owned copy for the handler, which runs long after the loop's string view has gone out
        // of scope.
        const std::string chosen(code);
        raw->pressed.connect(raw, [chosen] {
            core::Services& s = services();
            s.settings.set_value("language", chosen, true);
            // The menu's texts are fetched once while it is built, so the new language appears by
            // loading the scene again; the picker goes with the old menu and needs no closing.
            s.game.goto_scene("menu");
        });
    }
    lang_layer_ = add_child(std::move(picker));
    stage_logo(false);
    // Focus is taken after the picker has joined the tree. It stays null when the current language
    // is not in the list, and then nothing is focused here.
    if (focus) focus->grab_focus();
}

void MainMenu::close_lang() {
    MenuOverlay* layer = lang_layer_.get();
    if (!layer) return;
    // Cleared before the deferred deletion, so that any_overlay() is false at once and a second
    // close request returns early. The raw pointer was taken first because the reference is empty
    // from here on.
    lang_layer_.reset();
    layer->queue_free();
    if (lang_btn) lang_btn->grab_focus();
    stage_logo(true);
}

// ---- First-run warning --------------------------------------------------------------------------

void MainMenu::open_warning() {
    if (warn_layer_) return;
    const engine::Viewport* vp = tree()->viewport();
    const Vec2 view = vp ? vp->visible_rect().size : Vec2{1280, 720};
    auto overlay = std::make_unique<MenuOverlay>("Warning", false);
    auto box = std::make_unique<engine::VBoxContainer>("Content");
    box->set_separation(UiTheme::S5);
    box->mouse_filter = engine::MouseFilter::IGNORE;
    engine::VBoxContainer* content = overlay->panel()->add_child(std::move(box));
    content->add_child(UiTheme::title(core::L::t("WARN_TITLE"), UiTheme::FS_H2));
    auto text = UiTheme::label(core::L::t("WARN_TEXT"), UiTheme::FS_BODY);
    text->set_name("Text");
    text->set_autowrap(true);
    // At most 680 px, and less in a narrow view to leave 160 px around it: a width of 800 gives
    // 640. The label needs a set width to wrap, and its height follows from the text.
    const float text_w = std::min(680.0f, view.x - 160);
    text->set_custom_minimum_size({text_w, 0});
    text->set_size({text_w, 0});
    content->add_child(std::move(text));

    auto line = std::make_unique<engine::HBoxContainer>("Row");
    line->set_separation(UiTheme::S4);
    line->mouse_filter = engine::MouseFilter::IGNORE;
    engine::HBoxContainer* r = content->add_child(std::move(line));
    auto soft = UiTheme::label(core::L::t("WARN_SOFT"), UiTheme::FS_BODY, "text", 600);
    soft->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    r->add_child(std::move(soft));
    auto sw = std::make_unique<SwitchButton>(false);
    sw->set_name("Switch");
    sw->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    warn_switch_ = r->add_child(std::move(sw));
    // An empty stretch that takes the spare width and so pushes the Ok button to the right end of
    // the row.
    auto gap = std::make_unique<engine::Control>("Gap");
    gap->mouse_filter = engine::MouseFilter::IGNORE;
    gap->set_h_size_flags(engine::SizeFlags::EXPAND_FILL);
    r->add_child(std::move(gap));
    auto ok = UiButton::make(core::L::t("WARN_OK"), UiButton::Kind::PRIMARY, "check");
    ok->set_name("Ok");
    ok->set_v_size_flags(engine::SizeFlags::SHRINK_CENTER);
    UiButton* ok_btn = r->add_child(std::move(ok));
    ok_btn->pressed.connect(ok_btn, [this] { confirm_warning(); });
    warn_switch_->set_focus_neighbor(engine::Side::BOTTOM, ok_btn);
    warn_switch_->set_focus_neighbor(engine::Side::RIGHT, ok_btn);
    ok_btn->set_focus_neighbor(engine::Side::TOP, warn_switch_);
    ok_btn->set_focus_neighbor(engine::Side::LEFT, warn_switch_);

    warn_layer_ = add_child(std::move(overlay));
    stage_logo(false);
    ok_btn->grab_focus();
}

void MainMenu::confirm_warning() {
    MenuOverlay* layer = warn_layer_.get();
    if (!layer) return;
    core::Settings& settings = services().settings;
    // Read while the switch still exists. With it off, the two effect settings are left as they
    // are rather than reset.
    if (warn_switch_ && warn_switch_->is_pressed()) {
        settings.set_value("flashes", 1, false);
        settings.set_value("effects_intensity", 0.6, false);
    }
    // Recorded on confirmation, not on opening, so a warning left unanswered comes back at the
    // next start.
    settings.set_value("first_run_done", true, true);
    warn_layer_.reset();
    // The switch belongs to the overlay and is deleted with it, so the pointer must not outlive
    // this step.
    warn_switch_ = nullptr;
    layer->queue_free();
    stage_logo(true);
    play_btn->grab_focus();
    // Comes last: Play has the focus first, and a promotion panel may then open above it.
    promo_check();
}

// ---- Promotion and the transfer-code panel ------------------------------------------------------

void MainMenu::promo_check() {
    // Leaves the flag unset when another overlay is in the way, so the promotion can still come on
    // a later visit to the menu.
    if (promo_flag || code_layer_ || lang_layer_) return;
    const core::LaunchOptions& cli = services().game.cli;
    // "promo" skips the platform tests, "nopromo" included, but not the once-per-run flag above.
    // Otherwise the offer is for the web outside iOS and not in development runs.
    if (!cli.has("promo")) {
        if (!core::WebHost::is_web() || core::WebHost::is_ios() || core::Settings::dev_run() || cli.has("nopromo"))
            return;
    }
    // Set before opening, because closing with a change reloads the menu, and the new menu runs
    // this check again.
    promo_flag = true;
    open_code(true);
}

void MainMenu::open_code(bool promo) {
    if (code_layer_) return;
    // TODO: the transfer-code panel itself comes with transfer-code entry; until then its stand-in opens.
    PlaceholderPanel* panel =
        PlaceholderPanel::open(*this, promo ? PlaceholderPanel::Mode::PROMO : PlaceholderPanel::Mode::NORMAL);
    code_layer_ = panel;
    // The handler remembers how the panel was opened, as the focus on closing depends on it.
    panel->closed.connect(this, [this, promo](bool changed) { on_code_closed(changed, promo); });
    stage_logo(false);
}

void MainMenu::on_code_closed(bool changed, bool promo) {
    code_layer_.reset();
    // A change replaces the whole menu, so that the hint, the achievement count and the language
    // are read afresh; restoring the focus on the old one would be pointless.
    if (changed) {
        services().game.goto_scene("menu");
        return;
    }
    stage_logo(true);
    UiButton* to = promo ? play_btn : code_btn;
    if (to) to->grab_focus();
}

// ---- Back, cloud and quitting -------------------------------------------------------------------

void MainMenu::cloud_reload() {
    // A reload would tear down the overlay in use, so the change is passed over here. The screen
    // picks it up when the menu is next built.
    if (any_overlay()) return;
    services().game.goto_scene("menu");
}

void MainMenu::on_back() {
    // One back request closes one layer, the code panel before the picker, and reaches quitting
    // only when neither is open.
    if (PlaceholderPanel* code = code_layer_.get()) {
        code->_close();
        return;
    }
    if (lang_layer_) {
        close_lang();
        return;
    }
    // A menu that has left the tree or is about to be deleted must not end the program; platforms
    // without a Quit button ignore the request.
    if (is_inside_tree() && !is_queued_for_deletion() && UiTheme::has_quit()) quit();
}

// Settings and progress are written before the game is told to quit, so that changes still held in
// memory are not lost.
void MainMenu::quit() {
    core::Services& s = services();
    (void)s.settings.save_now();
    s.progress.flush_now();
    s.game.quit();
}

void MainMenu::stage_logo(bool shown) {
    // TODO: set the menu stage's show_logo once the three-dimensional stage exists; nothing fills
    // the backdrop's hook before that.
    (void)shown;
}

}  // namespace quenlark::ui
