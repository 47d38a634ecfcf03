/*
 * Renders a recipe by adding each tone, shaped by its envelope, into one buffer of doubles, which
 * is converted to 16-bit samples at the end. The buffer is sized beforehand from the recipe, and
 * whatever part of a tone lies beyond it is dropped.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kFadeOut = 0.004;  // seconds; a tone never ends on a click

class NoiseSource {
  public:
    // Setting the lowest bit keeps the state from being zero, a value the shifts and xors in
    // next() could never leave.
    explicit NoiseSource(std::uint32_t seed) : state_(seed | 1u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// Expects a phase in 0..1. The triangle rises from -1 to 1 at half a period and falls back; noise
// has no shape here, as addTone supplies its held level.
double oscillator(Waveform waveform, double phase) {
    switch (waveform) {
        case Waveform::Sine:
            return std::sin(2.0 * std::numbers::pi * phase);
        case Waveform::Square:
            return phase < 0.5 ? 1.0 : -1.0;
        case Waveform::Triangle:
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Waveform::Noise:
            break;
    }
    return 0.0;
}

double envelope(const Tone& tone, double t) {
    double level = tone.attack > 0.0f ? std::min(t / tone.attack, 1.0) : 1.0;
    // The fall is exponential from the end of the attack: with an attack of 0.002 s and a decay of
    // 0.05 s, the level at 0.052 s is about 0.37.
    if (tone.decay > 0.0f && t > tone.attack) level *= std::exp(-(t - tone.attack) / tone.decay);
    const double left = tone.duration - t;
    if (left < kFadeOut) level *= std::max(left, 0.0) / kFadeOut;
    return level;
}

void addTone(const Tone& tone, std::uint32_t seed, std::vector<double>& mix) {
    if (tone.duration <= 0.0f || tone.volume <= 0.0f) return;
    const auto first = static_cast<std::size_t>(std::max(0.0, std::round(tone.start * kRate)));
    const auto count = static_cast<std::size_t>(std::round(tone.duration * kRate));
    // The floor of 1 Hz keeps the ratio finite and above zero when a tone gives 0 Hz.
    const double ratio = std::max(tone.endHz, 1.0f) / std::max(tone.startHz, 1.0f);
    // The factor for one sample: applied count times, it takes the frequency from start to end.
    // From 400 to 1600 Hz the ratio is 4, and half way through the pitch is 800 Hz.
    const double glide = std::pow(ratio, 1.0 / static_cast<double>(std::max<std::size_t>(count, 1)));
    double frequency = std::max(tone.startHz, 1.0f);
    NoiseSource noise(seed);
    double phase = 0.0;
    double held = noise.next();
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += frequency / kRate;
        frequency *= glide;
        if (phase >= 1.0) {
            // Taking off all whole periods, not just one, keeps the phase below 1 even for a
            // frequency above the sample rate.
            phase -= std::floor(phase);
            if (tone.waveform == Waveform::Noise) held = noise.next();
        }
        const double value = tone.waveform == Waveform::Noise ? held : oscillator(tone.waveform, phase);
        mix[first + i] += value * tone.volume * envelope(tone, t);
    }
}

}  // namespace

std::size_t sampleCount(const SoundRecipe& recipe) {
    double length = recipe.length;
    if (length <= 0.0) {
        for (const Tone& tone : recipe.tones) length = std::max(length, double(tone.start) + tone.duration);
    }
    return static_cast<std::size_t>(std::round(length * kRate));
}

std::vector<std::int16_t> synthesise(const SoundRecipe& recipe) {
    std::vector<double> mix(sampleCount(recipe), 0.0);
    std::uint32_t seed = 0x9E3779B9u;
    for (const Tone& tone : recipe.tones) {
        addTone(tone, seed, mix);
        // Each tone gets another seed, so layered noise tones do not repeat the same sequence. The
        // unsigned arithmetic wraps by definition.
        seed = seed * 1664525u + 1013904223u;
    }
    std::vector<std::int16_t> samples(mix.size());
    // Clamped before scaling, because layered tones can add up to more than 1 and would not fit in
    // 16 bits.
    std::transform(mix.begin(), mix.end(), samples.begin(), [](double value) {
        return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    });
    return samples;
}

}  // namespace engine
