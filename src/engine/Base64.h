#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::Base64 {

std::string encode(std::string_view bytes);
/// The standard alphabet with "=" padding only; white space, line breaks and missing padding are refused.
std::optional<std::string> decode(std::string_view text);

}  // namespace engine::Base64
