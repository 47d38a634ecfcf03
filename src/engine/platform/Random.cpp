#include "engine/platform/Random.h"

namespace engine {

// Drawn by hand rather than with std distributions, whose results differ between standard libraries.
int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(next() % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const double unit = static_cast<double>(next() >> 11) / static_cast<double>((std::uint64_t{1} << 53) - 1);
    return static_cast<float>(minInclusive + unit * (static_cast<double>(maxInclusive) - minInclusive));
}

}  // namespace engine
