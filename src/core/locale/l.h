#pragma once

#include "core/locale/text_table.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quenlark::core {

class LaunchOptions;
class LevelCatalog;
class Settings;

/// The interface language and its texts. Static and stateless: every call works the language out
/// again from its sources (the launch option "lang", the setting "language", the page query "hl",
/// the system's language), so a changed setting shows at the next lookup. Main thread only.
///
/// Texts come back with their printf-style placeholders unfilled; the caller fills them with
/// engine::format_text, never with printf or a log format, and shows a text without placeholders
/// as it is.
class L {
public:
    L() = delete;

    /// The ten languages, in the order the language pickers list them.
    static constexpr std::array<std::string_view, 10> LANGS{"ru", "en", "zh", "es", "pt", "de", "fr", "tr", "uk", "pl"};

    struct NativeName {
        std::string_view code;
        std::string_view name;  ///< the language's name in that language
    };
    static constexpr std::array<NativeName, 10> NATIVE{{
        {"ru", "Русский"},
        {"en", "English"},
        {"zh", "简体中文"},
        {"es", "Español"},
        {"pt", "Português"},
        {"de", "Deutsch"},
        {"fr", "Français"},
        {"tr", "Türkçe"},
        {"uk", "Українська"},
        {"pl", "Polski"},
    }};
    /// The name of a language in itself; "" for a code outside LANGS.
    static std::string_view native(std::string_view code);

    static constexpr size_t KEY_COUNT = 304;
    /// Every text key; each table holds exactly these.
    static const std::array<std::string_view, KEY_COUNT> KEYS;

    static const TextTable EN;
    static const TextTable RU;

    struct MoreTable {
        std::string_view code;
        const TextTable* table;  ///< null until the language's table is written
    };
    /// The eight languages whose tables live in lang/<code>.cpp.
    static const std::array<MoreTable, 8> MORE;

    /// What L reads, none of it owned. The application sets it at start (and clears it before the
    /// services go); tests set their own. A null pointer means no launch options, the setting
    /// "auto" and no catalogue.
    struct Sources {
        const LaunchOptions* options = nullptr;
        const Settings* settings = nullptr;
        const LevelCatalog* catalog = nullptr;
    };
    static void set_sources(const Sources& sources);
    static const Sources& sources();

    /// The language in force, always one of LANGS.
    static std::string_view lang();
    /// One of LANGS for any text: ASCII letters lower-cased (not by the process locale), "_" taken
    /// as "-", then the whole text or its part before the first "-"; "en" when neither is a code.
    static std::string_view match_code(std::string_view code);
    /// The table of a language; EN for any other code and for a language without a table yet.
    static const TextTable& dict(std::string_view code);
    /// The text of the key in the language in force, else English, else Russian, else the key.
    static std::string t(std::string_view key);
    /// v in fixed notation with digits decimals (clamped to 0..9), rounded as "%.*f" rounds, with a
    /// decimal point in English and Chinese and a comma in the others; never the process locale's.
    static std::string dec(double v, int digits = 1);
    /// The display title of a level: LVL_L1..LVL_L4 for the former edition's four; otherwise the
    /// catalogue's title in the language, else its English title, else the id.
    static std::string level_title(std::string_view id);

private:
    // One of LANGS equal to the text, or "".
    static std::string_view known_code(std::string_view text);
};

}  // namespace quenlark::core
