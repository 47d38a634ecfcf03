#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound as mono 16-bit samples at `kSampleRate`.
class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<std::int16_t> samples)
        : name_(std::move(name)), samples_(std::move(samples)) {}

    const std::string& name() const { return name_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    /// Seconds.
    double duration() const { return static_cast<double>(samples_.size()) / kSampleRate; }

  private:
    std::string name_;
    std::vector<std::int16_t> samples_;
};

using ClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace engine
