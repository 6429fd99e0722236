// One reader as a libFuzzer target (QL_FUZZ_TARGET names it); without libFuzzer, replay_main.cpp
// drives it over corpus files instead.
#include "targets.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const quenlark::fuzz::Target* target = quenlark::fuzz::find_target(QL_FUZZ_TARGET);
    if (!target) quenlark::fuzz::fail(QL_FUZZ_TARGET, "no such target");
    (void)target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
