// Reads arbitrary bytes as the file of a damaged store and checks that every row read off its pages
// lies within the bytes given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzRequire.h"
#include "engine/platform/PreferencePageSalvage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, value] : engine::salvagedEntries(file))
        require(name.size() + value.size() <= size);
    return 0;
}
