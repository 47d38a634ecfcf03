// Reads arbitrary bytes as a store list or buy answer: a usable answer always carries a finite balance
// read from its own text and an item list, whose entries can be walked whatever they hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzRequire.h"
#include "server/StoreAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto answer = StoreAnswer::read(body);
    if (!answer) return 0;
    require(std::isfinite(answer->coins()));
    require(!answer->coinText().empty());
    require(answer->items().isArray());
    for (const engine::JsonValue& entry : answer->items().elements()) (void)entry.asInt();
    return 0;
}
