// Reads arbitrary bytes as a version answer: reading the same bytes again gives the same version.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/VersionAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (publishedAndroidVersion(body) != publishedAndroidVersion(body)) __builtin_trap();
    return 0;
}
