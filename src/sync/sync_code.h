#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quenlark::sync {

/// Crockford's base 32: no I, L, O or U, so misread letters map to digits and a code spells no word.
/// Transfer codes and the server's account codes both use it.
inline constexpr std::string_view ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
/// Characters of an account's join code; transfer codes are never this long.
inline constexpr size_t CODE_LEN = 8;

/// White space trimmed, ASCII upper-cased (never by the process locale), spaces, "-", "_", ".", tabs,
/// line feeds and carriage returns removed, then O read as 0 and I and L as 1.
std::string normalize(std::string_view text);

/// Exactly CODE_LEN characters of ALPHABET, as the server issues them (already normalized).
bool is_account_code(std::string_view code);

/// An account id as the server issues them: 1 to 64 characters of [A-Za-z0-9_-].
bool is_account_id(std::string_view id);
/// An access key: 16 to 256 printable ASCII characters.
bool is_account_key(std::string_view key);

/// The code as two groups of four joined by "-"; "" unless it has CODE_LEN characters.
std::string shown_code(std::string_view code);

}  // namespace quenlark::sync
