#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Time.h"
#include "engine/platform/DebugLog.h"

namespace engine {

namespace {

struct MixChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

}  // namespace

/// A clip as the mixer plays it: straight from the clip's own samples, which it keeps alive.
struct AudioSystem::DeviceChunk {
    ClipHandle clip;
    std::unique_ptr<Mix_Chunk, MixChunkDeleter> chunk;
};

AudioSystem::AudioSystem(const Time& time, DebugLog& log) : time_(time), log_(log) {}

AudioSystem::~AudioSystem() {
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::openDevice() {
    if (deviceTried_) return deviceOpen_;
    deviceTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("audio: no sound device (") + SDL_GetError() + "); sounds stay silent");
        return false;
    }
    // The mixer works in the clips' own format (mono) and SDL converts to whatever the device wants, so a
    // clip is played from its samples without a copy of them per speaker.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        log_.write(std::string("audio: no sound device (") + Mix_GetError() + "); sounds stay silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceOpen_ = true;
    allocateMixerChannels();
    return true;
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
    const int needed = static_cast<int>(blocksInUse_.size()) * kChannelsPerSource;
    if (Mix_AllocateChannels(-1) < needed) Mix_AllocateChannels(needed);
}

void AudioSystem::start(int channel, const ClipHandle& clip, bool loop, float volume) {
    if (!deviceOpen_) return;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    setVolume(channel, volume);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
        log_.write("audio: cannot play \"" + clip->name() + "\": " + Mix_GetError());
}

void AudioSystem::halt(int channel) {
    if (deviceOpen_) Mix_HaltChannel(channel);
}

void AudioSystem::setVolume(int channel, float volume) {
    if (deviceOpen_)
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void AudioSystem::record(PlayedSound sound) {
    if (journal_.size() >= kMaxJournal) journal_.erase(journal_.begin(), journal_.begin() + kMaxJournal / 2);
    journal_.push_back(std::move(sound));
}

Mix_Chunk* AudioSystem::chunkFor(const ClipHandle& clip) {
    if (const auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second->chunk.get();
    auto converted = std::make_unique<DeviceChunk>();
    converted->clip = clip;
    const std::vector<std::int16_t>& samples = clip->samples();
    const auto bytes = static_cast<Uint32>(samples.size() * sizeof(std::int16_t));
    // The mixer only reads a chunk's samples.
    auto* pcm = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples.data()));
    converted->chunk.reset(Mix_QuickLoad_RAW(pcm, bytes));
    if (!converted->chunk) {
        log_.write("audio: cannot load \"" + clip->name() + "\": " + Mix_GetError());
        return nullptr;
    }
    return chunks_.emplace(clip.get(), std::move(converted)).first->second->chunk.get();
}

}  // namespace engine
