/*
 * Holds the fast level text reader to the results of the general JSON parser. Most texts, whether
 * fixed edge cases, level files or one generated document, go through
 * expect_same_as_general_parser, which runs both parsers and compares acceptance, number arrays
 * and the rest of the document. The fast reader splits its result in two: arrays of plain numbers,
 * and a JSON document without them. The helper therefore erases those arrays from the general
 * result before comparing what is left. A last test pins the depth and size limits with their
 * error texts.
 */
#include "sim/level_text.h"

#include "base/bits.h"
#include "base/paths.h"
#include "base/rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace quenlark::sim {
namespace {

// The dump tells number types apart (1, 1.0 and -0.0 all differ), which == on values does not.
std::string dump(const std::optional<Json>& v) {
    return v ? v->dump(-1, ' ', false, Json::error_handler_t::replace) : std::string("<none>");
}

TEST(LevelText, ReadsNumberArraysApart) {
    const std::optional<LevelText> t = parse_level_text(R"({"objects": [1, -0, 2.5], "id": "a", "gaps": []})");
    ASSERT_TRUE(t.has_value());
    ASSERT_NE(t->numbers("objects"), nullptr);
    EXPECT_EQ(*t->numbers("objects"), (std::vector<double>{1.0, 0.0, 2.5}));
    // A -0 without a fraction is an integer, so its sign is lost. The vector comparison above
    // cannot show this, because 0.0 == -0.0.
    EXPECT_FALSE(std::signbit((*t->numbers("objects"))[1]));
    // An empty array still counts as a number array: the pointer is set and the vector is empty,
    // while a key of another type gives nullptr.
    EXPECT_TRUE(t->numbers("gaps") && t->numbers("gaps")->empty());
    EXPECT_EQ(t->numbers("id"), nullptr);
    EXPECT_EQ(t->doc, Json::parse(R"({"id": "a"})"));
    // An array that holds anything but numbers stays JSON.
    const std::optional<LevelText> mixed = parse_level_text(R"({"objects": [1, "x"]})");
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(mixed->numbers("objects"), nullptr);
    EXPECT_EQ(mixed->doc["objects"], Json::parse(R"([1, "x"])"));
}

// The fast reader must give every reader what the general parser gives: the same JSON for every
// key, and for the number arrays it reads itself the same doubles, bit for bit, that a tolerant read
// of the general parser's numbers gives.
void expect_same_as_general_parser(std::string_view text) {
    SCOPED_TRACE(std::string(text.substr(0, 120)));
    const std::optional<LevelText> fast = parse_level_text(text);
    std::optional<Json> general = json_parse(text);
    // A failed ASSERT leaves only this helper, so the caller goes on to its next text. Two
    // rejections count as agreement.
    ASSERT_EQ(fast.has_value(), general.has_value());
    if (!fast) return;
    for (const auto& [key, values] : fast->arrays) {
        SCOPED_TRACE(key);
        // The object check comes first because operator[] with a key throws on an array or number.
        // A key the general parser lacks would be inserted as null and fail is_array.
        ASSERT_TRUE(general->is_object() && (*general)[key].is_array());
        const Json& arr = (*general)[key];
        ASSERT_EQ(arr.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            // Comparing bit patterns tells 0.0 from -0.0, which == would accept as equal.
            ASSERT_EQ(bit_cast<uint64_t>(as_double(arr[i], -1.0)), bit_cast<uint64_t>(values[i])) << arr[i];
        }
        // Whatever remains must equal fast->doc. A key listed twice in arrays would fail at its
        // second lookup, since it is already gone here.
        general->erase(key);
    }
    EXPECT_EQ(dump(fast->doc), dump(general));
}

TEST(LevelText, AgreesWithTheGeneralParserOnEdgeTexts) {
    // No expected outcome is listed; the general parser decides each one. The long integers sit on
    // both sides of the 64-bit limits: 18446744073709551615 is the largest unsigned value and
    // -9223372036854775808 the smallest signed one. 4.9e-324 is the smallest positive double, and
    // 1e999 is beyond the largest.
    const char* cases[] = {
        "{}",
        " \n\t{ } \r\n",
        "[1]",
        "17",
        "",
        "{",
        "{\"a\": 1,}",
        "{\"a\": 1} x",
        "\xEF\xBB\xBF{\"a\": 1}",
        R"({"objects": [1.5e3, -0, 0, -2.5E-3, 0.0, -0.0, 1E+2, 123456789012345678]})",
        R"({"objects": [18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]})",
        R"({"objects": [1e-999, 4.9e-324, 1.7976931348623157e308]})",
        R"({"objects": [1e999]})",
        R"({"objects": [01]})",
        R"({"objects": [1,]})",
        R"({"objects": [1 2]})",
        R"({"objects": [-]})",
        R"({"objects": [1.]})",
        R"({"objects": [.5]})",
        R"({"objects": [+1]})",
        R"({"objects": [1e]})",
        R"({"objects": [NaN]})",
        R"({"objects": ["a", 1]})",
        R"({"objects": [[1], 2]})",
        R"({"objects": [1, null]})",
        R"({"objects": []})",
        R"({"objects": {"a": 1}})",
        R"({"objects": 5})",
        R"({"objects": [1], "objects": [2, 3]})",
        R"({"id": "x\"}y", "gaps": [1]})",
        R"({"meta": {"x": [1, 2, {"y": "}]"}]}, "deco": [0.5]})",
        R"({"a": [1}, "b": 2})",
        R"({"a": tru})",
        R"({"a": "unterminated)",
        R"({"a": "ends in a backslash\)",
        R"({"id": "caf\u00e9 \ud83d\ude00"})",
        R"({"k\u0041": 1, "objects": [2]})",
        "{\"id\": \"\xff\"}",
        "{\"\xc3\xa9\": 1}",
        R"({"a" 1})",
        R"({"a": 1 "b": 2})",
        R"({"speed_x": [0, 640.5], "speed_id": [1, 3], "triggers": [{"t": 1}]})",
        "{\"objects\": [1,\n 2 ,\t3\r\n]}",
        R"({"objects": [1, 2]]})",
        R"({"visuals": [1, 2], "x": })",
    };
    for (const char* text : cases) expect_same_as_general_parser(text);
}

TEST(LevelText, AgreesWithTheGeneralParserOnLevelFiles) {
    const std::filesystem::path dir = std::filesystem::path(QL_TEST_DATA_DIR) / "levels";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::optional<std::string> text = read_text_file(entry.path());
        ASSERT_TRUE(text.has_value());
        expect_same_as_general_parser(*text);
    }
    // A long written document with every kind of number the writer produces.
    Rng rng(3);
    Json doc = Json::object();
    for (const char* key : {"objects", "visuals", "deco", "speed_x", "gaps"}) {
        Json arr = Json::array();
        // The mix covers fractions, integers stored without a decimal point, tiny and huge
        // exponents, and quarters, some of which are whole numbers still held as doubles, such as
        // 8 * 0.25 = 2.0.
        for (int i = 0; i < 3000; ++i) {
            switch (rng.below(5)) {
                case 0: arr.push_back(rng.range(-1e6, 1e6)); break;
                case 1: arr.push_back(static_cast<int64_t>(rng.range_int(-100000, 100000))); break;
                case 2: arr.push_back(rng.range(-1.0, 1.0) * 1e-30); break;
                case 3: arr.push_back(static_cast<double>(rng.range_int(0, 4096)) * 0.25); break;
                default: arr.push_back(rng.range(0.0, 1.0) * 1e300); break;
            }
        }
        doc[key] = arr;
    }
    // The nested number arrays must stay in the document, as only top-level ones are taken out,
    // and the quotes and backslash in the name must not end the string early.
    doc["meta"] = {{"route", {{10, 3}, {40, 1}}}, {"name", "a \"quoted\" \\ name"}};
    const std::string text = json_write(doc, {.indent = 1}).value;
    expect_same_as_general_parser(text);
    expect_same_as_general_parser(json_write(doc).value);
}

// The fast reader skips values by matching brackets; it must hold them to the same depth rule as the
// general parser, counting the top-level object, and say which limit a text broke.
TEST(LevelText, AppliesTheJsonLimits) {
    const auto deep = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    struct Case { std::string text; const char* error; };
    // The top-level object is one level itself, so JSON_MAX_DEPTH - 1 brackets inside it just fit
    // and JSON_MAX_DEPTH are one too many. An empty error means the text is accepted.
    const Case cases[] = {
        {"{\"meta\": " + deep(JSON_MAX_DEPTH - 1) + ", \"objects\": [1]}", ""},
        {"{\"meta\": " + deep(JSON_MAX_DEPTH) + ", \"objects\": [1]}", "nested deeper than 64"},
        {"{\"objects\": [1], \"meta\": {\"a\": " + deep(10000) + "}}", "nested deeper than 64"},
        {"{\"meta\": \"" + std::string(100, '[') + "\"}", ""},  // brackets inside a string are text
        {deep(10000), "nested deeper than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const Result<LevelText> r = parse_level_text_checked(c.text);
        EXPECT_EQ(r.ok, *c.error == 0);
        EXPECT_EQ(r.error, c.error);
        expect_same_as_general_parser(c.text);
    }
    // The padding alone is JSON_MAX_BYTES long, so the 15 characters around it push the text over
    // the limit. It is otherwise valid JSON, so only its size can reject it.
    std::string huge = "{\"objects\": [" + std::string(JSON_MAX_BYTES, ' ') + "]}";
    EXPECT_EQ(parse_level_text_checked(huge).error, "larger than 64 MB");
}

}  // namespace
}  // namespace quenlark::sim
