// quenlark-sim: replays a level file with a route through the simulation and prints how the run ended
// as JSON, and on request a per-tick trace as CSV. The same program is built for x86-64, aarch64 and
// WebAssembly, and its traces are compared with committed goldens on all three.

#include "base/json.h"
#include "base/paths.h"
#include "sim/level_data.h"
#include "sim/robot.h"
#include "sim/route.h"
#include "sim/sim.h"

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace quenlark;
using namespace quenlark::sim;

// The 60000 in this text is written by hand, while the limit in use comes from Robot::MAX_TICKS,
// so the two have to change together.
constexpr const char* USAGE =
    "usage: quenlark-sim LEVEL.json [--route ROUTE.json] [--trace FILE] [--max-ticks N]\n"
    "  Replays the level with its own \"route\" from the level's metadata, or with the presses of\n"
    "  ROUTE.json (a list of [start tick, hold ticks]), and prints the result as JSON:\n"
    "  finished, dead, cause, obj, tick, x, pct, coins, hash.\n"
    "  --trace FILE   also writes one CSV row per tick (tick,x,y,vy,mode,hash) from tick 0;\n"
    "                 FILE \"-\" is standard output, and the result then goes to standard error\n"
    "  --max-ticks N  stops after N ticks (default 60000)\n";

// An empty path stands for "not given". That works because parse_args refuses an empty option
// value and a missing level file.
struct Options {
    std::string level_path;
    std::string route_path;  // empty: the level's own route
    std::string trace_path;  // empty: no trace
    int64_t max_ticks = Robot::MAX_TICKS;
};

// Indexed by the numeric value of Mode, so the order must follow that enum. The names go into the
// trace, and reordering them would no longer match the goldens.
constexpr std::array<const char*, 8> MODE_NAMES = {"CUBE", "SHIP", "BALL", "WAVE", "UFO", "ROBOT", "SPIDER", "SWING"};
constexpr std::array<const char*, 5> CAUSE_NAMES = {"none", "spike", "block", "pit", "out"};

// A value past the table gives "?", and so would a negative one, since the cast to size_t makes it
// huge.
const char* mode_name(Mode m) {
    const auto i = static_cast<size_t>(m);
    return i < MODE_NAMES.size() ? MODE_NAMES[i] : "?";
}

const char* cause_name(Sim::DC c) {
    const auto i = static_cast<size_t>(c);
    return i < CAUSE_NAMES.size() ? CAUSE_NAMES[i] : "?";
}

// Returns the exit status as well as printing, so main can write "return fail(...)".
int fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "quenlark-sim: %s: %s\n", what, detail.c_str());
    return 2;
}

/// A whole number of ticks, 1 to a day's worth; anything else is refused.
std::optional<int64_t> parse_ticks(const std::string& text) {
    // Twelve digits at most keep v below 10^12, so the sum below cannot overflow. Leading zeros
    // count towards the twelve.
    if (text.empty() || text.size() > 12) return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // The bound is 24 * 3600 * 240 = 20736000, which the message in parse_args repeats as text.
    if (v < 1 || v > int64_t{24} * 3600 * 240) return std::nullopt;
    return v;
}

/// Options from the command line, or the message that refuses them.
std::optional<Options> parse_args(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        // Only arguments starting with "--" are split, at the first "=", so "--trace=a=b" names
        // the file "a=b" and a level path containing "=" stays whole.
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_value = true;
            }
        }
        // Captures i by reference, so taking the next argument also makes the loop skip it. That
        // argument is taken as it stands, which lets "--trace -" work.
        const auto take_value = [&]() -> bool {
            if (has_value) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--route" || arg == "--trace" || arg == "--max-ticks") {
            // "--route=" does carry a value, but an empty one, and storing it would look the same
            // as leaving the option out.
            if (!take_value() || value.empty()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            if (arg == "--route") {
                o.route_path = value;
            } else if (arg == "--trace") {
                o.trace_path = value;
            } else {
                const std::optional<int64_t> n = parse_ticks(value);
                if (!n) {
                    error = "--max-ticks needs a whole number of ticks from 1 to 20736000, not \"" + value + "\"";
                    return std::nullopt;
                }
                o.max_ticks = *n;
            }
        } else if (arg.rfind("--", 0) == 0 || (arg.size() > 1 && arg[0] == '-')) {
            // A lone "-" does not end up here but is taken as the level path. Any "=value" part
            // has already been cut from arg, so the message names just the option.
            error = "unknown option " + arg;
            return std::nullopt;
        } else if (o.level_path.empty()) {
            o.level_path = arg;
        } else {
            error = "more than one level file (" + o.level_path + ", " + arg + ")";
            return std::nullopt;
        }
    }
    if (o.level_path.empty()) {
        error = "no level file given";
        return std::nullopt;
    }
    return o;
}

/// A stored route, every entry checked: a route with a malformed press would replay something else
/// than what was recorded, so it is refused rather than played without that press.
Result<InputRoute> strict_route(const Json& value) {
    // The errors here are fragments, such as "entry 2" for the third press, and load_route wraps
    // them in a full sentence. An empty list passes and means no presses.
    if (!value.is_array()) return Result<InputRoute>::failure("not a list");
    for (size_t i = 0; i < value.size(); ++i) {
        if (!RoutePress::from_json(value[i])) return Result<InputRoute>::failure("entry " + std::to_string(i));
    }
    return Result<InputRoute>::success(route_from_json(value));
}

/// The route to play: the route file's presses, or the level's own "route".
Result<InputRoute> load_route(const Options& o, const LevelData& level) {
    if (o.route_path.empty()) {
        const Json* route = json_get(level.meta, "route");
        // A level without a stored route is still playable: it runs with no presses at all.
        if (!route) return Result<InputRoute>::success({});
        Result<InputRoute> r = strict_route(*route);
        if (!r.ok) r.error = "the level's \"route\" is not a list of [start, hold] pairs (" + r.error + ")";
        return r;
    }
    const Result<std::string> text = read_document(o.route_path);
    // Matches the exact error text of read_document. If that wording changes, an unreadable file
    // would be reported as not being JSON.
    if (!text.ok && text.error == "cannot open") return Result<InputRoute>::failure("cannot read " + o.route_path);
    if (!text.ok) return Result<InputRoute>::failure(o.route_path + " is not JSON (" + text.error + ")");
    const Result<Json> doc = json_parse_checked(text.value);
    if (!doc.ok) return Result<InputRoute>::failure(o.route_path + " is not JSON (" + doc.error + ")");
    Result<InputRoute> r = strict_route(doc.value);
    if (!r.ok) r.error = o.route_path + " is not a list of [start, hold] pairs (" + r.error + ")";
    return r;
}

// The columns must stay in the order of the header that main writes. The PRI macros give the right
// 64-bit format on each platform, and the hash is padded to 16 digits so that its width is
// constant.
void write_row(std::FILE* out, const Sim& sim) {
    std::fprintf(out, "%" PRId64 ",%s,%s,%s,%s,%016" PRIx64 "\n", sim.tick, format_double(sim.x).c_str(),
                 format_double(sim.y).c_str(), format_double(sim.vy).c_str(), mode_name(sim.mode), sim.state_hash());
}

Json result_json(const RouteRunResult& r) {
    // Sixteen hex digits and the terminating zero. The hash is stored as a string because many
    // JSON readers hold numbers as doubles, which cannot keep all 64 bits.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, r.hash);
    return Json{{"finished", r.finished}, {"dead", r.dead},   {"cause", cause_name(r.cause)},
                {"obj", r.obj},           {"tick", r.tick},   {"x", r.x},
                {"pct", r.pct},           {"coins", r.coins}, {"hash", hash}};
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for before parsing, so a help request wins even when other arguments are wrong.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
    }
    std::string error;
    const std::optional<Options> opts = parse_args(argc, argv, error);
    if (!opts) {
        std::fprintf(stderr, "quenlark-sim: %s\n%s", error.c_str(), USAGE);
        return 2;
    }

    // The level comes first because load_route may need the route in its metadata.
    const Result<LevelData> level = LevelData::load_json(opts->level_path);
    if (!level.ok) return fail("cannot load the level", opts->level_path + " (" + level.error + ")");
    const Result<InputRoute> route = load_route(*opts, level.value);
    if (!route.ok) return fail("bad route", route.error);

    std::FILE* trace = nullptr;
    const bool trace_to_stdout = opts->trace_path == "-";
    if (trace_to_stdout) {
        trace = stdout;
    } else if (!opts->trace_path.empty()) {
        // Opened only once the level and route have loaded, because "w" empties an existing file
        // and bad input should not cost an earlier trace.
        trace = std::fopen(opts->trace_path.c_str(), "w");
        if (!trace) return fail("cannot write the trace", opts->trace_path + " (" + std::strerror(errno) + ")");
    }

    // The simulation is given a pointer to the level, so level must stay alive and in place for
    // the whole run.
    Sim sim(&level.value);
    Robot robot(route.value);
    if (trace) {
        std::fputs("tick,x,y,vy,mode,hash\n", trace);
        // The state before the first step is the row for tick 0, so a run stopped by --max-ticks 3
        // writes rows 0 to 3.
        write_row(trace, sim);
    }
    // Stopping at the tick limit leaves both dead and finished false, which is how such a run can
    // be told apart.
    while (!sim.dead && !sim.finished && sim.tick < opts->max_ticks) {
        robot.step(sim);
        if (trace) write_row(trace, sim);
    }
    // Buffered rows may not reach the disk until the close, so a full disk can show up only here.
    // Standard output is left open and flushed at the end.
    if (trace && !trace_to_stdout && std::fclose(trace) != 0) {
        return fail("cannot write the trace", opts->trace_path);
    }

    const Result<std::string> text = json_write(result_json(RouteRunResult::of(sim)));
    if (!text.ok) return fail("cannot write the result", text.error);
    // Keeps the CSV on standard output free of the JSON line.
    std::FILE* out = trace_to_stdout ? stderr : stdout;
    std::fprintf(out, "%s\n", text.value.c_str());
    // A run in which the robot dies also exits with 0, so callers must read the JSON for the
    // outcome. Status 1 means standard output could not be flushed.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
