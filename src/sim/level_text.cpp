#include "sim/level_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace quenlark::sim {
namespace {

// The general parser spends most of a level file's load time on its number arrays: half a million
// numbers in a long level. This reads the top-level object itself, converts the numbers of those
// arrays directly, and hands every other value to json_parse. Any surprise sends the whole text to
// json_parse instead, so malformed files get the general parser's answer.

constexpr std::string_view NUMBER_ARRAYS[] = {"speed_x", "speed_id", "gaps", "objects", "visuals", "deco"};

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    void ws() {
        while (p_ < end_ && is_ws(*p_)) ++p_;
    }
    bool at_end() const { return p_ == end_; }
    bool eat(char c) {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    char peek() const { return p_ < end_ ? *p_ : '\0'; }

    /// A key of plain printable ASCII without escapes; anything else is left to the general parser.
    bool plain_key(std::string_view& key) {
        if (!eat('"')) return false;
        const char* start = p_;
        while (p_ < end_ && *p_ != '"') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++p_;
        }
        if (p_ == end_) return false;
        key = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }

    /// The extent of one value, found by matching brackets outside strings; the general parser then
    /// checks it. A value with unbalanced brackets fails there, and so does one nested deeper than
    /// max_depth, which is refused here before any of it is parsed.
    bool skip_value(std::string_view& value, int max_depth) {
        const char* start = p_;
        int depth = 0;
        while (p_ < end_) {
            const char c = *p_;
            if (c == '"') {
                ++p_;
                while (p_ < end_ && *p_ != '"') {
                    if (*p_ == '\\' && ++p_ == end_) return false;
                    ++p_;
                }
                if (p_ == end_) return false;
                ++p_;
            } else if (c == '[' || c == '{') {
                if (++depth > max_depth) return false;
                ++p_;
            } else if (c == ']' || c == '}') {
                if (depth == 0) break;
                --depth;
                ++p_;
                if (depth == 0) break;
            } else if (c == ',' && depth == 0) {
                break;
            } else {
                ++p_;
            }
        }
        if (depth != 0) return false;
        const char* stop = p_;
        while (stop > start && is_ws(stop[-1])) --stop;
        value = std::string_view(start, static_cast<size_t>(stop - start));
        return !value.empty();
    }

    /// One number with JSON's grammar, as the double that every reader of the general parser's value
    /// gets. Whole numbers too: the general parser keeps them as 64-bit integers, and converting those
    /// rounds to the same nearest double that reading the text as a double gives.
    bool number(double& out) {
        const char* start = p_;
        const bool negative = eat('-');
        bool whole = true;
        if (!eat('0')) {
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) ++p_;
        }
        if (eat('.')) {
            whole = false;
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) ++p_;
        }
        if (peek() == 'e' || peek() == 'E') {
            whole = false;
            ++p_;
            if (!eat('+')) eat('-');
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) ++p_;
        }
        if (!to_double(start, p_, out)) return false;
        if (negative && whole && out == 0.0) out = 0.0;  // the whole number -0 is 0, not -0.0
        return true;
    }

private:
    // Both conversions round correctly, so they agree bit for bit with each other and with the
    // general parser. A result out of range goes back to the general parser, which decides.
    static bool to_double(const char* first, const char* last, double& out) {
#if defined(__cpp_lib_to_chars)
        const auto r = std::from_chars(first, last, out);
        return r.ec == std::errc() && r.ptr == last;
#else
        // Standard libraries without a floating-point from_chars here (emscripten's) use a C library
        // whose strtod always reads '.', whatever the locale.
        const std::string token(first, last);
        char* stop = nullptr;
        errno = 0;
        out = std::strtod(token.c_str(), &stop);
        return errno == 0 && stop == token.c_str() + token.size() && std::isfinite(out);
#endif
    }

    const char* p_;
    const char* end_;
};

bool is_number_array(std::string_view key) {
    for (std::string_view k : NUMBER_ARRAYS) {
        if (k == key) return true;
    }
    return false;
}

/// The numbers of an array that holds only numbers; false for anything else.
bool number_array(Reader& in, std::vector<double>& out) {
    if (!in.eat('[')) return false;
    out.clear();
    in.ws();
    if (in.eat(']')) return true;
    double value = 0.0;
    for (;;) {
        if (!in.number(value)) return false;
        out.push_back(value);
        in.ws();
        if (in.eat(']')) return true;
        if (!in.eat(',')) return false;
        in.ws();
    }
}

// The values of the top-level object sit one level down in the document.
constexpr JsonLimits MEMBER_LIMITS{JSON_MAX_DEPTH - 1, JSON_MAX_BYTES};

std::optional<LevelText> fast_parse(std::string_view text) {
    Reader in(text);
    in.ws();
    if (!in.eat('{')) return std::nullopt;
    LevelText out;
    in.ws();
    if (!in.eat('}')) {
        for (;;) {
            std::string_view key;
            if (!in.plain_key(key)) return std::nullopt;
            in.ws();
            if (!in.eat(':')) return std::nullopt;
            in.ws();
            // A repeated key keeps its first place and its last value, as in the general parser.
            if (is_number_array(key) && in.peek() == '[') {
                std::vector<double> numbers;
                if (!number_array(in, numbers)) return std::nullopt;
                out.doc.erase(std::string(key));
                std::erase_if(out.arrays, [&](const auto& entry) { return entry.first == key; });
                out.arrays.emplace_back(std::string(key), std::move(numbers));
            } else {
                std::string_view raw;
                if (!in.skip_value(raw, MEMBER_LIMITS.max_depth)) return std::nullopt;
                std::optional<Json> parsed = json_parse(raw, MEMBER_LIMITS);
                if (!parsed) return std::nullopt;
                if (out.numbers(key)) return std::nullopt;  // a number array given again as something else
                out.doc[std::string(key)] = std::move(*parsed);
            }
            in.ws();
            if (in.eat('}')) break;
            if (!in.eat(',')) return std::nullopt;
            in.ws();
        }
    }
    in.ws();
    if (!in.at_end()) return std::nullopt;
    return out;
}

}  // namespace

const std::vector<double>* LevelText::numbers(std::string_view key) const {
    for (const auto& [name, values] : arrays) {
        if (name == key) return &values;
    }
    return nullptr;
}

Result<LevelText> parse_level_text_checked(std::string_view text) {
    if (text.size() > JSON_MAX_BYTES) return Result<LevelText>::failure(json_size_error(JSON_MAX_BYTES));
    if (std::optional<LevelText> parsed = fast_parse(text)) return Result<LevelText>::success(std::move(*parsed));
    Result<Json> doc = json_parse_checked(text);
    if (!doc.ok) return Result<LevelText>::failure(std::move(doc.error));
    LevelText out;
    out.doc = std::move(doc.value);
    return Result<LevelText>::success(std::move(out));
}

std::optional<LevelText> parse_level_text(std::string_view text) {
    Result<LevelText> r = parse_level_text_checked(text);
    if (!r.ok) return std::nullopt;
    return std::move(r.value);
}

}  // namespace quenlark::sim
