#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace devserver {

/// Random secrets and their digests. Bearer tokens are stored only as their digest, so a copy of the
/// database does not let anyone act as a user.
class Tokens {
  public:
    /// `bytes` bytes from the system's secure random source, written as lower-case hex.
    static std::string random(std::size_t bytes = 32);
    /// SHA-256 of the text, lower-case hex.
    static std::string digest(std::string_view text);
    static std::string toHex(const unsigned char* data, std::size_t size);
    /// Compares in time independent of where the texts differ.
    static bool equalConstantTime(std::string_view a, std::string_view b);
};

}  // namespace devserver
