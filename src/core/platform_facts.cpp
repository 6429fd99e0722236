#include "core/platform_facts.h"

#include <algorithm>

namespace quenlark::core {
namespace {

PlatformFacts& facts() {
    static PlatformFacts f = [] {
        PlatformFacts d;
        d.features = PlatformFacts::build_features();
#if defined(__ANDROID__)
        d.native_phone = true;
        d.android = true;
#endif
        return d;
    }();
    return f;
}

}  // namespace

bool PlatformFacts::has_feature(std::string_view tag) const {
    return std::find(features.begin(), features.end(), tag) != features.end();
}

bool PlatformFacts::has_arg(std::string_view arg) const {
    return std::find(user_args.begin(), user_args.end(), arg) != user_args.end();
}

std::vector<std::string> PlatformFacts::build_features() {
#if defined(__EMSCRIPTEN__)
    return {"web"};
#elif defined(__ANDROID__)
    return {"android", "mobile"};
#elif defined(__linux__)
    return {"linux", "pc"};
#else
    return {"pc"};
#endif
}

// Written at start and by tests, read on the main thread only.
const PlatformFacts& PlatformFacts::get() { return facts(); }

void PlatformFacts::set(PlatformFacts f) { facts() = std::move(f); }

}  // namespace quenlark::core
