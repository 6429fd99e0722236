#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenlark::server {

/// SHA-256 of the text as 64 lower-case hex digits; how keys are kept.
std::string key_hash(std::string_view key);
/// `bytes` bytes from the system's generator (RAND_bytes) as unpadded base64url; nothing when the
/// generator fails.
std::optional<std::string> random_token(size_t bytes);
/// An account code: sync::CODE_LEN characters of the code alphabet, 5 random bits each.
std::optional<std::string> random_code();

}  // namespace quenlark::server
