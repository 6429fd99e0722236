#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenlark::core {

/// The options a run was started with: key text to value text, from the command line ("--key",
/// "--key=value") and, in a web build, the page query on top. A key given without a value holds "1";
/// a flag is tested by presence. A few screens write keys later to pass small values along.
class LaunchOptions {
public:
    LaunchOptions() = default;

    /// Arguments that do not begin with "--" are ignored; a key ends at the first "=". Query pairs
    /// replace command-line keys of the same name.
    static LaunchOptions parse(const std::vector<std::string>& args,
                               const std::vector<std::pair<std::string, std::string>>& query = {});
    /// The command line and page query of this process.
    static LaunchOptions from_process();

    /// "--key=value" split into key and value ("1" without "="); nothing without the two hyphens.
    static std::optional<std::pair<std::string, std::string>> split_arg(std::string_view arg);

    bool has(std::string_view key) const;
    /// The value, or def when the key is absent.
    std::string get(std::string_view key, std::string_view def = "") const;
    /// The value read as a number (the leading number of the text, 0 when it holds none), or def when
    /// the key is absent.
    double get_number(std::string_view key, double def) const;
    /// The same truncated toward zero, saturating at the type's limits.
    int64_t get_int(std::string_view key, int64_t def) const;

    void set(std::string key, std::string value);
    void erase(std::string_view key);
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

    /// True when the options make a tool run: screenshots, autoplay, the self-check, a profile of its
    /// own, a run without a window ("headless"), or a benchmark (the "bench" option with any value, a
    /// soak above 0 minutes, or a build that carries the "bench" feature tag). A tool run never writes
    /// the player's files.
    bool is_tool_run(bool bench_feature) const;

    /// The number at the start of a text ("2.7x" is 2.7, " 3" is 3), 0 when it holds none or the
    /// number is not finite. Never depends on the locale.
    static double leading_number(std::string_view text);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace quenlark::core
