/*
 * Asks sysconf for processor and memory figures and turns its failure value of -1 into 0.
 */
#include "engine/platform/device_info.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace quenlark::engine {

int DeviceInfo::processor_count() {
#if defined(_SC_NPROCESSORS_ONLN)
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 0;
#else
    return 0;
#endif
}

int64_t DeviceInfo::physical_memory_bytes() {
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, since long may have 32 bits: 2097152 pages of 4096 bytes are
    // 8589934592.
    return pages > 0 && page > 0 ? int64_t(pages) * int64_t(page) : 0;
#else
    return 0;
#endif
}

}  // namespace quenlark::engine
