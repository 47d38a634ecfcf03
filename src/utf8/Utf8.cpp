/*
 * Walks, checks and builds UTF-8 text by code point. sequenceLength holds the rules for a
 * well-formed sequence, and isValid and next rely on it; length and popBack in turn step with
 * next. Malformed input is not an error outside isValid: next replaces one byte at a time and
 * moves on, so loops over broken text still end.
 */
#include "utf8/Utf8.h"

namespace Utf8 {

namespace {

// The cast keeps bytes from 0x80 up positive where char is signed; the range comparisons depend on
// it.
unsigned char byteAt(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

}  // namespace

// "pos" must lie inside the text, as the lead byte is read without a check.
std::size_t sequenceLength(std::string_view text, std::size_t pos) {
    const unsigned char lead = byteAt(text, pos);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Narrowing the second byte's range is what refuses overlong forms, surrogates and values past U+10FFFF.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a cut-short
    // sequence.
    if (text.size() - pos < length) return 0;
    const unsigned char second = byteAt(text, pos + 1);
    if (second < secondLow || second > secondHigh) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byteAt(text, pos + k) & 0xC0) != 0x80) return 0;
    }
    return length;
}

bool isValid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = sequenceLength(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

char32_t next(std::string_view text, std::size_t& pos) {
    const std::size_t length = sequenceLength(text, pos);
    if (length == 0) {
        ++pos;
        return kReplacement;
    }
    // Indexed by sequence length, to strip the marker bits from the lead byte. For E2 82 AC the
    // lead gives 2, the second byte makes it 0x82 and the third 0x20AC.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = byteAt(text, pos) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (byteAt(text, pos + k) & 0x3F);
    pos += length;
    return value;
}

void append(std::string& out, char32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacement;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    // Each malformed byte counts as one, just as next steps over it.
    for (std::size_t pos = 0; pos < text.size(); ++count) next(text, pos);
    return count;
}

void popBack(std::string& text) {
    if (text.empty()) return;
    // Step back over continuation bytes, then check that they form one whole character.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (byteAt(text, start) & 0xC0) == 0x80) --start;
    // If next from "start" lands exactly on the end, the tail is one whole character and goes at
    // once. Otherwise only the last byte goes: "a" followed by E2 82 loses just the 82.
    std::size_t pos = start;
    next(text, pos);
    text.erase(pos == text.size() ? start : text.size() - 1);
}

}  // namespace Utf8
