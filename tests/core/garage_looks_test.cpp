/*
 * Checks what the garage shows and how a choice is made: colours, trail and death styles, icons,
 * unlock texts and selection. The table checks need no saved progress and use plain tests, while
 * colours in slots and selection run on a Progress from ProgressEnv. Icon tests point the resource
 * root at a temporary folder of generated pictures, and text tests hand L their own settings and
 * catalog. Both of these change process-wide state and undo it in TearDown(). A recurring theme is
 * the fallback: an unknown id, as an edited save might hold, must still give a usable look but
 * never be selectable.
 */
#include "base/paths.h"
#include "core/garage.h"
#include "core/locale/l.h"
#include "core/progress.h"
#include "engine/gfx/texture.h"
#include "engine/platform/image_codec.h"
#include "progress_env.h"

#include <gtest/gtest.h>

namespace quenlark::core {
namespace {
namespace fs = std::filesystem;
using test::canon;

// An own name for the suite, since GoogleTest requires all tests of one suite to share the same
// fixture class.
class GarageLooksTest : public test::ProgressEnv {};

TEST(GaragePalette, FixedColoursAndHsvTonesOnTheByteGrid) {
    const std::array<Color, 40>& p = Garage::palette();
    struct Case {
        int64_t index;
        const char* hex;
    };
    // Valid indices run from 0 to 39 and others are clamped: -3 gives the colour of 0, and 45 that
    // of 39.
    const Case cases[] = {{0, "#2fd070"},  {1, "#29e6ff"},  {2, "#ffe040"},   {11, "#ff406e"},
                          {39, "#f2d9ff"}, {-3, "#2fd070"}, {45, "#f2d9ff"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Garage::color(c.index).to_hex(), c.hex);
    }
    // Each colour reads back from its hex form exactly, so what the garage shows is what a slot holds.
    for (const Color& c : p) EXPECT_EQ(*Color::from_hex(c.to_hex()), c) << c.to_hex();
    EXPECT_EQ(Garage::color(INT64_MIN), p[0]);
}

TEST_F(GarageLooksTest, PlayerColoursFollowTheSlots) {
    Progress& p = start();
    ASSERT_TRUE(p.set_color("secondary", 11));
    ASSERT_TRUE(p.set_color("glow", 39));
    // Ordered primary, secondary, glow. The primary slot was not set, so it shows colour 0, while
    // the other two follow indices 11 and 39.
    const std::array<Color, 3> colors = Garage::player_colors(p);
    EXPECT_EQ(colors[0].to_hex(), "#2fd070");
    EXPECT_EQ(colors[1].to_hex(), "#ff406e");
    EXPECT_EQ(colors[2].to_hex(), "#f2d9ff");
}

TEST(GarageStyles, RowsAndTheirDefaults) {
    using P = TrailPattern;
    struct TrailCase {
        const char* item;
        TrailStyle style;
    };
    // The last two rows are fallbacks: an id of another kind and an empty id both get the style of
    // trail_01.
    const TrailCase trails[] = {
        {"trail_01", {1.0f, 1.0f, P::SOLID, false}},  {"trail_02", {0.45f, 1.6f, P::SOLID, false}},
        {"trail_03", {0.8f, 1.4f, P::DASHES, false}}, {"trail_04", {1.1f, 1.2f, P::DOTS, false}},
        {"trail_05", {0.9f, 1.5f, P::SOLID, true}},   {"death_fx_02", {1.0f, 1.0f, P::SOLID, false}},
        {"", {1.0f, 1.0f, P::SOLID, false}},
    };
    for (const TrailCase& c : trails) EXPECT_EQ(Garage::trail_style(c.item), c.style) << c.item;

    struct DeathCase {
        const char* item;
        DeathStyle style;
    };
    // ship_77 and trail_05 are no death effects, so they get the same style as death_fx_01.
    const DeathCase deaths[] = {
        {"death_fx_01", {12, 420.0f, 0.45f, false, false, false}}, {"death_fx_02", {6, 260.0f, 0.4f, false, true, false}},
        {"death_fx_03", {26, 520.0f, 0.6f, true, false, false}},   {"death_fx_04", {10, 360.0f, 0.5f, false, true, true}},
        {"ship_77", {12, 420.0f, 0.45f, false, false, false}},     {"trail_05", {12, 420.0f, 0.45f, false, false, false}},
    };
    for (const DeathCase& c : deaths) EXPECT_EQ(Garage::death_style(c.item), c.style) << c.item;

    EXPECT_EQ(Garage::shimmer("cube_aurora"), 1.0f);
    EXPECT_EQ(Garage::shimmer("cube_signal"), 0.0f);
    // The id must match as a whole: a longer id that merely starts with cube_aurora does not
    // shimmer.
    EXPECT_EQ(Garage::shimmer("cube_aurora2"), 0.0f);
}

TEST(GarageIcons, BaseNamesComeOnlyFromTheTable) {
    struct Case {
        const char* item;
        const char* base;
    };
    // The first item of a kind uses the bare kind name, later ones their own id. An id outside the
    // table gives "cube" even when its prefix is another kind, as with ship_77.
    const Case cases[] = {
        {"cube_signal", "cube"},  {"cube_pulse", "cube_pulse"},   {"ship_01", "ship"},
        {"death_fx_01", "death_fx"}, {"death_fx_03", "death_fx_03"}, {"trail_05", "trail_05"},
        // Ids from a save are checked by kind prefix only: none of them may name a file.
        {"ship_77", "cube"},      {"cube_../../x", "cube"},       {"", "cube"},
    };
    for (const Case& c : cases) EXPECT_EQ(Garage::icon_base(c.item), c.base) << c.item;
}

class GarageIconFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the root is replaced, so TearDown() can put back the real one for later
        // tests.
        old_root_ = res_root();
        set_res_root(tmp_.path());
        // Sizes tell the pictures apart: mask n x n, glow n x 2n.
        put("cube", 1, true);
        put("ship", 2, true);
        put("ship_02", 3, false);  // its glow is missing
        put("ship_03", 4, true);
        put("ball_02", 5, true);  // ball has no default pair
    }
    void TearDown() override { set_res_root(old_root_); }

    void put(const std::string& base, int n, bool with_glow) {
        const fs::path dir = tmp_.path() / Garage::ICON_DIR;
        fs::create_directories(dir);
        write(dir / (base + ".png"), n, n);
        if (with_glow) write(dir / (base + ".glow.png"), n, 2 * n);
    }
    static void write(const fs::path& file, int w, int h) {
        const Result<std::string> png = engine::encode_png(engine::Image::filled(w, h, {1, 1, 1, 1}));
        // ASSERT_TRUE leaves only this helper, not the test that called it. It also needs a void
        // function, so the result cannot be returned.
        ASSERT_TRUE(png.ok);
        std::ofstream(file, std::ios::binary) << png.value;
    }

    fs::path old_root_;
    quenlark::test::TempDir tmp_;
};

TEST_F(GarageIconFiles, AMissingFileGivesTheKindDefaultsPair) {
    struct Case {
        const char* item;
        int size;  // 0: no pictures at all
    };
    // ship_03 has its own pair. ship_02 has a mask of size 3 but no glow, so both pictures come
    // from ship, size 2; ship_04 has no files and ends there too. ship_77 is outside the table and
    // takes the cube pair, size 1. ball_02 needs no default, but ball_03 finds neither its own
    // files nor a ball pair, hence 0.
    const Case cases[] = {
        {"ship_03", 4}, {"ship_02", 2}, {"ship_04", 2}, {"ship_01", 2}, {"cube_pulse", 1},
        {"ship_77", 1}, {"ball_02", 5}, {"ball_03", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const IconTextures icon = Garage::icon_textures(c.item);
        if (c.size == 0) {
            EXPECT_FALSE(icon.mask);
            EXPECT_FALSE(icon.glow);
            continue;
        }
        ASSERT_TRUE(icon.mask && icon.glow);
        // The mask gives n and the glow 2n, so a pair mixed from two sources fails: for ship_02 a
        // width of 3 would mean its lone mask was used.
        EXPECT_EQ(icon.mask->width(), c.size);
        EXPECT_EQ(icon.glow->height(), 2 * c.size);
        EXPECT_TRUE(icon.mask->options().mipmaps);
    }
}

TEST_F(GarageLooksTest, SelectNeedsAnOpenItemAndThenOwnsSelectsAndSaves) {
    Progress& p = start();
    // A copy, not a reference, so it still holds the state from before the refused selections.
    const SaveData before = p.data();
    struct Case {
        const char* kind;
        const char* item;
    };
    // Locked, of another kind, outside the table.
    for (const Case& c : {Case{"ship", "ship_02"}, Case{"cube", "ship_01"}, Case{"ship", "ship_77"}}) {
        SCOPED_TRACE(c.item);
        EXPECT_FALSE(Garage::is_open(p, c.kind, c.item));
        EXPECT_FALSE(Garage::select(p, c.kind, c.item));
    }
    // A refusal has no side effects: the data is the same, no file is written and no signal is
    // sent.
    EXPECT_EQ(canon(p.data().to_json()), canon(before.to_json()));
    EXPECT_FALSE(fs::exists(user("save.json")));
    EXPECT_TRUE(take_signals().empty());

    // Written straight into the level record, so no unlocking step runs and the item is open but
    // not owned. That is the gap select() has to close.
    p.level("l02_cyber_pulse").completed = true;  // opens ship_02 by its rule, not yet owned
    ASSERT_TRUE(Garage::is_open(p, "ship", "ship_02"));
    ASSERT_FALSE(p.has_item("ship", "ship_02"));
    EXPECT_TRUE(Garage::select(p, "ship", "ship_02"));
    EXPECT_EQ(take_signals(), (std::vector<std::string>{"saved"}));  // owned without announcement
    EXPECT_EQ(Garage::selected(p, "ship"), "ship_02");
    // Read from the file rather than from memory, which shows that select() saved both the choice
    // and the new ownership.
    const Json saved = read_user("save.json")["garage"]["items"]["ship"];
    EXPECT_EQ(saved["selected"], "ship_02");
    EXPECT_EQ(saved["unlocked"], (Json{"ship_01", "ship_02"}));

    // The developer switch opens cube_aurora without its gift, but it does not make an id outside
    // the table selectable.
    settings_->set_value("dev_unlock_all", true, false);
    EXPECT_TRUE(Garage::select(p, "cube", "cube_aurora"));
    EXPECT_FALSE(Garage::select(p, "ship", "ship_77"));
}

class GarageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Holds the one level that a rule in the cases refers to, so the ship_02 text can name it
        // in both languages.
        catalog_ = LevelCatalog::from_text(
            R"({"levels": [{"id": "l02_cyber_pulse", "title_en": "Cyber Pulse", "title_ru": "Кибер-пульс"}]})");
        L::set_sources({nullptr, &settings_, &catalog_});
    }
    // L was given pointers to the members below, so they are cleared before the fixture is
    // destroyed.
    void TearDown() override { L::set_sources({}); }

    Settings settings_;
    LevelCatalog catalog_;
};

TEST_F(GarageTextTest, UnlockTextsAndNamesInEnglishAndRussian) {
    struct Case {
        const char* item;
        const char* en;
        const char* ru;
    };
    // The number or name in a text comes from the rule: ship_03 has "coins:9" and so reads 9
    // coins. A free item and an unknown id both give an empty text.
    const Case cases[] = {
        {"cube_pulse", "unlocks with the achievement “First Signal”", "откроется за достижение «Первый сигнал»"},
        {"ship_02", "unlocks when you clear “Cyber Pulse”", "откроется после прохождения уровня «Кибер-пульс»"},
        {"ship_03", "unlocks at 9 coins", "откроется, когда соберёшь монет: 9"},
        {"ball_04", "unlocks at 30 stars", "откроется, когда наберёшь звёзд: 30"},
        {"cube_veteran", "for Quenlark 1.x veterans only", "только для ветеранов Quenlark 1.x"},
        {"cube_aurora", "a gift for installing the Android app", "подарок за установку приложения для Android"},
        {"ship_01", "", ""},
        {"ship_77", "", ""},
    };
    for (const char* lang : {"en", "ru"}) {
        settings_.set_value("language", std::string(lang), false);
        // Stops here if the switch did not take effect; otherwise each text below would fail for
        // the same reason.
        ASSERT_EQ(L::lang(), lang);
        // Compared as text; == on the bare const char* would compare addresses.
        const bool en = std::string_view(lang) == "en";
        for (const Case& c : cases) EXPECT_EQ(Garage::unlock_text(c.item), en ? c.en : c.ru) << lang << " " << c.item;
        EXPECT_EQ(Garage::item_name("ship_02"), en ? "Arrow" : "Стрела");
    }
}

}  // namespace
}  // namespace quenlark::core
