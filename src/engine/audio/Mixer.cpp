/*
 * Adds the active voices into a fixed float buffer, then rounds and clips each block into the
 * output. Every voice keeps its own read position, so sounds carry on across blocks and across
 * calls.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

void Mixer::reserveChannels(std::size_t count) {
    if (voices_.size() < count) voices_.resize(count);
}

void Mixer::play(std::size_t channel, std::span<const std::int16_t> samples, bool loop) {
    // Channels must have been reserved first: at() throws for one that does not exist. The voice's
    // volume is left as it was.
    Voice& voice = voices_.at(channel);
    // An empty sound must count as silent: looping over zero samples, addVoice would never advance
    // and never return.
    voice.samples = samples.empty() ? nullptr : samples.data();
    voice.length = samples.size();
    voice.position = 0;
    voice.loop = loop;
}

void Mixer::halt(std::size_t channel) { voices_.at(channel).samples = nullptr; }

void Mixer::setVolume(std::size_t channel, float volume) {
    voices_.at(channel).volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::mix(std::span<std::int16_t> out) {
    // Summed in floats a block at a time, so that loud sounds together clip once rather than wrap.
    std::array<float, 512> sum;
    while (!out.empty()) {
        const std::size_t count = std::min(out.size(), sum.size());
        const std::span<float> block(sum.data(), count);
        std::fill(block.begin(), block.end(), 0.0f);
        for (Voice& voice : voices_)
            if (voice.samples) addVoice(voice, block);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(std::lround(block[i]), -32768L, 32767L));
        out = out.subspan(count);
    }
}

void Mixer::addVoice(Voice& voice, std::span<float> sum) {
    std::size_t written = 0;
    while (written < sum.size() && voice.samples) {
        // Stops at the end of the block or of the sound, whichever comes first. A 300-sample loop
        // fills a block of 512 with 300 samples, then 212, and resumes at position 212.
        const std::size_t count = std::min(sum.size() - written, voice.length - voice.position);
        const std::int16_t* from = voice.samples + voice.position;
        for (std::size_t i = 0; i < count; ++i)
            sum[written + i] += static_cast<float>(from[i]) * voice.volume;
        written += count;
        voice.position += count;
        if (voice.position < voice.length) continue;
        if (voice.loop)
            voice.position = 0;
        else
            voice.samples = nullptr;
    }
}

}  // namespace engine
