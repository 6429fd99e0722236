#pragma once

#include "engine/gui/container.h"
#include "engine/signal.h"

#include <memory>
#include <string>
#include <vector>

namespace quenlark::engine {
class ButtonGroup;
}

namespace quenlark::ui {

class UiButton;

/// A strip of tab buttons with one selected, wrapping into centred rows; Q and E (by their place on
/// the keyboard) and the gamepad's shoulder buttons step through it without wrapping.
class UiTabs : public engine::FlowContainer {
public:
    static constexpr float SEPARATION = 8;

    UiTabs();
    ~UiTabs() override;

    /// Appends a TAB button named "Tab<index>"; the tab at `current` starts selected.
    UiButton* add_tab(const std::string& caption, const std::string& icon = {});
    /// Selects tab i, kept to the tabs there are (nothing without tabs); emits tab_changed when the
    /// selection moved.
    void select(int i);
    /// The strip's height when wrapped to this width.
    float height_for(float width) const;

    int current = 0;
    std::vector<UiButton*> buttons;
    engine::Signal<int> tab_changed;

protected:
    bool input(const engine::InputEvent& event) override;
    void ready() override;

private:
    std::shared_ptr<engine::ButtonGroup> group_;
};

}  // namespace quenlark::ui
