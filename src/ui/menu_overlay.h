#pragma once

#include "base/color.h"
#include "engine/gui/control.h"

#include <functional>
#include <memory>

namespace quenlark::ui {

class GlassPanel;

/// The full-screen dim that menu overlays lie on. It takes every pointer event, so nothing reaches
/// the screen beneath; with `closes`, a left-button press or a touch that begins on it closes the
/// overlay when it is released (a press that begins on the overlay's panel never does).
class MenuDim : public engine::Control {
public:
    explicit MenuDim(bool closes);

    /// The interface's base darkened by half, at 55 %.
    static Color colour();

    std::function<void()> on_close;

protected:
    bool gui_input(const engine::InputEvent& event) override;
    void draw(engine::Canvas& canvas) override;
    void size_changed() override { queue_redraw(); }

private:
    bool closes_;
    bool armed_ = false;  // a press began on the dim
};

/// A menu overlay: a full-screen layer that keeps the focus among its own controls, with a dim and a
/// glass panel centred on it. Its content goes into the panel.
class MenuOverlay : public engine::Control {
public:
    /// closes: a press begun on the dim closes the overlay (through on_close).
    explicit MenuOverlay(std::string name, bool closes);

    MenuDim* dim() const { return dim_; }
    GlassPanel* panel() const { return panel_; }
    std::function<void()>& on_close();

protected:
    void tree_entered() override;
    /// Lays the overlay out and lets the panel slide in.
    void ready() override;

private:
    MenuDim* dim_ = nullptr;
    GlassPanel* panel_ = nullptr;
};

}  // namespace quenlark::ui
