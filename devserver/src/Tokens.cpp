/*
 * Makes random tokens and SHA-256 digests as hex text and compares such texts. Both producers fill
 * a byte buffer through OpenSSL, throw if that fails, and pass it to toHex.
 */
#include "Tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace devserver {

// The text is twice as long as the byte count: the default 32 bytes give 64 characters.
std::string Tokens::random(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
        throw std::runtime_error("no secure random bytes available");
    }
    return toHex(buffer.data(), buffer.size());
}

std::string Tokens::digest(std::string_view text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), out, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return toHex(out, size);
}

std::string Tokens::toHex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, so the byte 0xAF becomes "af".
        hex.push_back(kDigits[data[i] >> 4]);
        hex.push_back(kDigits[data[i] & 0x0f]);
    }
    return hex;
}

// CRYPTO_memcmp needs equal lengths, so the sizes are compared first; a length mismatch returns at
// once.
bool Tokens::equalConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace devserver
