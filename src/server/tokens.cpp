/*
 * Hashes account keys and draws random ids, keys and codes through OpenSSL, reporting a failed
 * call as an empty string or an empty optional.
 */
#include "server/tokens.h"

#include "sync/sync_code.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace quenlark::server {

std::string key_hash(std::string_view key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &n, EVP_sha256(), nullptr) != 1) return "";
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 15];
    }
    return out;
}

std::optional<std::string> random_token(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return std::nullopt;
    static constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char b : raw) {
        // Shifting may push old bits off the top of acc, but those were already written out; at
        // most 4 unwritten bits wait here.
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += B64[(acc >> bits) & 63];
        }
    }
    // Pads the leftover bits with zeros on the right: 16 bytes are 128 bits, giving 21 characters
    // and 2 bits over, so 22 in all; 32 bytes give 43.
    if (bits > 0) out += B64[(acc << (6 - bits)) & 63];
    return out;
}

std::optional<std::string> random_code() {
    unsigned char raw[sync::CODE_LEN];
    if (RAND_bytes(raw, sizeof raw) != 1) return std::nullopt;
    std::string out;
    for (unsigned char b : raw) out += sync::ALPHABET[b & 31];  // 32 letters: the low 5 bits, uniform
    return out;
}

}  // namespace quenlark::server
