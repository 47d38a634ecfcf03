/*
 * Turns the stored sound setting into a mute flag on three audio sources and starts or stops
 * playback on request. The setting is read in checkSound, so after a later change that method has
 * to run again.
 */
#include "gameplay/AudioManagerNew.h"

#include "engine/GameObject.h"
#include "engine/SingleInstance.h"
#include "engine/audio/AudioSource.h"
#include "state/SuperSecured.h"

AudioManagerNew* AudioManagerNew::instance = nullptr;

void AudioManagerNew::awake() {
    if (!engine::claimSingleInstance(instance, *this)) return;
    checkSound();
}

void AudioManagerNew::onDestroy() { engine::releaseSingleInstance(instance, *this); }

std::int32_t AudioManagerNew::storedSound() const { return SuperSecured::GetInt("Sound", soundDefault); }

void AudioManagerNew::playEffect(const std::string& clip, float volumeScale) {
    if (soundSource && !clip.empty()) soundSource->playOneShot(clip, volumeScale);
}

void AudioManagerNew::checkSound() {
    const bool mute = storedSound() == 0;
    for (engine::AudioSource* source : {bgSource, soundSource, moveSource}) {
        if (source) source->setMute(mute);
    }
}

void AudioManagerNew::moveSoundPlay(bool play) {
    if (!moveSource) return;
    if (!play) {
        moveSource->stop();
        return;
    }
    // The loop does not start without a clip name or while an effect is sounding, and the skipped
    // request is not remembered.
    if (moveSound.empty() || (soundSource && soundSource->isPlaying())) return;
    moveSource->setClip(moveSound);
    moveSource->setLoop(true);
    moveSource->play();
}
