#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

/// The code point at `pos`, moving `pos` past it; a malformed byte gives U+FFFD and moves one byte.
char32_t next(std::string_view text, std::size_t& pos);
void append(std::string& out, char32_t codePoint);
std::size_t length(std::string_view text);
/// Removes the last code point (a malformed tail byte counts as one).
void popBack(std::string& text);

}  // namespace engine::Utf8
