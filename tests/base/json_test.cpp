/*
 * Pins down how JSON text and values map onto each other: doubles survive writing and parsing bit
 * for bit, and bad input comes back as an error, not a value. expect_round_trip and nested build
 * the larger inputs, while most other cases are tables of input and expected result. json_parse
 * and json_parse_checked run on the same texts in the bounded cases, so their verdicts must agree.
 * The C locale is process-wide state, so the one case that changes it holds a guard.
 */
#include "base/json.h"
#include "base/bits.h"

#include "base/paths.h"
#include "base/rng.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace quenlark {
namespace {

// Restores the process locale however the test ends.
class LocaleGuard {
public:
    // setlocale with a null locale only queries. Its result may be overwritten by a later
    // setlocale call, so the name is copied into a string.
    LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    std::string saved_;
};

// Writes 10000 doubles as one array, parses the text and compares bit patterns, because == would
// accept 0.0 in place of -0.0. The seed fixes the values, so a failing index can be reproduced.
void expect_round_trip(uint64_t seed) {
    Rng rng(seed);
    Json arr = Json::array();
    std::vector<double> values;
    for (int i = 0; i < 10000; ++i) {
        // Random bit patterns cover every exponent; skip the few that are not finite.
        const uint64_t bits = (static_cast<uint64_t>(rng.next_u32()) << 32) | rng.next_u32();
        double v = bit_cast<double>(bits);
        // An exponent field of all ones means infinity or NaN, about one pattern in 2048. Such a
        // value is replaced, since json_write would refuse the whole array because of it.
        if (!std::isfinite(v)) v = rng.range(-1e6, 1e6);
        // Runs after the finite check and overrides its result for indices 0, 3, 6 and so on,
        // which makes 3334 of the 10000 values.
        if (i % 3 == 0) v = rng.range(-5000.0, 5000.0);  // level-like magnitudes
        values.push_back(v);
        arr.push_back(v);
    }
    const Result<std::string> text = json_write(arr);
    ASSERT_TRUE(text.ok);
    const std::optional<Json> back = json_parse(text.value);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // A whole double such as 17.0 has to come back as a real. If its text lost the fraction,
        // the parser would produce an integer.
        ASSERT_TRUE((*back)[i].is_number_float()) << i;
        ASSERT_EQ(bit_cast<uint64_t>((*back)[i].get<double>()), bit_cast<uint64_t>(values[i])) << i;
    }
}

TEST(Json, TenThousandDoublesRoundTripBitForBit) { expect_round_trip(1); }

TEST(Json, RoundTripIgnoresADecimalCommaLocale) {
    LocaleGuard guard;
    const char* comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    bool set = false;
    for (const char* name : comma_locales) {
        // setlocale returns null for a locale that is not installed, and the name alone proves
        // nothing, so the decimal point in force is checked as well.
        if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
            set = true;
            break;
        }
    }
    // The skip returns from the test body, and the guard's destructor still restores the locale.
    if (!set) GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/setup installs de_DE.UTF-8)";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");  // the locale really is active
    expect_round_trip(2);
    EXPECT_EQ(format_double(0.5), "0.5");
}

TEST(Json, NumberTextsReadBackAsReals) {
    struct Case { double v; const char* text; };
    // The text needs a fraction or an exponent to be read as a real: 17.0 keeps its ".0", while
    // 1e+300 is real through its exponent.
    const Case cases[] = {
        {17.0, "17.0"}, {0.1, "0.1"}, {-0.0, "-0.0"}, {1e300, "1e+300"}, {2.5e-8, "2.5e-08"}, {640.0, "640.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_double(c.v), c.text);
        EXPECT_TRUE(json_parse(format_double(c.v))->is_number_float());
    }
}

TEST(Json, RefusesNonFiniteNumbersAnywhere) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double v : bad) {
        // The bad number sits inside an object, inside an array, inside the outer object, so a
        // check of the top level alone would miss it.
        Json doc = {{"a", {1, 2, {{"deep", v}}}}};
        const Result<std::string> out = json_write(doc);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error, "non_finite");
    }
    EXPECT_FALSE(json_parse("[1e400]").has_value());  // an overflowing literal is a bad document
}

// Builds `depth` containers around `inner`. nested(2) gives [[]], and nested(2, '{') gives
// {"k":{"k":1}}, where the 1 is filled in because a key cannot stand without a value.
std::string nested(int depth, char open = '[', std::string_view inner = "") {
    const char close = open == '[' ? ']' : '}';
    std::string s;
    for (int i = 0; i < depth; ++i) s += open == '[' ? "[" : "{\"k\":";
    s += open == '[' ? std::string(inner) : std::string(inner.empty() ? "1" : inner);
    s.append(static_cast<size_t>(depth), close);
    return s;
}

TEST(Json, BoundedParseRefusesDeepAndLargeTexts) {
    struct Case { std::string text; std::string error; };
    // An empty error marks a text that must parse. The limit is inclusive: 64 levels pass and 65
    // fail. In the mixed row the object and its array add two levels to the 64 inside, making 66.
    const Case cases[] = {
        {nested(JSON_MAX_DEPTH), ""},
        {nested(JSON_MAX_DEPTH, '{'), ""},
        {nested(JSON_MAX_DEPTH + 1), "nested deeper than 64"},
        {nested(JSON_MAX_DEPTH + 1, '{'), "nested deeper than 64"},
        {nested(100000), "nested deeper than 64"},  // far past what would overflow a recursive copy
        {"{\"a\": [1, " + nested(JSON_MAX_DEPTH) + "]}", "nested deeper than 64"},
        {"[1, 2,", "syntax error"},
        {"[1] x", "syntax error"},
        {"", "syntax error"},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters, or a failure in the 100000-level row would print the entire text.
        SCOPED_TRACE(c.text.substr(0, 40));
        const Result<Json> r = json_parse_checked(c.text);
        EXPECT_EQ(r.ok, c.error.empty()) << r.error;
        // A substring search, since a syntax error also carries its position. An empty expectation
        // is found at position 0, so rows that parse pass here too.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(json_parse(c.text).has_value(), c.error.empty());
    }
    // A syntax error says where.
    EXPECT_NE(json_parse_checked("{\n\"a\": ]}").error.find("line 2, column 6"), std::string::npos);

    // The size limit counts bytes of text, and names itself in whole MB.
    const std::string big = "[" + std::string(2000, ' ') + "1]";
    // The text is 1 + 2000 + 2 = 2003 bytes. A limit of 2003 accepts it and 2002 refuses it, and
    // the message gives the limit, not the size of the text.
    EXPECT_TRUE(json_parse_checked(big, JsonLimits{JSON_MAX_DEPTH, big.size()}).ok);
    EXPECT_EQ(json_parse_checked(big, JsonLimits{JSON_MAX_DEPTH, big.size() - 1}).error, "larger than 2002 bytes");
    EXPECT_EQ(json_size_error(JSON_MAX_BYTES), "larger than 64 MB");
    // The message follows the limit passed in, not the default of 64.
    EXPECT_EQ(json_parse_checked(nested(3), JsonLimits{2, JSON_MAX_BYTES}).error, "nested deeper than 2");
}

TEST(Json, BoundedParseMatchesTheLibrarysValues) {
    // Same values, same key order, a repeated key keeps its first place and its last value.
    const std::string text = R"({"z": [1, -0, 2.5, 18446744073709551615, -9223372036854775808, "s\u00e9", null, true],
        "a": {"y": {}, "x": []}, "z2": 1e-300, "a": {"again": false}})";
    EXPECT_EQ(*json_parse(text), Json::parse(text));
    // Equality treats 1 and 1.0 as the same number. Comparing the written texts also catches a
    // changed number type or key order.
    EXPECT_EQ(json_write(*json_parse(text)).value, json_write(Json::parse(text)).value);
    EXPECT_EQ(json_parse("7")->get<int>(), 7);
    EXPECT_FALSE(json_parse("\"\xff\"").has_value());  // invalid UTF-8 in a string
}

TEST(Json, ReadDocumentRefusesAnOversizeFileUnread) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ql_json_read_document";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "doc.json";
    ASSERT_TRUE(write_text_file(file, "[1, 2, 3]"));
    // The text is 9 bytes long, so a limit of 8 refuses it and 9 lets it through.
    EXPECT_EQ(read_document(file).value, "[1, 2, 3]");
    EXPECT_EQ(read_document(file, 8).error, "larger than 8 bytes");
    EXPECT_TRUE(read_document(file, 9).ok);
    EXPECT_EQ(read_document(dir / "missing.json").error, "cannot open");
    // Longer than one piece of the read.
    const std::string long_text = "[" + std::string(200'000, ' ') + "]";
    ASSERT_TRUE(write_text_file(file, long_text));
    EXPECT_EQ(read_document(file).value, long_text);
    EXPECT_EQ(read_document(file, long_text.size() - 1).error, "larger than 200001 bytes");
    std::filesystem::remove_all(dir);
}

TEST(Json, SaturatingReadsNeverOverflow) {
    struct Case { double v; int64_t i64; int32_t i32; };
    // The fallback of -7 differs from zero and from both clamps, so a row shows which path was
    // taken. 9.3e18 lies just past INT64_MAX, about 9.22e18, where a plain cast would be
    // undefined. 3e9 fits 64 bits but exceeds INT32_MAX, 2147483647, so only the 32-bit read
    // clamps.
    const Case cases[] = {
        {1e300, INT64_MAX, INT32_MAX},
        {-1e300, INT64_MIN, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), -7, -7},  // NaN takes the fallback
        {std::numeric_limits<double>::infinity(), INT64_MAX, INT32_MAX},
        {-2.9, -2, -2},  // truncation toward zero
        {2.9, 2, 2},
        {9.3e18, INT64_MAX, INT32_MAX},
        {-9.3e18, INT64_MIN, INT32_MIN},
        {3e9, 3000000000LL, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(saturate_i64(c.v, -7), c.i64);
        EXPECT_EQ(saturate_i32(c.v, -7), c.i32);
    }
}

TEST(Json, TolerantTypedReads) {
    const Json doc = *json_parse(R"({"w": 3, "r": 3.75, "neg": -3.75, "big": 1e300, "u": 18446744073709551615,
        "s": "x", "b": true, "n": null, "arr": [1], "obj": {}})");
    EXPECT_EQ(json_i32(doc, "w", 0), 3);
    EXPECT_EQ(json_i32(doc, "r", 0), 3);
    EXPECT_EQ(json_i32(doc, "neg", 0), -3);
    EXPECT_EQ(json_i32(doc, "big", 0), INT32_MAX);
    // This value is UINT64_MAX, which the parser keeps as unsigned. A plain conversion to int64_t
    // would turn it into -1.
    EXPECT_EQ(json_i64(doc, "u", 0), INT64_MAX);
    EXPECT_EQ(json_i32(doc, "u", 0), INT32_MAX);
    EXPECT_DOUBLE_EQ(json_double(doc, "w", 0.0), 3.0);
    EXPECT_EQ(json_i32(doc, "s", 9), 9);  // wrong type: default
    EXPECT_EQ(json_i32(doc, "missing", 9), 9);
    EXPECT_EQ(json_string(doc, "s", ""), "x");
    EXPECT_EQ(json_string(doc, "w", "d"), "d");
    EXPECT_TRUE(json_bool(doc, "b", false));
    // A number is accepted as a bool, and 3 reads as true. json_string is stricter: the same
    // member gives its default.
    EXPECT_TRUE(json_bool(doc, "w", false));
    EXPECT_FALSE(json_bool(doc, "n", false));
    EXPECT_NE(json_array(doc, "arr"), nullptr);
    EXPECT_EQ(json_array(doc, "obj"), nullptr);
    EXPECT_NE(json_object(doc, "obj"), nullptr);
    EXPECT_EQ(json_i32(Json::array(), "w", 4), 4);  // not an object
}

TEST(Json, WritesPrettySortedAndCompact) {
    Json doc;
    doc["b"] = Json::array({1, 2.0});
    doc["a"] = Json::object();
    doc["c"] = "t\"\n";
    // Without sort_keys the members keep the order in which they were added: b, a, c.
    EXPECT_EQ(json_write(doc).value, R"({"b":[1,2.0],"a":{},"c":"t\"\n"})");
    JsonWriteOptions pretty;
    pretty.indent = 1;
    pretty.indent_char = '\t';
    pretty.sort_keys = true;
    EXPECT_EQ(json_write(doc, pretty).value, "{\n\t\"a\": {},\n\t\"b\": [\n\t\t1,\n\t\t2.0\n\t],\n\t\"c\": \"t\\\"\\n\"\n}");
    JsonWriteOptions sorted;
    sorted.sort_keys = true;
    // Indentation must not affect content: pretty text, parsed and written again in sorted form,
    // equals the sorted form of the original.
    EXPECT_EQ(json_write(*json_parse(json_write(doc, pretty).value), sorted).value, json_write(doc, sorted).value);
}

}  // namespace
}  // namespace quenlark
