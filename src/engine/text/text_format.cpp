/*
 * Replaces printf-like placeholders in a text with typed arguments, without handing the text to
 * printf as a format. placeholder_at alone decides what counts as a placeholder, so testing,
 * listing and filling agree on it. format_text copies the plain stretches, lets fill check and
 * write each argument, and keeps the placeholder itself when fill refuses. Nothing is kept between
 * calls.
 */
#include "engine/text/text_format.h"

#include "base/json.h"
#include "base/log.h"

#include <charconv>
#include <optional>

namespace quenlark::engine {
namespace {

enum class Spec { PERCENT, INT, SIGNED_INT, PADDED_INT, TEXT, FIXED };

struct Placeholder {
    Spec spec;
    // Callers advance by this, so it must equal the length of the form that matched.
    size_t length;      // bytes of the placeholder in the text
    int precision = 0;  // digits after the point for FIXED
};

// The placeholder that starts at text[pos] (a '%'), if it is one of the accepted forms.
std::optional<Placeholder> placeholder_at(std::string_view text, size_t pos) {
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with("%%")) return Placeholder{Spec::PERCENT, 2};
    if (rest.starts_with("%d")) return Placeholder{Spec::INT, 2};
    if (rest.starts_with("%s")) return Placeholder{Spec::TEXT, 2};
    if (rest.starts_with("%+d")) return Placeholder{Spec::SIGNED_INT, 3};
    if (rest.starts_with("%02d")) return Placeholder{Spec::PADDED_INT, 4};
    // The size test comes first because the indexing needs four bytes. Exactly one digit is
    // accepted: "%.2f" gives precision 2, while "%.f" and "%.10f" are no placeholders.
    if (rest.size() >= 4 && rest[1] == '.' && rest[2] >= '0' && rest[2] <= '9' && rest[3] == 'f')
        return Placeholder{Spec::FIXED, 4, rest[2] - '0'};
    return std::nullopt;
}

// Writes the sign, then zeros up to width, then the digits. A plus is also written for zero,
// giving "+0".
void append_int(std::string& out, int64_t v, bool plus, int width) {
    char digits[24];
    // Negating as unsigned keeps INT64_MIN correct, since its magnitude does not fit in int64_t.
    const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const auto res = std::to_chars(digits, digits + sizeof digits, mag);
    const int n = static_cast<int>(res.ptr - digits);
    if (v < 0) {
        out += '-';
    } else if (plus) {
        out += '+';
    }
    const int sign = (v < 0 || plus) ? 1 : 0;
    // The sign counts towards the width: with width 2, 5 becomes "05" but -5 stays "-5".
    for (int i = n + sign; i < width; ++i) out += '0';
    out.append(digits, n);
}

void append_fixed(std::string& out, double v, int precision) {
    char buf[512];  // a double in fixed notation with 9 decimals fits easily (at most ~320 chars)
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    // If the conversion fails, nothing is appended.
    if (res.ec == std::errc()) out.append(buf, res.ptr);
}

// Appends what ph makes of arg; false when the argument does not fit the placeholder.
bool fill(std::string& out, const Placeholder& ph, const FormatArg& arg) {
    using Kind = FormatArg::Kind;
    switch (ph.spec) {
        case Spec::INT:
        case Spec::SIGNED_INT:
        case Spec::PADDED_INT:
            // Refusals come before anything is appended, so out is untouched and the caller can
            // write the placeholder in its place.
            if (arg.kind() != Kind::INT) return false;
            append_int(out, arg.as_int(), ph.spec == Spec::SIGNED_INT, ph.spec == Spec::PADDED_INT ? 2 : 0);
            return true;
        case Spec::FIXED:
            // Whole numbers are accepted too and converted to double, which can round magnitudes
            // above 2^53.
            if (arg.kind() == Kind::TEXT) return false;
            append_fixed(out, arg.kind() == Kind::INT ? static_cast<double>(arg.as_int()) : arg.as_real(),
                         ph.precision);
            return true;
        case Spec::TEXT:
            if (arg.kind() == Kind::TEXT) {
                out += arg.as_text();
            } else if (arg.kind() == Kind::INT) {
                append_int(out, arg.as_int(), false, 0);
            } else {
                out += format_double(arg.as_real());
            }
            return true;
        // Takes no argument; format_text writes the percent sign itself before it would call fill.
        case Spec::PERCENT: break;
    }
    return false;
}

}  // namespace

// "%%" counts as well, so "100%%" goes through filling and comes out as "100%".
bool has_placeholders(std::string_view text) {
    for (size_t pos = text.find('%'); pos != std::string_view::npos; pos = text.find('%', pos + 1)) {
        if (placeholder_at(text, pos)) return true;
    }
    return false;
}

std::vector<std::string_view> placeholders(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t pos = text.find('%'); pos != std::string_view::npos; pos = text.find('%', pos)) {
        if (const std::optional<Placeholder> ph = placeholder_at(text, pos)) {
            out.push_back(text.substr(pos, ph->length));
            // Skipping the whole form keeps its second half from being read again: "%%d" lists
            // "%%" and no "%d".
            pos += ph->length;
        } else {
            ++pos;
        }
    }
    return out;
}

std::string format_text(std::string_view text, std::span<const FormatArg> args) {
    if (!has_placeholders(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    size_t next_arg = 0;
    bool mismatch = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t pct = text.find('%', pos);
        if (pct == std::string_view::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, pct - pos);
        const std::optional<Placeholder> ph = placeholder_at(text, pct);
        if (!ph) {
            // A lone percent sign is kept, and the scan resumes right after it, so in "50% of %d"
            // the "%d" is still filled.
            out += '%';
            pos = pct + 1;
            continue;
        }
        pos = pct + ph->length;
        // Handled before the argument lookup, so next_arg does not move.
        if (ph->spec == Spec::PERCENT) {
            out += '%';
            continue;
        }
        // A placeholder consumes its argument even when the argument is refused, so that one bad
        // value does not shift every later one.
        if (next_arg >= args.size() || !fill(out, *ph, args[next_arg])) {
            // With "%d %s" and the texts "x" and "y", the result is "%d y".
            out += text.substr(pct, ph->length);
            mismatch = true;
        }
        ++next_arg;
    }
    if (mismatch) {
        // The precision bounds the output because a string_view need not end in a null character.
        log_warn("TextFormat: placeholders and arguments do not match in \"%.*s\"", static_cast<int>(text.size()),
                 text.data());
    }
    return out;
}

// The list's array outlives this call, so the span over it stays valid while the other overload
// runs.
std::string format_text(std::string_view text, std::initializer_list<FormatArg> args) {
    return format_text(text, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace quenlark::engine
