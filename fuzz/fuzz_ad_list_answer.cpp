// Reads arbitrary bytes as an ad list: reading the same bytes again gives the same ads, and no address
// keeps a backslash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzRequire.h"
#include "ads/AdListAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto first = AdListAnswer::read(body);
    const auto again = AdListAnswer::read(body);
    require(first.has_value() == again.has_value());
    if (!first) return 0;
    require(first->ads.size() == again->ads.size());
    for (std::size_t i = 0; i < first->ads.size(); ++i) {
        const auto& ad = first->ads[i];
        require(ad.has_value() == again->ads[i].has_value());
        if (!ad) continue;
        require(ad->id == again->ads[i]->id && ad->name == again->ads[i]->name);
        for (const auto* address : {&ad->pictureUrl, &ad->product_url, &ad->bus_domain, &ad->no_img})
            require(address->find('\\') == std::string_view::npos);
    }
    return 0;
}
