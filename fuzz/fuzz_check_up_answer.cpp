// Reads arbitrary bytes as a check-up answer: a usable answer always carries a finite balance, and reading
// the same bytes again gives the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzRequire.h"
#include "server/CheckUpAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto first = CheckUpAnswer::read(body);
    const auto again = CheckUpAnswer::read(body);
    require(first.has_value() == again.has_value());
    if (!first) return 0;
    require(std::isfinite(first->coins));
    require(first->coins == again->coins && first->attempts == again->attempts);
    require(first->level.has_value() == again->level.has_value());
    if (first->level)
        require(first->level->name == again->level->name && first->level->id == again->level->id);
    return 0;
}
