/*
 * Writes small atlas folders into a resource tree of its own, loads them through
 * BlockAtlas::load_from and checks the tiles, fractions, passes, hints and log lines that come
 * out. In the fixture doc() composes the JSON, atlas() stores it beside four pictures and returns
 * the path to load. Settings have to be in place before a load, since they decide which passes it
 * takes. The last tests leave the made-up folders behind: one checks the neighbour mask rule
 * alone, the other loads the atlases of the source tree and uses the same list of masks.
 */
#include "render/block_atlas.h"

#include "base/log.h"
#include "engine/gfx/image.h"
#include "engine/platform/image_codec.h"
#include "support/services_env.h"

#include <gtest/gtest.h>

#include <string>

namespace quenlark::render {
namespace {

using engine::Rect2;

class BlockAtlasTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        res_ = use_res();
        start({});
    }
    /// A 1024 x 512 picture of the resource tree.
    void picture(const std::string& path) {
        // Encoded once and reused for every file. Width and height differ, so a fraction divided
        // by the wrong one shows up in the packing test.
        static const Result<std::string> png =
            engine::encode_png(engine::Image::filled(1024, 512, Color(0.2f, 0.3f, 0.4f, 1)));
        ASSERT_TRUE(png.ok);
        put(res_ / path, png.value);
    }
    /// An atlas folder with all four passes and the given description.
    std::string atlas(const std::string& name, const std::string& json) {
        // All four files exist whatever the JSON says, so a refused load comes from the
        // description and not from a pass that was never written.
        for (const char* pass : {"c.png", "n.png", "g.png", "s.png"}) picture("art/" + name + "/" + pass);
        put(res_ / ("art/" + name + "/blocks.atlas.json"), json);
        return "art/" + name + "/blocks.atlas.json";
    }
    // The arguments are pasted in as raw JSON, which lets a case pass a value of the wrong type,
    // such as 7 for the tiles. A non-empty extra must start with a comma because it follows the
    // tiles value directly.
    static std::string doc(const std::string& passes, const std::string& tiles, const std::string& extra = "") {
        return R"({"format": "quenlark-block-atlas", "passes": )" + passes + R"(, "tiles": )" + tiles + extra + "}";
    }
    static constexpr const char* ALL_PASSES =
        R"({"color": "c.png", "normal": "n.png", "glow": "g.png", "spec": "s.png"})";
    // The smallest tile list that loads: a description without a block tile of mask 0 is refused.
    static constexpr const char* LONE = R"([{"name": "blob_0", "rect": [0, 0, 64, 64], "mask8": 0}])";

    std::filesystem::path res_;
};

TEST_F(BlockAtlasTest, PicksTilesVariantsAndPlatesWithTheirFallbacks) {
    // Mask 85 is 1 + 4 + 16 + 64, the four sides without corners; 17 is north and south. Tiles
    // that share a mask become its variants in file order, whatever their names are.
    const std::string tiles = R"([
        {"name": "blob_0", "rect": [0, 0, 64, 64], "mask8": 0},
        {"name": "blob_85", "rect": [64, 0, 64, 64], "mask8": 85},
        {"name": "blob_17", "rect": [128, 0, 64, 64], "mask8": 17},
        {"name": "blob_17_2", "rect": [192, 0, 64, 64], "mask8": 17},
        {"name": "blob_17_3", "rect": [256, 0, 64, 64], "mask8": 17},
        {"name": "a", "rect": [320, 0, 64, 64], "mask8": 4},
        {"name": "b", "rect": [384, 0, 64, 64], "mask8": 4},
        {"name": "plate_mid", "kind": "plate", "rect": [0, 64, 64, 32]},
        {"name": "mid", "kind": "plate", "rect": [64, 64, 64, 32]},
        {"name": "plate_end_left", "kind": "plate", "rect": [128, 64, 64, 32], "content_rect": [130, 70, 60, 20]},
        {"name": "plate_single", "kind": "plate", "rect": [192, 64, 64, 32]}
    ])";
    const auto a = BlockAtlas::load_from(atlas("a", doc(ALL_PASSES, tiles)));
    ASSERT_TRUE(a);
    struct Case {
        const char* what;
        Rect2 got, want;
    };
    // Mask 255 has no tile, so its corners are dropped and 85 answers. Mask 7 drops to 5, which
    // has no tile either, so mask 0 answers. Variants wrap: with three tiles, 5 and -1 both give
    // index 2, while a plain C++ remainder of -1 by 3 would be -1. The two flags of plate_rect
    // tell whether the run goes on to the left and to the right. Plate keys lose their "plate_"
    // prefix, so plate_mid and mid share a key and the later one stays.
    const Case cases[] = {
        {"all eight neighbours, no 255 tile: the four sides' tile", a->block_rect(255), {64, 0, 64, 64}},
        {"corners whose sides have no tile either: the lone tile", a->block_rect(7), {0, 0, 64, 64}},
        {"variant 0", a->block_rect(17, 0), {128, 0, 64, 64}},
        {"variant 5 of 3", a->block_rect(17, 5), {256, 0, 64, 64}},
        {"variant -1 of 3", a->block_rect(17, -1), {256, 0, 64, 64}},
        {"same mask, first in the file", a->block_rect(4, 0), {320, 0, 64, 64}},
        {"same mask, second in the file", a->block_rect(4, 1), {384, 0, 64, 64}},
        {"mid: the later of plate_mid and mid", a->plate_rect(true, true), {64, 64, 64, 32}},
        {"end_left: its content rect", a->plate_rect(false, true), {130, 70, 60, 20}},
        {"end_right missing: single", a->plate_rect(true, false), {192, 64, 64, 32}},
        {"single", a->plate_rect(false, false), {192, 64, 64, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    // Without any plate a slab piece draws the lone block's tile.
    const auto bare = BlockAtlas::load_from(atlas("bare", doc(ALL_PASSES, LONE)));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->plate_rect(true, false), Rect2(0, 0, 64, 64));
}

TEST_F(BlockAtlasTest, PacksRectanglesTrimmedByTheInsetAsFractions) {
    const auto a = BlockAtlas::load_from(atlas("a", doc(ALL_PASSES, LONE)));
    ASSERT_TRUE(a);
    ASSERT_EQ(a->size, engine::Vec2(1024, 512));
    struct Case {
        Rect2 rect;
        Color want;
    };
    // The inset is 2 px on each side: 128 becomes 130 and a width of 64 becomes 60, then x values
    // are divided by 1024 and y values by 512. In the last case 3 - 4 would be -1 and is held at
    // 0.
    const Case cases[] = {
        {{128, 0, 64, 64}, {130 / 1024.0f, 2 / 512.0f, 60 / 1024.0f, 60 / 512.0f}},
        {{8, 408, 64, 32}, {10 / 1024.0f, 410 / 512.0f, 60 / 1024.0f, 28 / 512.0f}},
        {{100, 50, 3, 4}, {102 / 1024.0f, 52 / 512.0f, 0, 0}},  // under twice the inset: no size, not negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.position.x << "," << c.rect.position.y);
        // The rectangle travels in a Color: r and g hold the position, b and a the size.
        const Color uv = a->uv_of(c.rect);
        EXPECT_FLOAT_EQ(uv.r, c.want.r);
        EXPECT_FLOAT_EQ(uv.g, c.want.g);
        EXPECT_FLOAT_EQ(uv.b, c.want.b);
        EXPECT_FLOAT_EQ(uv.a, c.want.a);
    }
}

TEST_F(BlockAtlasTest, LoadsTheLitPassesOnlyWhenTheProfileUsesLights) {
    const std::string path = atlas("a", doc(ALL_PASSES, LONE));
    core::Settings& s = services().settings;
    s.set_value("quality", 3, false);
    for (bool lighting : {false, true}) {
        SCOPED_TRACE(lighting);
        // Passes are chosen while loading, so each value of the setting needs a fresh load.
        s.set_value("lighting", lighting, false);
        const auto a = BlockAtlas::load_from(path);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->color && a->glow);
        EXPECT_EQ(a->normal != nullptr, lighting);
        EXPECT_EQ(a->spec != nullptr, lighting);
        EXPECT_EQ(a->canvas_tex.diffuse, a->color);
        EXPECT_EQ(a->canvas_tex.normal, a->normal);
        EXPECT_EQ(a->canvas_tex.specular, a->spec);
        EXPECT_TRUE(a->color->options().mipmaps);
    }
    // A missing optional pass stays absent.
    const auto plain = BlockAtlas::load_from(atlas("plain", doc(R"({"color": "c.png", "glow": "none.png"})", LONE)));
    // Lighting is still on from the last round of the loop, so normal and spec are absent here
    // because the description leaves them out, and glow because its file does not exist.
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->glow || plain->normal || plain->spec);
}

TEST_F(BlockAtlasTest, ReadsTheGameHintAndKeepsTheDefaultOfWhatIsMissingOrMistyped) {
    struct Case {
        const char* hint;
        Color color;
        double energy;
        std::array<double, 3> lift;
    };
    const Color cyan(0x29 / 255.0f, 0xE6 / 255.0f, 1.0f);
    const std::array<double, 3> lift{0.035, 0.04, 0.06};
    // Each field falls back on its own: a hint with only glow_energy keeps the default colour and
    // lift. The lift is taken whole or not at all, so two numbers, or one wrong element among
    // three, leave all three defaults. A colour name is not read as a colour.
    const Case cases[] = {
        {"", cyan, 0.5, lift},
        {R"(, "game_hint": {"glow_color": "#FF3DB5", "glow_energy": 0.8, "body_lift": [0.1, 0.2, 0.3]})",
         Color(1.0f, 0x3D / 255.0f, 0xB5 / 255.0f),
         0.8,
         {0.1, 0.2, 0.3}},
        {R"(, "game_hint": {"glow_energy": 2})", cyan, 2.0, lift},
        {R"(, "game_hint": {"glow_color": 5, "glow_energy": "x", "body_lift": [0.1, 0.2]})", cyan, 0.5, lift},
        {R"(, "game_hint": {"glow_color": "cyan", "body_lift": [0.1, "a", 0.3]})", cyan, 0.5, lift},
        {R"(, "game_hint": ["#FF3DB5"])", cyan, 0.5, lift},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        // The counter gives each case a folder of its own, so no case overwrites another's files.
        const auto a = BlockAtlas::load_from(atlas(std::to_string(n++), doc(ALL_PASSES, LONE, c.hint)));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->glow_color, c.color);
        EXPECT_EQ(a->glow_energy, c.energy);
        EXPECT_EQ(a->body_lift, c.lift);
    }
}

TEST_F(BlockAtlasTest, RefusesBadFilesWithTheirErrorAndReadsMistypedTilesAsDefaults) {
    // This is a real picture, so the case that climbs to it cannot be refused for its content.
    picture("outside.png");  // in the tree, but only by climbing out of the atlas's folder
    picture("art/colour_in_subfolder/sub/c.png");
    put(res_ / "art/zero/zero.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"></svg>)");
    const std::filesystem::path beside_tree = res_.parent_path() / "beside.png";
    put(beside_tree, "not a picture");
    struct Case {
        const char* name;
        std::string json;   ///< empty: no file
        const char* error;  ///< empty: loads
    };
    // Faults in the format or the tiles give "bad atlas"; a description that passes but yields no
    // usable colour picture gives the other error. Plates do not stand in for the lone block tile,
    // and a subfolder of the atlas's own folder is allowed.
    const Case cases[] = {
        {"missing", "", "bad atlas"},
        {"not_json", "{\"format\": ", "bad atlas"},
        {"array", "[]", "bad atlas"},
        {"no_format", R"({"passes": {"color": "c.png"}, "tiles": [{"rect": [0, 0, 64, 64]}]})", "bad atlas"},
        {"other_format", R"({"format": "atlas", "passes": {"color": "c.png"}, "tiles": []})", "bad atlas"},
        {"format_number", R"({"format": 1, "passes": {"color": "c.png"}, "tiles": []})", "bad atlas"},
        {"no_lone_tile", doc(ALL_PASSES, R"([{"rect": [0, 0, 64, 64], "mask8": 85}])"), "bad atlas"},
        {"tiles_not_array", doc(ALL_PASSES, "7"), "bad atlas"},
        {"only_plates", doc(ALL_PASSES, R"([{"name": "plate_single", "kind": "plate", "rect": [0, 0, 64, 32]}])"),
         "bad atlas"},
        {"colour_not_text", doc(R"({"color": 5})", LONE), "no colour pass for"},
        {"passes_not_object", doc(R"("c.png")", LONE), "no colour pass for"},
        {"colour_missing", doc(R"({"glow": "g.png"})", LONE), "no colour pass for"},
        {"colour_file_missing", doc(R"({"color": "gone.png"})", LONE), "no colour pass for"},
        {"colour_in_subfolder", doc(R"({"color": "sub/c.png"})", LONE), ""},
        {"colour_climbing", doc(R"({"color": "../../outside.png"})", LONE), "no colour pass for"},
        {"colour_outside_tree", doc(R"({"color": "../../../beside.png"})", LONE), "no colour pass for"},
        {"colour_absolute", doc(R"({"color": ")" + beside_tree.string() + R"("})", LONE), "no colour pass for"},
        {"colour_empty_name", doc(R"({"color": ""})", LONE), "no colour pass for"},
        {"colour_no_size", doc(R"({"color": "../zero/zero.svg"})", LONE), "no colour pass for"},
        {"mistyped_tiles", doc(ALL_PASSES, R"([7, {"rect": ["a", 0, 64, 64], "mask8": "x"}, {"rect": [1, 2]}])"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.json.empty() ? std::string("art/none/blocks.atlas.json") : atlas(c.name, c.json);
        // Starts after the files are written, so it holds only what the load logs.
        LogCapture log;
        const auto a = BlockAtlas::load_from(path);
        if (*c.error) {
            EXPECT_FALSE(a);
            // The whole log is compared, so a second message would fail too. For the case "array"
            // it reads "BlockAtlas: bad atlas art/array/blocks.atlas.json" and a line end.
            EXPECT_EQ(log.text(), "BlockAtlas: " + std::string(c.error) + " " + path + "\n");
        } else {
            ASSERT_TRUE(a);
            EXPECT_EQ(log.text(), "");
        }
    }
    // Tiles of the wrong shape take the defaults: every rect empty, every mask 0.
    const auto a = BlockAtlas::load_from("art/mistyped_tiles/blocks.atlas.json");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->tiles().size(), 1u);
    // Of the three entries the bare 7 adds no tile. The other two both land on mask 0, which is
    // also what lets the file load, and one bad number empties the whole rect.
    EXPECT_EQ(a->tiles().at(0), std::vector<Rect2>(2, Rect2{}));
}

/// The 47 masks a cell can have: each side combination with the corners its sides allow.
std::vector<int> all_masks() {
    std::vector<int> masks;
    for (int m = 0; m < 256; ++m) {
        const auto has = [m](int bit) { return (m & bit) != 0; };
        using A = BlockAtlas;
        // A mask is kept when blob_mask gives its own bits back unchanged. Mask 2, a north-east
        // corner alone, comes back as 0 and is left out; mask 7 has both sides of that corner and
        // stays.
        if (BlockAtlas::blob_mask(has(A::N), has(A::NE), has(A::E), has(A::SE), has(A::S), has(A::SW), has(A::W),
                                  has(A::NW)) == m)
            masks.push_back(m);
    }
    return masks;
}

TEST(BlockAtlasMasks, CornersCountOnlyWithBothSidesNextToThem) {
    using A = BlockAtlas;
    // The arguments run clockwise from north: N, NE, E, SE, S, SW, W, NW.
    EXPECT_EQ(A::blob_mask(true, true, true, true, true, true, true, true), 255);
    EXPECT_EQ(A::blob_mask(false, true, false, true, false, true, false, true), 0);
    // Both northern corners are set, but without east and west neither has its second side, so
    // only north is left.
    EXPECT_EQ(A::blob_mask(true, true, false, false, false, false, false, true), A::N);
    EXPECT_EQ(A::blob_mask(true, true, true, false, false, false, false, false), A::N | A::NE | A::E);
    EXPECT_EQ(A::blob_mask(false, false, true, true, true, false, false, false), A::E | A::SE | A::S);
    EXPECT_EQ(A::blob_mask(false, false, false, false, true, true, true, false), A::S | A::SW | A::W);
    EXPECT_EQ(A::blob_mask(true, false, false, false, false, false, true, true), A::N | A::W | A::NW);
    // By number of sides: none gives 1 mask, one side 4, two adjacent sides 4 x 2, two opposite
    // sides 2, three sides 4 x 4 and all four 16, which adds up to 47.
    EXPECT_EQ(all_masks().size(), 47u);
}

TEST_F(BlockAtlasTest, EveryWorldsAtlasLoadsSilentlyWithEveryMaskAndPlate) {
    // Replaces the fixture's own resource tree with the one in the source folder.
    set_res_root(std::filesystem::path(QL_SOURCE_DIR) / "res");
    services().settings.set_value("quality", 3, false);
    services().settings.set_value("lighting", true, false);
    const std::vector<int> masks = all_masks();
    for (const char* world :
         {"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w12", "b1", "b2", "b3"}) {
        const std::string path = std::string("art/game/worlds/") + world + "/blocks.atlas.json";
        SCOPED_TRACE(path);
        LogCapture log;
        const auto a = BlockAtlas::load_from(path);
        ASSERT_TRUE(a);
        EXPECT_EQ(log.text(), "");
        EXPECT_TRUE(a->color && a->normal && a->glow && a->spec);
        for (int m : masks) EXPECT_TRUE(a->tiles().count(m)) << m;
        // With every mask found above, an equal count means the atlas holds no tile for a mask
        // that blob_mask cannot return.
        EXPECT_EQ(a->tiles().size(), masks.size());
        for (const char* key : {"single", "mid", "end_left", "end_right"}) EXPECT_TRUE(a->plates().count(key)) << key;
    }
}

}  // namespace
}  // namespace quenlark::render
