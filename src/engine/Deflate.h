#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// zlib's deflate format, for compact texts the game sends.
namespace engine::Deflate {

std::string compress(std::string_view bytes);
/// Empty for anything but one whole, undamaged stream that inflates to at most `maxLength` bytes.
std::optional<std::string> decompress(std::string_view packed, std::size_t maxLength);

}  // namespace engine::Deflate
