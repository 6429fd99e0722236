// quenlark-chart-fixtures: builds the level tests' fixture charts against the test resource tree and
// writes each one's level file, so that the replay tool can play them as built levels.
// Usage: quenlark-chart-fixtures RES_ROOT OUT_DIR

#include "base/json.h"
#include "base/paths.h"
#include "ground_fixture.h"
#include "level/chart_builder.h"
#include "surface_fixture.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

using namespace quenlark;
using namespace quenlark::level;

/// Builds one chart and writes its document as OUT_DIR/<name>.json; false after printing why not.
bool write_fixture(const char* name, ChartBuilder& chart, const std::filesystem::path& out_dir) {
    chart.build_chart();
    const Json doc = chart.to_dict();
    for (const std::string& e : chart.errors) std::fprintf(stderr, "%s: %s\n", name, e.c_str());
    if (!chart.errors.empty()) return false;
    const Result<std::string> text = json_write(doc);
    const std::filesystem::path path = out_dir / (std::string(name) + ".json");
    if (!text.ok || !write_text_file(path, text.value)) {
        std::fprintf(stderr, "%s: cannot write %s\n", name, path.string().c_str());
        return false;
    }
    std::printf("CHART_FIXTURE %s\n", path.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quenlark-chart-fixtures RES_ROOT OUT_DIR\n");
        return 2;
    }
    set_res_root(argv[1]);
    const std::filesystem::path out_dir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
        std::fprintf(stderr, "quenlark-chart-fixtures: cannot make %s (%s)\n", argv[2], ec.message().c_str());
        return 1;
    }
    bool ok = true;
    GroundFixtureChart ground;
    ok &= write_fixture("ground_fixture", ground, out_dir);
    SurfaceFixtureChart surface;
    ok &= write_fixture("surface_fixture", surface, out_dir);
    return ok ? 0 : 1;
}
