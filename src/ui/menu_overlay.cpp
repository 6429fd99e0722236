/*
 * Builds a modal layer from a dim and a glass panel centred over it. The dim takes the pointer
 * input that reaches it and turns a press and its release into on_close, which the owner sets
 * through MenuOverlay. Nothing here removes the overlay on closing; that is left to the callback.
 */
#include "ui/menu_overlay.h"

#include "engine/canvas/canvas.h"
#include "engine/gui/container.h"
#include "engine/gui/gui.h"
#include "engine/input_event.h"
#include "ui/glass_panel.h"
#include "ui/ui_theme.h"

namespace quenlark::ui {

MenuDim::MenuDim(bool closes) : Control("Dim"), closes_(closes) {
    mouse_filter = engine::MouseFilter::STOP;
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
}

Color MenuDim::colour() {
    const Color b = UiTheme::base;
    return {b.r * 0.5f, b.g * 0.5f, b.b * 0.5f, 0.55f};
}

bool MenuDim::gui_input(const engine::InputEvent& e) {
    // The platform makes a mouse press of every tap and a touch of every click: take each press once,
    // from the device it came from.
    const bool left = e.type == engine::InputType::MOUSE_BUTTON && e.button == engine::MouseButton::LEFT;
    const bool touch = e.type == engine::InputType::TOUCH;
    if ((left || touch) && !e.emulated && closes_) {
        if (e.pressed) {
            armed_ = true;
        } else if (armed_) {
            // Cleared before the callback runs, so a second release without a new press does
            // nothing.
            armed_ = false;
            if (on_close) on_close();
        }
    }
    return true;
}

void MenuDim::draw(engine::Canvas& canvas) { canvas.draw_rect({{0, 0}, size()}, colour()); }

MenuOverlay::MenuOverlay(std::string name, bool closes) : Control(std::move(name)) {
    mouse_filter = engine::MouseFilter::IGNORE;
    focus_scope = true;
    dim_ = add_child(std::make_unique<MenuDim>(closes));
    auto centre = std::make_unique<engine::CenterContainer>("Centre");
    // The centring layer covers the whole dim, so it has to ignore the pointer for presses beside
    // the panel to reach the dim.
    centre->mouse_filter = engine::MouseFilter::IGNORE;
    engine::CenterContainer* c = add_child(std::move(centre));
    c->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    panel_ = c->add_child(std::make_unique<GlassPanel>());
}

// This is a reference to the dim's own callback, so assigning to it sets what the dim calls.
std::function<void()>& MenuOverlay::on_close() { return dim_->on_close; }

void MenuOverlay::tree_entered() { set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT); }

void MenuOverlay::ready() {
    // The entrance starts from where the centring puts the panel.
    if (gui()) gui()->settle();
    UiTheme::slide_in(*panel_);
}

}  // namespace quenlark::ui
