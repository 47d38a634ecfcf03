#pragma once

#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

/// Plays a clip (once or looping) and one-shot effects over it, on mixer channels of its own, so that its
/// mute and volume act on everything it plays. A muted source still plays, silently: it reports its sounds,
/// with volume 0, and `isPlaying` stays true for their length. Disabling the object stops it; a source whose
/// object is inactive plays nothing.
class AudioSource : public Component {
  public:
    ~AudioSource() override;

    const ClipHandle& clip() const { return clip_; }
    void setClip(ClipHandle clip) { clip_ = std::move(clip); }
    /// A clip of the engine's library by name; an unknown name (logged) leaves the source without a clip.
    void setClip(std::string_view name);
    /// Takes effect at the next `play`.
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void setMute(bool mute);
    float volume() const { return volume_; }
    /// Clamped to 0..1.
    void setVolume(float volume);
    /// Plays the clip before the object's first update and again whenever the object is enabled later.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Starts the clip from its beginning, restarting it if it was playing.
    void play();
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// The clip or a one-shot is still sounding: a looping clip until `stop`, others for their length.
    bool isPlaying() const;
    /// Plays `clip` once over whatever plays, at this source's volume times `volumeScale`; a new one-shot
    /// takes the place of the oldest when all one-shot channels are busy.
    void playOneShot(const ClipHandle& clip, float volumeScale = 1.0f);
    void playOneShot(std::string_view name, float volumeScale = 1.0f);

    void start() override;
    void onEnable() override;
    void onDisable() override { stop(); }

  private:
    struct OneShot {
        double ends = 0.0;
        float scale = 1.0f;
    };
    static constexpr std::size_t kOneShotChannels = AudioSystem::kChannelsPerSource - 1;

    AudioSystem& system();
    float level(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    void applyVolumes();

    ClipHandle clip_;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    bool playOnAwake_ = false;
    bool started_ = false;

    AudioSystem* system_ = nullptr;  ///< set with the channels, at the first sound
    int firstChannel_ = -1;
    bool playing_ = false;
    double clipEnds_ = 0.0;
    std::array<OneShot, kOneShotChannels> oneShots_{};
};

}  // namespace engine
