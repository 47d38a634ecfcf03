#pragma once

#include "engine/audio/SoundRecipe.h"

namespace engine {

/// How a sequencer voice sounds.
struct Instrument {
    Waveform waveform = Waveform::Triangle;
    float attack = 0.01f;
    float decay = 0.3f;
    float volume = 0.2f;
};

/// Notes on a beat grid, written into a recipe whose length is a whole number of beats, so that it loops
/// without a seam.
class Sequencer {
  public:
    Sequencer(float beatsPerMinute, int beats);

    /// A note of MIDI number `midiNote` (69 = A4 = 440 Hz) from `beat` for `lengthInBeats`.
    void note(const Instrument& instrument, float beat, float lengthInBeats, int midiNote);
    /// An unpitched hit (a drum): a tone with its own pitch glide.
    void hit(const Tone& sound, float beat);

    const SoundRecipe& recipe() const { return recipe_; }

  private:
    float secondsPerBeat_;
    SoundRecipe recipe_;
};

}  // namespace engine
