#pragma once

#include <string>
#include <string_view>

namespace quenlark::engine {

/// The SHA-256 digest of the text's bytes as 64 lower-case hexadecimal digits; empty only when
/// libcrypto fails (out of memory), which is logged.
std::string sha256_hex(std::string_view text);

}  // namespace quenlark::engine
