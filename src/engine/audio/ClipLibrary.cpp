/*
 * Builds named sounds from a fixed table of recipes and keeps each clip once it has been handed
 * out. A lookup tries the finished clips first, then those promised by a background job, and only
 * then makes the clip itself. Preparing names fills the map of promised clips, and a later lookup
 * moves each one into the finished map. The worker thread never touches either map, only its
 * promises and the constant table, so there is no lock and calls on one library must not overlap.
 */
#include "engine/audio/ClipLibrary.h"

#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include "engine/audio/Sequencer.h"

namespace engine {

namespace {

SoundRecipe click() {
    return {{Tone{Waveform::Sine, 1800, 1200, 0, 0.04f, 0.001f, 0.012f, 0.45f},
             Tone{Waveform::Noise, 6000, 6000, 0, 0.01f, 0.001f, 0.004f, 0.15f}}};
}

SoundRecipe kick() {
    return {{Tone{Waveform::Sine, 190, 60, 0, 0.14f, 0.002f, 0.05f, 0.6f},
             Tone{Waveform::Noise, 2500, 800, 0, 0.035f, 0.001f, 0.012f, 0.3f}}};
}

SoundRecipe jump() { return {{Tone{Waveform::Square, 280, 720, 0, 0.2f, 0.005f, 0.12f, 0.22f}}}; }

SoundRecipe hit() {
    return {{Tone{Waveform::Noise, 1500, 400, 0, 0.28f, 0.002f, 0.08f, 0.6f},
             Tone{Waveform::Square, 150, 60, 0, 0.25f, 0.002f, 0.09f, 0.25f}}};
}

// At 200 beats a minute a beat lasts 0.3 s, so the eight beats make 2.4 s. The closing note starts
// at beat 3 (0.9 s) and its five beats end exactly with the tune.
SoundRecipe gameOver() {
    const Instrument voice{Waveform::Triangle, 0.01f, 0.25f, 0.45f};
    Sequencer tune(200, 8);
    tune.note(voice, 0, 1, 67);
    tune.note(voice, 1, 1, 64);
    tune.note(voice, 2, 1, 60);
    tune.note({Waveform::Triangle, 0.01f, 0.6f, 0.5f}, 3, 5, 48);
    return tune.recipe();
}

// Two footsteps per period; the sound is exactly one period long so it loops evenly.
SoundRecipe run() {
    SoundRecipe steps;
    // The second step falls half a period after the first, so the steps stay evenly spaced across
    // the loop's seam.
    for (float at : {0.0f, 0.18f}) {
        steps.tones.push_back({Waveform::Noise, 900, 500, at, 0.07f, 0.002f, 0.02f, 0.35f});
        steps.tones.push_back({Waveform::Sine, 120, 70, at, 0.07f, 0.002f, 0.025f, 0.3f});
    }
    // Left at 0, the length would be the end of the last tone, 0.18 + 0.07 = 0.25 s, and the pause
    // before the next period would be lost.
    steps.length = 0.36f;
    return steps;
}

// The higher tone starts at 0.08 s, just as the first one ends, so the two follow each other and
// the sound lasts 0.4 s.
SoundRecipe coin() {
    return {{Tone{Waveform::Square, 988, 988, 0, 0.08f, 0.002f, 0.0f, 0.18f},
             Tone{Waveform::Square, 1319, 1319, 0.08f, 0.32f, 0.002f, 0.12f, 0.18f}}};
}

SoundRecipe countdown() { return {{Tone{Waveform::Sine, 880, 880, 0, 0.16f, 0.004f, 0.08f, 0.45f}}}; }

SoundRecipe go() {
    return {{Tone{Waveform::Sine, 1320, 1320, 0, 0.4f, 0.004f, 0.18f, 0.4f},
             Tone{Waveform::Triangle, 660, 660, 0, 0.4f, 0.004f, 0.18f, 0.3f}}};
}

SoundRecipe ability() {
    SoundRecipe sparkle;
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // Twelve semitones double the frequency, counted from note 69 at 440 Hz: note 72 is three
        // above, so 440 * 2^(3/12) gives about 523 Hz.
        const float hz = 440.0f * std::pow(2.0f, static_cast<float>(notes[i] - 69) / 12.0f);
        sparkle.tones.push_back({Waveform::Triangle, hz, hz, 0.07f * i, 0.12f, 0.003f, 0.06f, 0.3f});
    }
    // A quiet two-octave sweep lies under the four notes. The last note ends at 0.21 + 0.12 = 0.33
    // s, just after the sweep, and so sets the length.
    sparkle.tones.push_back({Waveform::Sine, 400, 1600, 0, 0.32f, 0.01f, 0.0f, 0.12f});
    return sparkle;
}

// Eight bars of C, G, Am, F at 150 beats a minute: bass, arpeggio, lead and drums; 12.8 s that loop.
SoundRecipe music() {
    constexpr int kBars = 8;
    Sequencer song(150, kBars * 4);
    const Instrument bass{Waveform::Square, 0.005f, 0.18f, 0.09f};
    const Instrument arpeggio{Waveform::Triangle, 0.004f, 0.12f, 0.08f};
    const Instrument lead{Waveform::Triangle, 0.01f, 0.5f, 0.2f};
    const Tone drum{Waveform::Sine, 130, 45, 0, 0.16f, 0.002f, 0.06f, 0.45f};
    const Tone snare{Waveform::Noise, 4500, 2500, 0, 0.13f, 0.001f, 0.04f, 0.16f};
    const Tone hat{Waveform::Noise, 9000, 9000, 0, 0.04f, 0.001f, 0.012f, 0.05f};

    const int roots[] = {48, 43, 45, 41};
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    for (int bar = 0; bar < kBars; ++bar) {
        const float first = bar * 4.0f;
        // Four chords over eight bars, so the progression is heard twice.
        const int chord = bar % 4;
        for (int beat = 0; beat < 4; ++beat) {
            // The fourth beat steps up seven semitones: bar 0 plays 48, 48, 48, 55. A length of
            // 0.45 beats leaves a rest before the next bass note.
            song.note(bass, first + beat, 0.45f, roots[chord] + (beat == 3 ? 7 : 0));
            song.hit(beat % 2 == 0 ? drum : snare, first + beat);
            song.hit(hat, first + beat + 0.5f);
        }
        // Eight half-beat steps cycle through three chord notes, an octave higher from step 4 on.
        // Bar 0 gives 60, 64, 67, 60, 76, 79, 72, 76.
        for (int step = 0; step < 8; ++step)
            song.note(arpeggio, first + step * 0.5f, 0.45f, chords[chord][step % 3] + (step >= 4 ? 12 : 0));
    }
    // (bar-relative beat, length in beats, note)
    struct Note {
        float beat;
        float length;
        int midi;
    };
    // One row for each bar. The loop below indexes it up to kBars without a check, so a change to
    // kBars needs as many rows here.
    const std::vector<std::vector<Note>> melody = {
        {{0, 1, 76}, {1, 1, 79}, {2, 2, 84}},
        {{0, 1, 83}, {1, 0.5f, 81}, {1.5f, 0.5f, 79}, {2, 2, 74}},
        {{0, 1, 76}, {1, 1, 72}, {2, 1, 81}, {3, 1, 79}},
        {{0, 1, 77}, {1, 0.5f, 76}, {1.5f, 0.5f, 74}, {2, 2, 72}},
        {{0, 0.5f, 72}, {0.5f, 0.5f, 74}, {1, 1, 76}, {2, 1, 79}, {3, 1, 76}},
        {{0, 1, 74}, {1, 1, 79}, {2, 2, 83}},
        {{0, 1, 84}, {1, 0.5f, 83}, {1.5f, 0.5f, 81}, {2, 1, 79}, {3, 1, 76}},
        {{0, 1, 77}, {1, 1, 74}, {2, 2, 72}},
    };
    for (int bar = 0; bar < kBars; ++bar) {
        // Sounding 95% of the written length parts repeated notes: one beat of 0.4 s sounds for
        // 0.38 s.
        for (const Note& note : melody[bar])
            song.note(lead, bar * 4.0f + note.beat, note.length * 0.95f, note.midi);
    }
    return song.recipe();
}

using Recipes = std::map<std::string, std::function<SoundRecipe()>, std::less<>>;

// Built on the first call and constant afterwards, so both threads may read it and pointers to its
// entries stay valid while jobs run.
const Recipes& recipes() {
    static const Recipes table = {
        {"click", click},         {"kick", kick}, {"jump", jump},       {"hit", hit},
        {"gameOver", gameOver},   {"run", run},   {"music", music},     {"coin", coin},
        {"countdown", countdown}, {"go", go},     {"ability", ability},
    };
    return table;
}

ClipHandle makeClip(const std::string& name, const std::function<SoundRecipe()>& recipe) {
    return std::make_shared<const AudioClip>(name, recipe());
}

}  // namespace

ClipLibrary::~ClipLibrary() {
    for (std::future<void>& worker : workers_) worker.wait();
}

// An unknown name gives nullptr and stores nothing, so asking again repeats the search.
ClipHandle ClipLibrary::find(std::string_view name) {
    if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
    ClipHandle clip;
    if (const auto it = pending_.find(name); it != pending_.end()) {
        // Blocks until the worker has delivered this clip. If making it failed, the exception is
        // rethrown here and the entry stays pending, so later calls throw it too.
        clip = it->second.get();
        pending_.erase(it);
    } else {
        const auto recipe = recipes().find(name);
        if (recipe == recipes().end()) return nullptr;
        clip = makeClip(recipe->first, recipe->second);
    }
    clips_.emplace(std::string(name), clip);
    return clip;
}

void ClipLibrary::prepareInBackground(const std::vector<std::string>& names) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads would wait for this job for ever; each sound is made when first played.
    (void)names;
#else
    std::vector<std::pair<std::promise<ClipHandle>, const Recipes::value_type*>> jobs;
    for (const std::string& name : names) {
        const auto recipe = recipes().find(name);
        // A name listed twice is queued once, since its first occurrence is already in pending_ by
        // the time the second is checked.
        if (recipe == recipes().end() || clips_.contains(name) || pending_.contains(name)) continue;
        std::promise<ClipHandle> promise;
        pending_.emplace(name, promise.get_future().share());
        jobs.emplace_back(std::move(promise), &*recipe);
    }
    if (jobs.empty()) return;
    // The future has to be kept: one returned by std::async waits for its task when destroyed, so
    // dropping it would make this call block until every clip was done.
    workers_.push_back(std::async(std::launch::async, [jobs = std::move(jobs)]() mutable {
        for (auto& [promise, recipe] : jobs) {
            try {
                ClipHandle clip = makeClip(recipe->first, recipe->second);
                clip->samples();  // made here rather than when first played
                promise.set_value(std::move(clip));
            } catch (...) {
                // Hands the failure to whoever asks for this clip, and lets the loop go on to the
                // remaining jobs.
                promise.set_exception(std::current_exception());
            }
        }
    }));
#endif
}

const std::vector<std::string>& ClipLibrary::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> keys;
        for (const auto& entry : recipes()) keys.push_back(entry.first);
        return keys;
    }();
    return all;
}

}  // namespace engine
