#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {
class App;
}

namespace quenlark::core {

/// What the services need to know about the run and the machine before the engine is asked for
/// anything: the application's command-line arguments, the build's feature tags ("web", "web_android",
/// "web_ios", "mobile", "android", "bench"), whether a display exists. Whoever builds the application
/// sets it from from_engine at start; tests set their own. Until it is set, the run counts as headless.
struct PlatformFacts {
    std::vector<std::string> user_args;  ///< the command line without the program name
    std::vector<std::string> features;
    bool headless_display = true;
    bool native_phone = false;  ///< an Android or iOS build (not a browser on a phone)
    bool android = false;

    bool has_feature(std::string_view tag) const;
    bool has_arg(std::string_view arg) const;

    /// The feature tags this binary was built with.
    static std::vector<std::string> build_features();

    /// The facts of this process: the command line without the program name, the build's feature
    /// tags and phone flags, and a display only when the application has a real one (no application
    /// yet, or a headless one, counts as headless). Called once before the application exists, so
    /// that its options can be read, and again once it is made.
    static PlatformFacts from_engine(int argc, const char* const* argv, const engine::App* app);

    static const PlatformFacts& get();
    static void set(PlatformFacts facts);
};

}  // namespace quenlark::core
