#pragma once

#include <string>
#include <string_view>

namespace devserver {

/// Salted slow password hashes: PBKDF2-HMAC-SHA256 with a random 16-byte salt, stored as
/// "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>" so that each hash keeps its own cost.
class PasswordHash {
  public:
    static std::string make(std::string_view password, int iterations);
    /// False for a wrong password and for a stored text that is not one of ours.
    static bool matches(std::string_view password, std::string_view stored);
    /// A stored text of the given cost that no password matches: checking it costs what a real check does.
    static std::string unmatchable(int iterations);
};

}  // namespace devserver
