/*
 * Lays out the pause screen in two columns, buttons on the left and progress figures with volume
 * sliders on the right. The buttons only emit the panel's signals, so resuming, restarting and the
 * rest are up to whoever listens. Slider changes go into the settings at once but are marked
 * unsaved; save_volumes then writes them when a drag ends, the panel closes, the app pauses or the
 * panel leaves the tree. fill refreshes the figures and the sliders before the panel is shown
 * again.
 */
#include "ui/pause_panel.h"

#include "core/locale/l.h"
#include "core/services.h"
#include "core/settings.h"
#include "engine/gui/container.h"
#include "engine/gui/label.h"
#include "engine/gui/slider.h"
#include "ui/ui_bar.h"
#include "ui/ui_button.h"
#include "ui/ui_sound.h"
#include "ui/ui_theme.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quenlark::ui {
namespace {

using core::L;
using Kind = UiButton::Kind;

// Null when the services do not exist; callers check for it, so the panel can be built and used
// without them.
core::Settings* settings() { return core::Services::exists() ? &core::Services::get().settings : nullptr; }

std::unique_ptr<engine::Control> spacer(engine::Vec2 size) {
    auto s = std::make_unique<engine::Control>("Spacer");
    s->mouse_filter = engine::MouseFilter::IGNORE;
    s->set_custom_minimum_size(size);
    return s;
}

std::unique_ptr<engine::Label> dim_caption(std::string text) {
    return UiTheme::label(std::move(text), UiTheme::FS_SMALL, "text", 600, UiTheme::text_dim());
}

}  // namespace

std::string whole_percent(double pct) {
    // Rounds down so that 100% appears only for a finished run: 99.9 gives "99%", 100 gives
    // "100%". NaN is caught first because clamp would let it through to the int conversion; it
    // reads as "0%".
    const int whole = std::isnan(pct) ? 0 : int(std::floor(std::clamp(pct, 0.0, 100.0)));
    return std::to_string(whole) + "%";
}

PausePanel::PausePanel() {
    set_name("PausePanel");
    auto columns = std::make_unique<engine::HBoxContainer>("Columns");
    columns->set_separation(UiTheme::S7);
    engine::HBoxContainer* row = add_child(std::move(columns));

    auto left_box = std::make_unique<engine::VBoxContainer>("Left");
    left_box->set_separation(UiTheme::S3);
    engine::VBoxContainer* left = row->add_child(std::move(left_box));
    left->add_child(UiTheme::title(L::t("PAUSE"), UiTheme::FS_H1));
    level_line_ = left->add_child(UiTheme::label("", UiTheme::FS_BODY, "display", 600, UiTheme::accent));
    level_line_->set_name("LevelLine");

    auto button = [&](const char* name, std::string caption, Kind kind, const char* icon,
                      engine::Signal<>& signal) {
        UiButton* b = left->add_child(UiButton::make(std::move(caption), kind, icon));
        b->set_name(name);
        // The handler keeps a reference to the signal itself, so the signal passed in has to live
        // as long as the button.
        b->pressed.connect(this, [&signal] { signal.emit(); });
        return b;
    };
    resume_ = button("Resume", L::t("RESUME"), Kind::PRIMARY, "play", resume_pressed);
    // Raises only the minimum width; the height the button was made with is passed back unchanged.
    resume_->set_custom_minimum_size({LEFT_MIN_W, resume_->custom_minimum_size().y});
    restart_ = button("Restart", L::t("RESTART"), Kind::SECONDARY, "restart", restart_pressed);
    practice_ = button("Practice", L::t("PRACTICE_OFF"), Kind::SECONDARY, "practice", practice_pressed);
    menu_ = button("Menu", L::t("TO_MENU"), Kind::GHOST, "home", menu_pressed);
    // Joins the ends of the column, so moving up from Resume lands on Menu and moving down from
    // Menu returns to Resume.
    resume_->set_focus_neighbor(engine::Side::TOP, menu_);
    menu_->set_focus_neighbor(engine::Side::BOTTOM, resume_);

    auto right_box = std::make_unique<engine::VBoxContainer>("Right");
    right_box->set_separation(UiTheme::S3);
    right_box->set_custom_minimum_size({RIGHT_MIN_W, 0});
    engine::VBoxContainer* right = row->add_child(std::move(right_box));
    right->add_child(spacer({0, 62}));
    auto figures_box = std::make_unique<engine::HBoxContainer>("Figures");
    figures_box->set_separation(UiTheme::S6);
    engine::HBoxContainer* figures = right->add_child(std::move(figures_box));
    auto figure = [&](const char* caption_key, const Color& colour) {
        auto col = std::make_unique<engine::VBoxContainer>();
        col->set_separation(0);
        col->add_child(dim_caption(L::t(caption_key)));
        engine::Label* number = col->add_child(UiTheme::label("0%", UiTheme::FS_H2, "num", 800, colour));
        figures->add_child(std::move(col));
        return number;
    };
    now_ = figure("PAUSE_NOW", UiTheme::text());
    now_->set_name("Now");
    best_ = figure("PAUSE_BEST", UiTheme::GOLD);
    best_->set_name("Best");
    bar_ = right->add_child(std::make_unique<UiBar>("", 0, RIGHT_MIN_W));
    right->add_child(spacer({0, UiTheme::S3}));
    music_ = make_volume(right, "S_MUSIC", "music");
    music_->set_name("Music");
    sfx_ = make_volume(right, "S_EFFECTS", "sfx");
    sfx_->set_name("Effects");
}

PausePanel::~PausePanel() = default;

// Adds a caption and a slider for one settings key, with a range of 0 to 1, and returns the
// slider, which the column owns.
engine::HSlider* PausePanel::make_volume(engine::Control* column, std::string_view caption_key, std::string key) {
    column->add_child(dim_caption(L::t(caption_key)));
    auto made = std::make_unique<engine::HSlider>();
    made->set_range(0, 1, VOLUME_STEP);
    made->set_custom_minimum_size({RIGHT_MIN_W, SLIDER_H});
    // Godot's reading of a slider box: its 3 px margins above and below are the track's thickness.
    made->track_height = 6;
    made->track = UiTheme::box({1, 1, 1, 0.14f}, 4);
    made->fill = UiTheme::box(UiTheme::accent, 4);
    engine::StyleBox focus = UiTheme::box({0, 0, 0, 0}, UiTheme::R_SM, {1, 1, 1, 1}, 2);
    focus.draw_center = false;
    made->focus_frame = focus;
    // Set without the signal, so showing the stored volume neither plays the slider sound nor
    // marks anything unsaved.
    if (const core::Settings* s = settings()) made->set_value_no_signal(s->get_real(key));
    engine::HSlider* slider = column->add_child(std::move(made));
    // The key is captured by value because the parameter is gone by the time the slider moves.
    slider->value_changed.connect(this, [this, key](double v) {
        if (core::Settings* s = settings()) s->set_value(key, v, false);
        volumes_unsaved_ = true;
        ui_sound("slider");
    });
    slider->drag_ended.connect(this, [this](bool) {
        // Marked again so that the end of a drag asks for a save even if no change came after the
        // last one.
        volumes_unsaved_ = true;
        save_volumes();
    });
    return slider;
}

// Both figures are percentages from 0 to 100. With pct 73.8 and best 91.2 the labels read "73%"
// and "91%", while the bar and its marker keep the fractions. A NaN best puts the marker at 0.
void PausePanel::fill(double pct, double best) {
    bar_->set_value(pct);
    bar_->marker = std::isnan(best) ? 0.0 : std::clamp(best, 0.0, 100.0);
    bar_->queue_redraw();
    now_->set_text(whole_percent(pct));
    best_->set_text(whole_percent(best));
    // The settings may have changed since the sliders were made, so their values are read again,
    // once more without the signal.
    if (const core::Settings* s = settings()) {
        music_->set_value_no_signal(s->get_real("music"));
        sfx_->set_value_no_signal(s->get_real("sfx"));
    }
}

void PausePanel::set_level_line(std::string text) { level_line_->set_text(std::move(text)); }

void PausePanel::set_practice(bool practice) { practice_->set_caption(L::t(practice ? "PRACTICE_ON" : "PRACTICE_OFF")); }

// Saves before hiding, which also covers slider changes that were not followed by the end of a
// drag.
void PausePanel::close() {
    save_volumes();
    visible = false;
}

// Returns true only when something was unsaved and save_now succeeded. With nothing unsaved it
// stops early, so the several places that call it do not cause repeated writes.
bool PausePanel::save_volumes() {
    if (!volumes_unsaved_) return false;
    volumes_unsaved_ = false;
    core::Settings* s = settings();
    return s && s->save_now();
}

void PausePanel::tree_entered() {
    GlassPanel::tree_entered();
    // An app that is paused may be ended without the panel closing, so the volumes are saved at
    // that moment.
    if (core::Services::exists())
        app_paused_ = core::Services::get().game.app_paused.connect(this, [this] { save_volumes(); });
}

void PausePanel::tree_exiting() {
    // Connected on each entry, so it is disconnected on each exit; otherwise entering again would
    // leave a connection over from the last time.
    app_paused_.disconnect();
    save_volumes();
    GlassPanel::tree_exiting();
}

}  // namespace quenlark::ui
