#pragma once

#include <string>
#include <string_view>

namespace quenlark::engine {

/// The language of the operating system's locale as a lower-case language code ("pt" for a
/// Brazilian Portuguese system); empty when the system names none ("C", "POSIX", nothing set). Read
/// on first use and kept, because asking the system can be slow; the SDL platform reads it again
/// when the system reports a locale change.
std::string_view os_language();

/// Reads the system's preferred locale again: SDL's first preferred locale, else the first of
/// LC_ALL, LC_MESSAGES and LANG that is set and not empty.
void refresh_os_language();

/// Replaces the kept language until the next refresh (tests; a platform layer of our own).
void set_os_language(std::string_view code);

/// The lower-case language part of a locale name: "pt_BR.UTF-8" gives "pt", "de-AT" "de",
/// "sr@latin" "sr"; "C", "POSIX", an empty name and a part that is not two or three ASCII letters
/// give "".
std::string language_of_locale(std::string_view locale);

}  // namespace quenlark::engine
