#pragma once

#include <cstdint>

namespace quenlark::engine {

/// The machine's processors and memory, for choosing a starting quality; the graphics adapter's name
/// is the window's (Window::gpu_name). 0 when the system does not say.
struct DeviceInfo {
    static int processor_count();
    static int64_t physical_memory_bytes();
};

}  // namespace quenlark::engine
