/*
 * Counts the samples from the recipe at construction but synthesises them once, at the first
 * request, with concurrent callers waiting for that one result.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/Synthesizer.h"

namespace engine {

AudioClip::AudioClip(std::string name, SoundRecipe recipe)
    : name_(std::move(name)), recipe_(std::move(recipe)), sampleCount_(sampleCount(recipe_)) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
    std::call_once(made_, [this] { samples_ = synthesise(recipe_); });
    return samples_;
}

}  // namespace engine
