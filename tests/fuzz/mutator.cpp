#include "mutator.h"

#include "base/json.h"

#include <algorithm>
#include <vector>

namespace quenlark::fuzz {
namespace {

// Stands for the chosen value in the written document until the change replaces it.
constexpr std::string_view MARK = "\"@@ql-fuzz@@\"";

// Numbers at the edges of what readers convert: the limits of doubles and 64- and 32-bit integers,
// values that overflow a double when read, and spellings JSON does not allow.
constexpr std::string_view NUMBERS[] = {
    "0",
    "-0",
    "-1",
    "0.5",
    "1e9",
    "-1e9",
    "1e308",
    "-1e308",
    "1e-300",
    "-1e-300",
    "1e400",
    "-1e400",
    "4e-324",
    "2147483648",
    "-2147483649",
    "4294967296",
    "9223372036854775807",
    "-9223372036854775808",
    "18446744073709551616",
    "NaN",
    "Infinity",
    "-Infinity",
    "1e",
    "--1",
    "0x10",
};

constexpr std::string_view OTHERS[] = {"null", "true", "false", "\"\"", "\"x\"", "{}", "[]", "[null]", "{\"\":0}"};

// Depths around the reader's limit and far past it: 10,000 overflows a recursive walk in a sanitizer
// build, 100,000 in an optimised one.
constexpr int DEPTHS[] = {
    JSON_MAX_DEPTH - 2, JSON_MAX_DEPTH - 1, JSON_MAX_DEPTH, JSON_MAX_DEPTH + 1, 1000, 10000, 100000};

// Lengths of a repeated array: past what a small document holds, well within the test's time; and the
// most text one may take.
constexpr size_t LONG_ARRAYS[] = {1000, 20000};
constexpr size_t LONG_ARRAY_BYTES = size_t{1} << 18;

std::vector<Json*> values_of(Json& root) {
    std::vector<Json*> out{&root};
    for (size_t i = 0; i < out.size(); ++i) {
        Json& v = *out[i];
        if (v.is_structured()) {
            for (Json& child : v) out.push_back(&child);
        }
    }
    return out;
}

std::string member_text(const std::string& key, std::string_view value) {
    return Json(key).dump() + ":" + std::string(value);
}

}  // namespace

std::string Mutator::mutate(std::string_view text) {
    std::string out(text);
    const uint32_t steps = 1 + rng_.below(3);
    for (uint32_t s = 0; s < steps; ++s) {
        if (rng_.below(3) != 0) {
            if (std::string changed = mutate_value(out); !changed.empty()) {
                out = std::move(changed);
                continue;
            }
        }
        out = mutate_bytes(std::move(out));
    }
    return out;
}

std::string Mutator::mutate_bytes(std::string text) {
    constexpr char BYTES[] = {'{', '}', '[', ']', '"', '\\', ',',    ':',   '-',
                              'e', '.', '0', '9', ' ', '\0', '\x80', '\xff'};
    const auto at = [&](size_t n) { return static_cast<size_t>(rng_.below(static_cast<uint32_t>(n + 1))); };
    switch (rng_.below(5)) {
        case 0:
            if (!text.empty()) text[at(text.size() - 1)] ^= static_cast<char>(1u << rng_.below(8));
            break;
        case 1: text.resize(at(text.size())); break;
        case 2: text.insert(at(text.size()), 1, BYTES[rng_.below(sizeof BYTES)]); break;
        case 3: {
            const size_t from = at(text.size());
            text.erase(from, at(std::min<size_t>(64, text.size() - from)));
            break;
        }
        default: {
            const size_t from = at(text.size());
            const std::string piece = text.substr(from, at(std::min<size_t>(256, text.size() - from)));
            text.insert(at(text.size()), piece);
            break;
        }
    }
    return text;
}

std::string Mutator::mutate_value(std::string_view text) {
    std::optional<Json> doc = json_parse(text);
    if (!doc || !doc->is_structured()) return {};
    const std::vector<Json*> values = values_of(*doc);
    Json& chosen = *values[rng_.below(static_cast<uint32_t>(values.size()))];
    std::string replacement;
    switch (rng_.below(5)) {
        case 0: replacement = nesting(); break;
        case 1: replacement = number(chosen.dump()); break;
        case 2: replacement = other_type(); break;
        case 3: {
            // A long array: the chosen array's items over and over, or the chosen value repeated.
            std::vector<std::string> items;
            if (chosen.is_array() && !chosen.empty()) {
                for (const Json& item : chosen) items.push_back(item.dump());
            } else {
                items.push_back(chosen.dump());
            }
            size_t item_bytes = 0;
            for (const std::string& item : items) item_bytes += item.size() + 1;
            const size_t length = std::min(LONG_ARRAYS[rng_.below(std::size(LONG_ARRAYS))],
                                           std::max<size_t>(1, LONG_ARRAY_BYTES * items.size() / item_bytes));
            replacement = "[";
            for (size_t i = 0; i < length; ++i) {
                if (i) replacement += ',';
                replacement += items[i % items.size()];
            }
            replacement += "]";
            break;
        }
        default: {
            // A repeated key, before or after the first, with a changed value: readers must take one of
            // the two consistently.
            std::string key = "k";
            std::vector<std::string> members;
            if (chosen.is_object()) {
                for (auto it = chosen.begin(); it != chosen.end(); ++it)
                    members.push_back(member_text(it.key(), it.value().dump()));
                if (!chosen.empty())
                    key = std::next(chosen.begin(), rng_.below(static_cast<uint32_t>(chosen.size()))).key();
            } else {
                members.push_back(member_text(key, chosen.dump()));
            }
            const std::string extra = rng_.below(2) ? number("0") : other_type();
            members.insert(members.begin() + rng_.below(static_cast<uint32_t>(members.size() + 1)),
                           member_text(key, extra));
            replacement = "{";
            for (size_t i = 0; i < members.size(); ++i) replacement += (i ? "," : "") + members[i];
            replacement += "}";
            break;
        }
    }
    chosen = std::string(MARK.substr(1, MARK.size() - 2));
    std::string out = doc->dump();
    const size_t at = out.find(MARK);
    if (at == std::string::npos) return {};
    out.replace(at, MARK.size(), replacement);
    return out;
}

std::string Mutator::nesting() {
    const int depth = DEPTHS[rng_.below(std::size(DEPTHS))];
    const bool objects = rng_.below(2) != 0;
    std::string out;
    out.reserve(static_cast<size_t>(depth) * 6 + 1);
    for (int i = 0; i < depth; ++i) out += objects ? "{\"a\":" : "[";
    out += "0";
    for (int i = 0; i < depth; ++i) out += objects ? '}' : ']';
    return out;
}

std::string Mutator::number(const std::string& old) {
    // Now and then the old value scaled, so a number stays near what the reader expects of it.
    if (rng_.below(3) == 0) {
        if (const std::optional<Json> v = json_parse(old); v && v->is_number()) {
            constexpr double SCALES[] = {-1.0, 1e6, 1e-6, 1e300, -1e300};
            return Json(v->get<double>() * SCALES[rng_.below(std::size(SCALES))]).dump();
        }
    }
    return std::string(NUMBERS[rng_.below(std::size(NUMBERS))]);
}

std::string Mutator::other_type() { return std::string(OTHERS[rng_.below(std::size(OTHERS))]); }

}  // namespace quenlark::fuzz
