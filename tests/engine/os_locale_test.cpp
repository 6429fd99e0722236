/*
 * Checks how a locale name is reduced to a language code, and how the system's language is read
 * from the environment and kept until refreshed. The environment tests use a fixture that clears
 * the relevant variables first and restores them afterwards, because they belong to the whole
 * process.
 */
#include "engine/platform/os_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quenlark::engine {
namespace {

TEST(OsLocale, TakesTheLowerCaseLanguagePartOfALocaleName) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Two and three letter codes pass; a digit, an overlong word, a missing language or the C and
    // POSIX locales give an empty string.
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt"}, {"de-AT", "de"},  {"RU_ru", "ru"}, {"sr@latin", "sr"}, {"fil_PH", "fil"},
        {"en", "en"},          {"C", ""},        {"C.UTF-8", ""}, {"POSIX", ""},      {"", ""},
        {"e1_US", ""},         {"english", ""},  {"_US", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(language_of_locale(c.locale), c.language);
    }
}

// The system's language as the environment gives it, SDL's answer and the C library's variables
// alike; the variables are put back afterwards.
class OsLocaleEnv : public ::testing::Test {
protected:
    // A test that sets another variable must add it here, or its value leaks into later tests.
    static constexpr const char* VARS[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "SDL_PREFERRED_LOCALES"};

    void SetUp() override {
        for (const char* name : VARS) {
            const char* v = std::getenv(name);
            // Copied before unsetenv can invalidate the pointer. An empty optional marks a
            // variable that was not set, as distinct from one set to nothing.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(VARS); ++i) {
            if (saved_[i]) {
                setenv(VARS[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(VARS[i]);
            }
        }
        // Must follow the restoring, since the language is kept until it is read again.
        refresh_os_language();
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_F(OsLocaleEnv, ReadsTheEnvironmentAgainOnlyWhenRefreshed) {
    setenv("LANG", "uk_UA.UTF-8", 1);
    refresh_os_language();
    EXPECT_EQ(os_language(), "uk");

    setenv("LANG", "C", 1);  // kept until the next refresh
    EXPECT_EQ(os_language(), "uk");
    refresh_os_language();
    EXPECT_EQ(os_language(), "");

    // SDL reads LANG; without it the C library's variables answer.
    unsetenv("LANG");
    setenv("LC_MESSAGES", "pl_PL.UTF-8", 1);
    refresh_os_language();
    EXPECT_EQ(os_language(), "pl");

    set_os_language("fr");
    EXPECT_EQ(os_language(), "fr");
}

}  // namespace
}  // namespace quenlark::engine
