// Beat files and decoration atlases: what the level build reads from the resource tree.
#include "targets.h"

#include "base/paths.h"
#include "level/auto_decor.h"
#include "level/chart_builder.h"
#include "sim/level_data.h"

#include <filesystem>

namespace quenlark::fuzz {

namespace fs = std::filesystem;
using level::ChartBuilder;
using sim::LevelData;

namespace {

/// Puts the input at a resource-tree path of the scratch folder and points the tree there.
void put_resource(const std::string& relative, std::string_view input) {
    const fs::path root = fs::path(scratch()) / "res";
    const fs::path file = root / relative;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!write_text_file(file, input)) fail("resources", "cannot write " + file.string());
    set_res_root(root);
}

/// Every level the build writes must be one the game reads.
void require_readable(std::string_view target, ChartBuilder& chart) {
    const Status st = LevelData::check_file(chart.to_dict());
    if (!st.ok) fail(target, "the built level is refused by the level reader (" + st.error + ")");
}

}  // namespace

Verdict beat_file(std::string_view input) {
    put_resource("audio/music/fuzz.beats.json", input);
    ChartBuilder c;
    c.use_track("fuzz", "w1");
    if (!c.errors.empty()) {
        if (c.bpm != 120.0) fail("beats", "a refused file changed the tempo");
        return Verdict::REFUSED;
    }
    if (!(c.bpm >= ChartBuilder::MIN_BPM && c.bpm <= ChartBuilder::MAX_BPM))
        fail("beats", "a tempo out of range was taken");
    // A few bars of chart over the song's timing: the work and the level both scale with the tempo.
    c.tap(2, 1);
    c.spikes(3, 1, 2);
    (void)c.probe(4, 1);
    c.set_finish(c.x_at(6, 1));
    require_readable("beats", c);
    return Verdict::ACCEPTED;
}

Verdict deco_atlas(std::string_view input) {
    put_resource("art/game/worlds/fuzz/deco_atlas.json", input);
    ChartBuilder c;
    c.id = "fuzz";
    c.block(1200.0, 1, 4);  // a block one row up, which gets pillars from atlases without roles
    c.set_finish(9000.0);
    const int rows = level::AutoDecor::apply(c, "art/game/worlds/fuzz");
    if (rows < 0) fail("deco_atlas", "a negative row count");
    require_readable("deco_atlas", c);
    return rows > 0 ? Verdict::ACCEPTED : Verdict::REFUSED;
}

}  // namespace quenlark::fuzz
