#pragma once

#include <functional>

namespace quenlark::engine {

/// Vibrates the handheld device for duration_ms at an amplitude of 0..1. Desktop and headless builds
/// have no motor, so without an installed one this does nothing.
void vibrate(int duration_ms, double amplitude);

/// Makes vibrate() drive `motor` until the guard is dropped: a phone or web backend's motor, or a
/// test's recorder. One at a time.
class VibrationMotor {
public:
    explicit VibrationMotor(std::function<void(int duration_ms, double amplitude)> motor);
    ~VibrationMotor();
    VibrationMotor(const VibrationMotor&) = delete;
    VibrationMotor& operator=(const VibrationMotor&) = delete;
};

}  // namespace quenlark::engine
