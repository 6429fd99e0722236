#pragma once

#include "core/curtain.h"
#include "engine/tween.h"

#include <cstdint>

namespace quenlark::engine {
class CanvasLayer;
class MaterialRect;
}  // namespace quenlark::engine

namespace quenlark::ui {

/// The navigation curtain: a layer above everything that covers the screen, announces `covered`,
/// waits until the new scene runs smoothly, announces `opening` and uncovers. It keeps working while
/// the tree is paused, and stops pointer input from reaching the old screen while it closes.
class UiTransition : public core::Curtain {
public:
    static constexpr int LAYER = 128;
    static constexpr double D_CURTAIN_IN = 0.15;   ///< s, the cover
    static constexpr double D_CURTAIN_OUT = 0.25;  ///< s, the reveal
    static constexpr int SETTLE_FRAMES = 2;        ///< calm frames in a row the new scene needs
    static constexpr double SETTLE_DT = 0.1;       ///< s: a shorter frame is calm
    static constexpr int SETTLE_MAX = 30;          ///< frames waited at most

    UiTransition();

    void run(bool from_covered = false) override;

    /// 0: nothing covered .. 1: fully covered.
    float progress() const { return progress_; }
    /// 0: fully covered .. 1: opened again.
    float reveal() const { return reveal_; }
    /// The curtain stops pointer input (while it closes).
    bool blocks_pointer() const { return blocking_; }
    const engine::MaterialRect* rect() const { return rect_; }

    /// Durations after the reduced-motion rule: none when effects are 0.01 or less, half without
    /// flashes.
    static double motion_time(double seconds);

protected:
    void ready() override;
    void process(double dt) override;
    bool input(const engine::InputEvent& event) override;

private:
    void apply();
    void on_covered(uint64_t generation, double reveal_time);
    void on_settled(double reveal_time);

    engine::CanvasLayer* layer_ = nullptr;
    engine::MaterialRect* rect_ = nullptr;
    engine::TweenRef tween_;
    uint64_t generation_ = 0;
    float progress_ = 0.0f;
    float reveal_ = 0.0f;
    bool shown_ = false;
    bool blocking_ = false;

    // The settle wait of the current run.
    bool settling_ = false;
    uint64_t settle_generation_ = 0;
    engine::NodeHandle noted_scene_;
    int calm_ = 0;
    int waited_ = 0;
    double reveal_time_ = 0.0;
};

}  // namespace quenlark::ui
