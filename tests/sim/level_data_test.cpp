/*
 * Checks how level documents are read, refused and queried, in two ways. `load_fixture` and the
 * load tests go through `LevelData::load_json`, which applies the file rules and reports an error
 * code. `doc` goes through `LevelData::from_dict`, which takes whatever the document holds, so
 * geometry and speed tests can use tiny inline documents. Tests that need files of their own write
 * them into a `TempDir` and compare the error and the log line for that path. The malformed files
 * are also read by `from_dict` and simulated, so both ways in are held to their different
 * promises.
 */
#include "sim/level_data.h"

#include "sim/sim.h"

#include "base/log.h"
#include "base/paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include <unistd.h>

namespace quenlark::sim {
namespace {

namespace fs = std::filesystem;
using K = LevelData::K;

const fs::path FIXTURES = fs::path(QL_TEST_DATA_DIR) / "levels";

// A failed load is recorded with EXPECT, since ASSERT can't be used in a function that returns a
// value. The test then carries on with whatever `level.value` holds, so the first failure reported
// is the one to look at.
LevelData load_fixture(const char* name) {
    Result<LevelData> level = LevelData::load_json(FIXTURES / name);
    EXPECT_TRUE(level.ok) << name << ": " << level.error;
    return level.value;
}

// Skips the file rules: a document without a finish or with odd fields still gives a level. Text
// that does not parse fails the test and is replaced by an empty object, so the caller still gets
// a level of defaults.
LevelData doc(const char* text) {
    std::optional<Json> parsed = json_parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return LevelData::from_dict(parsed.value_or(Json::object()));
}

// A folder of its own per test and process, removed at the end. Tests run as parallel processes, and
// under node every process has the same id, so the test's name is part of the folder's.
class TempDir {
public:
    // Must be constructed inside a running test: outside one, `current_test_info()` is null and
    // there is no name to read.
    TempDir()
        : path_(fs::temp_directory_path() /
                ("ql_level_data_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code reports a failed removal in `ec` instead of throwing,
        // because an exception leaving a destructor would end the whole test process. A folder
        // that can't be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Returns the full path, so a call can be passed straight to `load_json` and the same path
    // looked for in the log.
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path p = path_ / name;
        EXPECT_TRUE(write_text_file(p, text));
        return p;
    }

private:
    fs::path path_;
};

TEST(LevelDataRead, MissingKeysTakeTheirDefaults) {
    const LevelData lv = load_fixture("defaults.json");
    EXPECT_EQ(lv.format, 1);
    EXPECT_EQ(lv.id, "");
    EXPECT_EQ(lv.difficulty, 1);
    EXPECT_EQ(lv.start_x, 0.0);
    // `load_json` refuses a file without a finish, so this number has to stand in the fixture
    // itself; a document read by `from_dict` without one gets 0.
    EXPECT_EQ(lv.finish_x, 1000.0);
    EXPECT_EQ(lv.start_mode, Mode::CUBE);
    EXPECT_EQ(lv.start_grav, 1);
    EXPECT_EQ(lv.start_floor, 0.0);
    EXPECT_FALSE(lv.start_mini);
    // `speed_x` holds one entry more than `speed_id`: the added last entry is infinity, so segment
    // i always runs from `speed_x[i]` to `speed_x[i + 1]`, the last one included. The ASSERT keeps
    // the indexing below within the vector.
    ASSERT_EQ(lv.speed_x.size(), 2u);
    EXPECT_EQ(lv.speed_x[0], 0.0);
    EXPECT_TRUE(std::isinf(lv.speed_x[1]));
    EXPECT_EQ(lv.speed_id, std::vector<int32_t>{1});
    EXPECT_EQ(lv.count(), 0);
    EXPECT_TRUE(lv.vis_type.empty());
    EXPECT_TRUE(lv.gaps.empty());
    EXPECT_EQ(lv.ch_init, LevelData::default_channels());
    EXPECT_EQ(lv.triggers.count(), 0);
    // Without a `meta` key the level still holds an empty object, not null.
    EXPECT_TRUE(lv.meta.is_object() && lv.meta.empty());
    EXPECT_EQ(LevelData::default_channels()[2].to_hex(), "#29e6ff");
    EXPECT_EQ(LevelData::default_channels()[20], Color(1, 1, 1, 1));
}

// Seven-number visual rows, trailing partial rows, real numbers in whole-number fields, channel
// names outside the table and drawing indices that point nowhere.
TEST(LevelDataRead, RowsAndWholeNumberFields) {
    const LevelData lv = load_fixture("rows.json");
    EXPECT_EQ(lv.format, 2);
    EXPECT_EQ(lv.id, "rows");
    EXPECT_EQ(lv.title_key, "LVL_ROWS");
    EXPECT_EQ(lv.difficulty, 3);
    EXPECT_EQ(lv.start_mode, Mode::BALL);
    EXPECT_EQ(lv.start_grav, -1);
    EXPECT_EQ(lv.start_floor, 128.0);
    EXPECT_FALSE(lv.start_mini);
    EXPECT_EQ(lv.speed_id, (std::vector<int32_t>{1, 3}));
    // Two speed ids, so two starts and the closing infinity.
    ASSERT_EQ(lv.speed_x.size(), 3u);
    EXPECT_EQ(lv.speed_x[1], 640.0);

    ASSERT_EQ(lv.count(), 2);  // 17 numbers: two rows, the last one dropped
    EXPECT_EQ(lv.kind, (std::vector<K>{K::SOLID, K::PAD}));
    EXPECT_EQ(lv.sub, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(lv.x1[1], 153.3);
    EXPECT_EQ(lv.y1[1], 8.5);
    // An object's drawing is an index into the visual rows, and -1 stands for an object without
    // one.
    EXPECT_EQ(lv.vis_of, (std::vector<int32_t>{0, -1}));

    ASSERT_EQ(lv.vis_type.size(), 2u);
    EXPECT_EQ(lv.vis_type[1], 5);
    EXPECT_EQ(lv.vis_param[1], 2);
    // Rows of seven numbers end before the channel and group fields, so both read as -1, meaning
    // none.
    EXPECT_EQ(lv.vis_ch, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(lv.vis_grp, (std::vector<int32_t>{-1, -1}));

    EXPECT_EQ(lv.ch_init[2].to_hex(), "#112233");
    EXPECT_EQ(lv.ch_init[6].to_hex(), "#445566");
    EXPECT_EQ(lv.ch_init[7], Color(1, 1, 1, 1));
    EXPECT_EQ(lv.ch_init[0], LevelData::default_channels()[0]);
    // The trigger timeline keeps starting colours of its own, which must agree with `ch_init`;
    // otherwise a channel would change colour as soon as the timeline is asked for it.
    EXPECT_EQ(lv.triggers.init()[2].to_hex(), "#112233");

    ASSERT_EQ(lv.deco_x.size(), 2u);
    // The first decoration row has usable indices and the second does not. Each bad index becomes
    // -1 on its own, and the row is kept, so the decoration columns stay equally long.
    EXPECT_EQ(lv.deco_layer, (std::vector<int32_t>{5, -1}));
    EXPECT_EQ(lv.deco_sprite, (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(lv.deco_ch, (std::vector<int32_t>{5, -1}));
    EXPECT_EQ(lv.deco_grp, (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(lv.deco_blend, (std::vector<int32_t>{1, 0}));
    // 1.5 and 0.75 are exact in a float, so plain equality is enough here.
    EXPECT_EQ(lv.deco_sx[0], 1.5f);
    EXPECT_EQ(lv.deco_alpha[0], 0.75f);
    EXPECT_EQ(lv.meta["route"], Json::parse("[[10, 1]]"));
}

// Rows wider than nine numbers are read for their first nine fields; decoys are grouped visuals that
// look solid and have no object.
TEST(LevelDataRead, WideVisualRowsAndDecoys) {
    const LevelData lv = load_fixture("wide_rows.json");
    ASSERT_EQ(lv.vis_type.size(), 5u);
    EXPECT_EQ(lv.vis_type, (std::vector<int32_t>{3, 14, 2, 5, 2}));
    EXPECT_EQ(lv.vis_rot[0], 180);
    EXPECT_EQ(lv.vis_ch, (std::vector<int32_t>{4, -1, -1, 5, 5}));
    EXPECT_EQ(lv.vis_grp, (std::vector<int32_t>{0, 0, 1, 0, -1}));
    // 0: named by an object; 1: a saw with a group; 2: a slab with an empty set; 3: pads never are;
    // 4: its group set does not exist.
    EXPECT_EQ(lv.decoys(), (std::vector<uint8_t>{0, 1, 1, 0, 0}));
    // Visual 1 is the first decoy and its set is {9, 3}, so 9 is the first group of the first
    // decoy.
    EXPECT_EQ(lv.decoy_group(), 9);
    EXPECT_EQ(lv.groups_of_vis(1), (std::vector<int32_t>{9, 3}));
    // Three ways to have no groups give the same empty list: a set that is empty (2), no valid set
    // (4) and an index past the last visual (99).
    EXPECT_TRUE(lv.groups_of_vis(2).empty());
    EXPECT_TRUE(lv.groups_of_vis(4).empty());
    EXPECT_TRUE(lv.groups_of_vis(99).empty());

    const LevelData plain = load_fixture("rows.json");
    EXPECT_EQ(plain.decoys(), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(plain.decoy_group(), -1);
    // Nine entries in `vis_fields` make the visual row nine numbers wide, even though they are
    // numbers here and not field names. The row ends in channel -1 and group set 0, which exists
    // but is empty.
    const LevelData empty_set = doc(R"({"visuals": [2, 0, 0, 64, 64, 0, 0, -1, 0], "vis_fields": [1,2,3,4,5,6,7,8,9],
                                        "group_sets": [[]]})");
    EXPECT_EQ(empty_set.decoys(), (std::vector<uint8_t>{1}));
    // The visual counts as a decoy because it names a set, but that set has no group to give, so
    // the answer is -1 as for a level without decoys.
    EXPECT_EQ(empty_set.decoy_group(), -1);
}

// Position and time are converted by walking the speed segments, so the tests look at the borders
// between segments, at values before the start and at the round trip.
TEST(LevelDataSpeed, SegmentsAndTimeAlongThem) {
    const LevelData lv = doc(R"({"speed_x": [0, 640], "speed_id": [1, 3], "finish_x": 5000})");
    struct Case {
        double x;
        int32_t seg;
    };
    // A segment includes its own start: 639.999 is still in segment 0 and 640.0 is in segment 1.
    // Anything before the first start belongs to segment 0, and the last segment has no end.
    for (const Case& c : {Case{-50.0, 0}, Case{0.0, 0}, Case{639.999, 0}, Case{640.0, 1}, Case{1e9, 1}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(lv.speed_index_at(c.x), c.seg);
    }
    // Seconds spent in the first segment, 640 units at the speed of id 1. One second later the
    // figure is one second's travel at the speed of id 3 past 640, which the checks below expect
    // in both directions.
    const double to_change = 640.0 / Tune::VX[1];
    EXPECT_EQ(lv.x_at_time(0.0), 0.0);
    // Times before the start give the start, and positions before the start give time 0; neither
    // is extrapolated backwards.
    EXPECT_EQ(lv.x_at_time(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(lv.x_at_time(0.5), Tune::VX[1] * 0.5);
    EXPECT_DOUBLE_EQ(lv.x_at_time(to_change + 1.0), 640.0 + Tune::VX[3]);
    EXPECT_EQ(lv.time_at_x(0.0), 0.0);
    EXPECT_EQ(lv.time_at_x(-10.0), 0.0);
    EXPECT_DOUBLE_EQ(lv.time_at_x(640.0 + Tune::VX[3]), to_change + 1.0);

    // The repeated 300 makes a segment of no length for speed id 4. It must take no time and must
    // not disturb the segments after it.
    const LevelData multi = doc(R"({"speed_x": [0, 300, 300, 1200.5, 4000], "speed_id": [0, 4, 2, 1, 3]})");
    for (double t : {0.01, 0.2, 0.56, 0.9, 1.7, 3.3, 10.0}) {
        SCOPED_TRACE(t);
        // Converting there and back multiplies and divides by the speeds and adds up segment
        // times, so the result may differ from `t` by rounding; hence a small tolerance and not
        // equality.
        EXPECT_NEAR(multi.time_at_x(multi.x_at_time(t)), t, 1e-12);
    }
}

TEST(LevelDataGeometry, FloorGapsAndPercent) {
    // Gaps are read as pairs of start and end: 100 to 200 and 500 to 564. The trailing 900 has no
    // partner and opens no gap, so 950 still has floor.
    const LevelData lv = doc(R"({"gaps": [100, 200, 500, 564, 900], "start_x": 0, "finish_x": 1000})");
    struct Case {
        double x;
        bool floor;
    };
    // Both edges of a gap count as floor: 100.0 and 200.0 are solid, while 100.1 and 199.9 are
    // not.
    for (const Case& c : {Case{99.9, true}, Case{100.0, true}, Case{100.1, false}, Case{199.9, false},
                          Case{200.0, true}, Case{532.0, false}, Case{564.0, true}, Case{950.0, true}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(lv.floor_at(c.x), c.floor);
    }
    // Progress is the share of the way from start to finish, 250 of 1000 here, held between 0 and
    // 100 for positions outside that way.
    EXPECT_EQ(lv.percent_at(250.0), 25.0);
    EXPECT_EQ(lv.percent_at(-30.0), 0.0);
    EXPECT_EQ(lv.percent_at(1500.0), 100.0);
    // With the finish at or behind the start there is no way to measure, so the answer is 0 and
    // not a division by zero or a negative share.
    EXPECT_EQ(doc(R"({"start_x": 500, "finish_x": 500})").percent_at(600.0), 0.0);
    EXPECT_EQ(doc(R"({"start_x": 500, "finish_x": 100})").percent_at(600.0), 0.0);
    EXPECT_EQ(doc(R"({})").coin_count(), 0);
    // The first number of each row is the kind. Rows one and three are of kind 6 and count as
    // coins; the solid between them does not.
    EXPECT_EQ(doc(R"({"objects": [6,0,0,0,64,64,0,-1, 1,0,0,0,64,64,0,-1, 6,2,9,0,64,64,0,-1]})").coin_count(), 2);
}

TEST(LevelDataPhases, ColoursFromPaletteMarks) {
    LevelData lv = doc(R"({"channels": {"GLOW": "#010203"}})");
    const PhaseColors p0{Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0)};
    const PhaseColors p1{Color(0.2f, 0.2f, 0.2f), Color(0, 0, 0), Color(1, 1, 1), Color(0, 1, 1)};
    // Each mark is a time and a phase index. Phase 0 gives the starting colours, and the marks at
    // 0.0 and -1.0 add no triggers. The mark at 12.5 adds one trigger for each of the four phase
    // colours.
    lv.channels_from_phases({p0, p1}, Json::parse("[[0.0, 0], [-1.0, 1], [12.5, 3]]"));
    EXPECT_EQ(lv.triggers.count(), 4);  // only the mark after 0, its phase clamped to 1
    EXPECT_EQ(lv.ch_init[0], p0.bg);
    EXPECT_EQ(lv.ch_init[2], p0.line);
    EXPECT_EQ(lv.ch_init[3], p0.fill);
    EXPECT_EQ(lv.ch_init[5], p0.deco);
    EXPECT_EQ(lv.ch_init[4], LevelData::default_channels()[4]);  // GLOW back to its built-in colour
    EXPECT_EQ(lv.triggers.channel_color(0, 12.4), p0.bg);
    EXPECT_EQ(lv.triggers.channel_color(0, 12.9).to_hex(), p1.bg.to_hex());
    EXPECT_EQ(lv.triggers.channel_color(5, 12.9), p1.deco);
    // 0.2 seconds after the mark the colour is halfway between the phases, and the check at 12.9
    // finds it arrived. Comparing hex texts ignores float differences too small to change a colour
    // byte.
    EXPECT_EQ(lv.triggers.channel_color(0, 12.7).to_hex(), p0.bg.lerp(p1.bg, 0.5f).to_hex());

    // A second call replaces what the first one made. With no phases to point at, the mark is
    // ignored, the four triggers are gone and every channel is back at its default.
    lv.channels_from_phases({}, Json::parse("[[5.0, 0]]"));
    EXPECT_EQ(lv.triggers.count(), 0);
    EXPECT_EQ(lv.ch_init, LevelData::default_channels());
    EXPECT_EQ(lv.triggers.channel_color(0, 9.0), LevelData::default_channels()[0]);
}

TEST(LevelDataLoad, UnreadableAndNonObjectFilesAreLogged) {
    TempDir dir;
    struct Case {
        std::string name;
        const char* text;
        std::string error;
        std::string line;
    };
    // The array and the number are valid JSON but not objects, and they get the same error as
    // broken text. A null text means that no file is written.
    const Case cases[] = {
        {"missing.json", nullptr, "cannot_open", "LevelData: cannot open "},
        {"array.json", "[1, 2, 3]", "bad_json", "LevelData: bad json "},
        {"number.json", "17", "bad_json", "LevelData: bad json "},
        {"broken.json", "{\"finish_x\": ", "bad_json", "LevelData: bad json "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing file is looked for in the fixtures folder, so this case relies on no
        // `missing.json` being committed there.
        const fs::path path = c.text ? dir.write(c.name, c.text) : FIXTURES / c.name;
        // Made anew for each case and before the load, so the line found below can only come from
        // this load.
        LogCapture log;
        Result<LevelData> level = LevelData::load_json(path);
        EXPECT_FALSE(level.ok);
        EXPECT_EQ(level.error, c.error);
        EXPECT_TRUE(log.contains(c.line + path.string())) << log.text();
    }
    // The finish is the one key this file gives, and it is enough: a level without objects is
    // valid.
    const fs::path no_objects = dir.write("no_objects.json", R"({"finish_x": 640})");
    EXPECT_TRUE(LevelData::load_json(no_objects).ok);
}

// Files from outside that would misbehave in play are refused where they enter, while the builder's
// documents (read by from_dict) still load whatever they hold.
TEST(LevelDataLoad, RefusesMalformedLevelFiles) {
    struct Case {
        const char* what;
        std::string body;
        const char* error;
        bool with_finish = true;  // a finish at 1000 is added unless the body gives one
    };
    // One visual row, which makes 0 the only index that exists; with -1 for none, the cases using
    // 1 and -2 lie just outside the allowed range on either side.
    const std::string obj = R"("visuals": [1, 0, 0, 64, 64, 0, 0], )";
    // Bodies are written without the outer braces, which are added when the file is made. Each is
    // meant to break the one rule whose code it names, so a new case should be valid in every
    // other respect.
    const Case cases[] = {
        {"speed lengths", R"("speed_x": [0, 640], "speed_id": [1])", "speed_lengths"},
        {"speed ids without xs", R"("speed_id": [1, 2])", "speed_lengths"},
        {"empty speed ids", R"("speed_x": [], "speed_id": [])", "speed_empty"},
        {"speed start", R"("speed_x": [10], "speed_id": [1])", "speed_start"},
        {"speed order", R"("speed_x": [0, 640, 320], "speed_id": [1, 2, 3])", "speed_order"},
        {"speed id", R"("speed_x": [0, 640], "speed_id": [1, 5])", "speed_id"},
        {"negative speed id", R"("speed_x": [0], "speed_id": [-1])", "speed_id"},
        {"start mode", R"("start": {"mode": 8})", "start_mode"},
        {"start grav", R"("start": {"grav": 0})", "start_grav"},
        {"start grav text", R"("start": {"grav": "up"})", "start_grav"},
        {"finish missing", R"("objects": [])", "finish_x", false},
        {"finish null", R"("finish_x": null)", "finish_x"},
        {"finish behind the start", R"("start_x": 2000, "finish_x": 1000)", "finish_x"},
        {"finish at the start", R"("start_x": 1000, "finish_x": 1000)", "finish_x"},
        {"finish zero", R"("finish_x": 0)", "finish_x"},
        {"finish negative", R"("finish_x": -64.0)", "finish_x"},
        {"pad sub", R"("objects": [3, 5, 0, 0, 53.3, 8.5, 0, -1])", "object_sub"},
        {"orb sub", R"("objects": [4, 9, 0, 0, 64, 64, 0, -1])", "object_sub"},
        {"coin slot", R"("objects": [6, 32, 0, 0, 64, 64, 0, -1])", "coin_slot"},
        {"portal code", R"("objects": [5, 3, 0, 0, 64, 192, 0, -1])", "portal_code"},
        {"portal code 27", R"("objects": [5, 27, 0, 0, 64, 192, 0, -1])", "portal_code"},
        {"objects unsorted", R"("objects": [1, 0, 100, 0, 164, 64, 0, -1, 1, 0, 50, 0, 114, 64, 0, -1])",
         "object_order"},
        {"object x0 > x1", R"("objects": [1, 0, 100, 0, 50, 64, 0, -1])", "object_box"},
        {"object y0 > y1", R"("objects": [1, 0, 0, 64, 64, 0, 0, -1])", "object_box"},
        {"object vis", obj + R"("objects": [1, 0, 0, 0, 64, 64, 0, 1])", "object_vis"},
        {"object vis below -1", obj + R"("objects": [1, 0, 0, 0, 64, 64, 0, -2])", "object_vis"},
        {"objects not an array", R"("objects": {"a": 1})", "wrong_type_objects"},
        {"objects holding text", R"("objects": [1, 0, 0, 0, 64, 64, 0, "x"])", "wrong_type_objects"},
        {"start not an object", R"("start": [0])", "wrong_type_start"},
        {"channels not an object", R"("channels": "#ffffff")", "wrong_type_channels"},
        {"meta not an object", R"("meta": [])", "wrong_type_meta"},
        {"triggers not objects", R"("triggers": [1])", "wrong_type_triggers"},
        {"group sets of numbers", R"("group_sets": [1, 2])", "wrong_type_group_sets"},
        {"sprites not texts", R"("deco_sprites": [1])", "wrong_type_deco_sprites"},
        {"bad channel colour", R"("channels": {"BG": "#12345"})", "bad_color"},
        {"bad trigger colour", R"("triggers": [{"t": 1, "type": "color", "ch": "BG", "color": "red"}])", "bad_color"},
        {"bad pulse colour", R"("triggers": [{"t": 1, "type": "pulse", "ch": "BG", "color": 5}])", "bad_color"},
        {"move without group", R"("triggers": [{"t": 1, "type": "move", "dx": 64}])", "trigger_group"},
        {"rotate without group", R"("triggers": [{"t": 1, "type": "rotate", "deg": 90}])", "trigger_group"},
        {"alpha without group", R"("triggers": [{"t": 1, "type": "alpha"}])", "trigger_group"},
        {"toggle without group", R"("triggers": [{"t": 1, "type": "toggle"}])", "trigger_group"},
        {"record without time", R"("triggers": [{"type": "shake"}])", "trigger_time"},
        {"unknown record without time", R"("triggers": [{"type": "sparkle"}])", "trigger_time"},
        {"hsv of two", R"("triggers": [{"t": 1, "type": "color", "ch": "BG", "hsv": [10, 0]}])", "trigger_hsv"},
        {"hsv of text", R"("triggers": [{"t": 1, "type": "color", "ch": "BG", "hsv": "up"}])", "trigger_hsv"},
    };
    TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "{" + c.body;
        // A missing finish is an error too, so one is added to keep it from being reported in
        // place of the rule under test. Bodies with their own finish are left alone, since a
        // second key of the same name would compete with it.
        if (c.with_finish && c.body.find("\"finish_x\"") == std::string::npos) text += ", \"finish_x\": 1000.0";
        text += "}";
        const fs::path path = dir.write("bad" + std::to_string(n++) + ".json", text);
        LogCapture log;
        Result<LevelData> level = LevelData::load_json(path);
        EXPECT_FALSE(level.ok);
        EXPECT_EQ(level.error, c.error);
        EXPECT_TRUE(log.contains("LevelData: bad level " + path.string() + " (" + c.error + ")")) << log.text();
        // The builder's path reads the same document without refusing it, and a run over it stays
        // defined (the sanitizer build checks every step).
        std::optional<Json> parsed = json_parse(text);
        ASSERT_TRUE(parsed.has_value());
        const LevelData lv = LevelData::from_dict(*parsed);
        Sim sim(&lv);
        // At most 600 ticks with a press every 45: the first argument is true for eight ticks and
        // the second only on the first of them. At t = 45 both are true, at 52 only the first, and
        // at 53 neither.
        for (int t = 0; t < 600 && !sim.dead && !sim.finished; ++t) sim.step(t % 45 < 8, t % 45 == 0);
        // Even a level that ends the run at once must get through its first tick.
        EXPECT_GE(sim.tick, 1);
    }
}

// Extents past the limits are refused before any row is built; the texts are made at one past each
// limit (a few MB of zeros), and the fast reader's parse is all they cost.
TEST(LevelDataLoad, RefusesLevelsPastTheExtents) {
    // Writes a JSON array of `n` equal items as text. Object, visual and decoration counts are
    // multiplied by the row width (8, 7 and 11), so each list is exactly one full row too long.
    const auto zeros = [](size_t n, const char* item = "0") {
        std::string s = "[";
        for (size_t i = 0; i < n; ++i) {
            if (i) s += ',';
            s += item;
        }
        return s + "]";
    };
    struct Case {
        std::string body;
        const char* error;
    };
    // The limits themselves are allowed: a finish at 4000000.0 loads, half a unit more does not,
    // and a start is measured by its distance from 0 on the negative side too. Several lists break
    // other rules as well, such as triggers without a time, so the expected codes also show that
    // extents are checked first.
    const Case cases[] = {
        {R"("finish_x": 4000000.5)", "too_long"},
        {R"("start_x": -4000000.5, "finish_x": 1000)", "too_long"},
        {R"("finish_x": 4000000.0)", ""},
        {R"("finish_x": 1000, "objects": )" + zeros((LevelData::MAX_ROWS + 1) * 8), "too_many_objects"},
        {R"("finish_x": 1000, "visuals": )" + zeros((LevelData::MAX_ROWS + 1) * 7), "too_many_visuals"},
        {R"("finish_x": 1000, "deco": )" + zeros((LevelData::MAX_ROWS + 1) * 11), "too_many_deco"},
        {R"("finish_x": 1000, "gaps": )" + zeros(LevelData::MAX_MARKS + 1), "too_many_gaps"},
        {R"("finish_x": 1000, "speed_x": )" + zeros(LevelData::MAX_MARKS + 1), "too_many_speeds"},
        {R"("finish_x": 1000, "triggers": )" + zeros(LevelData::MAX_TRIGGERS + 1, "{}"), "too_many_triggers"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Bodies can be megabytes long, so only their beginning goes into the failure message.
        SCOPED_TRACE(c.body.substr(0, 40));
        LogCapture log;
        const Result<LevelData> level = LevelData::load_json(dir.write("extent.json", "{" + c.body + "}"));
        // An empty error text marks the case that must load.
        EXPECT_EQ(level.ok, *c.error == 0) << level.error;
        EXPECT_EQ(level.error, c.error);
    }
}

// The JSON limits reach the level reader, with the limit named in the log line.
TEST(LevelDataLoad, RefusesDeepAndOversizeFiles) {
    TempDir dir;
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    const fs::path nested = dir.write("nested.json", R"({"finish_x": 1000, "meta": {"a": )" + deep + "}}");
    // Spaces are legal between JSON tokens, so the padding leaves the document valid and its size
    // is the only thing to refuse.
    const fs::path big = dir.write("big.json", "{\"finish_x\": 1000" + std::string(JSON_MAX_BYTES, ' ') + "}");
    for (const auto& [path, reason] : {std::pair{nested, "nested deeper than 64"}, std::pair{big, "larger than 64 MB"}}) {
        LogCapture log;
        EXPECT_EQ(LevelData::load_json(path).error, "bad_json");
        EXPECT_TRUE(log.contains("LevelData: bad json " + path.string() + " (" + reason + ")")) << log.text();
    }
}

// JSON text cannot carry an infinity (the parser refuses 1e999), but a document made in memory can;
// check_file refuses it wherever a position, size, aux value or floor is read.
TEST(LevelDataLoad, RefusesNonFiniteNumbers) {
    const char* cases[] = {
        R"({"finish_x": 100, "objects": [1, 0, 0, 0, 3.5e6, 64, 0, -1]})",
        R"({"finish_x": 100, "objects": [5, 10, 0, 0, 64, 192, 3.5e6, -1]})",
        R"({"finish_x": 100, "speed_x": [0, 3.5e6], "speed_id": [1, 2]})",
        R"({"finish_x": 3.5e6})",
        R"({"finish_x": 3.9e6, "start_x": 3.5e6})",
        R"({"finish_x": 100, "start": {"floor": 3.5e6}})",
        R"({"finish_x": 100, "gaps": [0, 3.5e6]})",
        R"({"finish_x": 100, "visuals": [1, 0, 0, 3.5e6, 64, 0, 0]})",
        R"({"finish_x": 100, "deco": [0, 0, 3.5e6, 0, 1, 1, 0, -1, 0, -1, 1]})",
    };
    constexpr double MARK = 3.5e6;  // within the extents, made infinite below
    // A `std::function` because the lambda calls itself, which it could not do through an `auto`
    // variable still being initialised.
    const std::function<void(Json&)> make_infinite = [&](Json& v) {
        // Only numbers parsed as floats are compared. The exponent makes 3.5e6 one of them, while
        // whole numbers such as 100 are passed over, and equality is exact because both sides come
        // from the same literal.
        if (v.is_number_float() && v.get<double>() == MARK) v = std::numeric_limits<double>::infinity();
        if (v.is_array() || v.is_object()) {
            for (Json& item : v) make_infinite(item);
        }
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Json d = Json::parse(text);
        // The finite document has to pass first; this proves that the infinity put in afterwards
        // is the only reason for the refusal.
        EXPECT_TRUE(LevelData::check_file(d).ok);
        make_infinite(d);
        const Status st = LevelData::check_file(d);
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.error, "non_finite");
    }
    TempDir dir;
    LogCapture log;
    EXPECT_EQ(LevelData::load_json(dir.write("huge.json", R"({"finish_x": 1e999})")).error, "bad_json");
}

// Builder documents before the finish is placed, and drawing indices that point nowhere, still load.
TEST(LevelDataLoad, AcceptsWhatOnlyDrawingWouldNotice) {
    // Read by `from_dict`, which leaves the finish at 0 when the key is absent; `load_json` would
    // refuse the same document.
    const LevelData probe = doc(R"({"objects": [1, 0, 0, 0, 64, 64, 0, -1]})");
    EXPECT_EQ(probe.finish_x, 0.0);
    EXPECT_EQ(probe.count(), 1);

    TempDir dir;
    // Every index here is out of range: there is one group set and one sprite, so group sets 3 and
    // 1 and sprite 2 do not exist. The unknown channel name is skipped together with its value,
    // although the same text under a known channel would be a bad colour.
    const fs::path path = dir.write("drawing.json", R"({"finish_x": 100,
        "visuals": [1, 0, 0, 64, 64, 0, 0, 21, 3], "vis_fields": ["type", "x", "y", "w", "h", "rot", "param", "ch", "grp"],
        "deco": [8, 2, 0, 0, 1, 1, 0, -7, 0, 1, 1], "deco_sprites": ["a"], "group_sets": [[1]],
        "channels": {"NOT_A_CHANNEL": "oops"}})");
    Result<LevelData> level = LevelData::load_json(path);
    ASSERT_TRUE(level.ok) << level.error;
    // Each bad index is turned into -1 when the level is read, so code that draws only has to test
    // for that one value.
    EXPECT_EQ(level.value.vis_ch[0], -1);
    EXPECT_EQ(level.value.vis_grp[0], -1);
    EXPECT_EQ(level.value.deco_layer[0], -1);
    EXPECT_EQ(level.value.deco_sprite[0], -1);
    EXPECT_EQ(level.value.deco_ch[0], -1);
    EXPECT_EQ(level.value.deco_grp[0], -1);
}

}  // namespace
}  // namespace quenlark::sim
