#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// Adds up the channels that play into one stream of mono 16-bit samples. A channel plays samples it does
/// not own, straight from the clip, so the caller keeps them alive while the channel holds them. `mix`
/// runs on the sound device's thread: it neither allocates nor waits; the caller keeps it and the other
/// calls apart (the device's own lock).
class Mixer {
  public:
    /// What a channel plays now.
    struct Voice {
        const std::int16_t* samples = nullptr;  ///< nullptr when silent
        std::size_t length = 0;
        std::size_t position = 0;  ///< the next sample it adds
        bool loop = false;
        float volume = 1.0f;
    };

    /// Grows to at least `count` channels; a channel keeps what it plays.
    void reserveChannels(std::size_t count);
    std::size_t channels() const { return voices_.size(); }

    /// Starts `samples` from their beginning on `channel`, in place of whatever it played.
    void play(std::size_t channel, std::span<const std::int16_t> samples, bool loop);
    void halt(std::size_t channel);
    /// Clamped to 0..1; it holds for later sounds of the channel too.
    void setVolume(std::size_t channel, float volume);
    const Voice& voice(std::size_t channel) const { return voices_.at(channel); }

    /// Writes the next `out.size()` samples of every channel together, clipped at the 16-bit range. A sound
    /// that ends leaves its channel silent; a looping one goes on from its beginning.
    void mix(std::span<std::int16_t> out);

  private:
    void addVoice(Voice& voice, std::span<float> sum);

    std::vector<Voice> voices_;
};

}  // namespace engine
