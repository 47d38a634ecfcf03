#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The published Android version from a version answer: only a "success" answer whose "data" carries
/// both platform versions counts, and the Android one must be a JSON string.
std::optional<std::string> publishedAndroidVersion(std::string_view body);
