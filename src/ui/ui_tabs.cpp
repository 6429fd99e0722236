/*
 * A wrapping row of toggle buttons of which one is the current tab. Clicks, Q and E, and the
 * shoulder buttons of a gamepad all end in select(), which updates the buttons and reports a
 * change once. The list of buttons and the current index are the shared state, and a tab is known
 * by its position in that list.
 */
#include "ui/ui_tabs.h"

#include "core/services.h"
#include "engine/input_event.h"
#include "ui/ui_button.h"
#include "ui/ui_sound.h"

#include <algorithm>

namespace quenlark::ui {
namespace {

bool curtain_busy() { return core::Services::exists() && core::Services::get().game.transition_busy(); }

/// -1 for the previous tab, +1 for the next, 0 for an event that is not a tab key.
int step_of(const engine::InputEvent& e) {
    // Releases are ignored, and so are key repeats below, so holding Q or E moves by one tab only.
    if (!e.pressed) return 0;
    if (e.type == engine::InputType::KEY && !e.echo) {
        if (e.key == engine::Key::Q) return -1;
        if (e.key == engine::Key::E) return 1;
    }
    if (e.type == engine::InputType::JOY_BUTTON) {
        if (e.joy_button == engine::JoyButton::LEFT_SHOULDER) return -1;
        if (e.joy_button == engine::JoyButton::RIGHT_SHOULDER) return 1;
    }
    return 0;
}

}  // namespace

UiTabs::UiTabs() : FlowContainer("UiTabs"), group_(std::make_shared<engine::ButtonGroup>()) {
    set_separation(SEPARATION, SEPARATION);
    set_alignment(engine::BoxAlign::CENTER);
}

UiTabs::~UiTabs() = default;

void UiTabs::ready() { set_process_input(true); }

UiButton* UiTabs::add_tab(const std::string& caption, const std::string& icon) {
    const int index = int(buttons.size());
    auto made = UiButton::make(caption, UiButton::Kind::TAB, icon);
    made->set_name("Tab" + std::to_string(index));
    made->set_toggle_mode(true);
    made->set_button_group(group_);
    made->set_pressed_no_signal(index == current);
    UiButton* b = add_child(std::move(made));
    // The handler keeps the index given here, so buttons must not be removed or reordered
    // afterwards.
    b->pressed.connect(this, [this, index] { select(index); });
    buttons.push_back(b);
    return b;
}

// Clamps any index into range. The buttons are refreshed even when the tab stays the same, which
// presses the current one again after a second click. The new index is stored before the signal,
// so handlers already see it.
void UiTabs::select(int i) {
    if (buttons.empty()) return;
    i = std::clamp(i, 0, int(buttons.size()) - 1);
    const bool changed = i != current;
    current = i;
    for (size_t k = 0; k < buttons.size(); ++k) {
        buttons[k]->set_pressed_no_signal(int(k) == i);
        buttons[k]->queue_redraw();
    }
    if (changed) tab_changed.emit(i);
}

float UiTabs::height_for(float width) const {
    int rows = 1;
    float x = 0, h = 0;
    for (const UiButton* b : buttons) h = std::max(h, b->combined_minimum_size().y);
    for (const UiButton* b : buttons) {
        const float w = b->combined_minimum_size().x;
        // The test on x keeps a button wider than the whole row from leaving an empty row before
        // it. With a separation of 10, three buttons of 100 in a width of 250 make two rows: the
        // third would end at 320. At a height of 40 that gives 90.
        if (x > 0 && x + w > width) {
            ++rows;
            x = 0;
        }
        x += w + SEPARATION;
    }
    return rows * h + (rows - 1) * SEPARATION;
}

bool UiTabs::input(const engine::InputEvent& event) {
    if (!is_visible_in_tree() || buttons.empty() || curtain_busy()) return false;
    const int step = step_of(event);
    if (step == 0) return false;
    // Stops at the first and last tab instead of wrapping round.
    const int next = std::clamp(current + step, 0, int(buttons.size()) - 1);
    if (next != current) {
        ui_sound("tab");
        select(next);
    }
    return true;  // also at the ends, so the key does nothing else
}

}  // namespace quenlark::ui
