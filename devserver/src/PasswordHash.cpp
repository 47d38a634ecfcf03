/*
 * Makes and checks salted password hashes kept as four fields joined by '$'. Both make and matches
 * go through derive, and matches takes the iteration count and salt from the stored text, so a
 * hash still verifies after the cost for new ones changes.
 */
#include "PasswordHash.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

#include "Tokens.h"

namespace devserver {
namespace {

constexpr std::string_view kScheme = "pbkdf2_sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::string derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations) {
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof out, out) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return Tokens::toHex(out, sizeof out);
}

// Accepts lower-case digits only; "0f" gives 15. On failure `out` may hold the bytes decoded so
// far, so callers must not use it.
bool fromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2 != 0) return false;
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = value(hex[i]);
        int low = value(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

}  // namespace

std::string PasswordHash::make(std::string_view password, int iterations) {
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw std::runtime_error("no secure random bytes available");
    }
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
           Tokens::toHex(salt.data(), salt.size()) + "$" + derive(password, salt, iterations);
}

bool PasswordHash::matches(std::string_view password, std::string_view stored) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Cuts the text at each '$'; with fewer than three separators there are fewer than four parts,
    // and the text is rejected below.
    while (parts.size() < 4) {
        std::size_t end = stored.find('$', start);
        parts.push_back(stored.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    int iterations = 0;
    for (char c : parts[1]) {
        // The bound is tested before multiplying: at most 100,000,000 goes in, so at most
        // 1,000,000,009 comes out, which fits an int.
        if (c < '0' || c > '9' || iterations > 100'000'000) return false;
        iterations = iterations * 10 + (c - '0');
    }
    std::vector<unsigned char> salt;
    // An empty count field leaves iterations at 0 and is refused here, before any derivation.
    if (iterations < 1 || !fromHex(parts[2], salt) || salt.empty()) return false;
    return Tokens::equalConstantTime(derive(password, salt, iterations), parts[3]);
}

// The salt decodes to 16 bytes, so matches gets past its format checks and does the derivation for
// this text too.
std::string PasswordHash::unmatchable(int iterations) {
    // No derived key is written as an empty text, so the comparison fails after the full derivation.
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + std::string(kSaltBytes * 2, '0') +
           "$";
}

}  // namespace devserver
