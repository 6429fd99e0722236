/*
 * Turns the command line into a set of options or a single message saying why it is refused.
 * parse_options reads the arguments from left to right and stops at the first bad one; rules about
 * which options go together are checked after the last argument, so their order does not matter.
 * The tempo range and the chart list have small parsers of their own, which report a failure by
 * their return value and not by throwing.
 */
#include "tool_options.h"

#include <charconv>
#include <string_view>
#include <variant>

namespace quenlark::levels {

std::vector<int> BpmRange::tempos() const {
    std::vector<int> out;
    // Without this a step of 0 would never reach `last`. The range includes `last` just when a
    // step lands on it: 126 to 139 by 5 gives 126, 131 and 136.
    if (step < 1) return out;
    for (int t = first; t <= last; t += step) out.push_back(t);
    return out;
}

namespace {

// Leaves `ok` at its default and the options empty; parse_options sets `ok` as its last act, so a
// result with a message never looks like a success.
ParsedOptions refuse(std::string message) {
    ParsedOptions out;
    out.message = std::move(message);
    return out;
}

// At most this many tempos in one sweep: each builds and validates every swept chart.
constexpr int MAX_SWEEP_TEMPOS = 200;
// The limits apply to both ends of the range and are also put into the refusal text.
constexpr int MIN_SWEEP_BPM = 40;
constexpr int MAX_SWEEP_BPM = 300;

// The whole text must be a number: "12x" stops short of the end, a leading space or "+" is not
// accepted, and a value too large for int is an error. A minus sign is read, so callers check the
// range themselves.
std::optional<int> whole_number(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

/// "A:B:STEP" in whole numbers, MIN_SWEEP_BPM <= A <= B <= MAX_SWEEP_BPM, STEP > 0, at most
/// MAX_SWEEP_TEMPOS tempos; else the reason.
std::variant<BpmRange, std::string> parse_bpm(const std::string& v) {
    // Made up front because two refusals below end it with the text that was given.
    const std::string want = "--bpm needs A:B:STEP in whole numbers, " + std::to_string(MIN_SWEEP_BPM) +
                             " <= A <= B <= " + std::to_string(MAX_SWEEP_BPM) + ", STEP above 0";
    const size_t c1 = v.find(':');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : v.find(':', c1 + 1);
    // Exactly two colons are allowed. In "120:140:10" they are at 3 and 7, so the parts are "120",
    // the 3 characters from 4, and the rest from 8.
    if (c2 == std::string::npos || v.find(':', c2 + 1) != std::string::npos) return want + ", not " + v;
    const std::optional<int> a = whole_number(std::string_view(v).substr(0, c1));
    const std::optional<int> b = whole_number(std::string_view(v).substr(c1 + 1, c2 - c1 - 1));
    const std::optional<int> step = whole_number(std::string_view(v).substr(c2 + 1));
    if (!a || !b || !step || *a < MIN_SWEEP_BPM || *b < *a || *b > MAX_SWEEP_BPM || *step < 1) {
        return want + ", not " + v;
    }
    const BpmRange range{*a, *b, *step};
    // The limits alone still allow too many: 40:300:1 makes 261 tempos and is refused, while
    // 40:239:1 makes exactly 200.
    if (range.tempos().size() > static_cast<size_t>(MAX_SWEEP_TEMPOS)) {
        return "--bpm " + v + " makes " + std::to_string(range.tempos().size()) + " tempos; at most " +
               std::to_string(MAX_SWEEP_TEMPOS);
    }
    return range;
}

/// Chart ids joined by commas; empty when one is empty.
std::vector<std::string> split_ids(const std::string& v) {
    std::vector<std::string> out;
    size_t at = 0;
    while (true) {
        const size_t comma = v.find(',', at);
        out.push_back(v.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        // One empty piece spoils the list, so "a,,b", "a," and an empty text all return nothing,
        // which the caller takes as a refusal.
        if (out.back().empty()) return {};
        if (comma == std::string::npos) return out;
        at = comma + 1;
    }
}

}  // namespace

// A repeated option overwrites the earlier value. --help does not end the reading, so a bad
// argument after it is still refused.
ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions out;
    ToolOptions& o = out.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        // Just names with two dashes are split at "=": "--jobs=4" works, while "-j=4" stays whole
        // and ends as an unknown option.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name.resize(eq);
        }
        // The value of an option that takes one: after "=", else the next argument.
        auto value = [&](std::string& into) -> bool {
            if (inline_value) {
                into = *inline_value;
            } else if (i + 1 < args.size()) {
                // Moves the outer loop on by one, so that the value is not read again as an
                // option.
                into = args[++i];
            } else {
                return false;
            }
            // An empty value counts as missing, so "--level=" is refused.
            return !into.empty();
        };
        // A switch given a value, such as "--check=1", matches none of the switch branches and
        // falls through to the unknown options.
        auto is_flag = [&] { return !inline_value.has_value(); };
        std::string v;
        if (name == "--level") {
            if (!value(o.level)) return refuse("--level needs a level id");
        } else if (name == "--res") {
            if (!value(v)) return refuse("--res needs a folder");
            o.res = v;
        } else if (name == "--jobs" || name == "-j") {
            if (!value(v)) return refuse(name + " needs a whole number from 1");
            int n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < 1) {
                return refuse(name + " needs a whole number from 1, not " + v);
            }
            o.jobs = n;
        } else if (name == "--report") {
            if (!value(v)) return refuse("--report needs a file");
            o.report = v;
        } else if (name == "--sweep") {
            // value() has to run first, as it fills the `v` that split_ids then reads.
            if (!value(v) || (o.sweep = split_ids(v)).empty()) {
                return refuse("--sweep needs chart ids joined by commas");
            }
        } else if (name == "--bpm") {
            if (!value(v)) return refuse("--bpm needs A:B:STEP");
            std::variant<BpmRange, std::string> range = parse_bpm(v);
            if (const std::string* why = std::get_if<std::string>(&range)) return refuse(*why);
            o.bpm = std::get<BpmRange>(range);
        } else if (name == "--svg") {
            if (!value(v)) return refuse("--svg needs a file");
            o.svg = v;
        } else if (name == "--windows" && is_flag()) {
            o.windows = true;
        } else if (name == "--no-windows" && is_flag()) {
            o.windows = false;
        } else if (name == "--check" && is_flag()) {
            o.check = true;
        } else if (name == "--force" && is_flag()) {
            o.force = true;
        } else if ((name == "--help" || name == "-h") && is_flag()) {
            o.help = true;
        } else if (name.rfind("-", 0) == 0) {
            // Quotes the argument as it was typed, since `name` may have lost its "=" part.
            return refuse("unknown option " + args[i]);
        } else {
            return refuse("unexpected argument " + args[i] + " (one level is chosen with --level)");
        }
    }
    if (o.check && o.force) return refuse("--check writes nothing, so --force cannot go with it");
    if (!o.sweep.empty()) {
        if (o.check || o.force || !o.level.empty() || o.svg) {
            return refuse("--sweep builds its own charts at many tempos and writes no level: it cannot go with "
                          "--check, --force, --level or --svg");
        }
        // The sweep reads the range without testing for it, so this refusal is what guarantees it
        // is there.
        if (!o.bpm) return refuse("--sweep needs --bpm A:B:STEP");
    } else if (o.bpm) {
        return refuse("--bpm sets the tempos of a --sweep");
    }
    // Checked after the sweep rules, which have already turned down --svg beside --sweep.
    if (o.svg && o.level.empty()) return refuse("--svg draws one level: choose it with --level");
    out.ok = true;
    return out;
}

// The tempo limits in the text for --bpm are written by hand and must be changed together with the
// constants above.
std::string usage_text() {
    return "usage: quenlark-levels [options]\n"
           "Builds the registered level charts into res/levels/build/<id>.json: runs each chart, writes\n"
           "its document to a temporary file, reads it back, validates it, and only then replaces the\n"
           "committed file. Exits 1 when any level has errors or fails validation, 2 on bad arguments.\n"
           "\n"
           "  --level <id>      build one level (default: every registered chart)\n"
           "  --res <folder>    the resource tree to read and write (default: the usual lookup)\n"
           "  -j, --jobs <n>    levels built at once (default: one per hardware thread)\n"
           "  --no-windows      skip press windows and flight robustness (--windows: measure them, the\n"
           "                    default)\n"
           "  --report <file>   write a JSON report: per level (with --sweep: per tempo and chart) its\n"
           "                    errors, warnings, validation report, ticks simulated and time taken\n"
           "  --check           rebuild in memory and compare with the committed files; write nothing.\n"
           "                    Without --level, also hold levels/catalog.json to the charts\n"
           "  --force           replace the committed file even when a level has errors\n"
           "  --svg <file>      draw the level chosen with --level as SVG\n"
           "  --sweep <id,...>  tempo sweep of charts that share one song: build and validate them at\n"
           "                    every tempo of --bpm (as the song's plan would time it), print a row\n"
           "                    per tempo and chart and the tempos at which all pass; writes nothing\n"
           "                    under the resource tree. Exits 0 when a tempo passes, 1 when none does\n"
           "  --bpm <A:B:STEP>  the sweep's tempos: A, A + STEP, ... up to B (whole numbers, 40..300,\n"
           "                    at most 200 tempos)\n"
           "  -h, --help        this text\n";
}

}  // namespace quenlark::levels
