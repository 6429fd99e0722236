// quenlark-levels: builds the registered level charts into res/levels/build/<id>.json.

#include "base/paths.h"
#include "chart_registry.h"
#include "level_build_tool.h"
#include "tempo_sweep.h"
#include "tool_options.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Exits with 2 for refused options or a bad --res folder; otherwise the exit code is that of the
// sweep or the build.
int main(int argc, char** argv) {
    using namespace quenlark::levels;
    const std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = parse_options(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "quenlark-levels: %s\n(--help lists the options)\n", parsed.message.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (parsed.options.res) {
        std::error_code ec;
        // With an error code passed in, a path that cannot be examined gives false instead of
        // throwing, and is refused like a plain file.
        if (!std::filesystem::is_directory(*parsed.options.res, ec)) {
            std::fprintf(stderr, "quenlark-levels: --res %s is not a folder\n", parsed.options.res->string().c_str());
            return 2;
        }
        // Must come before either tool runs, so that their resource lookups use the chosen tree.
        quenlark::set_res_root(*parsed.options.res);
    }
    if (!parsed.options.sweep.empty()) {
        // The options are moved out here, so `parsed` must not be read afterwards.
        TempoSweep sweep(std::move(parsed.options), ChartRegistry::get());
        return sweep.run();
    }
    LevelBuildTool tool(std::move(parsed.options), ChartRegistry::get());
    return tool.run();
}
