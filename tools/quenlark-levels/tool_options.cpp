#include "tool_options.h"

#include <charconv>

namespace quenlark::levels {
namespace {

ParsedOptions refuse(std::string message) {
    ParsedOptions out;
    out.message = std::move(message);
    return out;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions out;
    ToolOptions& o = out.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name.resize(eq);
        }
        // The value of an option that takes one: after "=", else the next argument.
        auto value = [&](std::string& into) -> bool {
            if (inline_value) {
                into = *inline_value;
            } else if (i + 1 < args.size()) {
                into = args[++i];
            } else {
                return false;
            }
            return !into.empty();
        };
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
            return refuse("unknown option " + args[i]);
        } else {
            return refuse("unexpected argument " + args[i] + " (one level is chosen with --level)");
        }
    }
    if (o.check && o.force) return refuse("--check writes nothing, so --force cannot go with it");
    if (o.svg && o.level.empty()) return refuse("--svg draws one level: choose it with --level");
    out.ok = true;
    return out;
}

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
           "  --report <file>   write a JSON report: per level its errors, warnings, validation report,\n"
           "                    ticks simulated and time taken\n"
           "  --check           rebuild in memory and compare with the committed files; write nothing\n"
           "  --force           replace the committed file even when a level has errors\n"
           "  --svg <file>      draw the level chosen with --level as SVG\n"
           "  -h, --help        this text\n";
}

}  // namespace quenlark::levels
