/*
 * Converts beats into seconds and appends the resulting tones to a recipe whose length the
 * constructor has fixed, since both kinds of event are cut against it.
 */
#include "engine/audio/Sequencer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Sequencer::Sequencer(float beatsPerMinute, int beats) : secondsPerBeat_(60.0f / beatsPerMinute) {
    recipe_.length = secondsPerBeat_ * static_cast<float>(beats);
}

void Sequencer::note(const Instrument& instrument, float beat, float lengthInBeats, int midiNote) {
    // Equal temperament: note 60 lies nine semitones below 69, which gives about 261.6 Hz.
    const float hz = 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
    Tone tone{instrument.waveform,
              hz,
              hz,
              beat * secondsPerBeat_,
              lengthInBeats * secondsPerBeat_,
              instrument.attack,
              instrument.decay,
              instrument.volume};
    // A note that would run past the end is cut there, so the loop stays seamless.
    tone.duration = std::min(tone.duration, recipe_.length - tone.start);
    recipe_.tones.push_back(tone);
}

// Works on a copy, so one drum can be placed many times; its own start time is replaced by the
// beat's.
void Sequencer::hit(const Tone& sound, float beat) {
    Tone tone = sound;
    tone.start = beat * secondsPerBeat_;
    tone.duration = std::min(tone.duration, recipe_.length - tone.start);
    recipe_.tones.push_back(tone);
}

}  // namespace engine
