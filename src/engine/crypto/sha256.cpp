/*
 * Hashes bytes with libcrypto's one-shot digest call and spells the result out as hexadecimal
 * text.
 */
#include "engine/crypto/sha256.h"

#include "base/log.h"

#include <openssl/evp.h>

#include <array>

namespace quenlark::engine {

std::string sha256_hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != 32) {
        log_error("sha256: libcrypto could not hash %zu bytes", text.size());
        return {};
    }
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (unsigned int i = 0; i < size; ++i) {
        // The high half comes first and zeros are kept, so the byte 0x0a becomes "0a".
        out += DIGITS[digest[i] >> 4];
        out += DIGITS[digest[i] & 15];
    }
    return out;
}

}  // namespace quenlark::engine
