/*
 * Converts between raw bytes and Base64 text through OpenSSL's block functions. Encoding sizes its
 * buffer up front and cuts it to the length reported. Decoding checks length, padding and alphabet
 * itself before the library sees the text, and then removes the zero bytes that stand for padding.
 */
#include "engine/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace engine::Base64 {

namespace {

int value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string encode(std::string_view bytes) {
    // Every started group of three bytes gives four characters, and the extra one holds the NUL
    // that EVP_EncodeBlock appends: 4 bytes need 9, of which 8 are returned.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::optional<std::string> decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    const std::string_view body = text.substr(0, text.size() - padding);
    // EVP_DecodeBlock tolerates surrounding white space, so the strict check has to come first.
    if (!std::all_of(body.begin(), body.end(), [](char c) { return value(c) >= 0; })) return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    // The library counts padding as decoded zero bytes: "TQ==" reports 3, and taking off 2 leaves
    // one.
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}

}  // namespace engine::Base64
