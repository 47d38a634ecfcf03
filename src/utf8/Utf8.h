#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

/// Bytes in the well-formed sequence at `pos` (1 for ASCII), or 0 where it is malformed: a stray or
/// cut-short sequence, an overlong form, a surrogate or a code point past U+10FFFF.
std::size_t sequenceLength(std::string_view text, std::size_t pos);
bool isValid(std::string_view text);
/// The code point at `pos`, moving `pos` past it; a malformed byte gives U+FFFD and moves one byte.
char32_t next(std::string_view text, std::size_t& pos);
/// Appends the encoding of `codePoint`; a surrogate or a value past U+10FFFF appends U+FFFD.
void append(std::string& out, char32_t codePoint);
std::size_t length(std::string_view text);
/// Removes the last code point (a malformed tail byte counts as one).
void popBack(std::string& text);

}  // namespace Utf8
