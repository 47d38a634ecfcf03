#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

/// A sound as mono 16-bit samples at `kSampleRate`, synthesised from its recipe when they are first asked
/// for: its length is known before, so a sound can be started and timed before a device plays it.
class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, SoundRecipe recipe);

    const std::string& name() const { return name_; }
    /// Made on the first call, from any thread.
    const std::vector<std::int16_t>& samples() const;
    /// Seconds.
    double duration() const { return static_cast<double>(sampleCount_) / kSampleRate; }

  private:
    std::string name_;
    SoundRecipe recipe_;
    std::size_t sampleCount_;
    mutable std::once_flag made_;
    mutable std::vector<std::int16_t> samples_;
};

using ClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace engine
