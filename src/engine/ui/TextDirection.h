#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine::TextDirection {

/// A stretch of one line that is shaped in one direction and one script.
struct Run {
    std::size_t begin = 0;  ///< byte offsets into the line
    std::size_t end = 0;
    bool rightToLeft = false;
    /// ISO 15924 code for the shaper: "Arab", "Hebr", or "Zzzz" to let it tell.
    const char* script = "Zzzz";
};

/// Whether the text holds a letter of a right-to-left script (Hebrew, Arabic and their neighbours).
bool hasRightToLeft(std::string_view text);

/// The runs of one line (no line breaks) in the order they are drawn from left to right. The line's own
/// direction is that of its first letter; numbers keep their digits left to right, and spaces and
/// punctuation between two runs of one direction join them. A line without right-to-left letters is one
/// left-to-right run.
std::vector<Run> visualRuns(std::string_view line);

}  // namespace engine::TextDirection
