/*
 * Checks what a play scene makes of its level file, its options and its settings as it is built,
 * and how it starts, ends and gives way to another scene. Most tests here run a table of cases
 * through one cycle: boot makes the services and a scratch resource tree, level files and settings
 * go in, enter builds the scene from them, frame moves time on, and stop ends the case before the
 * next boot. What the scene reads while it is built must therefore be in place between boot and
 * enter. The song tests at the end instead write their files first, start the services and let the
 * game open the scene itself, so that real music handling takes part.
 */
#include "play/play_env.h"

#include "base/log.h"
#include "core/progress.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/stream_player.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/gfx/material.h"
#include "play/plain_world.h"
#include "render/chunk_view.h"
#include "render/deco_view.h"
#include "render/ground_layer.h"
#include "render/interactive_layer.h"
#include "render/mask_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace quenlark::play {
namespace {

using render::MaskPass;
using S = PlayScene::S;
using sim::LevelData;
using test::PlayTest;

// Gives the names of the direct children only, in child order and with repeats, so that comparing
// two lists checks order and number as well as presence.
std::vector<std::string> child_names(const engine::Node& n) {
    std::vector<std::string> out;
    for (int i = 0; i < n.child_count(); ++i) out.push_back(n.child(i)->name());
    return out;
}

/// Lines of the log that contain a text.
int lines_with(const LogCapture& log, const std::string& part) {
    const std::string text = log.text();
    int n = 0;
    // The search resumes one character past the last hit, so this counts occurrences; that equals
    // the number of lines as long as a line holds the text once.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

/// A short cube run with a spike, for the tests that need a level file of their own.
level::LevelBuilder small_level() {
    // The metadata stays empty on purpose for the callers: the test of bad numbers looks for the
    // text "meta":{} in this level's dump and puts its own object there, so a default added here
    // would break it.
    level::LevelBuilder b;
    b.id = std::string("small_run");
    b.spike(1400);
    b.set_finish(4000);
    return b;
}

// Adds nothing to PlayTest; the derived name gives these tests a suite of their own beside the
// other users of that fixture.
class PlaySceneTest : public PlayTest {};

// Two ways lead to the lab: an id that is refused before a file is opened, and a good id whose
// file is missing or unreadable. Both must leave exactly one line of explanation, and asking for
// nothing must leave none.
TEST_F(PlaySceneTest, ALevelThatCannotBePlayedGivesTheLabUnderItsOwnId) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string id;    ///< level_id of Game
        const char* file;  ///< text of levels/build/<id>.json, or null for none
        const char* log;   ///< the one line that says why, or null
    };
    // The case with the level option keeps its id empty, so that the scene has only the option to
    // go by. Its log text shows that an id from the command line passes the same check as one from
    // the game.
    const Case cases[] = {
        {"no level file", {}, "nowhere", nullptr, "LevelData: cannot open"},
        {"a file that is not JSON", {}, "broken", "{ not json", "LevelData: bad json"},
        {"an id that would name another path", {}, "../x", nullptr, "PlayScene: ../x is not a level id; playing lab"},
        {"an id with other characters", {}, "Level-1", nullptr, "PlayScene: Level-1 is not a level id"},
        {"the level option", {"--level=../../etc/x"}, "", nullptr, "PlayScene: ../../etc/x is not a level id"},
        {"nothing asked", {}, "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot(c.args);
        // Written as raw text, since the broken file could not be expressed as a Json value. A
        // null file writes nothing, which is itself the condition under test in those cases.
        if (c.file) put(res_ / "levels/build" / (c.id + ".json"), c.file);
        // Capturing begins after boot, so only what the scene says while it is entered is counted.
        LogCapture log;
        enter(c.id);
        EXPECT_EQ(scene().level_id(), "lab");
        // The scene's id and the id inside the loaded level are checked separately: a scene that
        // renamed itself but kept an empty level would pass the first check alone.
        EXPECT_EQ(scene().level().id, "lab");
        if (c.log) {
            EXPECT_EQ(lines_with(log, c.log), 1) << log.text();
        }
        // The two prefixes are added together so that one failure may not be reported twice, once
        // by the level loader and again by the scene.
        EXPECT_EQ(lines_with(log, "PlayScene:") + lines_with(log, "LevelData:"), c.log ? 1 : 0) << log.text();
        stop();
    }
}

// The first level has phases and no triggers, so its colours must come from the theme; the second
// names the same theme but has a trigger, so the theme must not overwrite its colours.
TEST_F(PlaySceneTest, ALevelWithoutTriggersTakesItsThemesPhasesAndOneWithTriggersKeepsItsOwn) {
    boot();
    level::LevelBuilder former = small_level();
    former.meta["theme"] = "l3_digital_void";
    // Each pair is a time and a phase index: phase 0 from 0.0 and phase 1 from 2.0. The samples
    // below at 0.0 and 3.0 thus fall on either side of the change.
    former.meta["phases"] = Json::array({Json::array({0.0, 0}), Json::array({2.0, 1})});
    put_level("former", former);
    enter("former");
    const sim::TriggerTrack& track = scene().level().triggers;
    EXPECT_EQ(track.channel_color(0, 0.0), *Color::from_hex("#0A0A0C"));
    EXPECT_EQ(track.channel_color(0, 3.0), *Color::from_hex("#0E0F13"));
    EXPECT_EQ(track.channel_color(2, 3.0), *Color::from_hex("#B8C8EA"));  // LINE of phase 1
    stop();

    boot();
    level::LevelBuilder current = small_level();
    current.meta["theme"] = "l3_digital_void";
    current.set_channel_color("BG", "#112233");
    // The shake is what makes this a level with triggers. It carries no colour, so the #112233
    // expected below can only come from the channel colour set above, where the theme would have
    // given #0A0A0C.
    current.trigger(5.0, {{"type", "shake"}});
    put_level("current", current);
    enter("current");
    EXPECT_EQ(scene().level().triggers.channel_color(0, 0.0), *Color::from_hex("#112233"));
    EXPECT_EQ(scene().phases().size(), 4u);  // still read: the death dim takes its colour
}

// A bad number must cost only itself: the level still loads under its own id, the field takes its
// default, and the other fields keep what the file says.
TEST_F(PlaySceneTest, BadNumbersOfTheLevelTakeTheirDefaults) {
    const std::string outside = "../outside";  // resolved against the scratch resource tree
    struct Case {
        const char* name;
        std::string meta;  ///< the meta object's text
        std::string env;   ///< text of audio/music/e.env.json, when given
        double beat_sec, music_start, beat_offset, env_hz;
        std::vector<double> env_values;
        bool song;
    };
    // The defaults are 0.5 s a beat, 0 for the start and the offset, and 60 for the envelope rate.
    // The good case differs from them in the first three, for example 60 / 150 = 0.4 s a beat, so
    // a scene that ignored the metadata would fail there.
    const Case cases[] = {
        {"good numbers",
         R"({"beat": {"bpm": 150, "offset": 0.25}, "music": {"start": 1.5}})",
         "",
         0.4,
         1.5,
         0.25,
         60,
         {},
         false},
        {"a tempo of 0", R"({"beat": {"bpm": 0}})", "", 0.5, 0, 0, 60, {}, false},
        {"a negative tempo", R"({"beat": {"bpm": -90}})", "", 0.5, 0, 0, 60, {}, false},
        {"a tempo in words", R"({"beat": {"bpm": "fast"}})", "", 0.5, 0, 0, 60, {}, false},
        {"start and offset in words",
         R"({"beat": {"offset": "late"}, "music": {"start": [2]}})",
         "",
         0.5,
         0,
         0,
         60,
         {},
         false},
        {"an envelope",
         R"({"music": {"env": "audio/music/e.env.json"}})",
         R"({"hz": 30, "values": [0.5, 1]})",
         0.5,
         0,
         0,
         30,
         {0.5, 1},
         false},
        {"an envelope with bad numbers",
         R"({"music": {"env": "audio/music/e.env.json"}})",
         R"({"hz": -4, "values": ["loud", 0.25, null, true]})",
         0.5,
         0,
         0,
         60,
         {0, 0.25, 0, 0},
         false},
        {"an envelope rate of 0 and one in words",
         R"({"music": {"env": "audio/music/e.env.json"}})",
         R"({"hz": "fast", "values": [1]})",
         0.5,
         0,
         0,
         60,
         {1},
         false},
        {"an envelope outside the resources",
         R"({"music": {"env": ")" + outside + R"(.env.json"}})",
         "",
         0.5,
         0,
         0,
         60,
         {},
         false},
        {"a song", R"({"music": {"stream": "audio/music/song.ogg"}})", "", 0.5, 0, 0, 60, {}, true},
        {"a song outside the resources",
         R"({"music": {"stream": "res://)" + outside + R"(.ogg"}})",
         "",
         0.5,
         0,
         0,
         60,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot();
        const std::filesystem::path song = std::filesystem::path(QL_SOURCE_DIR) / "res/audio/music/calib_120.ogg";
        std::filesystem::create_directories(res_ / "audio/music");
        std::filesystem::copy_file(song, res_ / "audio/music/song.ogg",
                                   std::filesystem::copy_options::overwrite_existing);
        // A playable song really stands beside the resource tree, as does the envelope written
        // next. The cases that point outside therefore show that the path is refused, not merely
        // that nothing was found; had the envelope been read, its rate of 10 and three values
        // would show.
        std::filesystem::copy_file(song, res_.parent_path() / "outside.ogg",
                                   std::filesystem::copy_options::overwrite_existing);
        put(res_.parent_path() / "outside.env.json", R"({"hz": 10, "values": [1, 2, 3]})");
        if (!c.env.empty()) put(res_ / "audio/music/e.env.json", c.env);
        level::LevelBuilder b = small_level();
        std::string text = b.to_dict().dump();
        // The 9 characters replaced are exactly "meta":{} with its quotes. If the dump no longer
        // held that text, find would return npos and replace would throw, so the case cannot run
        // on by mistake with empty metadata.
        text.replace(text.find("\"meta\":{}"), 9, "\"meta\":" + c.meta);
        put(res_ / "levels/build/meta_run.json", text);
        enter("meta_run");
        // Stops the test if the scene fell back to the lab, whose own numbers could otherwise pass
        // for the defaults.
        ASSERT_EQ(scene().level_id(), "meta_run");
        EXPECT_DOUBLE_EQ(scene().beat_sec(), c.beat_sec);
        EXPECT_EQ(scene().music_start(), c.music_start);
        EXPECT_EQ(scene().beat_offset(), c.beat_offset);
        EXPECT_EQ(scene().env_hz(), c.env_hz);
        // A value that is no number becomes 0 and keeps its place: "loud", 0.25, null, true gives
        // 0, 0.25, 0, 0. Dropping it would shift the later values to earlier times.
        EXPECT_EQ(scene().env_values(), c.env_values);
        EXPECT_EQ(scene().has_song(), c.song);
        stop();
    }
}

TEST_F(PlaySceneTest, LensAndStallOptionsThatAreNoNumbersCountAsAbsentWithOneWarning) {
    const double NONE = -1.0;
    struct Case {
        std::string arg;
        double lens;                  ///< the debug lens strength, -1 for off
        std::optional<double> stall;  ///< stall_at
        bool warns;
    };
    // Out of range and not a number are different cases. 7 is clamped to 1 and -3 turns the lens
    // off, both silently; words, nan, inf, an overflowing 1e999 and a number with trailing text
    // count as absent and are warned about.
    const Case cases[] = {
        {"--lens=0.5", 0.5, std::nullopt, false},     {"--lens=7", 1.0, std::nullopt, false},
        {"--lens=-3", NONE, std::nullopt, false},     {"--lens=strong", NONE, std::nullopt, true},
        {"--lens=nan", NONE, std::nullopt, true},     {"--lens=1e999", NONE, std::nullopt, true},
        {"--lens=0.5x", NONE, std::nullopt, true},    {"--stall_at=3.5", NONE, 3.5, false},
        {"--stall_at=inf", NONE, std::nullopt, true}, {"--stall_at=soon", NONE, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        boot({c.arg});
        LogCapture log;
        enter("lab");
        EXPECT_EQ(scene().debug_lens(), c.lens);
        EXPECT_EQ(scene().stall_at(), c.stall);
        EXPECT_EQ(lines_with(log, "is not a finite number"), c.warns ? 1 : 0) << log.text();
        stop();
    }
}

// Compares whole lists of names, so a node added, dropped or moved among its siblings fails here
// and the expected lists must change with it.
TEST_F(PlaySceneTest, TheNodesStandInTheirOrder) {
    const std::vector<std::string> scene_children = {
        "WorldEnvironment", "background", "theme_background", "world", "screen_fx", "dim_layer", "hud", "inp",
        "backdrop"};
    std::vector<std::string> views(6, "ChunkView");
    // Builds the expected children of the world. The optional nodes go between the chunk views and
    // PlainWorld, in the order given; the lens also brings a floor copy, which must stand between
    // fx_root and floor_layer.
    const auto world_of = [&views](std::vector<std::string> before_plain, bool lens) {
        std::vector<std::string> w = {"GroundView"};
        w.insert(w.end(), views.begin(), views.end());
        w.insert(w.end(), before_plain.begin(), before_plain.end());
        for (const char* n : {"PlainWorld", "blocks", "hazards", "dyn", "player_trail", "player", "twin_trail",
                              "twin_view", "overlay", "fx_root"}) {
            w.emplace_back(n);
        }
        if (lens) w.emplace_back("lens_floor_copy");
        w.emplace_back("floor_layer");
        w.emplace_back("hitboxes");
        return w;
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool calm_bg;
        std::vector<std::string> world;
    };
    // A strength of 0 still builds the lens nodes, as the last case shows: it is the presence of
    // the option that decides, not its value.
    const Case cases[] = {
        {"plain", {}, false, world_of({}, false)},
        {"focus shades", {}, true, world_of({"focus_shade", "focus_shade"}, false)},
        {"a lens and focus shades",
         {"--lens=0.3"},
         true,
         world_of({"BlackHoleLens", "focus_shade", "focus_shade"}, true)},
        {"a lens", {"--lens=0"}, false, world_of({"BlackHoleLens"}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot(c.args);
        // Set before the scene is entered, because the focus shades are expected among the nodes
        // it builds. Both values are set explicitly, so no case leans on the setting's default.
        services().settings.set_value("calm_bg", c.calm_bg, false);
        enter("lab");
        for (int i = 0; i < PlayScene::PREWARM_FRAMES; ++i) frame(1.0 / 60.0);  // the prewarm's nodes gone
        EXPECT_EQ(child_names(scene()), scene_children);
        EXPECT_EQ(child_names(*scene().world()), c.world);
        stop();
    }
}

TEST_F(PlaySceneTest, ItsOwnNodesTakeTheirMaskClasses) {
    boot({"--lens=0.5"});
    enter("lab");
    // A multiset, because names repeat: there are six solid_glow and two focus_shade nodes. A
    // plain set would still match if one of them left the group.
    std::multiset<std::string> hidden;
    for (engine::Node* n : tree().nodes_in_group(MaskPass::GROUP_HIDE)) hidden.insert(n->name());
    // Collected straight after enter, with no frame run in between. probe_light goes away with the
    // prewarm, so running PREWARM_FRAMES frames first would change this list.
    const std::multiset<std::string> expected = {
        "background", "speed_lines", "fx_root", "player_trail", "twin_trail", "overlay", "hitboxes", "dim_layer", "hud",
        "focus_shade", "focus_shade", "probe_light", "BlackHoleLens", "plain_sky", "solid_glow", "solid_glow",
        "solid_glow", "solid_glow", "solid_glow", "solid_glow", "hazard_glow", "hazard_glow", "hazard_glow",
        "hazard_glow", "hazard_glow", "hazard_glow", "floor_halo", "raised_halo",
        "ceiling_halo",  // the ground's halos: the lab's one floor piece
        "haze",          // the backdrop's, over no panorama here
        // The lights of the objects layer's warmed orbs and portals.
        "light", "light", "light", "light"};
    EXPECT_EQ(hidden, expected);

    // Gives nothing for a null item, a missing material or a mask colour that is not four floats.
    // An empty optional equals no colour, so a node that is not found, or fails its cast, ends as
    // a failed expectation instead of a crash.
    const auto mask_color = [](const engine::CanvasItem* item) -> std::optional<Color> {
        if (!item || !item->material) return std::nullopt;
        const std::span<const float> v = item->material->get("mask_color");
        if (v.size() != 4) return std::nullopt;
        return Color(v[0], v[1], v[2], v[3]);
    };
    for (const render::ChunkView* v : scene().chunk_views()) {
        EXPECT_EQ(mask_color(v->deco_layer), MaskPass::DECO);
        EXPECT_EQ(mask_color(v->solid_layer), MaskPass::SOLID);
        EXPECT_EQ(mask_color(v->hazard_layer), MaskPass::HAZARD);
    }
    const engine::Node* world = scene().world();
    EXPECT_EQ(mask_color(dynamic_cast<const engine::CanvasItem*>(world->find_child("GroundView"))), MaskPass::SOLID);
    EXPECT_EQ(mask_color(dynamic_cast<const engine::CanvasItem*>(scene().find_child("DecoView", true))),
              MaskPass::DECO);
    const auto* plain = dynamic_cast<const PlainWorld*>(world->find_child("PlainWorld"));
    ASSERT_NE(plain, nullptr);
    const std::map<PlainWorld::Piece, Color> classes = {{PlainWorld::Piece::SOLID, MaskPass::SOLID},
                                                        {PlainWorld::Piece::HAZARD, MaskPass::HAZARD},
                                                        {PlainWorld::Piece::IMPULSE, MaskPass::IMPULSE},
                                                        {PlainWorld::Piece::PORTAL, MaskPass::PORTAL},
                                                        {PlainWorld::Piece::COLLECT, MaskPass::COLLECT}};
    for (const auto& [piece, color] : classes) EXPECT_EQ(mask_color(plain->piece(piece)), color);
}

// The index holds the first row of each chunk 1024 wide, with one closing entry, so chunk i owns
// the rows from starts[i] up to starts[i + 1]. This needs rows in ascending x.
TEST_F(PlaySceneTest, TheChunkIndexLeavesOutRowsBeforeZeroAndEndsWithTheVisuals) {
    LevelData lv;
    lv.vis_x = {-300, -10, 0, 500, 1024, 2100};
    lv.vis_w = {100, 2000, 64, 900, 64, 64};
    lv.vis_type.assign(6, int32_t(level::VT::BLOCK));
    struct Case {
        double finish_x;
        std::vector<int32_t> starts;
    };
    // Rows 0 and 1 begin before zero and are skipped, so the index opens with 2. Rows 2 and 3 (x 0
    // and 500) are chunk 0, row 4 (1024) is chunk 1 and row 5 (2100) is chunk 2; 6 closes it.
    const Case cases[] = {
        {3000, {2, 4, 5, 6}},  // the last visual's chunk ends the index
        {1e15, {2, 4, 5, 6}},  // a finish far away asks for no more
        {std::numeric_limits<double>::infinity(), {2, 4, 5, 6}},
        {-5000, {2, 4}},  // a finish before the start: the one chunk the formula leaves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finish_x);
        lv.finish_x = c.finish_x;
        EXPECT_EQ(PlayScene::chunk_starts(lv), c.starts);
    }
    // The loop leaves finish_x at -5000, which would yield a single chunk, so it is set again.
    // Each end is then the larger of the chunk's own edge and its rows' right edges: 500 + 900 =
    // 1400 passes 1024, while 1088 and 2164 stay within 2048 and 3072.
    lv.finish_x = 3000;
    // The row at -10 reaching 1990 belongs to no chunk, so it stretches none.
    EXPECT_EQ(PlayScene::chunk_ends(lv, PlayScene::chunk_starts(lv)), (std::vector<double>{1400, 2048, 3072}));
}

TEST_F(PlaySceneTest, ThePrewarmLayerGoesAfterFourFramesAndItsSlotsArePooled) {
    boot();
    enter("lab");
    ASSERT_NE(scene().prewarm_layer(), nullptr);
    // The warmed objects are still in use at this point, so the pool is empty; they are parked
    // only when the layer goes.
    EXPECT_EQ(scene().dyn()->pooled(render::InteractiveLayer::Kind::ORB), 0);
    // Stops one frame short of PREWARM_FRAMES to pin down the exact frame: the layer must still
    // stand here and be gone after the next.
    for (int i = 0; i < PlayScene::PREWARM_FRAMES - 1; ++i) frame(1.0 / 60.0);
    EXPECT_NE(scene().prewarm_layer(), nullptr);
    frame(1.0 / 60.0);
    EXPECT_EQ(scene().prewarm_layer(), nullptr);
    EXPECT_EQ(scene().world()->find_child("probe_light"), nullptr);
    using K = render::InteractiveLayer::Kind;
    const std::map<K, int> pooled = {{K::PAD, 1},  {K::ORB, 2},    {K::PORTAL, 2},
                                     {K::GATE, 1}, {K::FINISH, 1}, {K::COIN, 1}};
    for (const auto& [kind, n] : pooled) EXPECT_EQ(scene().dyn()->pooled(kind), n);  // parked once
    // One more frame shows that the parking is not repeated, which would raise the count above 2.
    frame(1.0 / 60.0);
    EXPECT_EQ(scene().dyn()->pooled(K::ORB), 2);
}

// Leaves the scene after one frame, while its prewarm is still pending, then runs past the frame
// in which that would have ended. Work left over from the old scene would run against nodes that
// are no longer in the tree.
TEST_F(PlaySceneTest, APrewarmOutlivedByItsSceneParksNothing) {
    boot();
    enter("lab");
    frame(1.0 / 60.0);
    tree().change_scene(std::make_unique<engine::Node>("Elsewhere"));
    for (int i = 0; i < PlayScene::PREWARM_FRAMES + 2; ++i) frame(1.0 / 60.0);
    // From here the test asks the tree and the services, since scene() still returns the pointer
    // to the scene that was left.
    EXPECT_EQ(tree().current_scene()->name(), "Elsewhere");
    EXPECT_EQ(services().perf.ticks_frame, 0);  // and leaving zeroed the tick count
}

TEST_F(PlaySceneTest, RoutePointsFollowTheRecordedRouteAcrossTheView) {
    boot({"--autoplay"});
    put_fixture("cube_run");
    enter("cube_run");
    for (int i = 0; i < 90; ++i) frame(1.0 / 60.0);  // the camera into the level, its finish out of reach
    const std::vector<std::array<double, 2>> points = scene().route_screen_points();
    // Guards front() and back() below against an empty list, and makes sure the loop over the
    // spacing has enough points to mean something.
    ASSERT_GT(points.size(), 50u);
    const double view_w = scene().camera().view_w;
    EXPECT_GT(points.front()[0], -64.0);
    // Points are six ticks apart, and the allowance is 6 * 1228.8 / 240 = 30.72. The first point
    // must therefore lie above -64 and at most at -33.28; the last one is held in the same way to
    // within 30.72 of one and a half view widths.
    EXPECT_LE(points.front()[0], -64.0 + 6 * 1228.8 / 240.0);  // the first tick past the edge
    EXPECT_LT(points.back()[0], 1.5 * view_w);
    EXPECT_GE(points.back()[0], 1.5 * view_w - 6 * 1228.8 / 240.0);
    for (size_t i = 0; i < points.size(); ++i) {
        // Coordinates come rounded to one decimal, so ten times a coordinate must be a whole
        // number.
        for (double v : points[i]) EXPECT_DOUBLE_EQ(v * 10.0, std::round(v * 10.0)) << i;
        if (i > 0) {
            const double dx = points[i][0] - points[i - 1][0];  // six ticks of a run at X1 or X2
            // The bounds are 6 * 664.7 / 240 = 16.62 and 6 * 826.5 / 240 = 20.66. Rounding can
            // move each of the two points by 0.05, so a step can be off by 0.1; the margin of 0.2
            // covers that.
            EXPECT_GT(dx, 6 * 664.7 / 240.0 - 0.2);
            EXPECT_LT(dx, 6 * 826.5 / 240.0 + 0.2);
        }
    }
    stop();
    boot();
    enter("lab");
    EXPECT_TRUE(scene().route_screen_points().empty());
}

TEST_F(PlaySceneTest, EveryAttemptOfABotRunSaysPlayStartDeathsIncluded) {
    boot({"--autoplay"});
    put_fixture("modes_saws");
    // Started before the scene is entered, so that the line of the first attempt is counted along
    // with the one after the death.
    LogCapture log;
    enter("modes_saws");
    ASSERT_TRUE(run_until(S::DYING));
    ASSERT_TRUE(run_until(S::READY));
    EXPECT_EQ(scene().attempt(), 2);
    EXPECT_EQ(lines_with(log, "PLAY_START modes_saws"), 2);
}

TEST_F(PlaySceneTest, AQuitOnFinishRunEndsTwoSecondsAfterTheWin) {
    boot({"--autoplay", "--quit_on_finish"});
    put_fixture("cube_run");
    enter("cube_run");
    ASSERT_TRUE(run_until(S::WON));
    // 119 frames of 1/60 s come to about 1.98 s, just short of the two seconds. Two more frames
    // follow before the next check, so it does not matter whether the quit falls on the 120th or
    // the 121st.
    for (int i = 0; i < 119; ++i) frame(1.0 / 60.0);
    EXPECT_FALSE(game().is_quitting());
    frame(1.0 / 60.0);
    frame(1.0 / 60.0);
    EXPECT_TRUE(game().is_quitting());
}

/// The play scene opened the way the game opens it, on a fixture level whose metadata names a song, or a
/// song that is not there.
class PlaySceneSong : public test::ServicesTest {
protected:
    // Writes the level and its song before the services start, then registers the play scene so
    // that play_level has it to open. Only the music part of the fixture's metadata is replaced.
    void play(const char* stream) {
        const std::filesystem::path res = use_res();
        Json level = *json_parse(slurp(std::string(QL_TEST_DATA_DIR) + "/sim/cube_run.json"));
        level["meta"]["music"] = Json{{"stream", stream}, {"start", 0.5}};
        put(res / "levels/build/cube_run.json", level.dump());
        // The file has this name whatever stream is asked for, so asking for any other name gives
        // a level whose song is missing.
        put(res / "audio/music/cube_run.ogg", slurp(std::string(QL_TEST_DATA_DIR) + "/audio/tone_44k.ogg"));
        start({"--notransition"});
        PlayScene::register_scene(game());
        game().play_level("cube_run");
        frames(1);
    }
    // Looks the scene up afresh on each call and gives null when the current scene is not a play
    // scene, so a test must check it before use.
    const PlayScene* scene() { return dynamic_cast<const PlayScene*>(tree().current_scene()); }
};

TEST_F(PlaySceneSong, PlaysTheSongThroughMusicAndWaitsForTheLevelsStartOnTheSongClock) {
    play("res://audio/music/cube_run.ogg");
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->level_id(), "cube_run");
    const engine::StreamPlayer& player = services().music.player();
    EXPECT_TRUE(player.is_playing());
    EXPECT_NE(player.stream(), nullptr);
    // The level starts half a second into the song: the figure waits for it on the song clock.
    frames(20);
    // The start lies 0.5 s into the song, which is 30 frames at 60 a second; the checks after 20
    // and 40 frames stand on either side of it.
    EXPECT_EQ(scene()->sim().tick, 0);
    frames(20);
    EXPECT_GT(scene()->sim().tick, 0);
}

TEST_F(PlaySceneSong, ALevelWhoseSongIsMissingPlaysSilentOnTheClock) {
    // The missing song is reported while the scene opens, so capturing has to begin before play.
    LogCapture log;
    play("res://audio/music/none.ogg");
    ASSERT_NE(scene(), nullptr);
    EXPECT_TRUE(log.contains("PlayScene: no song res://audio/music/none.ogg"));
    EXPECT_FALSE(services().music.player().is_playing());
    // Without a song the clock must still carry the level past its start at 0.5 s; a scene that
    // waited for playback would stay at tick 0.
    frames(60);
    EXPECT_GT(scene()->sim().tick, 0);
}

TEST_F(PlaySceneSong, PracticePlaysItsLoopOrNothingButNeverTheMusicBefore) {
    // The pass without the loop comes first, so the practice file written by the other pass cannot
    // be there for it to find.
    for (const bool has_loop : {false, true}) {
        SCOPED_TRACE(has_loop ? "with the practice loop" : "without it");
        const std::filesystem::path res = use_res();
        const std::string tone = slurp(std::string(QL_TEST_DATA_DIR) + "/audio/tone_44k.ogg");
        put(res / "levels/build/cube_run.json", slurp(std::string(QL_TEST_DATA_DIR) + "/sim/cube_run.json"));
        if (has_loop) put(res / "audio/music/practice_loop.ogg", tone);
        start({"--notransition"});
        PlayScene::register_scene(game());
        auto menu_loop = engine::AudioStream::from_bytes(tone);
        ASSERT_TRUE(menu_loop.ok);
        // Music is already playing when practice begins. Without this, the silence expected in the
        // pass with no loop would prove nothing about stopping it.
        services().music.play_loop(menu_loop.value);
        game().play_level("cube_run", true);
        frames(2);
        const engine::StreamPlayer& player = services().music.player();
        EXPECT_EQ(player.is_playing(), has_loop);
        if (has_loop) {
            // Both streams are made from the same tone, so their content cannot tell them apart;
            // only a different stream object shows that practice replaced the earlier music.
            EXPECT_NE(player.stream(), menu_loop.value);
        }
        stop();
    }
}

}  // namespace
}  // namespace quenlark::play
