/*
 * Forwards vibration requests to one process-wide callback, which a guard object installs when
 * built and clears when destroyed.
 */
#include "engine/haptics.h"

#include "base/assert.h"

namespace quenlark::engine {
namespace {

// Built on first use, so a motor can be installed even during static initialisation.
std::function<void(int, double)>& installed_motor() {
    static std::function<void(int, double)> motor;
    return motor;
}

}  // namespace

void vibrate(int duration_ms, double amplitude) {
    if (const auto& motor = installed_motor()) motor(duration_ms, amplitude);
}

VibrationMotor::VibrationMotor(std::function<void(int, double)> motor) {
    QL_ASSERT(!installed_motor());
    installed_motor() = std::move(motor);
}

VibrationMotor::~VibrationMotor() { installed_motor() = nullptr; }

}  // namespace quenlark::engine
