// Checks every registered text table against the rules all languages share. Each failure names the
// table and the key, so a new language's table can be put right from the test output alone.

#include "core/garage.h"
#include "core/level_catalog.h"
#include "core/locale/l.h"
#include "core/progress.h"
#include "engine/text/text_case.h"
#include "engine/text/text_format.h"
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quenlark::core {
namespace {

// English and Russian are included unconditionally. A language listed in MORE with a null table is
// left out, so the rules begin to apply to it as soon as its table is registered.
std::vector<const TextTable*> registered_tables() {
    std::vector<const TextTable*> out{&L::EN, &L::RU};
    for (const L::MoreTable& more : L::MORE) {
        if (more.table) out.push_back(more.table);
    }
    return out;
}

// A missing key gives an empty text, not a null pointer, so the other tests can go on comparing;
// the key set test reports the gap by name.
std::string_view text_of(const TextTable& table, std::string_view key) {
    const std::string_view* text = table.find(key);
    return text ? *text : std::string_view();
}

// Builds the label that failures carry, for example "ru PLAY".
std::string where(const TextTable& table, std::string_view key) {
    return std::string(table.code()) + " " + std::string(key);
}

// Has to agree with L::dec, which also writes a point for en and zh and a comma for the other
// languages.
bool uses_decimal_point(std::string_view code) { return code == "en" || code == "zh"; }

// Changes only a to z, whatever the C locale, and leaves underscores alone: easy_demon becomes
// EASY_DEMON.
std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

// Characters without a case map to themselves, so blanks, brackets and digits pass, and so does an
// empty text.
bool is_lower_text(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = engine::utf8_next(text, pos);
        if (engine::lower_of(cp) != cp) return false;
    }
    return true;
}

// The text without its placeholders, whose letters are not words ("%d").
std::string without_placeholders(std::string_view text) {
    std::string out;
    size_t pos = 0;
    for (const std::string_view p : engine::placeholders(text)) {
        // The placeholders are views into the text itself, which is why subtracting the two data
        // pointers gives an offset. For "ATTEMPT %d" the offset is 8, so "ATTEMPT " is copied and
        // pos moves on to 10, the end.
        const size_t at = static_cast<size_t>(p.data() - text.data());
        out.append(text.substr(pos, at - pos));
        pos = at + p.size();
    }
    out.append(text.substr(pos));
    return out;
}

TEST(TextTables, HoldExactlyTheKeySet) {
    const std::set<std::string_view> keys(L::KEYS.begin(), L::KEYS.end());
    // The set drops repeats, so a smaller size than the list reveals a key that is named twice.
    EXPECT_EQ(keys.size(), L::KEYS.size()) << "KEYS names a key twice";
    for (const TextTable* table : registered_tables()) {
        SCOPED_TRACE(table->code());
        std::set<std::string_view> seen;
        // Checks both directions: the loop reports repeated keys and keys outside the set, and the
        // line after it reports keys the table lacks.
        for (const TextEntry& e : table->entries()) {
            EXPECT_TRUE(seen.insert(e.key).second) << "duplicate key " << e.key;
            EXPECT_TRUE(keys.count(e.key)) << "key outside the set " << e.key;
        }
        for (const std::string_view key : L::KEYS) EXPECT_TRUE(seen.count(key)) << "missing key " << key;
    }
}

TEST(TextTables, EveryKeyBuiltFromAnIdExists) {
    // These keys are assembled from ids, so a new achievement, garage kind, colour slot, item,
    // tier or skin also needs its text key. Colour slots and tiers are upper-cased, as in
    // TIER_HARD; the other ids are appended as they stand.
    std::vector<std::string> wanted;
    for (const std::string_view id : Progress::ACHIEVEMENTS) {
        wanted.push_back("ACH_" + std::string(id));
        wanted.push_back("ACHD_" + std::string(id));
    }
    for (const std::string_view kind : Progress::GARAGE_KINDS) wanted.push_back("G_" + std::string(kind));
    for (const std::string_view slot : Progress::COLOR_SLOTS) wanted.push_back("G_" + ascii_upper(slot));
    for (const ItemSpec& item : Garage::ITEMS) wanted.push_back("GI_" + std::string(item.id));
    for (const char* tier : LevelCatalog::TIERS) wanted.push_back("TIER_" + ascii_upper(tier));
    for (const LegacySkin& skin : Skins::LIST) wanted.push_back("SKIN_" + std::string(skin.id));
    const std::set<std::string_view> keys(L::KEYS.begin(), L::KEYS.end());
    for (const std::string& key : wanted) EXPECT_TRUE(keys.count(key)) << "no key " << key;
}

TEST(TextTables, PlaceholdersMatchEnglishAndEveryPercentSignIsMeant) {
    const std::set<std::string_view> allowed = {"%d", "%s", "%+d", "%02d", "%%"};
    for (const TextTable* table : registered_tables()) {
        for (const TextEntry& e : table->entries()) {
            SCOPED_TRACE(where(*table, e.key));
            const std::vector<std::string_view> found = engine::placeholders(e.text);
            // The lists are compared in order, not as sets. Arguments are filled in by position,
            // so a translation that swapped a number and a name would put each into the other's
            // place.
            EXPECT_EQ(found, engine::placeholders(text_of(L::EN, e.key)));
            // Tells apart texts that go through the formatter from texts shown as they stand; a
            // text whose only placeholder is "%%" belongs to the second kind.
            bool filled = false;
            size_t percents_in_placeholders = 0;
            for (const std::string_view p : found) {
                EXPECT_TRUE(allowed.count(p)) << "placeholder " << p;
                filled = filled || p != "%%";
                // Counts the percent signs that placeholders account for. "%d%%" holds three, one
                // from "%d" and two from "%%", which equals the count over the whole text.
                percents_in_placeholders += static_cast<size_t>(std::count(p.begin(), p.end(), '%'));
            }
            if (filled) {
                // A formatted text: a "%" outside a placeholder would print as it stands in some
                // formatters and not in others.
                EXPECT_EQ(static_cast<size_t>(std::count(e.text.begin(), e.text.end(), '%')), percents_in_placeholders)
                    << e.text;
            } else {
                // Never formatted, so "%%" would show doubled.
                EXPECT_EQ(e.text.find("%%"), std::string_view::npos) << e.text;
            }
        }
    }
}

TEST(TextTables, TextsArePlainSingleLinesWithoutOuterBlanks) {
    for (const TextTable* table : registered_tables()) {
        for (const TextEntry& e : table->entries()) {
            SCOPED_TRACE(where(*table, e.key));
            // The checks below read the first and last character, which an empty text does not
            // have. As an ASSERT it also ends the whole test, so later texts go unchecked until
            // this one is filled.
            ASSERT_FALSE(e.text.empty());
            std::vector<char32_t> cps;
            // Decoded to whole characters first, because the blanks and control characters tested
            // below can take several bytes in UTF-8.
            for (size_t pos = 0; pos < e.text.size();) cps.push_back(engine::utf8_next(e.text, pos));
            for (const char32_t cp : cps) {
                EXPECT_NE(cp, engine::REPLACEMENT_CHAR) << "not UTF-8: " << e.text;
                // The first range includes line breaks and tabs, which is what holds every text to
                // a single line.
                EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "control character " << uint32_t(cp);
                EXPECT_FALSE(cp == U'\\' || cp == U'"') << "escape or straight quote: " << e.text;
            }
            // Besides the plain space this covers the no-break space, the typographic spaces up to
            // the zero-width one, and the ideographic space used in Chinese text.
            auto blank = [](char32_t cp) { return cp == U' ' || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x3000; };
            // The unit text carries its own leading space, as in " ms". Exactly one is wanted, so
            // the second character must not be blank; the size test comes first to keep cps[1] in
            // range.
            if (e.key == "MS") {
                EXPECT_TRUE(cps.size() >= 2 && cps.front() == U' ' && !blank(cps[1])) << "[" << e.text << "]";
            } else {
                EXPECT_FALSE(blank(cps.front())) << "[" << e.text << "]";
            }
            EXPECT_FALSE(blank(cps.back())) << "[" << e.text << "]";
        }
    }
}

TEST(TextTables, HeadingsAndBigButtonsStayInCapitals) {
    const char* const capitals[] = {
        "PLAY",     "LEVELS",        "BACK",          "PRACTICE",   "TAGLINE",     "PAUSE",         "RESUME",
        "RESTART",  "TO_MENU",       "MENU",          "NEXT",       "LEVEL_CLEARED", "NEW_BEST",    "FIRST_CLEAR",
        "PRACTICE_CLEARED", "ATTEMPT_N", "NEW_BEST_N", "S_LANGUAGE", "S_DATA",      "CAL_TITLE",     "CAL_APPLY",
        "CAL_AGAIN", "WARN_TITLE",   "WARN_OK",       "CODE_TITLE", "PROMO_TITLE", "G_ufo",
    };
    for (const TextTable* table : registered_tables()) {
        if (table->code() == "zh") continue;  // no letter case
        for (const char* key : capitals) {
            // Without the stripping, the "d" of "%d" would be raised to "D" and the comparison
            // would fail for a correct text.
            const std::string text = without_placeholders(text_of(*table, key));
            EXPECT_EQ(engine::to_upper_text(text), text) << where(*table, key);
        }
        // Capitals, then the bracketed word in lower case: "RESET PROGRESS (hold)".
        const std::string_view reset = text_of(*table, "S_RESET");
        // Finds the last opening bracket. In "RESET PROGRESS (hold)" this is offset 14: the part
        // before it must be all capitals, and the rest, " (hold)", must have none.
        const size_t open = reset.rfind(" (");
        // Has to stop the test, because substr throws when it is given npos as its start.
        ASSERT_NE(open, std::string_view::npos) << where(*table, "S_RESET");
        EXPECT_TRUE(reset.ends_with(")")) << reset;
        EXPECT_EQ(engine::to_upper_text(reset.substr(0, open)), reset.substr(0, open)) << reset;
        EXPECT_TRUE(is_lower_text(reset.substr(open))) << reset;
    }
}

TEST(TextTables, DecimalNumbersUseTheLanguagesSign) {
    for (const TextTable* table : registered_tables()) {
        // Looks for the other convention's sign between two digits: "1.5" fails in a German text
        // and "1,5" in an English one. This also rules out a thousands separator such as "1,000"
        // in English.
        const char wrong = uses_decimal_point(table->code()) ? ',' : '.';
        for (const TextEntry& e : table->entries()) {
            // Starting at 1 and stopping one short keeps both neighbours in range; writing the
            // bound as i + 1 avoids the wrap-around that size() - 1 would have on an empty text.
            for (size_t i = 1; i + 1 < e.text.size(); ++i) {
                // The cast is needed because bytes of non-ASCII characters can be negative as
                // char, and isdigit is undefined for such values.
                const bool between_digits = std::isdigit(static_cast<unsigned char>(e.text[i - 1])) &&
                                            std::isdigit(static_cast<unsigned char>(e.text[i + 1]));
                EXPECT_FALSE(between_digits && e.text[i] == wrong) << where(*table, e.key) << ": " << e.text;
            }
        }
    }
}

TEST(TextTables, TaglineIsThreeWordsAroundTwoDots) {
    for (const TextTable* table : registered_tables()) {
        std::string_view rest = text_of(*table, "TAGLINE");
        SCOPED_TRACE(where(*table, "TAGLINE"));
        std::vector<std::string_view> words;
        for (size_t sep; (sep = rest.find("  ·  ")) != std::string_view::npos; rest.remove_prefix(sep + 6)) {
            words.push_back(rest.substr(0, sep));  // "·" is two bytes, so the separator is six
        }
        // The loop collects only what stands before a separator, so the last word is added here.
        // Two separators thus give three words; a dot with different spacing is not recognised and
        // leaves too few.
        words.push_back(rest);
        ASSERT_EQ(words.size(), 3u);
        for (const std::string_view w : words) {
            EXPECT_FALSE(w.empty());
            EXPECT_EQ(w.find(' '), std::string_view::npos) << "[" << w << "]";
            EXPECT_EQ(w.find("·"), std::string_view::npos) << "[" << w << "]";
        }
    }
}

// Quotation marks by language; the languages not listed may use any of these pairs.
struct Quotes {
    // A mark may be longer than one character: the French pair includes the blank on its inner
    // side, so a guillemet without it counts as stray.
    std::string_view open;
    std::string_view close;
};
const std::map<std::string_view, Quotes> QUOTES = {
    {"en", {"“", "”"}}, {"ru", {"«", "»"}}, {"uk", {"«", "»"}}, {"de", {"„", "“"}},
    {"pl", {"„", "”"}}, {"fr", {"« ", " »"}}, {"zh", {"“", "”"}},
};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

TEST(TextTables, QuotationMarksFollowTheLanguage) {
    const std::vector<std::string_view> marks = {"“", "”", "„", "«", "»"};
    for (const TextTable* table : registered_tables()) {
        const auto known = QUOTES.find(table->code());
        for (const TextEntry& e : table->entries()) {
            SCOPED_TRACE(where(*table, e.key));
            // A table whose language has no row in QUOTES skips both checks in this loop.
            if (known != QUOTES.end()) {
                const Quotes q = known->second;
                // Strip the language's own pairs, in order; no other mark may be left.
                std::string rest(e.text);
                // Removes one matched pair per pass, so the loop ends. Pairing is needed because
                // one character can play two roles: “ closes a German quotation and opens an
                // English one, so its mere presence proves nothing.
                for (size_t open; (open = rest.find(q.open)) != std::string::npos;) {
                    // The search begins behind the opening mark, so a closing mark that stands
                    // earlier is not taken as its partner and is reported as stray below.
                    const size_t close = rest.find(q.close, open + q.open.size());
                    ASSERT_NE(close, std::string::npos) << "unclosed quotation: " << e.text;
                    // The closing mark goes first; erasing the opening one before it would shift
                    // the text and make the index in close wrong.
                    rest.erase(close, q.close.size());
                    rest.erase(open, q.open.size());
                }
                for (const std::string_view m : marks) EXPECT_FALSE(contains(rest, m)) << "stray " << m << ": " << e.text;
            }
            // A title that English quotes is quoted here too, with this language's marks.
            if (contains(text_of(L::EN, e.key), "“%s”") && known != QUOTES.end()) {
                // The marks have to enclose the placeholder directly: for German that means „%s“,
                // with nothing between mark and name.
                const std::string quoted = std::string(known->second.open) + "%s" + std::string(known->second.close);
                EXPECT_TRUE(contains(e.text, quoted)) << e.text;
            }
        }
    }
}

TEST(TextTables, TextsNameOtherPartsOfTheInterfaceByTheirOwnTexts) {
    // The catalogue titles the achievement descriptions name; until the catalogue is written, the
    // titles it is to carry.
    const LevelCatalog catalog = LevelCatalog::load();
    const std::map<std::string_view, std::string_view> abyss_before_catalogue = {{"en", "Abyss"}, {"ru", "Бездна"}};
    for (const TextTable* table : registered_tables()) {
        const std::string_view code = table->code();
        SCOPED_TRACE(code);
        auto t = [&](std::string_view key) { return text_of(*table, key); };
        EXPECT_TRUE(contains(t("PROMO_TEXT"), t("CODE_ROW"))) << t("PROMO_TEXT");
        EXPECT_TRUE(contains(t("CODE_HINT_APP"), t("CODE_ROW"))) << t("CODE_HINT_APP");
        // The gift's name may be declined: its stem is enough.
        const std::string_view aurora = t("GI_cube_aurora");
        EXPECT_TRUE(contains(t("CODE_GIFT_RANDOM"), aurora.substr(0, aurora.size() - 1))) << t("CODE_GIFT_RANDOM");
        // Ties the achievement descriptions to the level names in the same table: renaming LVL_L1
        // or LVL_L2 means changing these descriptions as well.
        for (const char* key : {"ACHD_first_signal", "ACHD_pilot"}) EXPECT_TRUE(contains(t(key), t("LVL_L1"))) << t(key);
        for (const char* key : {"ACHD_in_rhythm", "ACHD_cool_head"}) EXPECT_TRUE(contains(t(key), t("LVL_L2"))) << t(key);

        std::string abyss;
        if (const CatalogEntry* entry = catalog.find("l04_abyss")) {
            abyss = entry->title(code);
            const CatalogEntry* neon = catalog.find("l01_neon_city");
            const CatalogEntry* cyber = catalog.find("l02_cyber_pulse");
            ASSERT_TRUE(neon && cyber) << "the catalogue lacks l01_neon_city or l02_cyber_pulse";
            // Once the catalogue has l04_abyss, its titles for the first two levels must equal the
            // table's own texts. For a language the catalogue has no title for, title() gives the
            // English one, so the table's text has to match that.
            EXPECT_EQ(neon->title(code), t("LVL_L1"));
            EXPECT_EQ(cyber->title(code), t("LVL_L2"));
        } else if (const auto it = abyss_before_catalogue.find(code); it != abyss_before_catalogue.end()) {
            abyss = it->second;
        }
        // Stays empty for a language that neither the catalogue nor the map above covers, and the
        // check is then left out.
        if (!abyss.empty()) {
            EXPECT_TRUE(contains(t("ACHD_through_void"), abyss)) << t("ACHD_through_void");
        }
    }
}

TEST(TextTables, NumbersWithUnitsReadAsEachLanguageWritesThem) {
    struct Forms {
        const char* attempt;
        const char* ms;
        const char* hours;
        const char* minutes;
        const char* hold;
    };
    // The templates are compared unfilled, so a changed space or unit fails here too. The hold
    // texts follow the same split as uses_decimal_point: "1.5" for en and zh, "1,5" for the rest.
    const std::map<std::string_view, Forms> forms = {
        {"en", {"ATTEMPT %d", " ms", "%d h %02d min", "%d min %02d s", "Hold 1.5 s"}},
        {"ru", {"ПОПЫТКА %d", " мс", "%d ч %02d мин", "%d мин %02d с", "Держи 1,5 с"}},
        {"de", {"VERSUCH %d", " ms", "%d h %02d min", "%d min %02d s", "1,5 s halten"}},
        {"es", {"INTENTO %d", " ms", "%d h %02d min", "%d min %02d s", "Mantén 1,5 s"}},
        {"fr", {"TENTATIVE %d", " ms", "%d h %02d min", "%d min %02d s", "Maintenir 1,5 s"}},
        {"pl", {"PRÓBA %d", " ms", "%d godz. %02d min", "%d min %02d s", "Przytrzymaj 1,5 s"}},
        {"pt", {"TENTATIVA %d", " ms", "%d h %02d min", "%d min %02d s", "Segure 1,5 s"}},
        {"tr", {"%d. DENEME", " ms", "%d sa %02d dk", "%d dk %02d sn", "1,5 sn basılı tut"}},
        {"uk", {"СПРОБА %d", " мс", "%d год %02d хв", "%d хв %02d с", "Тримай 1,5 с"}},
        {"zh", {"第 %d 次尝试", " 毫秒", "%d 小时 %02d 分", "%d 分 %02d 秒", "按住1.5秒"}},
    };
    for (const TextTable* table : registered_tables()) {
        SCOPED_TRACE(table->code());
        const auto it = forms.find(table->code());
        // A registered language without a row above stops the test here, so adding a table also
        // means adding its row. Rows whose table is not registered are simply not used.
        ASSERT_NE(it, forms.end());
        const Forms& f = it->second;
        EXPECT_EQ(text_of(*table, "ATTEMPT_N"), f.attempt);
        EXPECT_EQ(text_of(*table, "MS"), f.ms);
        EXPECT_EQ(text_of(*table, "TIME_HM"), f.hours);
        EXPECT_EQ(text_of(*table, "TIME_MS"), f.minutes);
        EXPECT_EQ(text_of(*table, "S_HOLD_HINT"), f.hold);
    }
}

}  // namespace
}  // namespace quenlark::core
