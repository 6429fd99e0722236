#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace quenlark::engine {
class Material;
class Texture;
}  // namespace quenlark::engine

namespace quenlark::render {

/// The drawing resources every effect shares, each made once per process, the raw quality number and
/// the beat pulse of the screen background.
class Fx {
public:
    Fx() = delete;

    /// Peak of the screen's beat brightening; more washes the picture out on every beat.
    static constexpr double SCREEN_PULSE = 0.02;

    /// 128 × 128 px radial glow, white: alpha 0.9 at the centre, 0.45 at a quarter of the radius, 0.1
    /// at 0.6 and 0 at the rim (the corners hold the rim's value).
    static const std::shared_ptr<engine::Texture>& glow();
    /// The canvas material that adds its colour to what lies beneath.
    static const std::shared_ptr<engine::Material>& add_material();
    /// The `quality` setting as it stands, not clamped: callers compare it with their thresholds.
    static int64_t quality();
    /// SCREEN_PULSE × exp(−max(phase, 0) / 0.12) × flash_mul; phase in seconds since the last beat.
    static double screen_pulse(double phase, double flash_mul);
};

/// A new material of res://shaders/<name>.glsl, or null without a word when the file is not there
/// yet: drawing that waits for a shader simply goes without it.
std::shared_ptr<engine::Material> material_if_present(std::string_view name);

}  // namespace quenlark::render
