#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// What became of a request: either an HTTP answer arrived, whatever its status (4xx and 5xx included),
/// or a network error ended it before one did.
struct HttpResult {
    /// Why no answer arrived ("Connection refused", "response too large", "aborted", ...); empty when an
    /// answer arrived.
    std::string networkError;
    /// The answer's HTTP status; 0 after a network error.
    long status = 0;
    /// The answer's body byte for byte (it may hold NULs); empty after a network error.
    std::string body;

    bool isNetworkError() const { return !networkError.empty(); }
    std::vector<std::uint8_t> bytes() const { return {body.begin(), body.end()}; }
};

}  // namespace engine
