/*
 * Turns play requests into starts on a block of mixer channels, reserved at the first sound and
 * given back on destruction. The first channel carries the clip, the others carry one-shots.
 * Whether anything is playing is worked out from end times on the audio system's clock, not from
 * the mixer, so the answer is the same without a sound device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

AudioSource::~AudioSource() {
    if (system_) system_->releaseChannels(firstChannel_);
}

AudioSystem& AudioSource::system() {
    // Reserving on first use means that a source that never plays takes up no channels.
    if (!system_) {
        system_ = &engine().audio();
        firstChannel_ = system_->reserveChannels();
    }
    return *system_;
}

void AudioSource::setClip(std::string_view name) { clip_ = engine().audio().clip(name); }

void AudioSource::start() {
    started_ = true;
    if (playOnAwake_) play();
}

void AudioSource::onEnable() {
    // The first enable comes before the source is set up; start covers it.
    if (started_ && playOnAwake_) play();
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    applyVolumes();
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    applyVolumes();
}

void AudioSource::applyVolumes() {
    // Without channels nothing is sounding, and a later start takes the current level anyway.
    if (!system_) return;
    system_->setVolume(firstChannel_, level(1.0f));
    for (std::size_t i = 0; i < kOneShotChannels; ++i)
        system_->setVolume(firstChannel_ + 1 + static_cast<int>(i), level(oneShots_[i].scale));
}

void AudioSource::play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    AudioSystem& audio = system();
    playing_ = true;
    // An infinite end keeps a looping clip playing in `isPlaying` until `stop` clears the flag.
    clipEnds_ = loop_ ? std::numeric_limits<double>::infinity() : audio.now() + clip_->duration();
    audio.start(firstChannel_, clip_, loop_, level(1.0f));
    // The level is recorded after muting, so a muted source reports volume 0 together with its
    // mute flag.
    audio.record({clip_->name(), gameObject().name(), level(1.0f), mute_, false});
}

void AudioSource::stop() {
    playing_ = false;
    // An end of 0 marks the slot as idle, so the next one-shot picks it before a busy one.
    for (OneShot& oneShot : oneShots_) oneShot.ends = 0.0;
    if (!system_) return;
    for (int channel = firstChannel_; channel < firstChannel_ + AudioSystem::kChannelsPerSource; ++channel)
        system_->halt(channel);
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    const double now = system_->now();
    if (playing_ && now < clipEnds_) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [now](const OneShot& shot) { return now < shot.ends; });
}

void AudioSource::playOneShot(const ClipHandle& clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    AudioSystem& audio = system();
    // Idle slots have the earliest ends and go first. If all are busy, the one due to end soonest
    // gives way: at time 3.0, an end of 3.2 is replaced before one of 5.0.
    const auto slot = std::min_element(oneShots_.begin(), oneShots_.end(),
                                       [](const OneShot& a, const OneShot& b) { return a.ends < b.ends; });
    slot->ends = audio.now() + clip->duration();
    // Only negative scales are cut off; a scale of 2 at volume 0.5 gives level 1.
    slot->scale = std::max(volumeScale, 0.0f);
    // The added 1 skips the clip's own channel, so a one-shot does not cut the clip off.
    const int channel = firstChannel_ + 1 + static_cast<int>(slot - oneShots_.begin());
    audio.start(channel, clip, false, level(slot->scale));
    audio.record({clip->name(), gameObject().name(), level(slot->scale), mute_, true});
}

void AudioSource::playOneShot(std::string_view name, float volumeScale) {
    playOneShot(engine().audio().clip(name), volumeScale);
}

}  // namespace engine
