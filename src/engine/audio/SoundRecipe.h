#pragma once

#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Noise };

/// One voice of a sound. The pitch glides exponentially from `startHz` to `endHz` over the tone; for noise
/// the frequency is how often a new random level is drawn, so lower values rumble.
struct Tone {
    Waveform waveform = Waveform::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;
    float start = 0.0f;     ///< seconds into the sound
    float duration = 0.1f;  ///< seconds
    float attack = 0.005f;  ///< seconds of linear rise
    float decay = 0.0f;     ///< time constant of the fall after the attack, seconds; 0 holds the level
    float volume = 0.5f;    ///< peak level, 0..1
};

/// Tones layered into one sound.
struct SoundRecipe {
    std::vector<Tone> tones;
    /// The sound's length in seconds; 0 makes it end with its last tone. A loop sets it to its period.
    float length = 0.0f;
};

}  // namespace engine
