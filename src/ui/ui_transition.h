#pragma once

#include "core/curtain.h"
#include "engine/tween.h"

#include <cstdint>
#include <memory>

namespace quenlark::engine {
class CanvasLayer;
class Material;
class MaterialRect;
}  // namespace quenlark::engine

namespace quenlark::ui {

/// The navigation curtain: a layer above everything that covers the screen, announces `covered`,
/// waits until the new scene runs smoothly, announces `opening` and uncovers. It keeps working while
/// the tree is paused. Pointer input stops at it while it closes, and after `covered` until the scene
/// has changed (a web page changes it a couple of frames late), so no click reaches the old screen.
class UiTransition : public core::Curtain {
public:
    static constexpr int LAYER = 128;
    static constexpr int SETTLE_FRAMES = 2;   ///< calm frames in a row the new scene needs
    static constexpr double SETTLE_DT = 0.1;  ///< s: a shorter frame is calm
    static constexpr int SETTLE_MAX = 30;     ///< frames waited at most
    static constexpr const char* SHADER = "shaders/ui_curtain";

    UiTransition();

    /// A layer just below the curtain's that shows the fully covered curtain over the whole view and
    /// follows its size: what a first scene lays over its own drawing, so that a curtain run that
    /// starts covered takes over without a seam.
    static std::unique_ptr<engine::Node> make_cover();

    void run(bool from_covered = false) override;

    /// 0: nothing covered .. 1: fully covered.
    float progress() const { return progress_; }
    /// 0: fully covered .. 1: opened again.
    float reveal() const { return reveal_; }
    /// Pointer events stop here now.
    bool blocks_pointer() const;
    const engine::MaterialRect* rect() const { return rect_; }
    const std::shared_ptr<engine::Material>& material() const { return material_; }

protected:
    void ready() override;
    void process(double dt) override;
    bool input(const engine::InputEvent& event) override;

private:
    void apply();
    void on_covered(uint64_t generation, double reveal_time);
    void on_settled(double reveal_time);
    bool scene_changed() const;

    engine::CanvasLayer* layer_ = nullptr;
    engine::MaterialRect* rect_ = nullptr;
    std::shared_ptr<engine::Material> material_;
    engine::TweenRef tween_;
    uint64_t generation_ = 0;
    float progress_ = 0.0f;
    float reveal_ = 0.0f;
    bool shown_ = false;
    bool covering_ = false;  // closing: pointer input stops

    // The settle wait of the current run.
    bool settling_ = false;
    bool holding_ = false;  // covered, the noted scene still current: pointer input stops
    uint64_t settle_generation_ = 0;
    engine::NodeHandle noted_scene_;
    int calm_ = 0;
    int waited_ = 0;
    double reveal_time_ = 0.0;
};

}  // namespace quenlark::ui
