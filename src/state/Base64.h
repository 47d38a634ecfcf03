#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Base64 in the standard alphabet with "=" padding.
std::string encodeBase64(std::string_view bytes);
/// Empty for anything but whole padded Base64: whitespace, line breaks and missing padding are refused.
std::optional<std::string> decodeBase64(std::string_view text);
