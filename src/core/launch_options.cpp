/*
 * Merges command-line arguments and the page query into one set of keyed texts and reads them back
 * as text, numbers or presence. Arguments are stored first and the query second, so the query wins
 * on a shared key. A caller's default serves only an absent key; a present value without a leading
 * number reads as 0.
 */
#include "core/launch_options.h"

#include "base/json.h"
#include "core/platform_facts.h"
#include "core/web_host.h"

#include <charconv>
#include <cmath>

namespace quenlark::core {

std::optional<std::pair<std::string, std::string>> LaunchOptions::split_arg(std::string_view arg) {
    if (arg.substr(0, 2) != "--") return std::nullopt;
    arg.remove_prefix(2);
    const size_t eq = arg.find('=');
    // A bare flag gets "1", so it also reads as the number 1.
    if (eq == std::string_view::npos) return std::make_pair(std::string(arg), std::string("1"));
    // Only the first "=" splits: "--a=b=c" gives "a" and "b=c", and "--a=" stores an empty value
    // that has() still finds.
    return std::make_pair(std::string(arg.substr(0, eq)), std::string(arg.substr(eq + 1)));
}

LaunchOptions LaunchOptions::parse(const std::vector<std::string>& args,
                                   const std::vector<std::pair<std::string, std::string>>& query) {
    LaunchOptions out;
    for (const std::string& arg : args) {
        if (auto kv = split_arg(arg)) out.set(std::move(kv->first), std::move(kv->second));
    }
    for (const auto& [key, value] : query) out.set(key, value);
    return out;
}

LaunchOptions LaunchOptions::from_process() { return parse(PlatformFacts::get().user_args, WebHost::query()); }

bool LaunchOptions::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string LaunchOptions::get(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string(def) : it->second;
}

double LaunchOptions::get_number(std::string_view key, double def) const {
    const auto it = values_.find(key);
    return it == values_.end() ? def : leading_number(it->second);
}

int64_t LaunchOptions::get_int(std::string_view key, int64_t def) const {
    const auto it = values_.find(key);
    return it == values_.end() ? def : saturate_i64(leading_number(it->second));
}

void LaunchOptions::set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

void LaunchOptions::erase(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

bool LaunchOptions::is_tool_run(bool bench_feature) const {
    // "headless" is ours: a run without a window is a tool's, and must not touch the player's files.
    for (const char* key : {"shot", "profile", "autoplay", "selfcheck", "bench", "headless"}) {
        // Presence alone counts here, so "--bench=0" still marks a tool run, whereas soak below
        // needs a number above 0.
        if (has(key)) return true;
    }
    return bench_feature || get_number("soak", 0.0) > 0.0;
}

double LaunchOptions::leading_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;  // from_chars takes no plus sign
    double v = 0.0;
    // Parsing stops at the first character that does not fit, so " +12.5s" gives 12.5.
    const auto res = std::from_chars(text.data() + i, text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan", so the finite check is what turns them into 0.
    if (res.ec != std::errc() || !std::isfinite(v)) return 0.0;
    return v;
}

}  // namespace quenlark::core
