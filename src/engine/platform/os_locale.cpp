/*
 * Finds the user's language and keeps it for the process. The first os_language call reads the
 * system unless a language was already set; after that only refresh_os_language or set_os_language
 * changes the answer.
 */
#include "engine/platform/os_locale.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

namespace quenlark::engine {
namespace {

std::optional<std::string>& kept() {
    static std::optional<std::string> language;
    return language;
}

std::string read_system_language() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code = locales[0].language ? language_of_locale(locales[0].language) : std::string();
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    // The variables in the order the C library gives them precedence for messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is not empty decides, even when it names no language: LC_ALL=C
        // hides LANG=de_DE and yields an empty code.
        if (value && *value) return language_of_locale(value);
    }
    return {};
}

}  // namespace

// An empty result is kept too, and not read again. The view points into the kept string, so a
// later refresh or set can invalidate it.
std::string_view os_language() {
    std::optional<std::string>& language = kept();
    if (!language) language = read_system_language();
    return *language;
}

void refresh_os_language() { kept() = read_system_language(); }

void set_os_language(std::string_view code) { kept() = std::string(code); }

std::string language_of_locale(std::string_view locale) {
    // "pt_BR.UTF-8" is cut at index 2 to "pt"; without a separator, end is npos and the whole text
    // is taken.
    const size_t end = locale.find_first_of("_-.@");
    const std::string_view part = locale.substr(0, end);
    if (part.size() < 2 || part.size() > 3) return {};  // also drops "C"
    std::string code;
    for (const char c : part) {
        const bool upper = c >= 'A' && c <= 'Z';
        if (!upper && !(c >= 'a' && c <= 'z')) return {};
        code += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return code;  // "posix" is five letters, so it never gets here
}

}  // namespace quenlark::engine
