#pragma once

#include <string>
#include <string_view>

namespace quenlark::engine {

// Case mapping for the scripts the game's languages use: Basic Latin, Latin-1, Latin Extended-A and
// Cyrillic with its supplement (Russian, Ukrainian and the rest). Other characters pass unchanged.
// The mapping is the same in every language (no Turkish dotted-i rule): texts are cased by the code,
// not by the locale, so one text always looks the same.

char32_t upper_of(char32_t cp);
char32_t lower_of(char32_t cp);

/// The text in upper case; "ß" becomes "SS", as German capitals write it.
std::string to_upper_text(std::string_view text);

/// The first letter of every word in upper case and the word's other letters in lower case. A word
/// is a run of letters, digits and apostrophes, so "don't" stays one word.
std::string to_title_text(std::string_view text);

}  // namespace quenlark::engine
