#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

/// Renders a recipe into mono samples at AudioClip::kSampleRate. The same recipe always gives the same
/// samples (noise comes from a fixed seed).
std::vector<std::int16_t> synthesise(const SoundRecipe& recipe);
/// How many samples `synthesise` gives for the recipe, without making them.
std::size_t sampleCount(const SoundRecipe& recipe);

}  // namespace engine
