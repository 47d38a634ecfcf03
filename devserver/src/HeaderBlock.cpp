#include "HeaderBlock.h"

namespace devserver {

HeaderBlock::Scan HeaderBlock::scan(std::string_view buffered) {
    std::size_t lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = buffered.find('\n', start);
        if (end == std::string_view::npos || end >= kMostBytes) break;
        const std::size_t length = end - start;
        // An empty line ends the block; as for the library that parses it, only CR LF ends a line.
        if (start > 0 && length == 1 && buffered[start] == '\r') return {State::Complete, end + 1};
        if (start > 0 && ++lines > kMostLines) return {State::TooLarge, 0};
        start = end + 1;
    }
    return {buffered.size() >= kMostBytes ? State::TooLarge : State::Incomplete, 0};
}

}  // namespace devserver
