/*
 * Builds form bodies and screens header fields before they are sent. Names and values are encoded
 * before they are joined, so a bare '&' or '=' in the body can only be a separator.
 */
#include "engine/HttpEncoding.h"

#include <string_view>

namespace engine {

std::string percentEncoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that the shift below stays within kHex: a byte of 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            result += c;
        } else {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 0xf];
        }
    }
    return result;
}

std::string encodeForm(const HttpFields& fields) {
    std::string body;
    for (const HttpField& field : fields) {
        if (!body.empty()) body += '&';
        body += percentEncoded(field.name);
        body += '=';
        body += percentEncoded(field.value);
    }
    return body;
}

bool isSafeHeader(const HttpField& header) {
    // The explicit length keeps the NUL in the set; the literal alone would end the view before
    // it.
    constexpr std::string_view kLineBreaks("\r\n\0", 3);
    constexpr std::string_view kNameBreaks(":\r\n\0", 4);
    return !header.name.empty() && header.name.find_first_of(kNameBreaks) == std::string::npos &&
           header.value.find_first_of(kLineBreaks) == std::string::npos;
}

}  // namespace engine
