#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark::engine {

/// One value for a table text's placeholder: a whole number, a real number or a text. A text is held
/// as a view, so an argument lives only as long as the call it is passed to.
class FormatArg {
public:
    enum class Kind { INT, REAL, TEXT };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
        : kind_(Kind::INT), int_(clamp_to_i64(v)) {}
    FormatArg(double v) : kind_(Kind::REAL), real_(v) {}
    FormatArg(float v) : kind_(Kind::REAL), real_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::TEXT), text_(v) {}
    FormatArg(const char* v) : kind_(Kind::TEXT), text_(v ? v : "") {}
    FormatArg(const std::string& v) : kind_(Kind::TEXT), text_(v) {}
    FormatArg(bool) = delete;  // a flag or a character shown as a number is almost always a mistake
    FormatArg(char) = delete;

    Kind kind() const { return kind_; }
    int64_t as_int() const { return int_; }
    double as_real() const { return real_; }
    std::string_view as_text() const { return text_; }

private:
    template <class T>
    static int64_t clamp_to_i64(T v) {
        if constexpr (std::unsigned_integral<T> && sizeof(T) >= sizeof(int64_t)) {
            return v > static_cast<T>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(v);
        } else {
            return static_cast<int64_t>(v);
        }
    }

    Kind kind_;
    int64_t int_ = 0;
    double real_ = 0;
    std::string_view text_;
};

/// True when the text holds at least one placeholder that format_text fills.
bool has_placeholders(std::string_view text);

/// The placeholders of a text in order, as format_text reads them ("%%" included), each a view of the
/// text; a "%" that begins none is not listed.
std::vector<std::string_view> placeholders(std::string_view text);

/// Fills a table text's placeholders in order from args. Table texts are data, so they never reach
/// printf: only "%d", "%+d", "%02d", "%s", "%.Nf" (N one digit) and "%%" are placeholders, and each
/// is checked against its argument: a whole number for the "d" forms, a number for "f", anything for
/// "s". A text without placeholders comes back unchanged ("100%" stays "100%"). Surplus arguments are
/// ignored; a placeholder that lacks its argument or gets one of the wrong kind stays as written, and
/// the text is logged once. Numbers are written without the locale.
std::string format_text(std::string_view text, std::span<const FormatArg> args);
std::string format_text(std::string_view text, std::initializer_list<FormatArg> args);

}  // namespace quenlark::engine
