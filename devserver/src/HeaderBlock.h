#pragma once

#include <cstddef>
#include <string_view>

namespace devserver {

/// Finds where the request line and header lines that start a buffered request end, within the bounds a
/// request may use: a client sending endless header lines is refused before it costs the server memory.
class HeaderBlock {
  public:
    static constexpr std::size_t kMostBytes = 32 * 1024;  // request line and headers together
    static constexpr std::size_t kMostLines = 100;        // header lines after the request line

    enum class State { Incomplete, Complete, TooLarge };
    struct Scan {
        State state = State::Incomplete;
        std::size_t size = 0;  // bytes up to and including the blank line, when complete
    };

    static Scan scan(std::string_view buffered);
};

}  // namespace devserver
