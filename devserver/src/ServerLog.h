#pragma once

#include <string_view>

namespace devserver {

/// Writes one line to standard error in a single write, so that lines from concurrent requests never
/// interleave. The newline is added here.
void logLine(std::string_view line);

}  // namespace devserver
