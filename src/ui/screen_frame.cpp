/*
 * Assembles the parts that secondary screens share and tells which input asks to go back. build()
 * adds the backdrop, then the back button, placed from the viewport, then the title, placed from
 * the button, and the underline, placed from the title. It copies on_back into both the button's
 * handler and the game's back signal. A cancel press is not bound here; a screen tests for it
 * through is_back().
 */
#include "ui/screen_frame.h"

#include "core/game.h"
#include "core/locale/l.h"
#include "core/services.h"
#include "engine/action_map.h"
#include "engine/canvas/canvas.h"
#include "engine/gui/label.h"
#include "engine/scene_tree.h"
#include "engine/text/font.h"
#include "engine/text/text_case.h"
#include "ui/menu_backdrop.h"
#include "ui/ui_button.h"
#include "ui/ui_sound.h"
#include "ui/ui_theme.h"

#include <algorithm>

namespace quenlark::ui {
namespace {

class TitleLine final : public engine::Control {
public:
    TitleLine() : Control("TitleLine") { mouse_filter = engine::MouseFilter::IGNORE; }

protected:
    void draw(engine::Canvas& canvas) override { canvas.draw_rect({{0, 3}, {size().x, 2}}, UiTheme::accent); }
    void size_changed() override { queue_redraw(); }
};

engine::Rect2 safe_of(const engine::Node& n) {
    const engine::Viewport* vp = n.tree() ? n.tree()->viewport() : nullptr;
    // Without a tree or viewport a plain 1280 by 720 area stands in, so that the button still gets
    // a place.
    return vp ? UiTheme::safe_rect(*vp) : engine::Rect2{0, 0, 1280, 720};
}

}  // namespace

UiButton* ScreenFrame::build(engine::Control& screen, const std::string& title_text, std::function<void()> on_back,
                             bool runner, const std::string& pose, float veil) {
    screen.set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    auto backdrop = std::make_unique<MenuBackdrop>();
    backdrop->set_name("Backdrop");
    backdrop->show_runner = runner;
    backdrop->pose = pose;
    backdrop->veil = veil;
    // Index 0 puts the backdrop before children that the screen already has, so they draw over it.
    screen.insert_child(0, std::move(backdrop));

    const engine::Rect2 safe = safe_of(screen);
    auto made = UiButton::make("", UiButton::Kind::ICON, "back");
    made->set_name("Back");
    made->tooltip_text = core::L::t("BACK");
    made->set_size(made->combined_minimum_size());
    made->set_position(safe.position + engine::Vec2{UiTheme::S6, UiTheme::S5});
    UiButton* back = screen.add_child(std::move(made));
    // The button's own "press" is connected first, so "back" follows it.
    back->pressed.connect(back, [on_back] {
        ui_sound("back");
        if (on_back) on_back();
    });

    auto title = UiTheme::title(engine::to_upper_text(title_text), UiTheme::FS_H2);
    title->set_name("Title");
    title->set_position(back->position + engine::Vec2{UiTheme::ICON_BTN + UiTheme::S5, 8});
    engine::Label* t = screen.add_child(std::move(title));
    t->set_size(t->combined_minimum_size());
    // underline() reads the label's current position, so it runs after the title is placed and
    // before slide_in animates it.
    screen.add_child(underline(*t));
    UiTheme::slide_in(*t, {-24, 0}, 0.02, 0.26);

    if (core::Services::exists()) {
        core::Game& game = core::Services::get().game;
        engine::Control* owner = &screen;
        game.back_pressed.connect(owner, [owner, on_back, &game] {
            // Tested when the signal arrives, since the screen may by then be out of the tree or
            // waiting for deletion while the connection still stands.
            if (!owner->is_inside_tree() || owner->is_queued_for_deletion() || game.transition_busy()) return;
            if (on_back) on_back();
        });
    }
    return back;
}

std::unique_ptr<engine::Control> ScreenFrame::underline(const engine::Label& t, float w) {
    float width = w;
    float height = 0;
    if (const engine::Font* f = t.font()) {
        if (width < 0) width = f->string_width(t.text(), t.font_size());
        height = f->height(t.font_size());
    }
    auto line = std::make_unique<TitleLine>();
    line->set_position(t.position + engine::Vec2{2, height + 2});
    // A 120 px title gets a 30 px bar, and a 400 px one stops at 48. With no font to measure, the
    // width of -1 becomes 0 and the bar has no length.
    line->set_size({std::min(std::max(width, 0.0f) * 0.25f, UNDERLINE_MAX), 6});
    return line;
}

bool ScreenFrame::is_back(const engine::InputEvent& event) {
    // Serves while there are no services to supply the game's own map; built once, at the first
    // call.
    static const engine::ActionMap defaults = engine::ActionMap::with_defaults();
    const engine::ActionMap& map = core::Services::exists() ? core::Services::get().app->tree().actions() : defaults;
    return map.is_action_pressed(event, "ui_cancel", false);
}

}  // namespace quenlark::ui
