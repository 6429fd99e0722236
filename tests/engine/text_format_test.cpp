/*
 * Checks printf-like formatting in which each argument carries its own type and is matched to its
 * placeholder at run time. format_text fills a text, has_placeholders tells whether there is
 * anything to fill, and placeholders lists what formatting would read. Most tests walk a table,
 * and a LogCapture shows whether a warning was written.
 */
#include "engine/text/text_format.h"

#include "base/log.h"

#include <gtest/gtest.h>

#include <clocale>

namespace quenlark::engine {
namespace {

TEST(TextFormat, FillsEachAcceptedPlaceholder) {
    struct Case {
        const char* text;
        std::vector<FormatArg> args;
        const char* out;
    };
    const std::string name = "Neon City";
    // The width in %02d counts the sign, so -5 is already two wide and gets no zero. A whole
    // number may fill %.2f, and %s takes numbers too. An unsigned value above the signed range is
    // held at the largest signed one, so UINT64_MAX prints as 9223372036854775807.
    const Case cases[] = {
        {"Attempt %d", {12}, "Attempt 12"},
        {"%d coins", {-3}, "-3 coins"},
        {"Offset %+d ms", {15}, "Offset +15 ms"},
        {"Offset %+d ms", {-15}, "Offset -15 ms"},
        {"Offset %+d ms", {0}, "Offset +0 ms"},
        {"%02d:%02d", {3, 7}, "03:07"},
        {"%02d", {123}, "123"},
        {"%02d", {-5}, "-5"},
        {"Level: %s", {name}, "Level: Neon City"},
        {"%s / %s", {4, 2.5}, "4 / 2.5"},
        {"%.1f s", {2.25}, "2.2 s"},  // round half to even on the exact binary value, as printf
        {"%.2f", {3}, "3.00"},
        {"%.0f%%", {99.6}, "100%"},
        {"%d%% done", {50}, "50% done"},
        {"%d", {INT64_MIN}, "-9223372036854775808"},
        {"%d", {UINT64_MAX}, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_text(c.text, c.args), c.out);
    }
}

TEST(TextFormat, IgnoresSurplusArguments) { EXPECT_EQ(format_text("%d of %d", {1, 2, 3, "x"}), "1 of 2"); }

// Such a text comes back unchanged and without a warning, even when arguments are passed. Widths,
// flags and length letters outside the accepted forms, as in %5d, %-d and %ld, do not count as
// placeholders.
TEST(TextFormat, NeverFormatsATextWithoutPlaceholders) {
    for (const char* text : {"100%", "50% off", "%", "%x %n %5d %-d %ld", "Plain text", ""}) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_FALSE(has_placeholders(text));
        EXPECT_EQ(format_text(text, {1, "s", 2.0}), text);
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_TRUE(has_placeholders("%.3f"));
    // A doubled percent sign takes no argument but still counts, since formatting has to turn it
    // into one.
    EXPECT_TRUE(has_placeholders("a%%b"));
}

TEST(TextFormat, ListsPlaceholdersAsFormattingReadsThem) {
    struct Case {
        const char* text;
        std::vector<std::string_view> found;
    };
    const Case cases[] = {
        {"%d h %02d min", {"%d", "%02d"}},
        {"NEW BEST %d%%", {"%d", "%%"}},
        {"%%d", {"%%"}},  // the "d" after a literal percent sign is text
        {"Offset: %+d ms, %s, %.1f", {"%+d", "%s", "%.1f"}},
        {"95–99 % and %x %5d %", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(placeholders(c.text), c.found);
    }
}

// An unknown form uses up no argument: %n is copied as it stands and %d still gets the 7.
TEST(TextFormat, UnknownFormsStayLiteralBesidePlaceholders) { EXPECT_EQ(format_text("%n%d %x %", {7}), "%n7 %x %"); }

TEST(TextFormat, WrongOrMissingArgumentsLeaveThePlaceholderAndWarn) {
    struct Case {
        const char* text;
        std::vector<FormatArg> args;
        const char* out;
    };
    // One bad argument does not spoil the rest of the text: "%d and %d" with only 1 gives "1 and
    // %d". %d refuses 1.5 instead of cutting it to 1.
    const Case cases[] = {
        {"%d coins", {"three"}, "%d coins"},
        {"%+d", {1.5}, "%+d"},
        {"%.1f", {"x"}, "%.1f"},
        {"%d and %d", {1}, "1 and %d"},
        {"%d then %s", {"a", "b"}, "%d then b"},  // a refused value still takes its turn
        {"%s", {}, "%s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_EQ(format_text(c.text, c.args), c.out);
        EXPECT_TRUE(log.contains("TextFormat:"));
    }
}

TEST(TextFormat, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string that old points to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const std::string out = format_text("%.2f %s", {1.5, 0.25});
    // The locale belongs to the whole process, so it is put back before the comparison; later
    // tests would otherwise run with a decimal comma.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(out, "1.50 0.25");
}

}  // namespace
}  // namespace quenlark::engine
