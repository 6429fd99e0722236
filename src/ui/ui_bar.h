#pragma once

#include "base/color.h"
#include "engine/canvas/text_run.h"
#include "engine/gui/control.h"
#include "engine/signal.h"

#include <string>

namespace quenlark::ui {

/// One line: a caption, a percentage bar with an optional marker tick, and the percentage in figures.
class UiBar : public engine::Control {
public:
    static constexpr float FIGURES_W = 64;  ///< the figures' column at the right
    static constexpr float GAP = 10;        ///< between the track and the figures, and after the caption

    explicit UiBar(std::string caption = {}, double value = 0, float width = 420);

    std::string caption;
    double value = 0;     ///< percent, 0..100
    double marker = -1;   ///< percent where a tick stands; below 0 none
    Color color{0, 0, 0, 0};  ///< the fill; alpha 0 takes the accent
    float caption_w = 150;
    float bar_h = 8;

    /// Keeps v to 0..100 and redraws.
    void set_value(double v);

    /// The whole part of the value and the percent sign (in Russian with a space between).
    std::string figures() const;
    engine::Rect2 track() const;
    /// No area when the fill would be 1 px or narrower; else at least bar_h wide.
    engine::Rect2 fill() const;
    /// No area without a marker.
    engine::Rect2 marker_rect() const;

protected:
    void draw(engine::Canvas& canvas) override;
    void render(engine::RenderContext& ctx) const override;
    void tree_entered() override;
    void tree_exiting() override;
    void size_changed() override { queue_redraw(); }

private:
    engine::Connection theme_changed_;
    engine::TextDrawing drawing_;
};

}  // namespace quenlark::ui
