#pragma once

#include "engine/canvas/canvas_layer.h"
#include "engine/geometry.h"
#include "sim/trigger_track.h"

#include <memory>

namespace quenlark::engine {
class Material;
class MaterialRect;
}  // namespace quenlark::engine

namespace quenlark::render {

/// Full-screen effects over the drawn level on their own canvas layer: a shockwave from a point, a
/// chromatic split, a glitch and a steady vignette, scaled by the player's flash and effect settings.
/// The effect rectangle is hidden whenever its effects are all but off, so the screen-reading pass
/// costs nothing between effects.
class ScreenFx : public engine::CanvasLayer {
public:
    static constexpr double SHOCK_S = 0.45;      ///< a fired shockwave's life
    static constexpr double SHOCK_REACH = 0.9;   ///< its ring's final radius, in the shader's unit
    static constexpr double CHROMA_S = 0.3;      ///< a chromatic hit's fade
    static constexpr double CHROMA_PEAK = 0.8;   ///< and its start
    static constexpr double VIGNETTE = 0.32;     ///< corner darkening from quality 1
    static constexpr double MIN_SHOWN = 0.001;   ///< effects under this leave the rectangle hidden

    ScreenFx();
    ~ScreenFx() override;

    /// A shockwave from a screen point in px, of strength k; replaces a running one.
    void shockwave(engine::Vec2 point, double k = 1.0);
    /// Restarts the chromatic hit's fade.
    void chroma_hit();
    /// Once a frame: the frame time, the song time and the effects the level's triggers run now.
    void update(double dt, double time, const sim::TriggerTrack::ScreenFxState& triggered);

    engine::MaterialRect* vignette() const { return vignette_; }
    engine::MaterialRect* effect() const { return effect_; }

    engine::Vec2 shock_center{0.5f, 0.5f};  ///< the fired shockwave's centre, fractions of the view
    double shock_age = 9.0;
    double shock_k = 0.0;
    double chroma_age = 9.0;

    // What was fired, for the play scene's tests.
    int shockwaves = 0;
    engine::Vec2 shock_point;  ///< px
    int chroma_hits = 0;

private:
    engine::MaterialRect* vignette_ = nullptr;
    engine::MaterialRect* effect_ = nullptr;
    std::shared_ptr<engine::Material> vignette_mat_;
    std::shared_ptr<engine::Material> effect_mat_;
};

}  // namespace quenlark::render
