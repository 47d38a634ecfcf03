#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The game's random numbers; one seed gives one sequence on every machine.
class Random {
  public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : generator_(seed) {}
    void seed(std::uint64_t seed) { generator_.seed(seed); }

    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    /// A fresh seed taken from this sequence, for a stretch of play that must be replayable on its own.
    std::uint64_t nextSeed() { return next(); }
    /// A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

  private:
    std::uint64_t next() { return generator_(); }
    std::mt19937_64 generator_;
};

}  // namespace engine
