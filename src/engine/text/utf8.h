#pragma once

#include <string>
#include <string_view>

namespace quenlark::engine {

constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

/// Decodes the code point that starts at text[pos] and moves pos past it. A malformed or cut-off
/// sequence, an overlong form or a surrogate gives U+FFFD and moves pos on by one byte, so a scan
/// always terminates and never reads past the end.
char32_t utf8_next(std::string_view text, size_t& pos);

/// Appends cp as UTF-8; a value that is no scalar value (a surrogate, above U+10FFFF) appends U+FFFD.
void utf8_append(std::string& out, char32_t cp);

}  // namespace quenlark::engine
