#include "core/platform_facts.h"

#include "engine/app.h"

#include <algorithm>

namespace quenlark::core {
namespace {

/// What the build alone says: its feature tags and whether it is a phone build; headless.
PlatformFacts build_facts() {
    PlatformFacts d;
    d.features = PlatformFacts::build_features();
#if defined(__ANDROID__)
    d.native_phone = true;
    d.android = true;
#endif
    return d;
}

PlatformFacts& facts() {
    static PlatformFacts f = build_facts();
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

PlatformFacts PlatformFacts::from_engine(int argc, const char* const* argv, const engine::App* app) {
    PlatformFacts f = build_facts();
    for (int i = 1; i < argc && argv; ++i) {
        if (argv[i]) f.user_args.emplace_back(argv[i]);
    }
    f.headless_display = !app || app->is_headless();
    return f;
}

// Written at start and by tests, read on the main thread only.
const PlatformFacts& PlatformFacts::get() { return facts(); }

void PlatformFacts::set(PlatformFacts f) { facts() = std::move(f); }

}  // namespace quenlark::core
