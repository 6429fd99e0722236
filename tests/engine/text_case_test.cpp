/*
 * Checks case conversion on two levels: whole UTF-8 strings through to_upper_text and
 * to_title_text, and single code points through upper_of and lower_of. The string tests mostly
 * walk tables of input and expected output, so covering one more letter or word takes one more
 * row. Malformed input comes last, with U+FFFD spelled out as its bytes EF BF BD.
 */
#include "engine/text/text_case.h"

#include <gtest/gtest.h>

namespace quenlark::engine {
namespace {

TEST(TextCase, UpperCaseCoversLatinAndCyrillic) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"éłї", "ÉŁЇ"},
        {"quenlark 3", "QUENLARK 3"},
        {"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ"},
        {"ąćęłńóśźż ğışçö ăîșț", "ĄĆĘŁŃÓŚŹŻ ĞIŞÇÖ ĂÎșț"},  // Latin Extended-B (ș) is not covered
        {"ĉĝĥĵŝŭ ľĺŕňťď őű ŧŋ", "ĈĜĤĴŜŬ ĽĹŔŇŤĎ ŐŰ ŦŊ"},
        {"привет, мир ёж", "ПРИВЕТ, МИР ЁЖ"},
        {"ґанок, їжак, єнот, і", "ҐАНОК, ЇЖАК, ЄНОТ, І"},
        {"ђѓѕјљњћќўџ ӂӑ", "ЂЃЅЈЉЊЋЌЎЏ ӁӐ"},
        {"straße", "STRASSE"},
        {"÷ × ĸ 中文 ½", "÷ × ĸ 中文 ½"},  // no case partner: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_upper_text(c.in), c.out);
    }
}

TEST(TextCase, UpperAndLowerArePartnersAcrossTheBlocks) {
    // Every letter that upper-cases to a different letter lower-cases back (ſ, ı and ÿ aside, whose
    // capitals belong to other letters).
    for (char32_t cp = 0x20; cp < 0x530; ++cp) {
        const char32_t up = upper_of(cp);
        if (up == cp || cp == 0x17F || cp == 0x131) continue;
        // The cast lets the trace print a number: C++20 deletes stream output of char32_t.
        SCOPED_TRACE(static_cast<uint32_t>(cp));
        EXPECT_EQ(lower_of(up), cp);
    }
}

// A hyphen starts a new word, while an apostrophe or a digit does not: "don't" keeps its t and
// "2nd" its n in lower case.
TEST(TextCase, TitleCaseRaisesTheFirstLetterOfEachWord) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"neon city", "Neon City"},     {"NEON CITY", "Neon City"},           {"уровень пройден", "Уровень Пройден"},
        {"ґанок їжака", "Ґанок Їжака"}, {"łódź-kraków", "Łódź-Kraków"},       {"don't stop", "Don't Stop"},
        {"2nd try", "2nd Try"},         {"  two  spaces ", "  Two  Spaces "}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_title_text(c.in), c.out);
    }
}

TEST(TextCase, MalformedBytesBecomeReplacementCharacters) {
    // The literals are split because a hex escape swallows every hex digit after it: "\xFFb" would
    // read as one escape.
    EXPECT_EQ(to_upper_text("a\xFF"
                            "b"),
              "A\xEF\xBF\xBD"
              "B");
    EXPECT_EQ(to_upper_text("\xD0"), "\xEF\xBF\xBD");                                  // cut-off Cyrillic letter
    // Each bad byte is replaced by itself, so two bytes give two marks and three give three.
    EXPECT_EQ(to_upper_text("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong '/'
    EXPECT_EQ(to_upper_text("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
}

}  // namespace
}  // namespace quenlark::engine
