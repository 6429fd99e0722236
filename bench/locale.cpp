// Text lookups run inside per-frame drawing (the world overlay asks for its attempt text on every
// frame of an attempt's first seconds), and each one works the language out again from its sources.
// Goal: a found key's text, with the language from the setting or from the system, under 1 µs.
#include "core/launch_options.h"
#include "core/locale/l.h"
#include "core/settings.h"
#include "engine/platform/os_locale.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quenlark;
using namespace quenlark::core;

// The sources a running game has: launch options without "lang" and the settings.
struct Sources {
    LaunchOptions options = LaunchOptions::parse({"--level=l01_neon_city", "--practice"});
    Settings settings;
};

Sources& sources() {
    static Sources s;
    return s;
}

void use(std::string_view setting, std::string_view os) {
    Sources& s = sources();
    s.settings.set_value("language", std::string(setting), false);
    engine::set_os_language(os);
    L::set_sources({&s.options, &s.settings, nullptr});
}

void BM_TextLanguageFromSetting(benchmark::State& state) {
    use("ru", "en");
    for (auto _ : state) benchmark::DoNotOptimize(L::t("ATTEMPT_N"));
}
BENCHMARK(BM_TextLanguageFromSetting);

void BM_TextLanguageFromSystem(benchmark::State& state) {
    use("auto", "ru");
    for (auto _ : state) benchmark::DoNotOptimize(L::t("ATTEMPT_N"));
}
BENCHMARK(BM_TextLanguageFromSystem);

// A long text (past the string's inline capacity), so the copy allocates.
void BM_LongTextLanguageFromSystem(benchmark::State& state) {
    use("auto", "ru");
    for (auto _ : state) benchmark::DoNotOptimize(L::t("WARN_TEXT"));
}
BENCHMARK(BM_LongTextLanguageFromSystem);

void BM_LanguageOnly(benchmark::State& state) {
    use("auto", "pt");
    for (auto _ : state) benchmark::DoNotOptimize(L::lang());
}
BENCHMARK(BM_LanguageOnly);

}  // namespace

BENCHMARK_MAIN();
