/*
 * Checks which source decides the language in force, how texts and level titles fall back when one
 * is missing, how decimals are written, and how filled templates read. L keeps process-wide
 * pointers to its sources, so the fixture clears them before and after each test, and the tests
 * point L at their own settings, options or catalogue. The system language is global too and is
 * overridden per test. The tests without the fixture work directly on codes and tables,
 * independent of the language in force.
 */
#include "core/locale/l.h"

#include "core/launch_options.h"
#include "core/level_catalog.h"
#include "core/settings.h"
#include "core/core_env.h"
#include "engine/platform/os_locale.h"
#include "engine/text/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace quenlark::core::test {
namespace {

// Every test starts with no sources, no page and a system language of its own; the real one comes
// back at the end.
class LocaleTest : public CoreEnv {
protected:
    void SetUp() override {
        CoreEnv::SetUp();
        L::set_sources({});
        engine::set_os_language("");
    }
    // Sources go first because they may point at settings_, which dies with the fixture. The base
    // class is torn down last, mirroring SetUp.
    void TearDown() override {
        L::set_sources({});
        engine::refresh_os_language();
        CoreEnv::TearDown();
    }

    // Makes the language in force by the setting alone.
    void use_language(std::string_view code) {
        settings_.set_value("language", std::string(code), false);
        // L receives the address of settings_, so later changes to the setting take effect without
        // another call to set_sources.
        L::set_sources({nullptr, &settings_, nullptr});
    }

    Settings settings_;
};

TEST_F(LocaleTest, LanguageComesFromTheFirstSourceThatNamesOne) {
    struct Case {
        const char* name;
        std::vector<std::string> args;         // launch options
        const char* setting;                   // "language"
        std::optional<std::string> search;     // the page's query; none outside a browser
        const char* os_locale;
        const char* lang;
    };
    // The order is launch option, setting, page hint, then system. Option and hint are read
    // differently: the option must be exactly a known code, so UK and uk-UA are passed over, while
    // the hint is matched loosely and zh_TW becomes zh. A hint that is not empty also ends the
    // search: ja is not among the languages and gives en, although the system says ru.
    const Case cases[] = {
        {"system decides when nothing else does", {}, "auto", std::nullopt, "pt_BR.UTF-8", "pt"},
        {"option beats the setting", {"--lang=uk"}, "ru", std::nullopt, "de_DE", "uk"},
        {"option in capitals is ignored", {"--lang=UK"}, "ru", std::nullopt, "de_DE", "ru"},
        {"option with a region is ignored", {"--lang=uk-UA"}, "ru", std::nullopt, "de_DE", "ru"},
        {"option that is no code is ignored", {"--lang"}, "auto", std::nullopt, "de_DE", "de"},
        {"setting beats the page and the system", {}, "fr", "?hl=de", "tr_TR", "fr"},
        {"a page hint decides on its own", {}, "auto", "?hl=ja", "ru_RU.UTF-8", "en"},
        {"a page hint is matched", {}, "auto", "?hl=zh_TW", "ru_RU", "zh"},
        {"a bare page hint is 1", {}, "auto", "?hl", "ru_RU", "en"},
        {"an empty page hint is skipped", {}, "auto", "?hl=", "ru_RU", "ru"},
        {"the page's lang is a launch option", {}, "ru", "?lang=pl", "de_DE", "pl"},
        {"a system language we lack", {}, "auto", std::nullopt, "ja_JP.UTF-8", "en"},
        {"the C locale", {}, "auto", std::nullopt, "C", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> query;
        if (c.search) {
            use_page()->search = *c.search;
            // The page's query is also fed to the launch options, which is how ?lang=pl can beat
            // the setting ru.
            query = WebHost::query();
        } else {
            // Removes the page a previous row may have installed; otherwise its hint would decide
            // this row as well.
            WebHost::set_bridge(nullptr);
            PlatformFacts::set(PlatformFacts{});
        }
        const LaunchOptions options = LaunchOptions::parse(c.args, query);
        settings_.set_value("language", std::string(c.setting), false);
        engine::set_os_language(engine::language_of_locale(c.os_locale));
        L::set_sources({&options, &settings_, nullptr});
        EXPECT_EQ(L::lang(), c.lang);
        // The options object lives only for this pass of the loop, so L must let go of its address
        // before the next one.
        L::set_sources({});
    }
}

TEST_F(LocaleTest, WithoutSourcesTheSystemDecidesAndASettingChangeShowsAtTheNextCall) {
    engine::set_os_language("es");
    EXPECT_EQ(L::lang(), "es");
    use_language("ru");
    EXPECT_EQ(L::lang(), "ru");
    EXPECT_EQ(L::t("PLAY"), "ИГРАТЬ");
    settings_.set_value("language", "de", false);
    EXPECT_EQ(L::lang(), "de");
    // The value "auto" names no language, so the decision passes back to the system language,
    // still es from the start of the test.
    settings_.set_value("language", "auto", false);
    EXPECT_EQ(L::lang(), "es");
}

TEST(LocaleCodes, MatchCodeGivesOneOfTheLanguagesForAnyText) {
    struct Case {
        std::string given;
        const char* code;
    };
    // The text is cut at the first hyphen or underscore, ASCII capitals are folded, and what
    // remains must equal a code. So ukr is not uk, -tr has nothing before its hyphen, and
    // full-width letters are not folded. The two long texts show that the cut comes before the
    // comparison: fr followed by a hyphen matches, de followed directly by more letters does not.
    const Case cases[] = {
        {"pt-BR", "pt"}, {"zh_TW", "zh"}, {"UK", "uk"}, {"de-AT", "de"}, {"ja", "en"}, {"1", "en"},
        {"", "en"},      {"ru", "ru"},    {"Pl_pl.UTF-8", "pl"},          {"tr-", "tr"}, {"-tr", "en"},
        {"ukr", "en"},   {"Ру", "en"},    {"ＤＥ", "en"},                 {"de" + std::string(5000, 'x'), "en"},
        {"fr-" + std::string(5000, 'x'), "fr"},
    };
    for (const Case& c : cases) {
        // Keeps the trace short for the rows that are over 5000 characters long.
        SCOPED_TRACE(c.given.substr(0, 20));
        EXPECT_EQ(L::match_code(c.given), c.code);
    }
}

TEST(LocaleCodes, DictGivesEachCodeItsTableAndEnglishOtherwise) {
    EXPECT_EQ(&L::dict("ru"), &L::RU);
    EXPECT_EQ(&L::dict("en"), &L::EN);
    // Unlike match_code, dict takes exact codes only, so a capital or a region already leads to
    // English. Comparing addresses proves that it is the same table and not an equal one.
    for (const char* other : {"RU", "ru-RU", "", "xx"}) EXPECT_EQ(&L::dict(other), &L::EN) << other;
    for (const L::MoreTable& more : L::MORE) {
        // A language may be listed before its table exists; its pointer is then null and dict has
        // to answer with English.
        EXPECT_EQ(&L::dict(more.code), more.table ? more.table : &L::EN) << more.code;
    }
    EXPECT_EQ(L::native("uk"), "Українська");
    EXPECT_EQ(L::native("xx"), "");
}

TEST_F(LocaleTest, DecWritesFixedDecimalsWithTheLanguagesSign) {
    struct Case {
        double v;
        int digits;
        const char* point;  // en, zh
        const char* comma;  // the other eight
    };
    // The number of decimals is held between 0 and 9: -3 acts as 0, and 12 gives nine. 2.675 is
    // stored slightly below its written value and so becomes 2.67, the exact tie 2.5 goes to the
    // even 2, and -0.04 keeps its minus sign after rounding to zero.
    const Case cases[] = {
        {12.0, 1, "12.0", "12,0"}, {0.75, 2, "0.75", "0,75"},     {5.0, 0, "5", "5"},
        {-0.04, 1, "-0.0", "-0,0"}, {2.675, 2, "2.67", "2,67"},   {2.5, 0, "2", "2"},
        {1.25, -3, "1", "1"},       {0.1, 12, "0.100000000", "0,100000000"},
        {-1234567.891, 2, "-1234567.89", "-1234567,89"},
    };
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the returned
    // pointer refers to.
    const std::string saved = old ? old : "C";
    // Under this locale the C library prints a decimal comma, so output that depended on the
    // locale would show up in the en and zh rows.
    const bool comma_locale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;  // must change nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        for (const std::string_view code : L::LANGS) {
            use_language(code);
            EXPECT_EQ(L::dec(c.v, c.digits), code == "en" || code == "zh" ? c.point : c.comma) << code;
        }
    }
    // Has to come before the skip below, which returns from the test and would leave the changed
    // locale to the tests after it.
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma_locale) GTEST_SKIP() << "no de_DE.UTF-8 locale: checked under the C locale only";
}

TEST(LocaleLookup, FallsBackToEnglishThenRussianThenTheKey) {
    static constexpr TextEntry CURRENT_ROWS[] = {{"A", "current"}, {"E", ""}};
    static constexpr TextEntry EN_ROWS[] = {{"A", "en a"}, {"B", "en b"}, {"E", "en e"}};
    static constexpr TextEntry RU_ROWS[] = {{"B", "ru b"}, {"C", "ru c"}};
    static constexpr auto CURRENT_SORTED = sorted_entries(CURRENT_ROWS);
    static constexpr auto EN_SORTED = sorted_entries(EN_ROWS);
    static constexpr auto RU_SORTED = sorted_entries(RU_ROWS);
    const TextTable current{"xx", CURRENT_SORTED}, en{"en", EN_SORTED}, ru{"ru", RU_SORTED};
    struct Case {
        const char* key;
        const char* text;
    };
    // A key that is found with an empty text counts as found, so E stays empty and does not become
    // "en e". D is in no table and comes back as the key itself.
    const Case cases[] = {{"A", "current"}, {"E", ""}, {"B", "en b"}, {"C", "ru c"}, {"D", "D"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(lookup_text(c.key, {&current, &en, &ru}), c.text);
    }
    // A null table in the list is passed over.
    EXPECT_EQ(lookup_text("C", {nullptr, &en, &ru}), "ru c");
}

TEST_F(LocaleTest, TextsOfTheLanguageInForceWithTheirFallbacks) {
    EXPECT_EQ(L::t("PLAY"), "PLAY");
    EXPECT_EQ(L::t("ACH_no_such_id"), "ACH_no_such_id");
    use_language("ru");
    EXPECT_EQ(L::t("G_death_fx"), "Эффект гибели");
    use_language("de");  // no German table yet: English, per key
    EXPECT_EQ(L::t("G_GLOW"), "Glow");
}

TEST_F(LocaleTest, LevelTitlesFromTheTablesThenTheCatalogue) {
    const LevelCatalog catalog = LevelCatalog::from_text(R"({"levels": [
        {"id": "l01_neon_city", "title_en": "Neon City", "title_ru": "Неоновый город"},
        {"id": "b1_hyper_wave", "title_en": "Hyper Wave"},
        {"id": "l05_blank_ru", "title_en": "Blank", "title_ru": ""},
        {"id": "l06_untitled"},
        {"id": "l1_neon_city", "title_en": "Not this one"}
    ]})");
    ASSERT_EQ(catalog.size(), 5u);
    struct Case {
        const char* id;
        const char* lang;
        bool with_catalog;
        const char* title;
    };
    // The tables win over the catalogue: l1_neon_city reads "Neon City" and not the catalogue's
    // "Not this one". Ids the tables lack take the catalogue's title for the language, then its
    // English title, which is also what an empty title_ru leads to, and finally the id itself.
    const Case cases[] = {
        {"l2_cyber_pulse", "en", false, "Cyber Pulse"},
        {"l2_cyber_pulse", "ru", false, "Киберпульс"},
        {"l01_neon_city", "en", false, "l01_neon_city"},
        {"l01_neon_city", "ru", true, "Неоновый город"},
        {"l01_neon_city", "de", true, "Neon City"},
        {"b1_hyper_wave", "ru", true, "Hyper Wave"},
        {"l05_blank_ru", "ru", true, "Blank"},
        {"l06_untitled", "en", true, "l06_untitled"},
        {"l99_missing", "en", true, "l99_missing"},
        {"l1_neon_city", "en", true, "Neon City"},
        {"l4_hyper_wave", "ru", true, "Гиперволна"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.lang);
        settings_.set_value("language", c.lang, false);
        L::set_sources({nullptr, &settings_, c.with_catalog ? &catalog : nullptr});
        EXPECT_EQ(L::level_title(c.id), c.title);
    }
}

TEST(LocaleTexts, FilledTextsReadAsTheScreensShowThem) {
    struct Case {
        const TextTable& table;
        const char* key;
        std::vector<engine::FormatArg> args;
        const char* shown;
    };
    // The offset rows need a sign on positive values too, hence +80, and the second part of a time
    // is padded to two digits, so 7 reads 07.
    const Case cases[] = {
        {L::EN, "NEW_BEST_N", {97}, "NEW BEST 97%"},
        {L::EN, "CAL_RESULT", {80}, "Offset: +80 ms"},
        {L::EN, "CAL_RESULT", {-20}, "Offset: -20 ms"},
        {L::EN, "TIME_MS", {3, 7}, "3 min 07 s"},
        {L::EN, "TIME_HM", {1, 0}, "1 h 00 min"},
        {L::RU, "NEW_BEST_N", {97}, "НОВЫЙ РЕКОРД: 97 %"},
        {L::RU, "CAL_RESULT", {80}, "Сдвиг: +80 мс"},
        {L::RU, "TIME_MS", {3, 7}, "3 мин 07 с"},
        {L::RU, "CODE_OK", {2, 5}, "Прогресс перенесён: уровней — 2, предметов — 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table.code()) + " " + c.key);
        const std::string_view* text = c.table.find(c.key);
        // Stops here when the key is missing, since the next line dereferences the pointer.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(engine::format_text(*text, c.args), c.shown);
    }
    // Shown as it stands, never formatted: its percent sign is a plain one.
    for (const TextTable* table : {&L::EN, &L::RU}) {
        const std::string_view text = *table->find("ACHD_so_close");
        EXPECT_FALSE(engine::has_placeholders(text));
        EXPECT_TRUE(text.ends_with("95–99 %")) << text;
    }
}

}  // namespace
}  // namespace quenlark::core::test
