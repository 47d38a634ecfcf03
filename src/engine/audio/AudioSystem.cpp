#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/Time.h"
#include "engine/platform/DebugLog.h"

namespace engine {

/// Keeps the device's thread out of the mixer for a moment: it holds the same lock while it mixes a
/// buffer, which takes microseconds.
class AudioSystem::DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

AudioSystem::AudioSystem(const Time& time, DebugLog& log) : time_(time), log_(log) {}

AudioSystem::~AudioSystem() {
    if (!deviceOpen_) return;
    // Closing waits for the device's thread, so the clips outlive its last buffer.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::openDevice() {
    if (deviceTried_) return deviceOpen_;
    deviceTried_ = true;
    const std::vector<WaitingLoop> waiting = std::exchange(waitingLoops_, {});
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("audio: no sound device (") + SDL_GetError() + "); sounds stay silent");
        return false;
    }
    // The mixer works in the clips' own format (mono) and SDL converts to whatever the device wants, so a
    // clip is played from its samples without a copy of them per speaker.
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = &AudioSystem::fill;
    wanted.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        log_.write(std::string("audio: no sound device (") + SDL_GetError() + "); sounds stay silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceOpen_ = true;
    allocateMixerChannels();
    for (const WaitingLoop& loop : waiting) start(loop.channel, loop.clip, true, loop.volume);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioSystem::fill(void* system, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioSystem*>(system);
    self->mixer_.mix(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(std::int16_t)});
}

Mixer::Voice AudioSystem::voice(int channel) const {
    if (!deviceOpen_ || channel < 0 || static_cast<std::size_t>(channel) >= mixer_.channels()) return {};
    const DeviceLock lock(device_);
    return mixer_.voice(static_cast<std::size_t>(channel));
}

ClipHandle AudioSystem::clip(std::string_view name) {
    ClipHandle found = library_.find(name);
    if (!found) log_.write("audio: no clip named \"" + std::string(name) + "\"");
    return found;
}

std::vector<PlayedSound> AudioSystem::takePlayed() {
    std::vector<PlayedSound> taken;
    taken.swap(journal_);
    return taken;
}

double AudioSystem::now() const { return time_.unscaledTime; }

int AudioSystem::reserveChannels() {
    auto free = std::find(blocksInUse_.begin(), blocksInUse_.end(), false);
    if (free == blocksInUse_.end()) free = blocksInUse_.insert(blocksInUse_.end(), false);
    *free = true;
    allocateMixerChannels();
    return static_cast<int>(free - blocksInUse_.begin()) * kChannelsPerSource;
}

void AudioSystem::releaseChannels(int firstChannel) {
    const auto block = static_cast<std::size_t>(firstChannel / kChannelsPerSource);
    if (block >= blocksInUse_.size()) return;
    for (int channel = firstChannel; channel < firstChannel + kChannelsPerSource; ++channel) halt(channel);
    blocksInUse_[block] = false;
}

void AudioSystem::allocateMixerChannels() {
    if (!deviceOpen_) return;
    const auto needed = blocksInUse_.size() * kChannelsPerSource;
    if (mixer_.channels() >= needed) return;
    channelClips_.resize(needed);
    const DeviceLock lock(device_);
    mixer_.reserveChannels(needed);
}

void AudioSystem::start(int channel, const ClipHandle& clip, bool loop, float volume) {
    if (!deviceOpen_) {
        std::erase_if(waitingLoops_, [&](const WaitingLoop& waiting) { return waiting.channel == channel; });
        if (loop && !deviceTried_) waitingLoops_.push_back({channel, clip, volume});
        return;
    }
    const auto index = static_cast<std::size_t>(channel);
    // The sound it replaces is let go only once the lock is released, when the mixer no longer reads it.
    const ClipHandle previous = std::exchange(channelClips_.at(index), clip);
    // A clip's samples may still be in the making: the device's thread must not wait for them.
    const std::vector<std::int16_t>& samples = clip->samples();
    const DeviceLock lock(device_);
    mixer_.setVolume(index, volume);
    mixer_.play(index, samples, loop);
}

void AudioSystem::halt(int channel) {
    if (!deviceOpen_) {
        std::erase_if(waitingLoops_, [&](const WaitingLoop& waiting) { return waiting.channel == channel; });
        return;
    }
    const DeviceLock lock(device_);
    mixer_.halt(static_cast<std::size_t>(channel));
}

void AudioSystem::setVolume(int channel, float volume) {
    if (!deviceOpen_) {
        for (WaitingLoop& waiting : waitingLoops_) {
            if (waiting.channel == channel) waiting.volume = volume;
        }
        return;
    }
    const DeviceLock lock(device_);
    mixer_.setVolume(static_cast<std::size_t>(channel), volume);
}

void AudioSystem::record(PlayedSound sound) {
    if (journal_.size() >= kMaxJournal) journal_.erase(journal_.begin(), journal_.begin() + kMaxJournal / 2);
    journal_.push_back(std::move(sound));
}

}  // namespace engine
