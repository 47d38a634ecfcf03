#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"

namespace engine {

class DebugLog;
struct Time;

/// A sound that was started: what the automation driver reports.
struct PlayedSound {
    std::string clip;
    std::string source;   ///< the source's object name
    float volume = 0.0f;  ///< the level it plays at: 0 when muted
    bool muted = false;
    bool oneShot = false;
};

/// The sound output, a mixer of its own over SDL's audio device, and the clock and journal that audio sources
/// share. It starts silent: sources play, report and time their sounds the same whether or not a device is
/// open, so a headless run behaves like one with speakers. Whether a sound is still playing is judged from
/// its length against the engine's real-time clock (the frames' unscaled time), which holds equally for the
/// dummy driver and for driven runs whose frames do not follow the wall clock.
class AudioSystem {
  public:
    /// Each source owns this many mixer channels: one for its clip, the rest for overlapping one-shots.
    static constexpr int kChannelsPerSource = 4;

    AudioSystem(const Time& time, DebugLog& log);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Opens the default sound device. Without one, says so once in the log and stays silent. The loops
    /// started before it was opened (a scene's music) start then; the one-shots are over by then.
    bool openDevice();
    bool deviceOpen() const { return deviceOpen_; }
    /// What `channel` plays now, as the device's thread sees it; silent without a device.
    Mixer::Voice voice(int channel) const;

    /// A clip of the library by name; nullptr (logged) for a name it does not have.
    ClipHandle clip(std::string_view name);
    /// Makes the clips of `names` on a thread of their own, so that no frame waits for one to be made.
    void prepareClips(const std::vector<std::string>& names) { library_.prepareInBackground(names); }

    /// The sounds started since the last call, oldest first.
    std::vector<PlayedSound> takePlayed();
    /// Seconds of real time as the frames count it.
    double now() const;

  private:
    friend class AudioSource;
    class DeviceLock;

    int reserveChannels();
    void releaseChannels(int firstChannel);
    void start(int channel, const ClipHandle& clip, bool loop, float volume);
    void halt(int channel);
    void setVolume(int channel, float volume);
    void record(PlayedSound sound);
    void allocateMixerChannels();
    static void fill(void* system, std::uint8_t* stream, int bytes);

    static constexpr std::size_t kMaxJournal = 1000;
    const Time& time_;
    DebugLog& log_;
    bool deviceOpen_ = false;
    bool deviceTried_ = false;
    std::uint32_t device_ = 0;
    ClipLibrary library_;
    std::vector<bool> blocksInUse_;
    Mixer mixer_;
    std::vector<ClipHandle> channelClips_;  ///< keeps alive the samples each channel plays from
    /// A loop started before the device was opened, at its volume.
    struct WaitingLoop {
        int channel;
        ClipHandle clip;
        float volume;
    };
    std::vector<WaitingLoop> waitingLoops_;
    std::vector<PlayedSound> journal_;
};

}  // namespace engine
