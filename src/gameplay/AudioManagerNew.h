#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class AudioSource;
}

/// The app's three sound sources (music, one-shot effects, the running loop) and the sound setting.
/// The first instance lives for the whole run.
class AudioManagerNew : public engine::Component {
  public:
    static AudioManagerNew* instance;

    engine::AudioSource* bgSource = nullptr;
    engine::AudioSource* soundSource = nullptr;
    engine::AudioSource* moveSource = nullptr;
    std::string moveSound;          ///< clip name; empty for none
    std::int32_t soundDefault = 1;  ///< the "Sound" value while none is stored

    void awake() override;
    void onDestroy() override;

    /// Mutes all three sources when the stored "Sound" is 0.
    void checkSound();
    /// The stored "Sound" setting; the sound default while none is stored.
    std::int32_t storedSound() const;
    /// Plays `clip` once on the effects source; an empty name plays nothing.
    void playEffect(const std::string& clip, float volumeScale = 1.0f);
    void moveSoundPlay(bool play);
};
