#pragma once

#include "base/color.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace quenlark::core {
class Settings;
}
namespace quenlark::engine {
class CpuParticles;
struct Viewport;
enum class ContentScaleMode : uint8_t;
}  // namespace quenlark::engine

namespace quenlark::render {

/// The drawing quality in force: a row of the quality table adjusted by the graphics switches.
struct QualityProfile {
    int res_h = 1440;         ///< px: the reference height the tier renders at
    int lights = 3;           ///< 0: no 2D lights; readers only test for above 0
    bool reflection = true;   ///< the floor mirrors the scene
    int quality = 3;          ///< the row, 0..3
    double render_scale = 1;  ///< 0.5..1.0
};

/// Turns the settings into a QualityProfile and makes the one-shot particle bursts of play.
class RenderProfile {
public:
    RenderProfile() = delete;

    struct Row {
        const char* tier;
        int res_h;
        int lights;
        bool reflection;
    };
    static constexpr std::array<Row, 4> TABLE{
        {{"low", 540, 0, false}, {"medium", 720, 0, false}, {"high", 1080, 2, true}, {"ultra", 1440, 3, true}}};

    /// The profile of the running game's settings.
    static QualityProfile current();
    static QualityProfile of(const core::Settings& settings);
    /// The current profile, applied: the viewport (when given) draws 2D without HDR and without
    /// multisampling, and the resolution policy follows the profile.
    static QualityProfile apply(engine::Viewport* viewport);
    /// The resolution policy of a profile (the current one when none is given): a phone build scales
    /// its root viewport by native_stretch of res_h; a hosting web page is told the canvas height
    /// and render scale. Elsewhere no window setting changes.
    static void apply_resolution(const std::optional<QualityProfile>& profile = std::nullopt);
    /// Up to 720 px the scene renders at the base size and the picture is scaled; above, it is drawn
    /// at the screen's resolution.
    static engine::ContentScaleMode native_stretch(int res_h);
    /// A viewport is given and draws 2D in HDR.
    static bool hdr_on(const engine::Viewport* viewport);
    /// A new one-shot burst, not yet emitting and not in the tree: n particles at once in every
    /// direction from straight up, 0.4 × speed to speed px/s, 900 px/s² gravity, 6 to 12 px squares
    /// fading from the colour to transparent over life seconds. The caller adds and restarts it.
    static std::unique_ptr<engine::CpuParticles> burst(const engine::Viewport* viewport, int n, double life,
                                                       double speed, const Color& color);
};

}  // namespace quenlark::render
